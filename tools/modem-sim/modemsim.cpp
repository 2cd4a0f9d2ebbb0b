/*
 * Simulates a GSM module byte by byte. feed() gathers input into lines, echoes them and hands each
 * command line to command(), which answers from m_profile. After AT+CMGS it gathers the PDU until
 * Ctrl-Z (submit()) or ESC instead. Every answer goes through reply(), which applies m_faults
 * (silence, delay, splitting) and appends timed ModemOutput pieces to the caller's ModemStep
 * rather than sending anything. applyControl() changes the profile and faults from text lines at
 * any time; the pending bytes, echo, PDU mode, announced length and message reference carry over
 * between feed() calls.
 */
#include "modemsim.h"

#include "tools/simsupport.h"

namespace {

constexpr char ctrlZ = 0x1A;
constexpr char escape = 0x1B;

// Line ends of a result code as a module sends them with echo off (ATV1).
QByteArray framed(const QByteArray &text)
{
    // For example, "OK" becomes "\r\nOK\r\n".
    return "\r\n" + text + "\r\n";
}

} // namespace

// fromHex skips characters that are not hex digits, so converting back and comparing rejects any
// such input. Example: a first octet 0x07 and announced 20 need 1 + 7 + 20 = 28 octets, which is
// 56 hex digits.
bool pduMatchesLength(const QByteArray &hex, int announced)
{
    const QByteArray octets = QByteArray::fromHex(hex);
    if (hex.isEmpty() || hex.size() % 2 || octets.toHex().compare(hex, Qt::CaseInsensitive) != 0)
        return false;
    // Cast to unsigned so that a first octet above 0x7F counts as up to 255, not as a negative
    // number.
    const int centerLength = static_cast<uint8_t>(octets.at(0));
    return octets.size() == 1 + centerLength + announced;
}

ModemSimulator::ModemSimulator(const ModemProfile &profile) : m_profile(profile) {}

void ModemSimulator::reply(const QByteArray &bytes, ModemStep &step, int extraDelayMs) const
{
    // Silence drops every reply, including those built by final(), info() and "say".
    if (m_faults.silent)
        return;
    const int delay = m_faults.delayMs + extraDelayMs;
    QList<QByteArray> pieces;
    if (m_faults.splitMs > 0 && m_faults.splitLines) {
        // Each line with its own line ends: "+CMGS: n" and then, apart, "OK"; the prompt's "> "
        // apart from the line end before it.
        qsizetype start = 0;
        // A cut goes just after a CRLF that is followed by another CRLF or by the prompt.
        // "\r\n+CMGS: 5\r\n\r\nOK\r\n" gives "\r\n+CMGS: 5\r\n" and "\r\nOK\r\n", and "\r\n> "
        // gives "\r\n" and "> ". Starting at 2 avoids an empty first piece.
        for (qsizetype at = 2; at + 1 < bytes.size(); ++at) {
            const QByteArray next = bytes.mid(at, 2);
            if (bytes.mid(at - 2, 2) == "\r\n" && (next == "\r\n" || next == "> ")) {
                pieces << bytes.mid(start, at - start);
                start = at;
            }
        }
        pieces << bytes.mid(start);
    } else if (m_faults.splitMs > 0 && bytes.size() > 1) {
        const qsizetype half = bytes.size() / 2;
        pieces << bytes.left(half) << bytes.mid(half);
    } else {
        pieces << bytes;
    }
    // Piece i leaves i*splitMs after the shared delay. With delay 100 and split 50, two pieces
    // leave at 100 and 150.
    for (int i = 0; i < pieces.size(); ++i)
        step.output.append({pieces.at(i), delay + i * m_faults.splitMs});
}

int ModemSimulator::unsolicitedFirst(UnsolicitedBefore where, ModemStep &step) const
{
    if (m_faults.silent || m_faults.unsolicitedBefore != where)
        return 0;
    step.output.append({framed(m_faults.unsolicitedText), m_faults.delayMs});
    // The unsolicited line bypasses reply(), so it is never split. The caller adds the returned
    // gap to its own answer, which then leaves gap ms after this line.
    return m_faults.unsolicitedGapMs;
}

void ModemSimulator::final(const QByteArray &result, ModemStep &step) const
{
    reply(framed(result), step);
}

void ModemSimulator::info(const QByteArray &value, ModemStep &step) const
{
    reply(framed(value) + framed("OK"), step);
}

// Matched by substring, so a model such as "MG301-X" also counts as MG301.
bool ModemSimulator::indicationAccepted(const QByteArray &setting) const
{
    // Each known module takes only the setting that suits it; others take any.
    if (m_profile.model.contains(QLatin1String("MG301")))
        return setting == "3,1,0,0,1";
    if (m_profile.model.contains(QLatin1String("MG323")))
        return setting == "0,1,0,0,1";
    return true;
}

bool ModemSimulator::isRefused(const QByteArray &upperLine) const
{
    // Prefix match, so a refused "ATE" also refuses ATE0 and ATE1.
    for (const QByteArray &command : m_faults.refused) {
        if (upperLine.startsWith(command))
            return true;
    }
    return false;
}

ModemStep ModemSimulator::feed(const QByteArray &bytes)
{
    ModemStep step;
    if (m_faults.silent)
        return step; // a dead module takes nothing in either
    for (const char byte : bytes) {
        // Message mode: nothing here forms lines or commands, and AT text becomes part of the PDU.
        if (m_expectedLength >= 0) {
            // Receiving the PDU after the prompt: Ctrl-Z sends it, ESC drops it.
            if (byte == ctrlZ) {
                // submit() leaves message mode itself, whatever the outcome.
                submit(m_pending, step);
                m_pending.clear();
            } else if (byte == escape) {
                m_expectedLength = -1;
                m_pending.clear();
                final("OK", step);
            } else {
                if (m_echo)
                    step.output.append({QByteArray(1, byte), 0});
                // CR and LF are echoed but not kept, so the hex may arrive across several lines.
                if (byte != '\r' && byte != '\n')
                    m_pending.append(byte);
            }
            continue;
        }
        // Only CR ends a command line; a lone LF is dropped, so CRLF and CR behave alike.
        if (byte == '\n')
            continue;
        if (byte != '\r') {
            m_pending.append(byte);
            continue;
        }
        QByteArray line = m_pending.trimmed();
        m_pending.clear();
        // As a module does, whatever comes before the "AT" of a command line (a stray ESC, noise
        // on the line) is not part of the command.
        const qsizetype prefix = line.toUpper().indexOf("AT");
        // Only a later "AT" is cut to. With no "AT" at all (-1) the line stays whole and command()
        // answers ERROR; for example, ESC followed by "ATE0" becomes "ATE0".
        if (prefix > 0)
            line = line.mid(prefix);
        // The echo shows the cleaned line and precedes any answer. A bare CR echoes only "\r" and
        // gets no answer.
        if (m_echo)
            step.output.append({line + '\r', 0});
        if (!line.isEmpty()) {
            step.commands.append(QString::fromLatin1(line));
            command(line, step);
        }
    }
    return step;
}

void ModemSimulator::submit(const QByteArray &pdu, ModemStep &step)
{
    // Read before the reset, because the reset is needed on every path, including a bad PDU.
    const int announced = m_expectedLength;
    m_expectedLength = -1;
    if (!pduMatchesLength(pdu, announced)) {
        // A mismatched PDU still ends message mode, so the next line is a command again.
        final("+CMS ERROR: 304", step); // invalid PDU mode parameter
        return;
    }
    step.pdus.append(QString::fromLatin1(pdu));
    // The PDU still counts as accepted in step.pdus even though no answer follows.
    if (m_faults.noConfirm)
        return;
    const int gap = unsolicitedFirst(UnsolicitedBefore::Result, step);
    if (m_faults.cmsError) {
        reply(framed("+CMS ERROR: " + QByteArray::number(m_faults.cmsError)), step, gap);
        return;
    }
    // The first message gets 1, and the reference wraps from 255 to 0.
    m_messageReference = (m_messageReference + 1) % 256;
    reply(framed("+CMGS: " + QByteArray::number(m_messageReference)) + framed("OK"), step, gap);
}

void ModemSimulator::command(const QByteArray &line, ModemStep &step)
{
    const QByteArray upper = line.toUpper();
    if (!upper.startsWith("AT")) {
        final("ERROR", step);
        return;
    }
    // Checked before parsing, so a refused AT+CMGS never enters message mode.
    if (m_faults.error || isRefused(upper)) {
        final("ERROR", step);
        return;
    }
    // Compared exactly after trimming, so "ATE0;" or "ATE2" fall through to ERROR.
    const QByteArray body = upper.mid(2);
    auto is = [&](const char *name) { return body == name; };
    auto value = [&](const char *prefix) {
        return body.startsWith(prefix) ? body.mid(qstrlen(prefix)) : QByteArray();
    };

    if (body.isEmpty()) {
        final("OK", step);
    } else if (is("E0") || is("E") || is("E1")) {
        m_echo = is("E1");
        final("OK", step);
    } else if (is("+CMGF=0") || is("+CMGF=1")) {
        m_pduMode = is("+CMGF=0");
        final("OK", step);
    } else if (is("+CMGF?")) {
        info(m_pduMode ? "+CMGF: 0" : "+CMGF: 1", step);
    } else if (body.startsWith("+CPMS=")) {
        // The same fixed storage answer whatever storage is asked for.
        info("+CPMS: 0,50,0,50,0,50", step);
    } else if (is("+CGMM") || is("+GMM")) {
        info(m_profile.model.toLatin1(), step);
    } else if (is("+CGMI") || is("+GMI")) {
        info(m_profile.manufacturer.toLatin1(), step);
    } else if (is("+CGMR") || is("+GMR")) {
        info(m_profile.revision.toLatin1(), step);
    } else if (is("+COPS?")) {
        info(m_profile.operatorName.isEmpty() ? QByteArray("+COPS: 0")
                                              : "+COPS: 0,0,\"" + m_profile.operatorName.toLatin1() + '"',
             step);
    } else if (is("+CSCA?")) {
        const QByteArray number = m_profile.centerAddress.toLatin1();
        // 145 marks an international number, one starting with '+'; 129 marks any other.
        info("+CSCA: \"" + number + "\"," + (number.startsWith('+') ? "145" : "129"), step);
    } else if (is("+CSQ")) {
        info("+CSQ: " + QByteArray::number(m_profile.signal) + ",99", step);
    } else if (body.startsWith("+CNMI=")) {
        final(indicationAccepted(value("+CNMI=")) ? "OK" : "ERROR", step);
    } else if (is("+CFUN=1,1")) {
        // The module answers, resets and announces itself once it runs again, echo on as after
        // power-up.
        final("OK", step);
        // ^SYSSTART waits restartMs on top of delayMs. Echo and PDU mode are reset only after the
        // OK is queued.
        reply(framed("^SYSSTART"), step, m_profile.restartMs);
        m_echo = true;
        m_pduMode = true;
    } else if (body.startsWith("+CFUN=")) {
        final("OK", step);
    } else if (body.startsWith("+CMGS=")) {
        bool ok = false;
        const int length = value("+CMGS=").toInt(&ok);
        // The length counts octets after the service centre, 1..255, and text mode (AT+CMGF=1)
        // refuses the command.
        if (!ok || length < 1 || length > 255 || !m_pduMode) {
            final("ERROR", step);
        } else if (!m_faults.noPrompt) {
            // From here on everything is the message's text, even while the prompt is still due.
            m_expectedLength = length;
            // Message mode begins before the prompt, so bytes sent before a delayed prompt already
            // count as the PDU.
            const int gap = unsolicitedFirst(UnsolicitedBefore::Prompt, step);
            reply("\r\n> ", step, gap + m_faults.promptDelayMs);
        }
    } else {
        final("ERROR", step);
    }
}

// The order matters: "error ATxx" must come before the on/off switches, and "delay prompt" before
// plain "delay", since each later check would reject the other's form.
bool ModemSimulator::applyControl(const QString &line, QString *error, QList<ModemOutput> *output)
{
    const QString simplified = line.simplified();
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (simplified.isEmpty())
        return true;
    // Only the command word is lowercased. The rest keeps its case for model names and similar
    // text.
    const QString command = simplified.section(QLatin1Char(' '), 0, 0).toLower();
    const QString rest = simplified.section(QLatin1Char(' '), 1);
    const QStringList words = simplified.split(QLatin1Char(' '));
    int number = 0;
    bool on = false;

    struct TextSetting
    {
        const char *name;
        QString ModemProfile::*field;
        bool mayBeEmpty;
    };
    static const TextSetting texts[] = {
        {"model", &ModemProfile::model, false},       {"manufacturer", &ModemProfile::manufacturer, false},
        {"revision", &ModemProfile::revision, false}, {"operator", &ModemProfile::operatorName, true},
        {"sca", &ModemProfile::centerAddress, false},
    };
    for (const TextSetting &setting : texts) {
        if (command != QLatin1String(setting.name))
            continue;
        if (rest.isEmpty() && !setting.mayBeEmpty)
            return fail(QStringLiteral("usage: %1 TEXT").arg(command));
        m_profile.*setting.field = rest;
        return true;
    }

    struct SwitchFault
    {
        const char *name;
        bool ModemFaults::*field;
    };
    static const SwitchFault switches[] = {
        {"silent", &ModemFaults::silent},
        {"error", &ModemFaults::error},
        {"noprompt", &ModemFaults::noPrompt},
        {"noconfirm", &ModemFaults::noConfirm},
    };
    // "error ATE0": that command alone is answered with ERROR, the others as usual.
    if (command == QLatin1String("error") && words.size() == 2 &&
        words[1].startsWith(QLatin1String("AT"), Qt::CaseInsensitive)) {
        // Several entries accumulate, and duplicates are kept.
        m_faults.refused << words[1].toUpper().toLatin1();
        return true;
    }
    for (const SwitchFault &fault : switches) {
        if (command != QLatin1String(fault.name))
            continue;
        if (!parseSwitch(words, &on))
            return fail(QStringLiteral("usage: %1 [on|off]").arg(command));
        m_faults.*fault.field = on;
        // Turning error off also clears the refused commands; turning it on keeps them.
        if (fault.field == &ModemFaults::error && !on)
            m_faults.refused.clear();
        return true;
    }

    QString timingError;
    // A false result with an empty error means the line is not a timing command and matching goes
    // on.
    if (applyTimingControl(words, &timingError))
        return true;
    if (!timingError.isEmpty())
        return fail(timingError);

    struct NumberSetting
    {
        const char *name;
        int *field;
        int low;
        int high;
        const char *usage;
    };
    // Not static, because the field pointers point into this object.
    const NumberSetting numbers[] = {
        {"signal", &m_profile.signal, 0, 99, "usage: signal N (0..31, 99 not known)"},
        {"restart-ms", &m_profile.restartMs, 0, 600000, "usage: restart-ms MS"},
        {"cms", &m_faults.cmsError, 0, 65535, "usage: cms N (0 for none)"},
        {"delay", &m_faults.delayMs, 0, 600000, "usage: delay MS (0 for none)"},
        {"split", &m_faults.splitMs, 0, 600000, "usage: split MS (0 for none)"},
    };
    for (const NumberSetting &setting : numbers) {
        if (command != QLatin1String(setting.name))
            continue;
        if (words.size() != 2 || !parseNumber(words[1], &number) || number < setting.low ||
            number > setting.high)
            return fail(QString::fromLatin1(setting.usage));
        *setting.field = number;
        // A plain "split MS" returns to halves, even after "split lines".
        if (setting.field == &m_faults.splitMs)
            m_faults.splitLines = false;
        return true;
    }

    if (command == QLatin1String("say")) {
        if (rest.isEmpty())
            return fail(QStringLiteral("usage: say TEXT"));
        ModemStep step;
        // "say" goes through reply(), so silence, delay and splitting apply to it too.
        reply(framed(rest.toLatin1()), step);
        if (output)
            output->append(step.output);
        return true;
    }
    if (command == QLatin1String("none") || command == QLatin1String("clear")) {
        // Clears only the faults; the profile, echo, PDU mode and any message in progress stay as
        // they are.
        m_faults = ModemFaults();
        return true;
    }
    return fail(QStringLiteral("unknown command: %1").arg(command));
}

// "delay prompt MS", "split lines MS" and "urc ..."; false with `error` left empty when the line is
// none of them.
bool ModemSimulator::applyTimingControl(const QStringList &words, QString *error)
{
    auto fail = [error](const char *why) {
        if (error)
            *error = QString::fromLatin1(why);
        return false;
    };
    const QString command = words.value(0).toLower();
    const QString what = words.value(1).toLower();
    int number = 0;
    if ((command == QLatin1String("delay") && what == QLatin1String("prompt")) ||
        (command == QLatin1String("split") && what == QLatin1String("lines"))) {
        if (words.size() != 3 || !parseNumber(words[2], &number) || number < 0 || number > 600000)
            return fail(command == QLatin1String("delay") ? "usage: delay prompt MS (0 for on time)"
                                                          : "usage: split lines MS (0 for whole)");
        if (command == QLatin1String("delay")) {
            m_faults.promptDelayMs = number;
        } else {
            m_faults.splitMs = number;
            // A zero split also turns line splitting off.
            m_faults.splitLines = number > 0;
        }
        return true;
    }
    if (command != QLatin1String("urc"))
        return false;
    static const char usage[] = "usage: urc prompt|result MS TEXT, or urc off";
    if (what == QLatin1String("off") && words.size() == 2) {
        m_faults.unsolicitedBefore = UnsolicitedBefore::Nothing;
        m_faults.unsolicitedText.clear();
        m_faults.unsolicitedGapMs = 0;
        return true;
    }
    if ((what != QLatin1String("prompt") && what != QLatin1String("result")) || words.size() < 4 ||
        !parseNumber(words[2], &number) || number < 0 || number > 600000)
        return fail(usage);
    m_faults.unsolicitedBefore =
        what == QLatin1String("prompt") ? UnsolicitedBefore::Prompt : UnsolicitedBefore::Result;
    m_faults.unsolicitedGapMs = number;
    // The words come from a simplified line, so runs of spaces in the text shrink to one.
    m_faults.unsolicitedText = words.mid(3).join(QLatin1Char(' ')).toLatin1();
    return true;
}

QString ModemSimulator::controlHelp()
{
    return QStringLiteral(
        "Control commands, one per line:\n"
        "  model TEXT          the model AT+CGMM reports (MG301 and MG323 are the kinds the program knows)\n"
        "  manufacturer TEXT   what AT+GMI reports\n"
        "  revision TEXT       what AT+GMR reports\n"
        "  operator [TEXT]     the network AT+COPS? names (none: not registered)\n"
        "  sca TEXT            the service-centre number AT+CSCA? reports\n"
        "  signal N            the AT+CSQ value, 0..31 (99: not known)\n"
        "  restart-ms MS       time from AT+CFUN=1,1 to ^SYSSTART\n"
        "  say TEXT            send TEXT now as an unsolicited line\n"
        "Faults:\n"
        "  silent [on|off]     take nothing in and say nothing\n"
        "  error [on|off]      answer every command with ERROR (off: also each one below)\n"
        "  error COMMAND       answer only the commands that begin with COMMAND (ATE0, say)\n"
        "                      with ERROR; may be given for several\n"
        "  cms N               answer submitted messages with +CMS ERROR: N (0: stop)\n"
        "  noprompt [on|off]   give AT+CMGS no \"> \" prompt\n"
        "  noconfirm [on|off]  take the message after the prompt but never answer\n"
        "  delay MS            answer MS milliseconds late (0: on time)\n"
        "  delay prompt MS     send the \"> \" prompt MS milliseconds later still, taking the\n"
        "                      message text from AT+CMGS on all the same (0: on time)\n"
        "  split MS            send each reply in two halves MS milliseconds apart (0: whole)\n"
        "  split lines MS      send each line of a reply on its own, MS milliseconds apart\n"
        "                      (\"+CMGS: n\", then \"OK\"; the prompt's \"> \" apart from the\n"
        "                      line end before it; 0: whole)\n"
        "  urc prompt MS TEXT  send TEXT as an unsolicited line MS milliseconds before each prompt\n"
        "  urc result MS TEXT  ... or before the result to each message\n"
        "  urc off             no more such lines\n"
        "  none | clear        clear every fault\n"
        "After AT+CMGS the module takes everything up to Ctrl-Z (0x1A) as the message, commands\n"
        "included, until ESC (0x1B) ends that without sending; it answers nothing else meanwhile.\n");
}
