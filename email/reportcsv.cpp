// The CSV file a generation report carries: the rows of one day's, month's or year's generation file.

#include "smtp.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include "clock.h"
#include "historyfiles.h"

namespace {

// One report kind: the name passed to writeReportCsv, the file name and its date text, the
// generation file to read and the connection to read it on, the query, and the two column titles.
struct ReportKind
{
    const char *kind;
    const char *fileName;   ///< %1: the date text
    const char *dateFormat; ///< the same as the generation file's
    history::Kind file;
    const char *connection; ///< used nowhere else, so the logging thread never shares it
    const char *query;
    // Marked for translation in the Smtp context, which tr uses when writeReportCsv writes them.
    const char *firstTitle;
    const char *secondTitle;
};

const ReportKind reportKinds[] = {
    {"day", "DayReport%1.csv", "yyyyMMdd", history::DayGen, "email_DayReport",
     "select time,power from daygen", QT_TRANSLATE_NOOP("Smtp", "time"), QT_TRANSLATE_NOOP("Smtp", "power")},
    {"month", "MonthReport%1.csv", "yyyyMM", history::MonthGen, "email_MonthReport",
     "select time,gen from monthgen", QT_TRANSLATE_NOOP("Smtp", "date"), QT_TRANSLATE_NOOP("Smtp", "gen")},
    {"year", "YearReport%1.csv", "yyyy", history::YearGen, "email_YearReport", "select time,gen from yeargen",
     QT_TRANSLATE_NOOP("Smtp", "date"), QT_TRANSLATE_NOOP("Smtp", "gen")},
};

} // namespace

void Smtp::writeReportCsv(const QString &kind)
{
    // Takes the date of the client's clock as the period.
    writeReportCsv(kind, clock->now().date());
}

void Smtp::writeReportCsv(const QString &kind, const QDate &period)
{
    const ReportKind *report = nullptr;
    // A kind that matches no entry returns at once, before the previous report is touched.
    for (const ReportKind &candidate : reportKinds) {
        if (kind == QLatin1String(candidate.kind))
            report = &candidate;
    }
    if (!report)
        return;

    // The previous file's name is cleared before anything can fail, so a report without a folder,
    // a generation file or a readable table leaves reportFilePath() empty.
    removeReportFile();
    attachmentFile.setFileName(QString());
    // A folder of our own (owner-only): the process's current folder may be anything, and another
    // user must not be able to read or swap the file before it is mailed.
    reportDir =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/pelmarovisto-report-XXXXXX"));
    if (!reportDir->isValid()) {
        qWarning("report: no temporary folder for the %s report: %s", report->kind,
                 qPrintable(reportDir->errorString()));
        reportDir.reset();
        return;
    }

    // The date text in the name uses the generation file's own format: yyyyMMdd for a day, yyyyMM
    // for a month, yyyy for a year.
    const QString csvPath = reportDir->filePath(
        QString::fromLatin1(report->fileName).arg(period.toString(QLatin1String(report->dateFormat))));
    const QString database = history::filePath(report->file, period);
    const bool opened = history::readFile(
        QString::fromLatin1(report->connection), database,
        [&](QSqlQuery &query) {
            if (!query.exec(QString::fromLatin1(report->query))) {
                qWarning("report: cannot read %s: %s", qPrintable(database),
                         qPrintable(query.lastError().text()));
                return;
            }
            // The file is named only once the query has run.
            attachmentFile.setFileName(csvPath);
            if (!attachmentFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
                qWarning("report: cannot write %s: %s", qPrintable(csvPath),
                         qPrintable(attachmentFile.errorString()));
                return;
            }
            QTextStream stream(&attachmentFile);
            // Written in the system's encoding, with the two translated titles as the first row.
            stream.setEncoding(QStringConverter::System);
            stream << tr(report->firstTitle) << ',' << tr(report->secondTitle) << '\n';
            writeCsvRows(query, stream);
            stream.flush();
            // A failed write is only warned of; the file keeps its name, so reportFilePath() still
            // returns it.
            if (stream.status() != QTextStream::Ok)
                qWarning("report: writing %s failed: %s", qPrintable(csvPath),
                         qPrintable(attachmentFile.errorString()));
            query.finish();
            attachmentFile.close();
        },
        history::Access::ReadOnly);
    if (!opened)
        qWarning("report: no generation file %s", qPrintable(database));
}

void Smtp::writeCsvRows(QSqlQuery &query, QTextStream &stream)
{
    // One line per row, with the two columns as text, in the query's order; an empty table leaves
    // only the title row.
    while (query.next())
        stream << query.value(0).toString() << ',' << query.value(1).toString() << '\n';
}

QString Smtp::reportFilePath() const
{
    // Empty until a report file has been named.
    return attachmentFile.fileName();
}
