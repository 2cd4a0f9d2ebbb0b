#include "exportfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>
#include <QStringConverter>
#include <QTextStream>

namespace {

void showFailure(QWidget *parent, const QString &error)
{
    QMessageBox box(QMessageBox::Information, QCoreApplication::translate("ExportFile", "file open failed"),
                    error, QMessageBox::NoButton, parent);
    box.addButton(QCoreApplication::translate("ExportFile", "OK"), QMessageBox::AcceptRole);
    box.exec();
}

} // namespace

bool writeExportFile(QWidget *parent, const QString &path, const std::function<void(QTextStream &)> &write)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate)) {
        showFailure(parent, file.errorString());
        return false;
    }
    QTextStream stream(&file);
    stream.setEncoding(QStringConverter::System);
    write(stream);
    stream.flush();
    // A full disk shows only when the buffered bytes go out, so the file must be flushed and checked
    // before anyone is told the export worked.
    const bool whole = stream.status() == QTextStream::Ok && file.flush() && file.error() == QFile::NoError;
    const QString error = file.errorString();
    file.close();
    if (!whole || file.error() != QFile::NoError) {
        showFailure(parent, error);
        return false;
    }
    return true;
}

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
