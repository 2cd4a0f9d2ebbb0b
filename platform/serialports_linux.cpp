#include "platform/serialports.h"

#include <QFileInfo>
#include <QSerialPortInfo>

#include <algorithm>

#include <cerrno>

#include <poll.h>
#include <unistd.h>

namespace {

class LinuxSerialPorts : public SerialPortSource
{
public:
    bool entries(QList<SerialCommEntry> *entries) const override
    {
        entries->clear();
        QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
        // The enumeration order changes with the order devices appeared; a sorted list keeps a
        // chosen port at the same place between visits of a page.
        std::sort(ports.begin(), ports.end(), [](const QSerialPortInfo &a, const QSerialPortInfo &b) {
            return a.systemLocation() < b.systemLocation();
        });
        for (const QSerialPortInfo &port : ports)
            entries->append({port.portName(), port.systemLocation()});

        // Pseudo-terminals are never enumerated as serial ports.
        const QStringList extra =
            qEnvironmentVariable("PELMAROVISTO_EXTRA_PORTS").split(':', Qt::SkipEmptyParts);
        for (const QString &path : extra) {
            const bool listed = std::any_of(entries->cbegin(), entries->cend(),
                                            [&](const SerialCommEntry &e) { return e.value == path; });
            if (!listed && QFileInfo::exists(path))
                entries->append({QFileInfo(path).fileName(), path});
        }
        return true;
    }
};

} // namespace

const SerialPortSource &systemSerialPortSource()
{
    static const LinuxSerialPorts source;
    return source;
}

QString serialDevicePath(const QString &name)
{
    return linuxSerialDevicePath(name);
}

bool serialLineHungUp(qintptr handle)
{
    if (handle < 0)
        return false;
    pollfd line = {int(handle), 0, 0};
    return ::poll(&line, 1, 0) == 1 && (line.revents & (POLLHUP | POLLERR | POLLNVAL));
}

qint64 readSerialLine(qintptr handle, void *buffer, qint64 size, int waitMs)
{
    pollfd line = {int(handle), POLLIN, 0};
    const int ready = ::poll(&line, 1, waitMs);
    if (ready == 0 || (ready == -1 && errno == EINTR))
        return 0;
    if (ready == -1)
        return -1;
    const ssize_t got = ::read(int(handle), buffer, size_t(size));
    if (got == -1 && (errno == EINTR || errno == EAGAIN))
        return 0;
    // Readable and nothing to read: the line has gone (its end of file or its error).
    if (got == 0) {
        errno = ECONNRESET;
        return -1;
    }
    return got;
}
