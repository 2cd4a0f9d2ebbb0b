#include "analogdayreader.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSqlQuery>
#include <QStringList>
#include <QThreadPool>
#include <QVariant>
#include <QtConcurrent>

#include <iterator>

#include "historyfiles.h"

namespace {

// The columns of analogdata in the order of the page's columns.
const char *const columnNames[] = {
    "time",       "inputvolt",  "inputfreq",       "inputactivepower",  "inputapparentpower",
    "outputvolt", "outputcurr", "outputfreq",      "outputactive",      "PVvolt",
    "PVcurr",     "PVpower",    "busvolt",         "PVdaygen",          "PVtotalgen",
    "loadvolt",   "loadcurr",   "loadactivepower", "loadapparentpower", "loadpowerpercent",
    "battvolt",   "battcurr",   "entemp"};
constexpr int columnCount = int(std::size(columnNames));

QString selectAll()
{
    QStringList names;
    for (const char *name : columnNames)
        names << QString::fromLatin1(name);
    return "select " + names.join(',') + " from analogdata order by Time desc";
}

// One thread for every read: the connection name stays unique, and a second page (or the page built
// again at once) waits for the read before it instead of competing with it. Owned by the application,
// so a read still running at the end is waited for before the program's statics go.
QThreadPool *readerThread()
{
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(1);
    }
    return pool;
}

} // namespace

TextRows readAnalogRows(const QString &file, const std::atomic_bool &cancelled)
{
    TextRows rows;
    // No lock: SQLite's own file locking keeps a read from meeting half an insert, and a read that
    // fails in that moment shows nothing until the next reload.
    history::readFile("readanalogdata", file, [&](QSqlQuery &query) {
        query.setForwardOnly(true);
        if (!query.exec(selectAll()))
            return;
        while (query.next()) {
            if (cancelled) {
                rows = TextRows();
                return;
            }
            rows.addRow();
            for (int column = 0; column < columnCount; ++column)
                rows.addCell(query.value(column).toString());
        }
    });
    rows.squeeze();
    return rows;
}

AnalogDayReader::AnalogDayReader(QObject *parent) : QObject(parent)
{
    connect(&watcher, &QFutureWatcher<TextRows>::finished, this, &AnalogDayReader::readEnded);
}

AnalogDayReader::~AnalogDayReader()
{
    *cancelled = true;
}

void AnalogDayReader::read(const QString &file)
{
    wanted = file;
    if (reading) {
        again = true;
        return;
    }
    start(file);
}

void AnalogDayReader::forget()
{
    wanted.clear();
    again = false;
    discard = true;
}

void AnalogDayReader::start(const QString &file)
{
    running = file;
    reading = true;
    again = false;
    discard = false;
    watcher.setFuture(QtConcurrent::run(
        readerThread(), [file, cancelled = cancelled] { return readAnalogRows(file, *cancelled); }));
}

void AnalogDayReader::readEnded()
{
    QFuture<TextRows> future = watcher.future();
    // Taken, not copied: the future would otherwise hold the rows until the next read.
    const TextRows rows = future.resultCount() > 0 ? future.takeResult() : TextRows();
    const bool wantedStill = !discard && running == wanted;
    reading = false;
    if (again && !wanted.isEmpty())
        start(wanted);
    if (wantedStill)
        emit finished(rows);
}
