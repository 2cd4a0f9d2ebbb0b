#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

/// What the simulated module says about itself.
struct ModemProfile
{
    QString model = QStringLiteral("MG323"); ///< the program knows MG301 and MG323 modules
    QString manufacturer = QStringLiteral("Simulated GSM");
    QString revision = QStringLiteral("11.810.01.00.00");
    QString operatorName = QStringLiteral("Test Network"); ///< empty: registered nowhere
    QString centerAddress = QStringLiteral("+15550001000");
    int signal = 23;      ///< the +CSQ value: 0..31, 99 for not known
    int restartMs = 1000; ///< from AT+CFUN=1,1 to "^SYSSTART"
};

/// Where an unsolicited line (a new-message notice, say) comes in the middle of the dialogue.
enum class UnsolicitedBefore {
    Nothing,
    Prompt, ///< before each "> " prompt
    Result, ///< before the result to each submitted message
};

/// Misbehaviour the module can be told to show; all off is a well-behaved module.
struct ModemFaults
{
    bool silent = false;     ///< no output at all, not even the echo
    bool error = false;      ///< every command answers "ERROR"
    int cmsError = 0;        ///< when not 0, a submitted PDU is answered "+CMS ERROR: n"
    bool noPrompt = false;   ///< AT+CMGS gets no "> " prompt (and no answer)
    bool noConfirm = false;  ///< a submitted PDU gets no answer after the prompt
    int delayMs = 0;         ///< replies leave this late
    int promptDelayMs = 0;   ///< the "> " prompt leaves this much later still (the module already
                             ///< takes the message text meanwhile)
    int splitMs = 0;         ///< when not 0, each reply goes out in pieces this far apart
    bool splitLines = false; ///< the pieces are the reply's lines (else two halves)
    UnsolicitedBefore unsolicitedBefore = UnsolicitedBefore::Nothing;
    QByteArray unsolicitedText; ///< the unsolicited line, without its line ends
    int unsolicitedGapMs = 0;   ///< how long before the prompt or result it goes out

    /// Commands answered "ERROR" while the others are answered as usual: each line that begins with
    /// one of them (upper case, "AT" included).
    QList<QByteArray> refused;
};

/// Bytes for the line, to be sent delayMs from now.
struct ModemOutput
{
    QByteArray bytes;
    int delayMs = 0;
};

/// What one piece of input made the module do.
struct ModemStep
{
    QList<ModemOutput> output;
    QStringList commands; ///< the command lines received, without their carriage return
    QStringList pdus;     ///< the PDUs accepted for sending, as the hex text received
};

/// A GSM modem module answering the AT commands of the program's SMS dialogue (echo, PDU mode,
/// storage, model and the other module queries, new-message indication, AT+CMGS with its prompt,
/// and the restart AT+CFUN=1,1 with its "^SYSSTART" notice). It works on bytes, so a serial port
/// front end or a test can drive it.
class ModemSimulator
{
public:
    explicit ModemSimulator(const ModemProfile &profile = ModemProfile());

    ModemProfile &profile() { return m_profile; }
    ModemFaults &faults() { return m_faults; }
    bool echo() const { return m_echo; }
    /// True while the module takes everything up to Ctrl-Z as a message's text (after AT+CMGS),
    /// commands included; ESC ends that without sending.
    bool takingMessage() const { return m_expectedLength >= 0; }

    /// Takes bytes from the line and answers what they complete.
    ModemStep feed(const QByteArray &bytes);

    /// Carries out one control command line (see controlHelp()). Output the command produces ("say")
    /// is appended to `output` (may be null). False, with `error` set, when the line is not
    /// understood; an empty line is accepted and does nothing.
    bool applyControl(const QString &line, QString *error, QList<ModemOutput> *output = nullptr);

    /// The control commands, one per line, for --help.
    static QString controlHelp();

private:
    void command(const QByteArray &line, ModemStep &step);
    void submit(const QByteArray &pdu, ModemStep &step);
    void reply(const QByteArray &bytes, ModemStep &step, int extraDelayMs = 0) const;
    /// The unsolicited line due before a prompt or a result, if any; the delay the answer then gets.
    int unsolicitedFirst(UnsolicitedBefore where, ModemStep &step) const;
    bool applyTimingControl(const QStringList &words, QString *error);
    void final(const QByteArray &result, ModemStep &step) const;
    void info(const QByteArray &value, ModemStep &step) const;
    bool indicationAccepted(const QByteArray &setting) const;
    bool isRefused(const QByteArray &upperLine) const;

    ModemProfile m_profile;
    ModemFaults m_faults;
    bool m_echo = true;
    bool m_pduMode = true;
    int m_expectedLength = -1; ///< set while a PDU is being received after the prompt
    int m_messageReference = 0;
    QByteArray m_pending;
};

/// True when `hex` is a whole SMS-SUBMIT PDU of hex digits whose length after the service-centre
/// part is `announced` octets, as AT+CMGS announced it.
bool pduMatchesLength(const QByteArray &hex, int announced);
