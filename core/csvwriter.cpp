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
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QTextStream stream(&file);
    stream.setEncoding(QStringConverter::System);
    write(stream);
    stream.flush();
    // A full disk shows only when the buffered bytes go out, so the file must be flushed and checked
    // before anyone is told the file is whole.
    const bool whole = stream.status() == QTextStream::Ok && file.flush() && file.error() == QFile::NoError;
    const QString reason = file.errorString();
    file.close();
    if (whole && file.error() == QFile::NoError)
        return true;
    if (error)
        *error = whole ? file.errorString() : reason;
    return false;
}
