#include "platform/terminationsignals.h"

#include <QSocketNotifier>
#include <QtDebug>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> watchedSignals{SIGTERM, SIGINT, SIGHUP};

// The handler may only do what is safe in a signal: it writes the number into a pipe that the event
// loop reads. Both ends are non-blocking, so a flood of signals drops numbers rather than hangs.
int pipeEnds[2] = {-1, -1};
std::array<struct sigaction, watchedSignals.size()> previousActions{};

void onSignal(int number)
{
    const int savedErrno = errno;
    const char byte = char(number);
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    if (pipeEnds[0] != -1) {
        qWarning("The termination signals are watched already");
        return;
    }
    if (::pipe2(pipeEnds, O_NONBLOCK | O_CLOEXEC) != 0) {
        qWarning("No pipe for the termination signals: %s", strerror(errno));
        pipeEnds[0] = pipeEnds[1] = -1;
        return;
    }
    notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char numbers[16];
        ssize_t count;
        while ((count = ::read(pipeEnds[0], numbers, sizeof numbers)) > 0) {
            for (ssize_t i = 0; i < count; ++i)
                emit received(numbers[i]);
        }
    });

    struct sigaction action
    {
    };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls go on as if nothing happened: the request is served by the loop.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < watchedSignals.size(); ++i)
        sigaction(watchedSignals[i], &action, &previousActions[i]);
    watching = true;
}

TerminationSignals::~TerminationSignals()
{
    if (!watching)
        return;
    for (std::size_t i = 0; i < watchedSignals.size(); ++i)
        sigaction(watchedSignals[i], &previousActions[i], nullptr);
    delete notifier;
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}
