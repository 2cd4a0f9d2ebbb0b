#include "smsthread.h"

#include <QReadLocker>
#include <QTimer>
#include <QWriteLocker>

#include <algorithm>

#include "core/clock.h"
#include "core/eventqueues.h"
#include "core/eventtexts.h"
#include "core/settings.h"
#include "sms/smsmessage.h"
#include "sms/smspdu.h"

namespace {

// A modem's answer on one line of a trace.
QString printableAnswer(const QByteArray &answer)
{
    if (answer.isEmpty())
        return QStringLiteral("nothing");
    QString text;
    for (const char byte : answer.left(200)) {
        if (byte == '\r')
            text += QStringLiteral("\\r");
        else if (byte == '\n')
            text += QStringLiteral("\\n");
        else if (byte < 0x20 || byte > 0x7E)
            text += QStringLiteral("\\x%1").arg(quint8(byte), 2, 16, QLatin1Char('0'));
        else
            text += QLatin1Char(byte);
    }
    return answer.size() > 200 ? text + QStringLiteral("...") : text;
}

QString triesText(int tries)
{
    return tries == 1 ? QStringLiteral("1 try") : QStringLiteral("%1 tries").arg(tries);
}

QString eventsText(qsizetype events)
{
    return events == 1 ? QStringLiteral("1 queued event") : QStringLiteral("%1 queued events").arg(events);
}

} // namespace

namespace thread {

SMSThread::SMSThread(const ModemTimings &timings) : SMSThread(timings, systemClock()) {}

SMSThread::SMSThread(const ModemTimings &timings, const Clock &timeSource)
    : clock(timeSource), smsLog(timeSource), modem(stopFlag, timings), readTimer(new QTimer(this))
{
    // The timer belongs to the GUI thread; the worker drives it through these queued signals.
    connect(readTimer, &QTimer::timeout, this, &SMSThread::threadTimer);
    connect(this, &SMSThread::time_start, readTimer, qOverload<int>(&QTimer::start));
    connect(this, &SMSThread::time_stop, readTimer, &QTimer::stop);
    // Emitted in the worker thread by the dialogue, passed on there as they are.
    connect(&modem, &ModemDialogue::readStarted, this, &SMSThread::time_start, Qt::DirectConnection);
    connect(&modem, &ModemDialogue::readFinished, this, &SMSThread::time_stop, Qt::DirectConnection);
}

SMSThread::~SMSThread() = default;

void SMSThread::stop()
{
    stopFlag.set();
}

void SMSThread::threadTimer()
{
    timeoutFlag = true;
}

bool SMSThread::waitWithStop(int milliseconds)
{
    return stopFlag.waitWithStop(milliseconds);
}

void SMSThread::run()
{
    while (!stopFlag.isSet()) {
        if (!waitWithStop(modem.timings().passWaitMs) || !runPass())
            break;
    }
    // The port was made in this thread and goes in it.
    if (modem.hasPort())
        modem.closeModemPort();
    smsLog.stop();
    const QString dropped = takeDroppedSummary();
    if (!dropped.isEmpty())
        qWarning("SMS modem on %s could still not be used at stop; %s", qPrintable(cached.port),
                 qPrintable(dropped));
}

bool SMSThread::runPass()
{
    // Rows kept from failed log writes go in once a pass, whether or not the modem can be used.
    smsLog.writeKept();
    const ModemLineSettings line = modemLineSnapshot();
    if (line != cached || state == 0 || state == 1) {
        const bool opened = modem.openModemPort(line);
        setState(opened ? 2 : 1);
        cached = line;
        if (!opened)
            notePortUnusable(QStringLiteral("cannot be opened"));
    }
    if (!modem.hasPort()) {
        waitWithStop(modem.timings().noPortPauseMs);
        return true;
    }
    if (state == 1) {
        dropQueueAsModemFailed();
        return true;
    }

    const bool initialised = modem.initModem();
    // An initialisation cut short by stop() says nothing about the modem.
    if (stopFlag.isSet())
        return false;
    if (modem.lineGone()) {
        lineWentAway();
        return true;
    }
    noteInitialisation(initialised);
    if (initialised) {
        setState(3);
    } else if (state != 3) {
        dropQueueAsModemFailed();
        return true;
    } else {
        // A modem that passed since the port was opened and fails now is given the benefit of
        // the doubt: its messages may still go out, and each failed one restarts it. It is not
        // shown as ready, though.
        smsSetParam.modemState = 2;
    }

    modem.readModuleInfo();
    if (stopFlag.isSet())
        return false;
    if (!modem.lineGone())
        drainQueue();
    // The drain ends at once on a line that went away; what is still queued waits for the port to
    // be opened afresh on the next pass, and goes as any queue does when that fails.
    if (modem.lineGone())
        lineWentAway();
    return !stopFlag.isSet();
}

void SMSThread::drainQueue()
{
    // Tested before each event: the program's exit must not wait for the rest of the queue.
    while (!stopFlag.isSet() && !modem.lineGone()) {
        EventItem item;
        {
            QWriteLocker locker(&SmsEventQueueLock);
            if (SmsEventQueue.isEmpty())
                return;
            item = SmsEventQueue.takeFirst();
        }
        sendEvent(item);
    }
}

void SMSThread::sendEvent(const EventItem &item)
{
    const QString text = smsMessageText(item);
    QStringList numbers;
    {
        QReadLocker locker(&SmsEventQueueLock);
        // A test carries the number it was asked for; testNumber serves one queued without.
        if (item.id == eventIdSmsTest)
            numbers << (item.number.isEmpty() ? smsSetParam.testNumber : item.number);
        else
            numbers = smsSetParam.numberList;
    }
    for (const QString &number : std::as_const(numbers)) {
        // The log holds attempts: a number not tried because the program ends gets no row.
        if (stopFlag.isSet())
            return;
        if (number == SmsSettings::emptySlot)
            continue;
        QString failure;
        const bool delivered = sendSms(number, text, &failure);
        // An alarm that did not go out must not pass unnoticed; the log row alone says only "0".
        if (!delivered && !failure.isEmpty())
            qWarning("SMS for event %d not sent %s", item.id, qPrintable(failure));
        smsLog.logSms(number, item.id, delivered);
    }
}

bool SMSThread::sendSms(const QString &number, const QString &text, QString *failure)
{
    const SmsPdu pdu = buildSmsPdu(number, text, currentSmsCoding(text));
    const int attempts = modem.timings().sendAttempts;
    QByteArray answer;
    int tries = 0;
    auto failed = [&](const QString &how) {
        if (failure)
            *failure = how;
        return false;
    };
    auto lineGone = [&] {
        // No restart is waited for on a line that cannot be written.
        lineWentAway();
        return failed(QStringLiteral("after %1: the modem's line went away").arg(triesText(tries)));
    };
    while (tries < attempts) {
        if (stopFlag.isSet())
            return failed(QString());
        if (modem.lineGone())
            return lineGone();
        ++tries;
        const SubmitResult result = modem.submitAttempt(pdu);
        answer = modem.lastAnswer();
        switch (result) {
        case SubmitResult::Sent:
            return true;
        case SubmitResult::NumberRefused:
            // Nothing reached the modem, and no restart or later attempt makes the number valid.
            qWarning("SMS not sent: a configured number is no phone number (1 to 20 digits after an "
                     "optional +)");
            return failed(QString());
        case SubmitResult::CommandNotWritten:
            setState(1);
            break;
        case SubmitResult::NoPrompt:
        case SubmitResult::PduNotWritten:
        case SubmitResult::NotConfirmed:
            break;
        }
        if (modem.lineGone())
            return lineGone();
        if (stopFlag.isSet())
            return failed(QString());
        restartAfterFailure();
    }
    return failed(QStringLiteral("after %1 (the modem's last answer: %2)")
                      .arg(triesText(tries), printableAnswer(answer)));
}

void SMSThread::restartAfterFailure()
{
    // Whatever the module made of the failed attempt (a half-read PDU, a stuck prompt), a restart
    // brings it back to a known state.
    modem.restartModule();
    if (stopFlag.isSet() || modem.lineGone())
        return;
    const bool initialised = modem.initModem();
    if (stopFlag.isSet() || modem.lineGone())
        return;
    setState(initialised ? 3 : 2);
    noteInitialisation(initialised);
}

void SMSThread::dropQueueAsModemFailed()
{
    QList<EventItem> dropped;
    {
        QWriteLocker locker(&SmsEventQueueLock);
        dropped.swap(SmsEventQueue);
        setState(1);
        smsSetParam.moduleType.clear();
        smsSetParam.operatorName.clear();
        smsSetParam.manufacturer.clear();
        smsSetParam.softwareVersion.clear();
        smsSetParam.centerAddress.clear();
        smsSetParam.signalQuality = 0;
    }
    noteDropped(dropped);
}

bool SMSThread::modemConfigured() const
{
    // "None" is no modem at all, which is nothing to warn of.
    return !cached.port.isEmpty() && cached.port != QLatin1String("None");
}

void SMSThread::noteDropped(const QList<EventItem> &items)
{
    if (items.isEmpty() || !modemConfigured())
        return;
    const bool first = droppedIds.isEmpty();
    for (const EventItem &item : items) {
        const auto seen = std::find_if(droppedIds.begin(), droppedIds.end(),
                                       [&item](const QPair<int, int> &id) { return id.first == item.id; });
        if (seen == droppedIds.end())
            droppedIds.append({item.id, 1});
        else
            ++seen->second;
    }
    // The events are gone unsent and unlogged; their ids are all that can lead to them in the event
    // log. The first drop is told at once, the rest when the spell ends.
    if (first)
        qWarning(
            "SMS modem on %s cannot be used: dropped %s unsent (%s); later drops are counted until it is "
            "ready again",
            qPrintable(cached.port), qPrintable(eventsText(items.size())), qPrintable(droppedIdsText()));
}

QString SMSThread::droppedIdsText() const
{
    QStringList ids;
    for (const auto &[id, times] : droppedIds)
        ids << (times == 1 ? QString::number(id) : QStringLiteral("%1 x%2").arg(id).arg(times));
    return QStringLiteral("ids ") + ids.join(QStringLiteral(", "));
}

QString SMSThread::takeDroppedSummary()
{
    if (droppedIds.isEmpty())
        return {};
    qsizetype dropped = 0;
    for (const QPair<int, int> &id : droppedIds)
        dropped += id.second;
    const QString summary =
        QStringLiteral("%1 %2 dropped unsent while it could not be used (%3)")
            .arg(eventsText(dropped), dropped == 1 ? QStringLiteral("was") : QStringLiteral("were"),
                 droppedIdsText());
    droppedIds.clear();
    return summary;
}

void SMSThread::setState(int newState)
{
    state = newState;
    smsSetParam.modemState = newState;
}

void SMSThread::lineWentAway()
{
    setState(1);
    notePortUnusable(QStringLiteral("went away; it is opened again on every pass"));
}

void SMSThread::noteInitialisation(bool passed)
{
    if (passed) {
        const QString dropped = takeDroppedSummary();
        if (told != Told::Nothing)
            qWarning("SMS modem on %s is ready again%s", qPrintable(cached.port),
                     qPrintable(dropped.isEmpty() ? dropped : QStringLiteral("; ") + dropped));
        told = Told::Nothing;
    } else if (told != Told::NotPassing) {
        // Once, not every pass: the modem is tried again each second. The step that failed first
        // is named, since later steps may pass and the last answer say nothing of the cause.
        const InitFailure &failure = modem.initFailure();
        qWarning("SMS modem on %s does not pass its initialisation: %s answered %s%s",
                 qPrintable(cached.port), qPrintable(failure.command),
                 qPrintable(printableAnswer(failure.answer)),
                 failure.modelUnknown ? ", a model it does not know" : "");
        told = Told::NotPassing;
    }
}

void SMSThread::notePortUnusable(const QString &why)
{
    if (told == Told::Unusable || !modemConfigured())
        return;
    qWarning("SMS modem port %s %s", qPrintable(cached.port), qPrintable(why));
    told = Told::Unusable;
}

} // namespace thread
