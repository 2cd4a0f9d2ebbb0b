#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

#include "platform/deviceaccess.h"
#include "sms/modemtimings.h"

class StopFlag;
struct SmsPdu;

/// The modem's serial line as the SMS settings give it; the worker compares two of them to decide
/// whether the port must be opened afresh.
struct ModemLineSettings
{
    QString port;     ///< port name as listed by readSerialComm ("None" names no port)
    int baudRate = 0; ///< the settings' text as a number, 0 when it is none
    int dataBit = 0;
    int parity = -1; ///< 0 none, 1 odd, 2 even, 3 space, 4 mark
    int stopBit = 0;

    bool operator==(const ModemLineSettings &other) const
    {
        return port == other.port && baudRate == other.baudRate && dataBit == other.dataBit &&
               parity == other.parity && stopBit == other.stopBit;
    }
    bool operator!=(const ModemLineSettings &other) const { return !(*this == other); }
};

/// The modem's line as the dialogue uses it. The program's is a serial port (openModemPort); tests and
/// the fuzz target hand the dialogue a line of their own with ModemDialogue::usePort().
class ModemPort
{
public:
    virtual ~ModemPort() = default;
    virtual bool isOpen() const = 0;
    /// Throws away what has arrived and not been read, in the port and in the driver.
    virtual void discardInput() = 0;
    /// Writes the bytes in one write and gives them up to `timeoutMs` to leave; false when the write
    /// failed.
    virtual bool writeBytes(const QByteArray &bytes, int timeoutMs) = 0;
    /// What has arrived, after waiting up to `milliseconds` (less once the worker is stopped) when
    /// nothing has yet; empty when nothing came.
    virtual QByteArray readAvailable(int milliseconds) = 0;
    /// Bytes that have arrived and not been read.
    virtual qint64 pendingInput() = 0;
    /// True once the line has gone away (the device removed, the other side hung up): nothing
    /// written reaches the modem any more, and only opening the port afresh can help.
    virtual bool lineGone() = 0;
};

/// The line settings of smsSetParam, read under the read lock of SmsEventQueueLock.
ModemLineSettings modemLineSnapshot();

/// What the module reports about itself; the SMS page shows these fields.
struct ModuleInfo
{
    QString manufacturer;
    QString moduleType;
    QString softwareVersion;
    QString operatorName;
    QString centerAddress;
    int signalQuality = 0; ///< percent
};

/// The step at which an initialisation failed first, for the warning that tells it.
struct InitFailure
{
    QString command;           ///< without its carriage return; empty when no step failed
    QByteArray answer;         ///< the modem's answer to it, empty when none came
    bool modelUnknown = false; ///< the answer came, naming a model the initialisation does not know
};

/// How one submission attempt ended.
enum class SubmitResult {
    Sent,              ///< the modem confirmed the message with "OK"
    NumberRefused,     ///< the number failed its check; nothing was written to the modem
    CommandNotWritten, ///< AT+CMGS could not be written in any try (the port is unusable)
    NoPrompt,          ///< no "> " prompt came
    PduNotWritten,     ///< the PDU could not be written
    NotConfirmed,      ///< the PDU went out but no "OK" came (an error reply, or nothing)
};

/// The AT dialogue with a GSM modem module on a serial port, for the SMS worker: it owns the port,
/// writes commands, reads replies, initialises the modem for PDU-mode messages, reads the module
/// information and submits messages. Everything blocks the calling thread (the worker's), and the
/// port is created in the thread that opens it; every wait ends early once the stop flag is set.
/// Reply time-outs are measured here on a monotonic clock; readStarted/readFinished only tell a
/// watcher that a read runs, and nothing waits for them.
class ModemDialogue : public QObject
{
    Q_OBJECT

public:
    /// `stop` must outlive the dialogue.
    explicit ModemDialogue(StopFlag &stop, const ModemTimings &timings = ModemTimings());
    ~ModemDialogue() override;

    const ModemTimings &timings() const { return timingsInUse; }

    /// Opens the port afresh (closing any earlier one) and applies the line settings: baud rates
    /// 1200, 2400, 9600, 19200, 38400 and 115200 (others keep the port's default), 6 to 8 data
    /// bits, the five parities, one or two stop bits, no flow control, RTS and DTR raised. False
    /// when the port does not open; the closed port object is kept until the next opening.
    bool openModemPort(const ModemLineSettings &line);
    /// Closes and deletes the port object.
    void closeModemPort();
    /// Takes `line` in place of the serial port, closing any earlier one (tests, fuzzing).
    void usePort(std::unique_ptr<ModemPort> line);
    /// True while a port object exists (open or not).
    bool hasPort() const { return port != nullptr; }
    /// True while the port is open.
    bool isPortOpen() const;

    /// Discards the input waiting on the port, then writes the command's ASCII bytes in one write;
    /// a failed write is tried again after a pause, up to the timings' number of tries. False when
    /// no try went through.
    bool writeCommand(const QString &command);
    /// Gathers the modem's reply: until a poll finds nothing after some data came, until
    /// `timeoutMs` have passed, until the line has gone, or until stop. May be empty.
    QByteArray readReply(int timeoutMs);
    /// Gathers the modem's reply until it holds a final result ("OK", "ERROR", "+CMS ERROR: n",
    /// "+CME ERROR: n") or, with `promptEnds`, the "> " prompt or an error (see finalResultOf);
    /// unsolicited lines and pauses between pieces do not end it. Otherwise ends as readReply
    /// does, silence apart.
    QByteArray readResult(int timeoutMs, bool promptEnds);
    /// True once the open port's line has gone away (see ModemPort::lineGone).
    bool lineGone();
    /// The last reply read (by any read), or of the last submission attempt; empty when nothing
    /// came.
    QByteArray lastAnswer() const { return lastReply; }

    /// ESC first (a module left taking a message's text takes commands again), then echo off, PDU
    /// mode, SIM storage and the new-message indication the model needs: MG301 and MG323 modules
    /// are known; any other model fails the initialisation. True when the modem is ready for
    /// PDU-mode messages; otherwise initFailure() names the first step that failed.
    bool initModem();
    /// The first failed step of the last initModem(); its command is empty when that passed.
    const InitFailure &initFailure() const { return firstFailure; }
    /// The six module queries; stores the results in smsSetParam (under the write lock of
    /// SmsEventQueueLock) and returns them. A query whose reply is not accepted leaves its field
    /// empty (0 for the signal quality).
    ModuleInfo readModuleInfo();
    /// Restarts the module (ESC, then AT+CFUN=1,1) and waits for its start-up notice "^SYSSTART",
    /// reading up to the timings' number of times. True when the notice came. The caller
    /// initialises the modem again afterwards.
    bool restartModule();
    /// One submission attempt: AT+CMGS, the prompt, the PDU with Ctrl-Z, the confirmation, each
    /// read on to its result. An invalid PDU (a refused number) is not sent at all.
    SubmitResult submitAttempt(const SmsPdu &pdu);

    /// Bytes that have arrived and not been read (for tests and traces).
    qint64 pendingInput();

Q_SIGNALS:
    /// A reply read begins, with its time-out; emitted in the calling thread.
    void readStarted(int timeoutMs);
    /// The reply read has ended.
    void readFinished();

private:
    enum class ReplyEnd {
        Silence,     ///< the first poll that finds nothing after some data
        FinalResult, ///< a final result code
        Prompt,      ///< the "> " prompt or a final result code
    };
    QByteArray gather(int timeoutMs, ReplyEnd end);
    /// ESC: ends a message's text that the module may still be taking, without sending it.
    void leaveMessageEntry();
    /// One initialisation command, which must be answered with "OK"; the first to fail is noted.
    bool initStep(const QString &command);
    void noteInitFailure(const QString &command, bool modelUnknown = false);
    QByteArray queryReply(const QString &command);
    void discardInput();
    /// Discards the waiting input, then writes `bytes` in one write, giving each byte the port's
    /// time-out to leave; false when the port is not open or the write failed.
    bool writeOnce(const QByteArray &bytes);
    QByteArray poll(int milliseconds);

    StopFlag &stop;
    ModemTimings timingsInUse;
    std::unique_ptr<ModemPort> port;
    AccessWarning accessWarning;
    QByteArray lastReply;
    InitFailure firstFailure;
};

/// How a modem's reply ends, read line by line; unsolicited lines are no result.
enum class FinalResult {
    None,   ///< no final result (yet)
    Ok,     ///< "OK"
    Error,  ///< "ERROR", "+CMS ERROR: n" or "+CME ERROR: n"
    Prompt, ///< the "> " that asks for a message's text
};
/// The first final result in `reply`. With `promptCounts` (the answer to AT+CMGS) the prompt counts
/// and "OK" does not: it can only be left over from an earlier reply.
FinalResult finalResultOf(const QByteArray &reply, bool promptCounts);

/// The value of a module-information reply (manufacturer, model, software version): the text of
/// its first line after the opening line end, without line-end characters; empty when the reply is
/// not accepted (it must start with "\r\n" and end with "OK\r\n").
QString infoLineValue(const QByteArray &reply);
/// The text inside the first pair of double quotes of an accepted reply (operator, service
/// centre), without line-end characters; empty otherwise.
QString quotedValue(const QByteArray &reply);
/// The signal quality in percent from an accepted "+CSQ: n,m" reply: n × 100 / 31. 0 for a reply
/// not accepted, and for 99 ("not known") or any value outside 0..31.
int signalQualityValue(const QByteArray &reply);
