#pragma once

#include <QThread>

#include <atomic>

namespace thread {

/// The worker that mails every queued event and the day, month and year reports. Until the SMTP
/// client is built in, each pass behaves as with no recipient configured: queued events are taken
/// and dropped without a mail, so EmailEventQueue never grows.
class Email : public QThread
{
    Q_OBJECT

public:
    explicit Email(QObject *parent = nullptr);

    /// Asks the loop to end at its next check, after the pass under way.
    void stop();

protected:
    void run() override;

private:
    /// Takes every queued event, oldest first, until the queue is empty.
    void sendAlarms();

    std::atomic<bool> stopFlag{false};
    bool dayReportSent = false;
    bool monthReportSent = false;
    bool yearReportSent = false;
    bool sendingAlarms = false;
};

} // namespace thread
