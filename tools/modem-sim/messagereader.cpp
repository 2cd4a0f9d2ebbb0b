/*
 * Decodes each queued PDU by running python3 with an embedded gammu script, one child process at a
 * time, and passes one readable line per PDU to the output callback. read() appends to m_queue and
 * starts the decoder only when the queue was empty. decoded() runs when the process finishes or
 * fails to start; it reports the head, removes it and starts the next, so while the queue is not
 * empty its head is the PDU being decoded. finish() blocks until the queue drains or its deadline
 * passes.
 */
#include "messagereader.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// One PDU in, one JSON line out; a PDU gammu refuses gives the name of its error.
const char decoderScript[] = R"(import json, sys
try:
    import gammu
    sms = gammu.DecodePDU(bytes.fromhex(sys.argv[1]), SMSC=True)
    print(json.dumps({"number": sms["Number"], "text": sms["Text"]}))
except Exception as error:
    print(json.dumps({"error": type(error).__name__ + ": " + str(error)}))
)";

} // namespace

// Escapes control characters so that one message prints as one line. For example, "a\r\nb" keeps
// its letters with each line end spelled as a backslash escape, and a tab (0x09) becomes \x09.
QString oneLine(const QString &text)
{
    QString line;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            line += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            line += QStringLiteral("\\r");
        else if (c.unicode() < 0x20)
            line += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            line += c;
    }
    return line;
}

MessageReader::MessageReader(std::function<void(const QString &)> out, QObject *parent)
    : QObject(parent), m_out(std::move(out))
{
    QObject::connect(&m_decoder, &QProcess::finished, this, [this] { decoded(); });
    // FailedToStart is followed by no finished signal, so the head is reported here instead;
    // without this the queue would stall on that PDU for good.
    QObject::connect(&m_decoder, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            decoded();
    });
}

MessageReader::~MessageReader()
{
    // Disconnected first so that killing the process cannot call decoded() on an object being
    // destroyed.
    m_decoder.disconnect(this);
    if (m_decoder.state() != QProcess::NotRunning) {
        m_decoder.kill();
        m_decoder.waitForFinished(1000);
    }
}

void MessageReader::read(const QString &pdu)
{
    m_queue << pdu;
    // A size of one means nothing was decoding. Otherwise decoded() reaches this PDU in turn.
    if (m_queue.size() == 1)
        startNext();
}

void MessageReader::finish(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!m_queue.isEmpty() && !deadline.hasExpired()) {
        // The finished signal is emitted inside waitForFinished, so decoded() starts the next
        // process and the loop waits on that one. A false return (timeout, or no process running)
        // ends the wait early.
        if (!m_decoder.waitForFinished(int(deadline.remainingTime())))
            break;
    }
}

void MessageReader::startNext()
{
    // The PDU goes in as an argument with no shell, and the script reads it as sys.argv[1].
    m_decoder.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-c"), QString::fromLatin1(decoderScript), m_queue.first()});
}

void MessageReader::decoded()
{
    // Output that is not a JSON object gives an empty object, which falls to the error branch.
    const QJsonObject result = QJsonDocument::fromJson(m_decoder.readAllStandardOutput().trimmed()).object();
    if (result.contains(QStringLiteral("number"))) {
        m_out(QStringLiteral("sms to %1: %2")
                  .arg(result.value(QStringLiteral("number")).toString(),
                       oneLine(result.value(QStringLiteral("text")).toString())));
    } else {
        QString why = result.value(QStringLiteral("error")).toString();
        // Empty when the script printed nothing usable: python3 never started, or its own standard
        // error says why.
        if (why.isEmpty())
            why = m_decoder.error() == QProcess::FailedToStart
                      ? QStringLiteral("/usr/bin/python3 cannot be started")
                      : QString::fromLocal8Bit(m_decoder.readAllStandardError()).trimmed();
        m_out(QStringLiteral("sms not decoded: ") + oneLine(why));
    }
    // Removed only after m_out runs, so a read() made from inside m_out sees a non-empty queue and
    // does not start a second process.
    m_queue.removeFirst();
    if (!m_queue.isEmpty())
        startNext();
}
