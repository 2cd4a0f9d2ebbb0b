#include "platform/serialports.h"

#include <cerrno>

#include <windows.h>

namespace {

// The serial ports Windows has registered, in the registry's order.
class RegistrySerialPorts : public SerialPortSource
{
public:
    bool entries(QList<SerialCommEntry> *entries) const override
    {
        entries->clear();
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
            ERROR_SUCCESS)
            return false;
        for (DWORD index = 0;; ++index) {
            wchar_t name[256];
            BYTE data[256];
            DWORD nameLength = 256;
            DWORD dataLength = sizeof(data);
            DWORD type = 0;
            const LONG result =
                RegEnumValueW(key, index, name, &nameLength, nullptr, &type, data, &dataLength);
            if (result == ERROR_NO_MORE_ITEMS)
                break;
            SerialCommEntry entry;
            if (result != ERROR_SUCCESS) {
                // Too long for the buffers: the index stays, and answers "nokey".
                entry.usable = false;
                entries->append(entry);
                continue;
            }
            for (DWORD i = 0; i < nameLength; ++i)
                entry.key += QChar(QLatin1Char(char(name[i] & 0xff)));
            // The data is a wide-character text such as "COM3"; dropping the zero bytes gives it plain.
            for (DWORD i = 0; i < dataLength; ++i)
                if (data[i] != 0)
                    entry.value += QChar(QLatin1Char(char(data[i])));
            entries->append(entry);
        }
        RegCloseKey(key);
        return true;
    }
};

} // namespace

const SerialPortSource &systemSerialPortSource()
{
    static const RegistrySerialPorts source;
    return source;
}

QString serialDevicePath(const QString &name)
{
    return windowsSerialDevicePath(name);
}

bool serialLineHungUp(qintptr)
{
    // A port whose device went away fails its writes with a resource error, which the caller sees.
    return false;
}

qint64 readSerialLine(qintptr, void *, qint64, int)
{
    // A serial line here is a handle of the system's own, not a descriptor to wait on.
    errno = ENOSYS;
    return -1;
}
