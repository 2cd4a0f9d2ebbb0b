#include "csvwriter.h"

#include <QFile>
#include <QStringConverter>
#include <QTextStream>

QString csvCell(const QString &text)
{
    const bool quoted = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                        text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    if (!quoted)
        return text;
    QString cell = text;
    cell.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + cell + QLatin1Char('"');
}

QString csvRow(const QStringList &cells)
{
    QStringList quoted;
    quoted.reserve(cells.size());
    for (const QString &cell : cells)
        quoted << csvCell(cell);
    return quoted.join(QLatin1Char(','));
}

bool writeCsvFile(const QString &path, const std::function<void(QTextStream &)> &write, QString *error)
{
    QFile file(path);
    // Unbuffered, so that a write the disk takes only part of is seen at once: the next write of
    // what is left then fails with the system's reason (a full disk, a size limit).
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate | QIODevice::Unbuffered)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QByteArray bytes;
    {
        QTextStream stream(&bytes, QIODevice::WriteOnly);
        stream.setEncoding(QStringConverter::System);
        write(stream);
    }
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 taken = file.write(bytes.constData() + written, bytes.size() - written);
        if (taken <= 0)
            break;
        written += taken;
    }
    const QString reason = file.errorString();
    const bool whole = written == bytes.size() && file.error() == QFile::NoError;
    file.close();
    if (whole && file.error() == QFile::NoError)
        return true;
    if (error)
        *error = whole ? file.errorString() : reason;
    return false;
}
