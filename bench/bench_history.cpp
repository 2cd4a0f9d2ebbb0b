// Times the periodic history writes against full files: a day of analog rows at the 10-second
// period, a month of day-generation files and a year of month files. Prints figures; decides nothing.
//
// Usage: bench_history [folder] [repeats]
// The files go to a fresh folder under `folder` (default: the system's temporary folder), which is
// removed afterwards; put it on the disk the history will live on, since each write commits to disk.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>

#include "core/clock.h"
#include "logging/dataandeventthread.h"
#include "core/eventqueues.h"
#include "core/folders.h"
#include "logging/historyfiles.h"
#include "bench/timing.h"

namespace {

constexpr double goalMs = 10.0;
const QDate benchDay(2026, 6, 30); // the last day of a month, so the month file is full

QTextStream out(stdout);

// Fills one file in a single transaction, the way the worker would have after many writes.
void fill(history::Kind kind, const QDate &date, int rows, const std::function<history::Statement(int)> &row)
{
    history::writeFile(QStringLiteral("bench"), history::filePath(kind, date), kind, [&](QSqlQuery &query) {
        for (int i = 0; i < rows; ++i) {
            if (!history::exec(query, row(i)))
                return false;
        }
        return true;
    });
}

history::Statement genRow(const QString &table, int num, const QString &key, const QString &value)
{
    return {QStringLiteral("insert into %1 values(?,?,?)").arg(table), {num, key, value}};
}

void fillHistory()
{
    std::array<QString, realParamCount> values;
    for (int i = 0; i < realParamCount; ++i)
        values[i] = QString::number(i * 3.7, 'f', 1);
    const QDateTime midnight(benchDay, QTime(0, 0));
    fill(history::AnalogData, benchDay, 8640, [&](int i) {
        return thread::DataAndEventThread::buildAnalogInsert(midnight.addSecs(i * 10), values);
    });
    fill(history::Event, benchDay, 2000, [&](int i) {
        return thread::DataAndEventThread::buildEventInsert(
            midnight.addSecs(i * 40).toString(eventTimeFormat), i % 200);
    });
    // A month of day files and a year of month files.
    for (QDate day(benchDay.year(), benchDay.month(), 1); day <= benchDay; day = day.addDays(1)) {
        fill(history::DayGen, day, 288, [&](int slot) {
            return genRow(QStringLiteral("daygen"), slot, QTime(0, 0).addSecs(slot * 300).toString("hh:mm"),
                          QString::number(slot * 7));
        });
    }
    for (int month = 1; month <= 12; ++month) {
        const QDate first(benchDay.year(), month, 1);
        fill(history::MonthGen, first, first.daysInMonth(), [&](int i) {
            return genRow(QStringLiteral("monthgen"), i + 1, first.addDays(i).toString("yyyyMMdd"),
                          QString::number(10.0 + i * 0.25));
        });
    }
    fill(history::YearGen, benchDay, 12, [&](int i) {
        return genRow(QStringLiteral("yeargen"), i + 1, QDate(benchDay.year(), i + 1, 1).toString("yyyyMM"),
                      QStringLiteral("300.5"));
    });
    fill(history::TotalGen, benchDay, 10, [&](int i) {
        return history::Statement{QStringLiteral("insert into totalgen values(?,?)"),
                                  {QString::number(benchDay.year() - 10 + i), QStringLiteral("3600")}};
    });
}

void report(const QString &what, int repeats, const std::function<void()> &write)
{
    const Timing timing = timeRuns(repeats, write);
    const double median = timing.median;
    out << qSetFieldWidth(26) << Qt::left << what << qSetFieldWidth(0) << "median "
        << QString::number(median, 'f', 2) << " ms, max " << QString::number(timing.max, 'f', 2) << " ms  ("
        << (median < goalMs ? "under" : "OVER") << " the " << goalMs << " ms goal)" << Qt::endl;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString base = args.size() > 1 ? args.at(1) : QDir::tempPath();
    const int repeats = args.size() > 2 ? std::max(1, args.at(2).toInt()) : 50;

    QTemporaryDir tmp(base + QStringLiteral("/bench_history-XXXXXX"));
    if (!tmp.isValid()) {
        out << "cannot make a folder under " << base << Qt::endl;
        return 1;
    }
    QDir().mkpath(tmp.path() + QStringLiteral("/program"));
    initDirectoriesIn(tmp.path() + QStringLiteral("/data"), tmp.path() + QStringLiteral("/program"));

    QElapsedTimer fillTimer;
    fillTimer.start();
    fillHistory();
    out << "filled a day (8640 analog rows, 2000 events), a month of day files, a year of month files in "
        << fillTimer.elapsed() << " ms, under " << tmp.path() << Qt::endl;
    out << repeats << " repeats each:" << Qt::endl;

    thread::DataAndEventThread worker(systemClock());
    const QDateTime tick(benchDay, QTime(23, 55));
    report(QStringLiteral("one analog row"), repeats, [&] { worker.storeAnalogData(tick); });
    report(QStringLiteral("one event batch (10)"), repeats, [&] {
        {
            QWriteLocker locker(&EventLogQueueLock);
            for (int i = 0; i < 10; ++i)
                EventLogQueue.append({tick.toString(eventTimeFormat), i});
        }
        worker.writeEvents(benchDay);
    });
    report(QStringLiteral("one full roll-up"), repeats, [&] {
        worker.storeDayGen(tick);
        worker.storeMonthGen(benchDay);
        worker.storeYearGen(benchDay);
        worker.storeTotalGen(benchDay);
    });
    return 0;
}
