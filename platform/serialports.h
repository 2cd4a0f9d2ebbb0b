#pragma once

#include <QList>
#include <QString>

/// One registered serial port: the name the system knows it by and the name a program opens.
struct SerialCommEntry
{
    QString key;        ///< e.g. "\Device\Serial0" or "ttyUSB0"
    QString value;      ///< e.g. "COM1" or "/dev/ttyUSB0"
    bool usable = true; ///< false for an entry too long to read; it answers "nokey"
};

/// Where the list of serial ports comes from. The program uses the operating system's list; a test
/// installs a fixed one.
class SerialPortSource
{
public:
    virtual ~SerialPortSource() = default;
    /// Fills entries in the system's order; false when the list cannot be read at all.
    virtual bool entries(QList<SerialCommEntry> *entries) const = 0;
};

/// The operating system's list. On Linux: the machine's serial devices (the value is the path to
/// open), followed by every existing path named in PELMAROVISTO_EXTRA_PORTS (colon-separated), so
/// that a simulated inverter or modem on a pseudo-terminal can be chosen.
const SerialPortSource &systemSerialPortSource();

/// Makes readSerialComm and serialCommCount use source; nullptr goes back to the system's list.
/// The source must outlive its use.
void setSerialPortSource(const SerialPortSource *source);

/// The key (selector "key") or the value (selector "value") of the entry at index; "nokey" past the
/// last entry, "Cannot open regedit!" when the list cannot be read, an empty text for any other
/// selector.
QString readSerialComm(int index, const QString &selector);

/// Number of entries readSerialComm answers for (0 when the list cannot be read).
int serialCommCount();

/// The device a port name opens on Linux: a bare name such as "ttyUSB0" is "/dev/ttyUSB0", a path
/// is taken as given.
QString linuxSerialDevicePath(const QString &name);

/// The device a port name opens on Windows: names longer than four characters ("COM10") need the
/// "\\.\" device prefix, shorter ones ("COM3") are opened as they are.
QString windowsSerialDevicePath(const QString &name);

/// The device a port name opens on this system.
QString serialDevicePath(const QString &name);

/// True when the serial line open on `handle` (QSerialPort::handle()) has hung up: the device went
/// away (an adapter unplugged, the other side of a pseudo-terminal closed). The serial port class
/// reports such a line at best as a read error, or not at all.
bool serialLineHungUp(qintptr handle);

/// Reads what the serial line open on the descriptor `handle` has, at most `size` bytes, after waiting
/// up to `waitMs` for the first of them. Returns how many were read; 0 when none came within the wait
/// (or a signal cut it short); -1 on an error, with errno set: ECONNRESET when the line has gone away,
/// ENOSYS where serial lines are not descriptors that can be waited on (Windows), so that the caller
/// reads through its own library there.
qint64 readSerialLine(qintptr handle, void *buffer, qint64 size, int waitMs);
