#pragma once

#include <QString>
#include <QThread>

#include <atomic>

#include "stopflag.h"

class QTimer;

namespace thread {

/// The worker that owns the GSM modem and sends every queued event by SMS. Until the modem dialogue
/// is built in, each pass behaves as with no usable modem port: the modem state reads "open failed"
/// and the queued events are dropped, so SmsEventQueue never grows.
class SMSThread : public QThread
{
    Q_OBJECT

public:
    /// Sets up the port-settings cache and the read timer; starts nothing.
    SMSThread();
    ~SMSThread() override;

    /// Asks the loop to end; every wait under way ends at once.
    void stop();

Q_SIGNALS:
    /// Starts the read time-out timer (milliseconds); the timer lives in the GUI thread.
    void time_start(int milliseconds);
    void time_stop();

public Q_SLOTS:
    /// The read timer fired: the reply read under way has timed out.
    void threadTimer();

protected:
    void run() override;

private:
    /// Waits up to `milliseconds`; false when stop() ended the wait (or had been called before).
    bool waitWithStop(int milliseconds);
    /// What every pass does while the modem cannot be used: drop the queue, publish the failure.
    void dropQueueAsModemFailed();

    // stop() wakes the one-second wait instead of letting it run out.
    StopFlag stopFlag;
    QString cachedPort;
    int cachedBaudRate = 0;
    int cachedDataBit = 0;
    int cachedParity = -1;
    int cachedStopBit = 0;
    QTimer *readTimer;
    std::atomic<bool> timeoutFlag{false};
};

} // namespace thread
