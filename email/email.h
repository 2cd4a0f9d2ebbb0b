#pragma once

#include <QDateTime>
#include <QThread>

#include "email/reportschedule.h"
#include "core/stopflag.h"

class Clock;
struct EmailSettings;
class Smtp;

namespace thread {

/// The worker that mails every queued event, one mail and one connection per event, to every
/// configured recipient, and the day, month and year generation reports at their set times. Its
/// outcome is not watched: a mail that fails is not tried again (the mail client leaves a warning).
class Email : public QThread
{
    Q_OBJECT

public:
    /// The system clock.
    explicit Email(QObject *parent = nullptr);
    /// `clock` gives the wall time of the report schedule and of the mails, the monotonic time that
    /// spaces the passes, and the tick's sleep.
    explicit Email(Clock &clock, QObject *parent = nullptr);

    /// Ends the worker soon, whatever it is doing: a mail under way is given up (its connection
    /// closed), the mails still queued are not sent, and the pass after a sleep does not begin.
    void stop();

protected:
    void run() override;

private:
    /// One pass: the reports whose time came since the previous pass, then the queued events.
    void pass(const QDateTime &previous, const QDateTime &now);
    /// Gives a default mail client the account of `settings`, the worker's clock and its stop.
    void configureSmtp(Smtp &mailer, const EmailSettings &settings);
    /// Sends the report of `kind` ("day", "month" or "year") for the day, month or year that holds
    /// `period`, when there is a recipient.
    void sendReport(const QString &kind, const QDate &period);
    /// Mails every queued event, oldest first, until the queue is empty or the worker stops.
    void sendAlarms();

    Clock &clock;
    StopFlag stopFlag;
    ReportSchedule dayReport{ReportSchedule::Day};
    ReportSchedule monthReport{ReportSchedule::Month};
    ReportSchedule yearReport{ReportSchedule::Year};
    bool sendingAlarms = false;
};

} // namespace thread
