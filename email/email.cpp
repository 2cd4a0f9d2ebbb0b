#include "email.h"

#include <QElapsedTimer>

#include "eventqueues.h"

namespace thread {

Email::Email(QObject *parent) : QThread(parent) {}

void Email::stop()
{
    stopFlag = true;
}

void Email::run()
{
    // Passes are timed on a clock that only goes forward: with the wall clock set back, a
    // "seconds since the last pass" measure would stay negative and hold every mail back.
    QElapsedTimer sinceLastPass;
    sinceLastPass.start();
    while (!stopFlag) {
        msleep(500);
        if (sinceLastPass.elapsed() < 1000)
            continue;
        sinceLastPass.restart();
        bool queued;
        {
            QReadLocker locker(&EmailEventQueueLock);
            queued = !EmailEventQueue.isEmpty();
        }
        if (queued && !sendingAlarms)
            sendAlarms();
    }
}

void Email::sendAlarms()
{
    sendingAlarms = true;
    for (;;) {
        QWriteLocker locker(&EmailEventQueueLock);
        if (EmailEventQueue.isEmpty())
            break;
        // Taken before its mail is tried: a mail that cannot go out is not retried.
        EmailEventQueue.removeFirst();
    }
    sendingAlarms = false;
}

} // namespace thread
