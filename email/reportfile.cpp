#include "reportfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include "core/csvwriter.h"
#include "logging/historyfiles.h"

namespace {

struct ReportKind
{
    const char *kind;
    const char *fileName;   ///< %1: the date text
    const char *dateFormat; ///< the same as the generation file's
    history::Kind file;
    const char *connection; ///< used nowhere else, so the logging thread never shares it
    const char *query;
    const char *firstTitle;
    const char *secondTitle;
};

// The titles keep the translation context of the mail client, where the catalogue has always had them.
const ReportKind reportKinds[] = {
    {"day", "DayReport%1.csv", "yyyyMMdd", history::DayGen, "email_DayReport",
     "select time,power from daygen", QT_TRANSLATE_NOOP("Smtp", "time"), QT_TRANSLATE_NOOP("Smtp", "power")},
    {"month", "MonthReport%1.csv", "yyyyMM", history::MonthGen, "email_MonthReport",
     "select time,gen from monthgen", QT_TRANSLATE_NOOP("Smtp", "date"), QT_TRANSLATE_NOOP("Smtp", "gen")},
    {"year", "YearReport%1.csv", "yyyy", history::YearGen, "email_YearReport", "select time,gen from yeargen",
     QT_TRANSLATE_NOOP("Smtp", "date"), QT_TRANSLATE_NOOP("Smtp", "gen")},
};

QString columnTitle(const char *text)
{
    return QCoreApplication::translate("Smtp", text);
}

} // namespace

ReportFile::ReportFile(const QString &kind, const QDate &period)
{
    const ReportKind *report = nullptr;
    for (const ReportKind &candidate : reportKinds) {
        if (kind == QLatin1String(candidate.kind))
            report = &candidate;
    }
    if (!report)
        return;

    // A folder of our own (owner-only): the process's current folder may be anything, and another
    // user must not be able to read or swap the file before it is mailed.
    folder =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/pelmarovisto-report-XXXXXX"));
    if (!folder->isValid()) {
        qWarning("report: no temporary folder for the %s report: %s", report->kind,
                 qPrintable(folder->errorString()));
        folder.reset();
        return;
    }

    const QString path = folder->filePath(
        QString::fromLatin1(report->fileName).arg(period.toString(QLatin1String(report->dateFormat))));
    const QString database = history::filePath(report->file, period);
    bool written = false;
    const bool opened = history::readFile(
        QString::fromLatin1(report->connection), database,
        [&](QSqlQuery &query) {
            if (!query.exec(QString::fromLatin1(report->query))) {
                qWarning("report: cannot read %s: %s", qPrintable(database),
                         qPrintable(query.lastError().text()));
                return;
            }
            QString error;
            written = writeCsvFile(
                path,
                [&](QTextStream &out) {
                    out << csvRow({columnTitle(report->firstTitle), columnTitle(report->secondTitle)})
                        << '\n';
                    while (query.next())
                        out << csvRow({query.value(0).toString(), query.value(1).toString()}) << '\n';
                },
                &error);
            if (!written)
                qWarning("report: cannot write %s: %s", qPrintable(path), qPrintable(error));
        },
        history::Access::ReadOnly);
    if (!opened)
        qWarning("report: no generation file %s", qPrintable(database));
    // A report cut short would reach its readers as if it were whole: the mail goes without it.
    if (written)
        csvFile = path;
    else
        folder.reset();
}

ReportFile::~ReportFile() = default;
