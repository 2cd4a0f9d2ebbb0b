#pragma once

// What the simulators share: their control-line words, the control input (standard input and a
// FIFO), sending their answers, and noticing that their line has gone.

#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

/// A decimal or 0x hexadecimal number.
inline bool parseNumber(const QString &text, int *value)
{
    bool ok = false;
    *value = text.toInt(&ok, 0);
    return ok;
}

/// "NAME" alone means on; "NAME on|1" and "NAME off|0" say which.
inline bool parseSwitch(const QStringList &words, bool *on)
{
    if (words.size() == 1) {
        *on = true;
        return true;
    }
    if (words.size() != 2)
        return false;
    if (words[1] == QLatin1String("on") || words[1] == QLatin1String("1")) {
        *on = true;
        return true;
    }
    if (words[1] == QLatin1String("off") || words[1] == QLatin1String("0")) {
        *on = false;
        return true;
    }
    return false;
}

/// One source of control lines (standard input or a FIFO); reads what is there without blocking
/// and hands each whole line on, trimmed. At end of input it stops listening; the program goes on.
class ControlReader : public QObject
{
public:
    ControlReader(int fd, std::function<void(const QString &)> onLine, QObject *parent)
        : QObject(parent), m_fd(fd), m_onLine(std::move(onLine)), m_notifier(fd, QSocketNotifier::Read, this)
    {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        connect(&m_notifier, &QSocketNotifier::activated, this, [this] { readAvailable(); });
    }

private:
    void readAvailable()
    {
        char chunk[512];
        for (;;) {
            const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
            if (n > 0) {
                m_pending.append(chunk, static_cast<int>(n));
                continue;
            }
            if (n == 0 || (errno != EAGAIN && errno != EINTR))
                m_notifier.setEnabled(false);
            break;
        }
        qsizetype end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(m_pending.left(end)).trimmed();
            m_pending.remove(0, end + 1);
            m_onLine(line);
        }
    }

    int m_fd;
    std::function<void(const QString &)> m_onLine;
    QSocketNotifier m_notifier;
    QByteArray m_pending;
};

/// The FIFO named with --control: created when missing (and then removed again when this object
/// goes), opened for reading and writing so that it never reports end of input when a writer
/// leaves.
class ControlFifo
{
public:
    ControlFifo() = default;
    ControlFifo(const ControlFifo &) = delete;
    ControlFifo &operator=(const ControlFifo &) = delete;
    ~ControlFifo()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (m_made)
            ::unlink(m_path.constData());
    }

    /// Opens (or makes) the FIFO; false with `error` set when that fails.
    bool open(const QString &path, QString *error)
    {
        m_path = path.toLocal8Bit();
        struct stat info;
        if (::stat(m_path.constData(), &info) != 0) {
            if (::mkfifo(m_path.constData(), 0600) != 0) {
                *error = QStringLiteral("cannot create FIFO %1").arg(path);
                return false;
            }
            m_made = true;
        } else if (!S_ISFIFO(info.st_mode)) {
            *error = QStringLiteral("%1 is not a FIFO").arg(path);
            return false;
        }
        m_fd = ::open(m_path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (m_fd < 0) {
            *error = QStringLiteral("cannot open FIFO %1").arg(path);
            return false;
        }
        return true;
    }

    int fd() const { return m_fd; }

private:
    QByteArray m_path;
    int m_fd = -1;
    bool m_made = false;
};

/// Sends `bytes` on `port` now, or after `delayMs` (an answer late on purpose); with `show`, each
/// sending is traced on standard error in the form `show` gives the bytes.
inline void sendAnswer(QIODevice &port, const QByteArray &bytes, int delayMs,
                       QString (*show)(const QByteArray &) = nullptr)
{
    auto send = [&port, bytes, show] {
        if (show)
            std::fprintf(stderr, "-> %s\n", qPrintable(show(bytes)));
        port.write(bytes);
    };
    if (delayMs > 0)
        QTimer::singleShot(delayMs, &port, send);
    else
        send();
}

/// Calls `onHangUp` once when the line on `fd` hangs up: a pseudo-terminal whose other side went
/// away then reads as end of file for ever, which the serial port classes never report, so the
/// line is looked at a few times a second.
inline void watchForHangUp(int fd, QObject *parent, std::function<void()> onHangUp)
{
    auto *timer = new QTimer(parent);
    timer->setInterval(200);
    QObject::connect(timer, &QTimer::timeout, parent, [fd, timer, onHangUp = std::move(onHangUp)] {
        pollfd line = {fd, 0, 0};
        if (::poll(&line, 1, 0) == 1 && (line.revents & (POLLHUP | POLLERR | POLLNVAL))) {
            timer->stop();
            onHangUp();
        }
    });
    timer->start();
}
