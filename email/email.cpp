#include "email.h"

#include <QReadLocker>
#include <QWriteLocker>

#include "core/clock.h"
#include "core/eventqueues.h"
#include "core/eventtexts.h"
#include "email/reportfile.h"
#include "core/settings.h"
#include "email/smtp.h"

namespace thread {

namespace {

constexpr int tickMs = 500;
constexpr int passSpacingMs = 1000;

// The e-mail settings as they stand now; the settings page may change them between two mails.
EmailSettings currentSettings()
{
    QReadLocker locker(&emailSetLock);
    return emailSetParam;
}

// The recipients of every mail: the configured addresses in their order, blanks left out.
QStringList recipients(const EmailSettings &settings)
{
    QStringList list;
    for (const QString &address : settings.receiverList) {
        if (!address.isEmpty())
            list << address;
    }
    return list;
}

} // namespace

Email::Email(QObject *parent) : Email(systemClock(), parent) {}

Email::Email(Clock &timeSource, QObject *parent) : QThread(parent), clock(timeSource) {}

void Email::stop()
{
    stopFlag.set();
}

void Email::run()
{
    QDateTime lastPass = clock.now();
    // Passes are spaced on the clock that only goes forward: with the wall clock set back, a measure
    // of wall seconds since the last pass would stay negative and hold every mail back.
    qint64 lastPassMs = clock.monotonicMs();
    while (!stopFlag.isSet() && clock.sleepUnlessStopped(tickMs, stopFlag)) {
        if (clock.monotonicMs() - lastPassMs < passSpacingMs)
            continue;
        lastPassMs = clock.monotonicMs();
        const QDateTime now = clock.now();
        pass(lastPass, now);
        // The next pass looks back to the start of this one, so a report whose minute went by
        // while this pass was sending is not lost.
        lastPass = now;
    }
}

void Email::pass(const QDateTime &previous, const QDateTime &now)
{
    const EmailSettings e = currentSettings();
    // A report whose switch is off is still taken, so switching it on within its minute does not
    // send it late. A report that goes late covers the period of its minute, not of the moment it
    // goes: the day report of 23:59 sent after midnight is still that day's.
    auto report = [&](ReportSchedule &schedule, const QString &setting, bool on, const QString &kind) {
        const QDateTime minute = schedule.take(setting, previous, now, on);
        if (minute.isValid() && !stopFlag.isSet())
            sendReport(kind, minute.date());
    };
    report(dayReport, e.sendDayReportTime, e.sendDayReportFlag, QStringLiteral("day"));
    report(monthReport, e.sendMonthReportTime, e.sendMonthReportFlag, QStringLiteral("month"));
    report(yearReport, e.sendYearReportTime, e.sendYearReportFlag, QStringLiteral("year"));

    bool queued;
    {
        QReadLocker locker(&EmailEventQueueLock);
        queued = !EmailEventQueue.isEmpty();
    }
    if (queued && !sendingAlarms && !stopFlag.isSet())
        sendAlarms();
}

void Email::configureSmtp(Smtp &mailer, const EmailSettings &settings)
{
    mailer.setConfiguration(settings);
    mailer.setClock(clock);
    mailer.setStopFlag(&stopFlag);
}

void Email::sendReport(const QString &kind, const QDate &period)
{
    const EmailSettings e = currentSettings();
    const QStringList to = recipients(e);
    if (to.isEmpty())
        return;
    // The file lives only as long as its mail: a failed mail is not tried again, so its file would
    // only pile up.
    const ReportFile report(kind, period);
    Smtp mailer;
    configureSmtp(mailer, e);
    mailer.sendReportMail(to, kind, report.csvPath());
}

void Email::sendAlarms()
{
    sendingAlarms = true;
    // The queue is looked at between mails, not only at the start: events that come while it drains
    // go out in the same drain.
    while (!stopFlag.isSet()) {
        EventItem item;
        {
            QWriteLocker locker(&EmailEventQueueLock);
            if (EmailEventQueue.isEmpty())
                break;
            // Taken before its mail is tried: a mail that cannot go out is not retried.
            item = EmailEventQueue.takeFirst();
        }
        const EmailSettings e = currentSettings();
        const QStringList to = recipients(e);
        if (to.isEmpty())
            continue;
        // Ids without a text (link "Connecting", anything new) still reach the reader.
        const QString text = alarmText(item);
        Smtp mailer;
        configureSmtp(mailer, e);
        mailer.sendMail(to, mailProductName + text,
                        tr("Time:") + item.time + QStringLiteral("<br/>") + tr("Log Event:") + text);
    }
    sendingAlarms = false;
}

} // namespace thread
