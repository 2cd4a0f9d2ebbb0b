#include "smsthread.h"

#include <QReadLocker>
#include <QTimer>
#include <QWriteLocker>

#include "clock.h"
#include "eventqueues.h"
#include "eventtexts.h"
#include "settings.h"
#include "smslog.h"
#include "smsmessage.h"
#include "smspdu.h"

namespace thread {

SMSThread::SMSThread(const ModemTimings &timings) : SMSThread(timings, systemClock()) {}

SMSThread::SMSThread(const ModemTimings &timings, const Clock &clock)
    : clock(clock), modem(stopFlag, timings), readTimer(new QTimer(this))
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
}

bool SMSThread::runPass()
{
    const ModemLineSettings line = modemLineSnapshot();
    const int state = smsSetParam.modemState;
    if (line != cached || state == 0 || state == 1) {
        smsSetParam.modemState = modem.openModemPort(line) ? 2 : 1;
        cached = line;
    }
    if (!modem.hasPort()) {
        waitWithStop(modem.timings().noPortPauseMs);
        return true;
    }
    if (smsSetParam.modemState == 1) {
        dropQueueAsModemFailed();
        return true;
    }

    const bool initialised = modem.initModem();
    // An initialisation cut short by stop() says nothing about the modem.
    if (stopFlag.isSet())
        return false;
    if (initialised) {
        smsSetParam.modemState = 3;
    } else if (smsSetParam.modemState != 3) {
        dropQueueAsModemFailed();
        return true;
    }
    // A modem that passed once and fails now is given the benefit of the doubt: its messages may
    // still go out, and each failed one restarts it.

    modem.readModuleInfo();
    if (stopFlag.isSet())
        return false;
    drainQueue();
    return !stopFlag.isSet();
}

void SMSThread::drainQueue()
{
    // Tested before each event: the program's exit must not wait for the rest of the queue.
    while (!stopFlag.isSet()) {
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
        const bool delivered = sendSms(number, text);
        logSms(number, item.id, delivered, clock);
    }
}

bool SMSThread::sendSms(const QString &number, const QString &text)
{
    const SmsPdu pdu = buildSmsPdu(number, text, currentSmsCoding());
    for (int attempt = 1; attempt <= modem.timings().sendAttempts; ++attempt) {
        if (stopFlag.isSet())
            return false;
        switch (modem.submitAttempt(pdu)) {
        case SubmitResult::Sent:
            return true;
        case SubmitResult::NumberRefused:
            // Nothing reached the modem, and no restart or later attempt makes the number valid.
            qWarning("SMS not sent: a configured number is no phone number (1 to 20 digits after an "
                     "optional +)");
            return false;
        case SubmitResult::CommandNotWritten:
            smsSetParam.modemState = 1;
            break;
        case SubmitResult::NoPrompt:
        case SubmitResult::PduNotWritten:
        case SubmitResult::NotConfirmed:
            break;
        }
        if (stopFlag.isSet())
            return false;
        restartAfterFailure();
    }
    return false;
}

void SMSThread::restartAfterFailure()
{
    // Whatever the module made of the failed attempt (a half-read PDU, a stuck prompt), a restart
    // brings it back to a known state.
    modem.restartModule();
    if (stopFlag.isSet())
        return;
    const bool initialised = modem.initModem();
    if (!stopFlag.isSet())
        smsSetParam.modemState = initialised ? 3 : 2;
}

void SMSThread::dropQueueAsModemFailed()
{
    QWriteLocker locker(&SmsEventQueueLock);
    SmsEventQueue.clear();
    smsSetParam.modemState = 1;
    smsSetParam.moduleType.clear();
    smsSetParam.operatorName.clear();
    smsSetParam.manufacturer.clear();
    smsSetParam.softwareVersion.clear();
    smsSetParam.centerAddress.clear();
    smsSetParam.signalQuality = 0;
}

} // namespace thread
