#pragma once

#include <QObject>
#include <QProcess>
#include <QStringList>

#include <functional>

/// Turns the PDUs the simulated modem receives into lines a person can read: "sms to NUMBER: TEXT",
/// or "sms not decoded: REASON". The decoding is Debian's python3-gammu, a decoder written apart from
/// the program's own coder, so a fault in that coder shows instead of being read back by itself.
/// One PDU is decoded at a time, so the lines come in the order the messages arrived.
class MessageReader : public QObject
{
public:
    /// `out` receives each line.
    explicit MessageReader(std::function<void(const QString &)> out, QObject *parent = nullptr);
    ~MessageReader() override;

    /// Queues one PDU as received after AT+CMGS (hex, service-centre octet first).
    void read(const QString &pdu);

    /// Waits up to `ms` for the queue to be decoded (when the simulator ends).
    void finish(int ms);

private:
    void startNext();
    void decoded();

    std::function<void(const QString &)> m_out;
    QStringList m_queue;
    QProcess m_decoder;
};

/// `text` on one line: line ends and other control characters as escapes (\r, \n, \xNN).
QString oneLine(const QString &text);
