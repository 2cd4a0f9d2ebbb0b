#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

// One pseudo-terminal for a test to play the far side of a line on: its master, and its slave side
// held open by the test itself, so that the master never sees a hang-up when the program closes its
// side to open it again. None of them is inherited by the processes a test starts: the program's
// side hangs up only once the master is closed everywhere. The program opens the slave side through
// a link.
struct PtyEnd
{
    int master = -1;
    int held = -1;

    /// Makes a new pseudo-terminal in raw mode and points `link` at its slave side, in one step, so
    /// that whoever opens the link finds one pseudo-terminal or the other.
    bool open(const QString &link)
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
            return false;
        char name[128] = {};
        if (::ptsname_r(master, name, sizeof name) != 0)
            return false;
        held = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (held < 0)
            return false;
        termios raw{};
        if (::tcgetattr(held, &raw) != 0)
            return false;
        ::cfmakeraw(&raw);
        if (::tcsetattr(held, TCSANOW, &raw) != 0)
            return false;
        const QByteArray path = QFile::encodeName(link);
        const QByteArray fresh = path + ".new";
        ::unlink(fresh.constData());
        return ::symlink(name, fresh.constData()) == 0 && ::rename(fresh.constData(), path.constData()) == 0;
    }

    /// Hangs the program's side up.
    void close()
    {
        for (int *fd : {&held, &master}) {
            if (*fd >= 0)
                ::close(*fd);
            *fd = -1;
        }
    }
};

// A line that fails and comes back at once, as a pseudo-terminal in front of a network serial server
// does when its connection drops and is made again: the device's pseudo-terminal and the program's,
// and a thread that carries the bytes between them. Replacing the program's end hangs up the one the
// program has open and puts a new one under the same name; the device goes on, and what it sends
// after that reaches the new one.
class PtyRelay
{
public:
    PtyRelay() = default;
    PtyRelay(const PtyRelay &) = delete;
    PtyRelay &operator=(const PtyRelay &) = delete;

    ~PtyRelay()
    {
        if (carrier.joinable()) {
            const char wake = 0;
            ending = true;
            [[maybe_unused]] const ssize_t written = ::write(wakePipe[1], &wake, 1);
            carrier.join();
        }
        device.close();
        program.close();
        for (const int fd : wakePipe) {
            if (fd >= 0)
                ::close(fd);
        }
        for (const QString &link : {deviceEnd, programEnd})
            QFile::remove(link);
    }

    /// Makes both ends in `folder`, `ttyDEVICE` for the device and `ttyPROGRAM` for the program, and
    /// starts carrying bytes.
    bool start(const QString &folder)
    {
        deviceEnd = folder + QStringLiteral("/ttyDEVICE");
        programEnd = folder + QStringLiteral("/ttyPROGRAM");
        if (::pipe2(wakePipe, O_CLOEXEC) != 0 || !device.open(deviceEnd) || !program.open(programEnd))
            return false;
        carrier = std::thread([this] { run(); });
        return true;
    }

    /// Replaces the program's end `afterMs` after the next request that begins with `request` has
    /// passed to the device.
    void replaceAfter(const QByteArray &request, int afterMs)
    {
        std::lock_guard<std::mutex> locker(lock);
        awaited = request;
        replaceDelay = std::chrono::milliseconds(afterMs);
    }

    /// How often the program's end was replaced.
    int replaced() const { return replacements; }

    QString deviceEnd;
    QString programEnd;

private:
    using Clock = std::chrono::steady_clock;

    static void writeAll(int fd, const char *bytes, ssize_t size)
    {
        while (size > 0) {
            const ssize_t written = ::write(fd, bytes, size_t(size));
            if (written <= 0)
                return;
            bytes += written;
            size -= written;
        }
    }

    void run()
    {
        QByteArray towardDevice; // what the program sent since a replacement was asked for
        Clock::time_point replaceAt = Clock::time_point::max();
        char buffer[512];
        while (!ending) {
            int waitMs = -1;
            if (replaceAt != Clock::time_point::max()) {
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(replaceAt - Clock::now());
                waitMs = int(std::max<long long>(left.count(), 0));
            }
            pollfd fds[] = {
                {program.master, POLLIN, 0}, {device.master, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
            if (::poll(fds, 3, waitMs) < 0)
                continue;
            if (fds[0].revents & POLLIN) {
                const ssize_t got = ::read(program.master, buffer, sizeof buffer);
                if (got > 0) {
                    writeAll(device.master, buffer, got);
                    std::lock_guard<std::mutex> locker(lock);
                    if (!awaited.isEmpty()) {
                        towardDevice.append(buffer, got);
                        if (towardDevice.contains(awaited)) {
                            replaceAt = Clock::now() + replaceDelay;
                            awaited.clear();
                            towardDevice.clear();
                        }
                    }
                }
            }
            if (fds[1].revents & POLLIN) {
                const ssize_t got = ::read(device.master, buffer, sizeof buffer);
                if (got > 0)
                    writeAll(program.master, buffer, got);
            }
            if (Clock::now() >= replaceAt) {
                replaceAt = Clock::time_point::max();
                // The old end hangs up first, then the new one is there under the same name.
                program.close();
                if (program.open(programEnd))
                    ++replacements;
            }
        }
    }

    PtyEnd device;
    PtyEnd program;
    int wakePipe[2] = {-1, -1};
    std::thread carrier;
    std::atomic<bool> ending{false};
    std::atomic<int> replacements{0};
    std::mutex lock;
    QByteArray awaited;
    std::chrono::milliseconds replaceDelay{0};
};
