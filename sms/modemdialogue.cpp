#include "modemdialogue.h"

#include <QDeadlineTimer>
#include <QList>
#include <QReadLocker>
#include <QSerialPort>
#include <QWriteLocker>

#include "core/eventqueues.h"
#include "platform/serialports.h"
#include "core/settings.h"
#include "sms/smspdu.h"
#include "core/stopflag.h"

namespace {

bool isAcceptedReply(const QByteArray &reply)
{
    return reply.startsWith("\r\n") && reply.endsWith("OK\r\n");
}

// The page shows these fields as they are: a modem's CR/LF framing must not reach it.
QString withoutLineEnds(const QByteArray &bytes)
{
    QByteArray value = bytes;
    value.replace('\r', QByteArray()).replace('\n', QByteArray());
    return QString::fromLatin1(value);
}

QString partOf(const QByteArray &reply, char separator)
{
    if (!isAcceptedReply(reply))
        return {};
    const QList<QByteArray> parts = reply.split(separator);
    return parts.size() >= 3 ? withoutLineEnds(parts.at(1)) : QString();
}

// The modem on a serial port.
class SerialModemPort final : public ModemPort
{
public:
    /// Waits end early once `stopRequest` is set; `pollSliceMs` is how often they look.
    SerialModemPort(const StopFlag &stopRequest, int pollSliceMs) : stop(stopRequest), sliceMs(pollSliceMs) {}
    /// Opens `device` and applies the line settings (see ModemDialogue::openModemPort).
    bool open(const QString &device, const ModemLineSettings &line);

    bool isOpen() const override { return port.isOpen(); }
    void discardInput() override
    {
        // Bytes the port has already taken in, and those still in the driver.
        port.clear(QSerialPort::Input);
        port.readAll();
    }
    bool writeBytes(const QByteArray &bytes, int timeoutMs) override
    {
        port.clearError();
        if (port.write(bytes) != bytes.size())
            return false;
        // A write that leaves bytes behind still counts: they go out with the next wait.
        port.waitForBytesWritten(timeoutMs);
        const QSerialPort::SerialPortError error = port.error();
        return error != QSerialPort::WriteError && error != QSerialPort::ResourceError && !lineGone();
    }
    QByteArray readAvailable(int milliseconds) override
    {
        const QDeadlineTimer end(milliseconds);
        // In slices of the port's own time-out, so that a stop is noticed within one of them and
        // the program's exit never waits for a whole poll.
        while (port.bytesAvailable() == 0 && !stop.isSet() && !end.hasExpired()) {
            const int slice = int(qMin<qint64>(sliceMs, end.remainingTime()));
            if (!port.waitForReadyRead(qMax(1, slice)) && port.error() != QSerialPort::TimeoutError)
                break;
        }
        return port.readAll();
    }
    qint64 pendingInput() override
    {
        if (port.bytesAvailable() == 0)
            port.waitForReadyRead(0);
        return port.bytesAvailable();
    }
    bool lineGone() override
    {
        // A hung-up line reads as nothing and its writes fail only as a "read error", which a
        // quiet modem or a passing fault could give too; the hang-up itself says it for sure.
        return port.isOpen() &&
               (port.error() == QSerialPort::ResourceError || serialLineHungUp(port.handle()));
    }

private:
    const StopFlag &stop;
    int sliceMs;
    QSerialPort port;
};

bool SerialModemPort::open(const QString &device, const ModemLineSettings &line)
{
    port.setPortName(device);
    if (!port.open(QIODevice::ReadWrite))
        return false;

    static const QList<int> rates{1200, 2400, 9600, 19200, 38400, 115200};
    if (rates.contains(line.baudRate))
        port.setBaudRate(line.baudRate);
    if (line.dataBit >= 6 && line.dataBit <= 8)
        port.setDataBits(static_cast<QSerialPort::DataBits>(line.dataBit));
    static const QSerialPort::Parity parities[] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                                   QSerialPort::EvenParity, QSerialPort::SpaceParity,
                                                   QSerialPort::MarkParity};
    if (line.parity >= 0 && line.parity <= 4)
        port.setParity(parities[line.parity]);
    if (line.stopBit == 1 || line.stopBit == 2)
        port.setStopBits(line.stopBit == 1 ? QSerialPort::OneStop : QSerialPort::TwoStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    // Modules wait for both before they talk. A pseudo-terminal has neither line, which is no
    // reason to give the port up.
    port.setRequestToSend(true);
    port.setDataTerminalReady(true);
    port.clearError();
    return true;
}

} // namespace

ModemLineSettings modemLineSnapshot()
{
    QReadLocker locker(&SmsEventQueueLock);
    ModemLineSettings line;
    line.port = smsSetParam.port;
    // Text that is no number gives 0, which no line setting accepts.
    line.baudRate = smsSetParam.baudRate.toInt(nullptr, 10);
    line.dataBit = smsSetParam.dataBit;
    line.parity = smsSetParam.parity;
    line.stopBit = smsSetParam.stopBit;
    return line;
}

QString infoLineValue(const QByteArray &reply)
{
    return partOf(reply, '\n');
}

QString quotedValue(const QByteArray &reply)
{
    return partOf(reply, '"');
}

int signalQualityValue(const QByteArray &reply)
{
    if (!isAcceptedReply(reply))
        return 0;
    const QList<QByteArray> parts = reply.split(' ');
    if (parts.size() != 2)
        return 0;
    bool ok = false;
    const int value = parts.at(1).split(',').at(0).toInt(&ok, 10);
    // 99 is the modem's "not known"; the scale ends at 31.
    if (!ok || value < 0 || value > 31)
        return 0;
    return value * 100 / 31;
}

ModemDialogue::ModemDialogue(StopFlag &stopRequest, const ModemTimings &timings)
    : stop(stopRequest), timingsInUse(timings)
{
}

ModemDialogue::~ModemDialogue() = default;

bool ModemDialogue::openModemPort(const ModemLineSettings &line)
{
    closeModemPort();
    const QString device = serialDevicePath(line.port);
    auto serial = std::make_unique<SerialModemPort>(stop, timingsInUse.portTimeoutMs);
    const bool opened = serial->open(device, line);
    port = std::move(serial);
    if (!opened) {
        accessWarning.openFailed(device, DeviceKind::SerialPort);
        return false;
    }
    accessWarning.opened();
    return true;
}

void ModemDialogue::closeModemPort()
{
    port.reset();
}

void ModemDialogue::usePort(std::unique_ptr<ModemPort> line)
{
    closeModemPort();
    port = std::move(line);
}

bool ModemDialogue::isPortOpen() const
{
    return port && port->isOpen();
}

bool ModemDialogue::lineGone()
{
    return isPortOpen() && port->lineGone();
}

void ModemDialogue::discardInput()
{
    // A late reply to an earlier command must not be read as the answer to the next one.
    if (isPortOpen())
        port->discardInput();
}

qint64 ModemDialogue::pendingInput()
{
    return isPortOpen() ? port->pendingInput() : 0;
}

bool ModemDialogue::writeOnce(const QByteArray &bytes)
{
    if (!isPortOpen() || port->lineGone())
        return false;
    discardInput();
    return port->writeBytes(bytes, timingsInUse.portTimeoutMs * int(bytes.size() + 1));
}

bool ModemDialogue::writeCommand(const QString &command)
{
    const QByteArray bytes = command.toLatin1();
    for (int attempt = 1; attempt <= timingsInUse.writeTries; ++attempt) {
        if (writeOnce(bytes))
            return true;
        // No pause or try brings back a line that has gone.
        if (attempt == timingsInUse.writeTries || lineGone() || !stop.waitWithStop(timingsInUse.writeRetryMs))
            break;
    }
    return false;
}

QByteArray ModemDialogue::poll(int milliseconds)
{
    const QDeadlineTimer end(milliseconds);
    if (isPortOpen()) {
        const QByteArray bytes = port->readAvailable(milliseconds);
        if (!bytes.isEmpty())
            return bytes;
    }
    // Nothing came, or the port failed at once: sit out the poll so a dead line does not spin.
    stop.waitWithStop(int(end.remainingTime()));
    return {};
}

QByteArray ModemDialogue::gather(int timeoutMs, ReplyEnd end)
{
    Q_EMIT readStarted(timeoutMs);
    // Measured here, so a busy GUI thread cannot stretch or shorten a read.
    const QDeadlineTimer deadline(qMax(0, timeoutMs));
    QByteArray reply;
    while (!stop.isSet() && !deadline.hasExpired() && !lineGone()) {
        const int wait = int(qMin<qint64>(timingsInUse.pollMs, deadline.remainingTime()));
        const QByteArray piece = poll(wait);
        if (!piece.isEmpty()) {
            reply += piece;
            if (end != ReplyEnd::Silence &&
                finalResultOf(reply, end == ReplyEnd::Prompt) != FinalResult::None)
                break;
        } else if (end == ReplyEnd::Silence && !reply.isEmpty()) {
            break;
        }
    }
    Q_EMIT readFinished();
    lastReply = reply;
    return reply;
}

QByteArray ModemDialogue::readReply(int timeoutMs)
{
    return gather(timeoutMs, ReplyEnd::Silence);
}

QByteArray ModemDialogue::readResult(int timeoutMs, bool promptEnds)
{
    // A module may pause between the lines of one reply ("+CMGS: n", then "OK") or put a notice
    // of its own before it: only the result says the reply is over.
    return gather(timeoutMs, promptEnds ? ReplyEnd::Prompt : ReplyEnd::FinalResult);
}

void ModemDialogue::leaveMessageEntry()
{
    // A module left taking a message's text (its prompt came after the attempt gave up, or the
    // program ended mid-message) takes every command as more text until ESC. In command mode a
    // module ignores what comes before the next "AT".
    if (writeOnce(QByteArray(1, '\x1b')))
        stop.waitWithStop(timingsInUse.escapePauseMs);
}

bool ModemDialogue::initStep(const QString &command)
{
    writeCommand(command);
    const bool passed = readReply(timingsInUse.initReplyMs).contains("OK");
    if (!passed)
        noteInitFailure(command);
    return passed;
}

void ModemDialogue::noteInitFailure(const QString &command, bool modelUnknown)
{
    // The first failure is the one to tell: a refused ATE0 leaves the echo on, which every later
    // answer then carries, and the last answer alone would hide it.
    if (!firstFailure.command.isEmpty())
        return;
    firstFailure.command = command.trimmed();
    firstFailure.answer = lastReply;
    firstFailure.modelUnknown = modelUnknown;
}

bool ModemDialogue::initModem()
{
    firstFailure = InitFailure();
    leaveMessageEntry();
    // The first three steps run whatever their outcome; each needs its pause before the next.
    bool ready = initStep(QStringLiteral("ATE0\r"));
    stop.waitWithStop(timingsInUse.initPauseMs);
    ready = initStep(QStringLiteral("AT+CMGF=0\r")) && ready;
    stop.waitWithStop(timingsInUse.initPauseMs);
    ready = initStep(QStringLiteral("AT+CPMS=SM\r")) && ready;
    stop.waitWithStop(timingsInUse.initPauseMs);

    const QString modelQuery = QStringLiteral("AT+CGMM\r");
    writeCommand(modelQuery);
    const QByteArray model = readReply(timingsInUse.initReplyMs);
    QString indication;
    if (model.contains("MG301")) {
        indication = QStringLiteral("AT+CNMI=3,1,0,0,1\r");
    } else if (model.contains("MG323")) {
        indication = QStringLiteral("AT+CNMI=0,1,0,0,1\r");
    } else {
        // Silence or an error is no model either; only an answer can name one unknown.
        noteInitFailure(modelQuery, finalResultOf(model, false) == FinalResult::Ok);
        return false;
    }
    return initStep(indication) && ready;
}

QByteArray ModemDialogue::queryReply(const QString &command)
{
    writeCommand(command);
    return readReply(timingsInUse.infoReplyMs);
}

ModuleInfo ModemDialogue::readModuleInfo()
{
    ModuleInfo info;
    info.manufacturer = infoLineValue(queryReply(QStringLiteral("AT+GMI\r")));
    info.moduleType = infoLineValue(queryReply(QStringLiteral("AT+GMM\r")));
    info.softwareVersion = infoLineValue(queryReply(QStringLiteral("AT+GMR\r")));
    info.operatorName = quotedValue(queryReply(QStringLiteral("AT+COPS?\r")));
    info.centerAddress = quotedValue(queryReply(QStringLiteral("AT+CSCA?\r")));
    info.signalQuality = signalQualityValue(queryReply(QStringLiteral("AT+CSQ\r")));

    QWriteLocker locker(&SmsEventQueueLock);
    smsSetParam.manufacturer = info.manufacturer;
    smsSetParam.moduleType = info.moduleType;
    smsSetParam.softwareVersion = info.softwareVersion;
    smsSetParam.operatorName = info.operatorName;
    smsSetParam.centerAddress = info.centerAddress;
    smsSetParam.signalQuality = info.signalQuality;
    return info;
}

bool ModemDialogue::restartModule()
{
    // Else the restart itself would be taken as a message's text.
    leaveMessageEntry();
    writeCommand(QStringLiteral("AT+CFUN=1,1\r"));
    for (int read = 0; read < timingsInUse.restartReads && !stop.isSet(); ++read) {
        if (readReply(timingsInUse.restartReplyMs).contains("^SYSSTART"))
            return true;
    }
    return false;
}

SubmitResult ModemDialogue::submitAttempt(const SmsPdu &pdu)
{
    lastReply.clear();
    if (!pdu.isValid())
        return SubmitResult::NumberRefused;
    if (!writeCommand(pdu.command()))
        return SubmitResult::CommandNotWritten;
    if (finalResultOf(readResult(timingsInUse.promptReplyMs, true), true) != FinalResult::Prompt)
        return SubmitResult::NoPrompt;
    // One write, no second try: a repeated PDU would be taken as the text of a new message.
    if (!writeOnce(pdu.bytes()))
        return SubmitResult::PduNotWritten;
    return finalResultOf(readResult(timingsInUse.confirmReplyMs, false), false) == FinalResult::Ok
               ? SubmitResult::Sent
               : SubmitResult::NotConfirmed;
}

FinalResult finalResultOf(const QByteArray &reply, bool promptCounts)
{
    const QList<QByteArray> lines = reply.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        line.replace('\r', QByteArray());
        // The prompt ends no line: "\r\n> " and the module waits.
        if (promptCounts && line.startsWith('>'))
            return FinalResult::Prompt;
        // A result is a whole line; the last piece may still be growing.
        if (i + 1 == lines.size())
            break;
        line = line.trimmed();
        // AT+CMGS answers "> " or an error, never "OK": an "OK" there is left over from an
        // earlier command whose reply came in pieces, and the prompt may still follow.
        if (line == "OK" && !promptCounts)
            return FinalResult::Ok;
        if (line == "ERROR" || line.startsWith("+CMS ERROR:") || line.startsWith("+CME ERROR:"))
            return FinalResult::Error;
    }
    return FinalResult::None;
}
