#include "email.h"

#include <QReadLocker>
#include <QWriteLocker>

#include "clock.h"
#include "eventqueues.h"
#include "eventtexts.h"
#include "settings.h"
#include "smtp.h"

namespace thread {

namespace {

constexpr int tickMs = 500;
constexpr int passSpacingMs = 1000;

// The recipients of every mail: the configured addresses in their order, blanks left out.
QStringList recipients()
{
    QStringList list;
    QReadLocker locker(&emailSetLock);
    for (const QString &address : std::as_const(emailSetParam.receiverList)) {
        if (!address.isEmpty())
            list << address;
    }
    return list;
}

// Ids without a text (link "Connecting", the test ids, anything new) still reach the reader.
QString textOf(int id)
{
    return eventTextRow(id) >= 0 ? eventText(id) : QStringLiteral("Event %1").arg(id);
}

} // namespace

Email::Email(QObject *parent) : Email(systemClock(), parent) {}

Email::Email(Clock &clock, QObject *parent) : QThread(parent), clock(clock) {}

void Email::stop()
{
    stopFlag = true;
}

void Email::run()
{
    QDateTime lastPass = clock.now();
    // Passes are spaced on the clock that only goes forward: with the wall clock set back, a measure
    // of wall seconds since the last pass would stay negative and hold every mail back.
    qint64 lastPassMs = clock.monotonicMs();
    while (!stopFlag) {
        clock.sleep(tickMs);
        if (stopFlag || clock.monotonicMs() - lastPassMs < passSpacingMs)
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
    QString dayTime, monthTime, yearTime;
    bool daySwitch, monthSwitch, yearSwitch;
    {
        QReadLocker locker(&emailSetLock);
        dayTime = emailSetParam.sendDayReportTime;
        monthTime = emailSetParam.sendMonthReportTime;
        yearTime = emailSetParam.sendYearReportTime;
        daySwitch = emailSetParam.sendDayReportFlag;
        monthSwitch = emailSetParam.sendMonthReportFlag;
        yearSwitch = emailSetParam.sendYearReportFlag;
    }
    // A report whose switch is off is still taken, so switching it on within its minute does not
    // send it late.
    if (dayReport.take(dayTime, previous, now) && daySwitch && !stopFlag)
        sendReport(QStringLiteral("day"));
    if (monthReport.take(monthTime, previous, now) && monthSwitch && !stopFlag)
        sendReport(QStringLiteral("month"));
    if (yearReport.take(yearTime, previous, now) && yearSwitch && !stopFlag)
        sendReport(QStringLiteral("year"));

    bool queued;
    {
        QReadLocker locker(&EmailEventQueueLock);
        queued = !EmailEventQueue.isEmpty();
    }
    if (queued && !sendingAlarms && !stopFlag)
        sendAlarms();
}

void Email::configureSmtp(Smtp &mailer)
{
    EmailSettings e;
    {
        QReadLocker locker(&emailSetLock);
        e = emailSetParam;
    }
    const QString displayName = e.senderAddress.section(QLatin1Char('@'), 0, 0);
    if (e.passwordAuthFlag)
        mailer.setConfiguration(SmtpAccountConfig{displayName, e.senderAddress, e.emailServer, e.emailPort,
                                                  e.senderAccount, e.senderPassword, true, e.sslFlag});
    else
        mailer.setConfiguration(
            SmtpServerConfig{displayName, e.senderAddress, e.emailServer, e.emailPort, false, e.sslFlag});
    mailer.setClock(clock);
    mailer.setStopFlag(&stopFlag);
}

void Email::sendReport(const QString &kind)
{
    const QStringList to = recipients();
    if (to.isEmpty())
        return;
    Smtp mailer;
    configureSmtp(mailer);
    mailer.sendReportMail(to, kind);
}

void Email::sendAlarms()
{
    sendingAlarms = true;
    // The queue is looked at between mails, not only at the start: events that come while it drains
    // go out in the same drain.
    while (!stopFlag) {
        EventItem item;
        {
            QWriteLocker locker(&EmailEventQueueLock);
            if (EmailEventQueue.isEmpty())
                break;
            // Taken before its mail is tried: a mail that cannot go out is not retried.
            item = EmailEventQueue.takeFirst();
        }
        const QStringList to = recipients();
        if (to.isEmpty())
            continue;
        const QString text = textOf(item.id);
        Smtp mailer;
        configureSmtp(mailer);
        mailer.sendMail(to, mailProductName + text,
                        tr("Time:") + item.time + QStringLiteral("<br/>") + tr("Log Event:") + text);
    }
    sendingAlarms = false;
}

} // namespace thread
