/*
 * Answers port-list queries from a replaceable source: the installed test source when one is set,
 * else the system's. Every query reads the list afresh. The helpers map port names to device
 * paths.
 */
#include "serialports.h"

namespace {

const SerialPortSource *installedSource = nullptr;

const SerialPortSource &currentSource()
{
    return installedSource ? *installedSource : systemSerialPortSource();
}

} // namespace

void setSerialPortSource(const SerialPortSource *source)
{
    installedSource = source;
}

QString readSerialComm(int index, const QString &selector)
{
    QList<SerialCommEntry> entries;
    if (!currentSource().entries(&entries))
        return QStringLiteral("Cannot open regedit!");
    // Unusable entries keep their index but answer like a missing one.
    if (index < 0 || index >= entries.size() || !entries.at(index).usable)
        return QStringLiteral("nokey");
    if (selector == QLatin1String("key"))
        return entries.at(index).key;
    if (selector == QLatin1String("value"))
        return entries.at(index).value;
    return QString();
}

int serialCommCount()
{
    QList<SerialCommEntry> entries;
    return currentSource().entries(&entries) ? int(entries.size()) : 0;
}

QString linuxSerialDevicePath(const QString &name)
{
    return name.contains(QLatin1Char('/')) ? name : QStringLiteral("/dev/") + name;
}

QString windowsSerialDevicePath(const QString &name)
{
    // "COM3" stays as it is; "COM10", with five characters, becomes "\\.\COM10".
    return name.size() > 4 ? QStringLiteral("\\\\.\\") + name : name;
}
