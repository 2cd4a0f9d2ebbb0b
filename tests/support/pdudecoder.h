#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QStringList>

// Decodes PDUs with Debian's python3-gammu (decode_pdu.py), a decoder written apart from ours: one
// object per PDU with "number", "text", "coding", "type", "length" and "validity", or "error".
inline QList<QJsonObject> decodePdus(const QStringList &pdus, QString *failure)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{QStringLiteral(PELMAROVISTO_SOURCE_DIR "/tests/support/decode_pdu.py")} + pdus);
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit ||
        python.exitCode() != 0) {
        *failure = QString::fromUtf8(python.readAllStandardError());
        return {};
    }
    QList<QJsonObject> decoded;
    for (const QByteArray &line : python.readAllStandardOutput().split('\n')) {
        if (!line.trimmed().isEmpty())
            decoded.append(QJsonDocument::fromJson(line).object());
    }
    if (decoded.size() != pdus.size())
        *failure = QStringLiteral("%1 PDUs, %2 decoded").arg(pdus.size()).arg(decoded.size());
    return decoded;
}
