#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

#include "tests/support/fakeclock.h"
#include "logging/dataandeventthread.h"
#include "logging/historyfiles.h"
#include "tests/support/historytest.h"
#include "tests/logging/obstacle.h"
#include "core/settings.h"
#include "tests/support/warningrecorder.h"

namespace {

// What happens to the world at a moment of the run, counted in milliseconds of the monotonic clock
// from the start (so a wall clock set back does not move the script).
struct Step
{
    enum What {
        Link,      ///< tcp.linkStatus = value
        Period,    ///< DataSaveTime = value
        WallShift, ///< the wall clock jumps by value seconds
        Event,     ///< an event with id value is raised
    };
    qint64 atMs;
    What what;
    int value;
};

// The worker's only view of time: a clock whose every sleep advances both clocks at once, writes the
// wall time into the PV power entry, so a generation row tells on which tick it was made, and runs
// the script with the milliseconds since the start. pass() on the clock is time that goes by while
// the worker works, between its sleeps.
using Script = std::function<void(qint64 elapsed, FakeClock &clock)>;

std::unique_ptr<FakeClock> scriptedClock(const QDateTime &start, Script script)
{
    constexpr qint64 startMono = 7'000'000;
    auto clock = std::make_unique<FakeClock>(start);
    clock->setMonotonicMs(startMono);
    clock->onSleep([c = clock.get(), script = std::move(script)](int) {
        setRealParam(18, c->now().toString("hh:mm:ss.zzz"));
        script(c->monotonicMs() - startMono, *c);
    });
    return clock;
}

// Rows of every file of a kind, each prefixed with its file's name, files in name order.
QStringList rowsOf(const QString &folder, const QString &pattern, const QString &sql)
{
    QStringList rows;
    for (const QString &name : filesIn(folder, pattern)) {
        const QString out = sqlite3Shell(folder + "/" + name, sql);
        for (const QString &row : out.split('\n', Qt::SkipEmptyParts))
            rows << name + ": " + row;
    }
    return rows;
}

// Times from `first` to `last`, `step` seconds apart, as the analog rows of that day write them.
QStringList every(const QDate &day, const QTime &first, int step, const QTime &last, const QString &file)
{
    QStringList times;
    for (QTime t = first; t <= last && t.isValid(); t = t.addSecs(step)) {
        times << file + ": " + day.toString("yyyyMMdd ") + t.toString("hh:mm:ss");
        if (t.addSecs(step) < t)
            break;
    }
    return times;
}

} // namespace

Q_DECLARE_METATYPE(QList<Step>)

// The worker's schedule, run on a scripted clock against real files.
class TestSchedule : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> tmp;

    // Runs the worker from `start` for `durationMs` of script time; the tick on which that time is
    // reached still does its writes.
    void runWorker(const QDateTime &start, qint64 durationMs, const QList<Step> &steps)
    {
        std::unique_ptr<thread::DataAndEventThread> worker;
        const auto clock = scriptedClock(start, [&](qint64 elapsed, FakeClock &c) {
            for (const Step &step : steps) {
                if (step.atMs != elapsed)
                    continue;
                switch (step.what) {
                case Step::Link:
                    tcp.linkStatus = step.value;
                    break;
                case Step::Period: {
                    QWriteLocker locker(&settingsLock);
                    publicParam.dataSaveTime = step.value;
                    break;
                }
                case Step::WallShift:
                    c.setTime(c.now().addSecs(step.value));
                    break;
                case Step::Event:
                    pushEvent({c.now().toString(eventTimeFormat), step.value});
                    break;
                }
            }
            if (elapsed >= durationMs)
                worker->stop();
        });
        worker = std::make_unique<thread::DataAndEventThread>(*clock);
        worker->start();
        QVERIFY(worker->wait(QDeadlineTimer(120000)));
    }

private Q_SLOTS:
    void init()
    {
        tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(tmp->isValid());
        useHistoryFolders(tmp->path());
        tcp.linkStatus = linkConnecting;
        {
            QWriteLocker locker(&settingsLock);
            publicParam.dataSaveTime = 10;
        }
        setEventLogQueue({});
        setRealParam(21, "3.5");
        EmailEventQueue.clear();
        SmsEventQueue.clear();
    }

    void schedule_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<qint64>("durationMs");
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<QStringList>("analog"); // file: time of every analog row
        QTest::addColumn<QStringList>("daygen"); // file: num|time|tick on which it was written
        QTest::addColumn<QStringList>("events"); // file: time|id

        const QDate day(2026, 6, 1);
        const QString analogFile = "AnalogData20260601.db";
        const QString dayGenFile = "daygen20260601.db";

        QTest::newRow("rows every period with the link up")
            << QDateTime(day, QTime(8, 1)) << qint64(60000) << QList<Step>{{100, Step::Link, 1}}
            << every(day, QTime(8, 1, 10), 10, QTime(8, 2), analogFile) << QStringList{} << QStringList{};

        // The spacing follows the period in force, measured from the last row written.
        QTest::newRow("period changed while running")
            << QDateTime(day, QTime(8, 1)) << qint64(105000)
            << QList<Step>{{100, Step::Link, 1}, {25000, Step::Period, 30}, {85000, Step::Period, 10}}
            << QStringList{analogFile + ": 20260601 08:01:10", analogFile + ": 20260601 08:01:20",
                           analogFile + ": 20260601 08:01:50", analogFile + ": 20260601 08:02:20",
                           analogFile + ": 20260601 08:02:30", analogFile + ": 20260601 08:02:40"}
            << QStringList{} << QStringList{};

        // Down since long before: a row at once when the link comes up, the next slot at 08:10.
        QTest::newRow("link up at 08:07:30")
            << QDateTime(day, QTime(8, 6)) << qint64(270000) << QList<Step>{{90000, Step::Link, 1}}
            << every(day, QTime(8, 7, 30), 10, QTime(8, 10, 30), analogFile)
            << QStringList{dayGenFile + ": 98|08:10|08:10:00.000"} << QStringList{};

        QTest::newRow("link up at 08:05:40 writes slot 08:05 then")
            << QDateTime(day, QTime(8, 4, 50)) << qint64(80000) << QList<Step>{{50000, Step::Link, 1}}
            << every(day, QTime(8, 5, 40), 10, QTime(8, 6, 10), analogFile)
            << QStringList{dayGenFile + ": 97|08:05|08:05:40.000"} << QStringList{};

        QTest::newRow("link drops and returns within the fifth minute")
            << QDateTime(day, QTime(8, 4, 50)) << qint64(80000)
            << QList<Step>{{100, Step::Link, 1}, {30000, Step::Link, 2}, {40000, Step::Link, 1}}
            << QStringList{analogFile + ": 20260601 08:05:00", analogFile + ": 20260601 08:05:10",
                           analogFile + ": 20260601 08:05:30", analogFile + ": 20260601 08:05:40",
                           analogFile + ": 20260601 08:05:50", analogFile + ": 20260601 08:06:00",
                           analogFile + ": 20260601 08:06:10"}
            << QStringList{dayGenFile + ": 97|08:05|08:05:00.000", dayGenFile + ": 97|08:05|08:05:30.000"}
            << QStringList{};

        // Without the link no analog or generation file comes into being; events are still written,
        // within a second, and only those with a text.
        QTest::newRow("a day with the link down") << QDateTime(day, QTime(8, 4, 50)) << qint64(80000)
                                                  << QList<Step>{{100, Step::Link, 2},
                                                                 {20000, Step::Event, 462},
                                                                 {20000, Step::Event, 460},
                                                                 {20000, Step::Event, 7}}
                                                  << QStringList{} << QStringList{}
                                                  << QStringList{"event20260601.db: 2026/06/01 08:05:10|462",
                                                                 "event20260601.db: 2026/06/01 08:05:10|7"};

        // The periods run on the monotonic clock; names and times follow the wall clock.
        QTest::newRow("wall clock set back an hour")
            << QDateTime(day, QTime(8, 1)) << qint64(45000)
            << QList<Step>{{100, Step::Link, 1}, {25000, Step::WallShift, -3600}, {30000, Step::Event, 3}}
            << QStringList{analogFile + ": 20260601 07:01:30", analogFile + ": 20260601 07:01:40",
                           analogFile + ": 20260601 08:01:10", analogFile + ": 20260601 08:01:20"}
            << QStringList{} << QStringList{"event20260601.db: 2026/06/01 07:01:30|3"};

        QTest::newRow("wall clock set back across midnight")
            << QDateTime(day, QTime(0, 0, 5)) << qint64(40000)
            << QList<Step>{{100, Step::Link, 1}, {20000, Step::WallShift, -60}, {26000, Step::Event, 461}}
            << QStringList{"AnalogData20260531.db: 20260531 23:59:25",
                           "AnalogData20260531.db: 20260531 23:59:35",
                           "AnalogData20260531.db: 20260531 23:59:45",
                           "AnalogData20260601.db: 20260601 00:00:15"}
            << QStringList{dayGenFile + ": 0|00:00|00:00:05.100"}
            << QStringList{"event20260531.db: 2026/05/31 23:59:31|461"};

        // An event queued just before midnight lands in the file of the day it is written.
        QTest::newRow("midnight into a new year")
            << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 45)) << qint64(35000)
            << QList<Step>{{100, Step::Link, 1}, {14500, Step::Event, 5}}
            << QStringList{"AnalogData20261231.db: 20261231 23:59:55",
                           "AnalogData20270101.db: 20270101 00:00:05",
                           "AnalogData20270101.db: 20270101 00:00:15"}
            << QStringList{"daygen20270101.db: 0|00:00|00:00:00.000"}
            << QStringList{"event20270101.db: 2026/12/31 23:59:59|5"};
    }

    void schedule()
    {
        QFETCH(QDateTime, start);
        QFETCH(qint64, durationMs);
        QFETCH(QList<Step>, steps);
        QFETCH(QStringList, analog);
        QFETCH(QStringList, daygen);
        QFETCH(QStringList, events);

        runWorker(start, durationMs, steps);

        QStringList analogRows = rowsOf(pathParam.dataDbDir, "AnalogData*.db", "select time from analogdata");
        analogRows.sort();
        analog.sort();
        QCOMPARE(analogRows, analog);
        QCOMPARE(rowsOf(pathParam.dayGenDbDir, "daygen*.db", "select * from daygen"), daygen);
        QCOMPARE(rowsOf(pathParam.eventDbDir, "event*.db", "select * from event"), events);
        QCOMPARE(eventLogQueue(), QList<EventItem>());
        // A month row exists exactly for each day with a generation write.
        QStringList dayFiles;
        for (const QString &name : filesIn(pathParam.dayGenDbDir, "daygen*.db"))
            dayFiles << name.mid(6, 8);
        dayFiles.removeDuplicates();
        QCOMPARE(rowsOf(pathParam.monthGenDbDir, "monthgen*.db", "select time from monthgen").size(),
                 dayFiles.size());
    }

    // The roll-ups of one generation pass sum the files written just before them.
    void generationPassRollsUp()
    {
        const QDate day(2026, 6, 1);
        QVERIFY(sqlite3Write(history::filePath(history::MonthGen, day),
                             "create table monthgen(num INTEGER,time varchar,gen varchar);"
                             "insert into monthgen values(1,'20260601','1');"
                             "insert into monthgen values(2,'20260602','2.5');"));
        setRealParam(21, "4");
        runWorker(QDateTime(day.addDays(1), QTime(8, 4, 59)), 2000, {{100, Step::Link, 1}});
        QCOMPARE(sqlite3Shell(history::filePath(history::MonthGen, day), "select * from monthgen"),
                 QString("1|20260601|1\n2|20260602|4"));
        QCOMPARE(sqlite3Shell(history::filePath(history::YearGen, day), "select * from yeargen"),
                 QString("6|202606|5"));
        QCOMPARE(sqlite3Shell(history::filePath(history::TotalGen, day), "select * from totalgen"),
                 QString("2026|5"));
    }

    // One analog row per period over an hour, although every pass takes time besides its sleep: the
    // rows keep to a fixed schedule. A write that stalls the worker for several periods costs the
    // rows of those periods, and no burst of catch-up rows follows.
    void rowsKeepToTheSchedule()
    {
        const QDate day(2026, 6, 1);
        {
            QWriteLocker locker(&settingsLock);
            publicParam.dataSaveTime = 1;
        }
        tcp.linkStatus = linkSuccessful;
        std::unique_ptr<thread::DataAndEventThread> worker;
        bool stalled = false;
        const auto clock = scriptedClock(QDateTime(day, QTime(10, 0)), [&](qint64 elapsed, FakeClock &c) {
            c.pass(30);
            // At half past one pass is held up for 3.5 s, as by a slow write.
            if (!stalled && elapsed >= 1'800'000) {
                stalled = true;
                c.pass(3500);
            }
            if (elapsed >= 3'600'000)
                worker->stop();
        });
        worker = std::make_unique<thread::DataAndEventThread>(*clock);
        worker->start();
        QVERIFY(worker->wait(QDeadlineTimer(600000)));

        QStringList expected;
        for (int second = 1; second <= 3600; ++second) {
            const QTime t = QTime(10, 0).addSecs(second);
            if (t < QTime(10, 30) || t >= QTime(10, 30, 3))
                expected << "20260601 " + t.toString("hh:mm:ss");
        }
        const QStringList rows =
            sqlite3Shell(history::filePath(history::AnalogData, day), "select time from analogdata")
                .split('\n');
        QCOMPARE(rows.size(), expected.size());
        QCOMPARE(rows, expected);
    }

    void failingSpell_data()
    {
        QTest::addColumn<qint64>("stopMs");
        QTest::addColumn<QStringList>("expected"); // the warnings, in any order
        const auto failing = [](const QString &file, const char *files) {
            return QString(
                       "history: could not write DB/%1: <reason>; until the %2 files can be written again, "
                       "their failures are counted, not printed")
                .arg(file, files);
        };
        const QStringList started{failing("daygendb/daygen20260601.db", "day generation"),
                                  failing("datadb/AnalogData20260601.db", "analog data"),
                                  failing("eventdb/event20260601.db", "event")};
        // From 08:04:10 (10 s in) on, the link is up, with a row a second and an event every 5 s, and
        // the files cannot be written until 08:05:25 (85 s in). The analog rows and events of the
        // spell are kept and written once the files are back; the generation record of 08:05 is
        // lost, and its kind is told it is back only at 08:10, with its next write. A stop at 70 s
        // comes while all of them fail.
        QTest::newRow("files back after 75 s")
            << qint64(365000)
            << started +
                   QStringList{"history: the analog data files are written again, after failing for 75 s, 75 "
                               "rows (0 of them lost)",
                               "history: the day generation files are written again, after failing for "
                               "300 s, 1 row (1 of them lost)",
                               "history: the event files are written again, after failing for 75 s, 15 rows "
                               "(0 of them lost)"};
        QTest::newRow("stopped while still failing")
            << qint64(70000)
            << started +
                   QStringList{"history: stopping while the analog data files still fail, for 60 s, 61 rows "
                               "(0 of them lost, 61 not written)",
                               "history: stopping while the day generation files still fail, for 10 s, 1 "
                               "row (1 of them lost, 0 not written)",
                               "history: stopping while the event files still fail, for 60 s, 13 rows (0 "
                               "of them lost, 13 not written)"};
    }

    // Files that cannot be written for a while, as a folder made read-only makes them: each kind
    // warns once when its writes start failing and once when they work again (or the worker stops
    // first), with how long the spell lasted and how many rows it touched; never once per write.
    void failingSpell()
    {
        QFETCH(qint64, stopMs);
        QFETCH(QStringList, expected);
        const QDate day(2026, 6, 1);
        {
            QWriteLocker locker(&settingsLock);
            publicParam.dataSaveTime = 1;
        }
        std::unique_ptr<LaidObstacle> analog, event, dayGen;
        std::unique_ptr<thread::DataAndEventThread> worker;
        const auto clock = scriptedClock(QDateTime(day, QTime(8, 4)), [&](qint64 elapsed, FakeClock &c) {
            if (elapsed == 10000) {
                // Laid before any file of the day exists, as a folder, or a file where a folder
                // must go, stands in the way.
                analog = std::make_unique<LaidObstacle>(Obstacle::FolderInPlaceOfFile,
                                                        history::filePath(history::AnalogData, day));
                event = std::make_unique<LaidObstacle>(Obstacle::FileInPlaceOfFolder,
                                                       history::filePath(history::Event, day));
                dayGen = std::make_unique<LaidObstacle>(Obstacle::FolderInPlaceOfFile,
                                                        history::filePath(history::DayGen, day));
                tcp.linkStatus = linkSuccessful;
            }
            if (elapsed >= 10000 && elapsed % 5000 == 0)
                pushEvent({c.now().toString(eventTimeFormat), 3});
            if (elapsed == 85000) {
                analog.reset();
                event.reset();
                dayGen.reset();
            }
            if (elapsed >= stopMs)
                worker->stop();
        });
        WarningRecorder recorder;
        worker = std::make_unique<thread::DataAndEventThread>(*clock);
        worker->start();
        QVERIFY(worker->wait(QDeadlineTimer(300000)));

        QStringList warnings = recorder.warnings();
        static const QRegularExpression reason("^(history: could not write [^:]*): .*(; until the)");
        for (QString &line : warnings) {
            line.replace(tmp->path() + "/program/db", "DB");
            // The reason is SQLite's own text; that there is one is what matters here.
            line.replace(reason, "\\1: <reason>\\2");
        }
        warnings.sort();
        expected.sort();
        QCOMPARE(warnings, expected);
        if (stopMs > 85000) {
            // Nothing of the spell is missing but the lost generation record.
            QCOMPARE(
                sqlite3Shell(history::filePath(history::AnalogData, day), "select count(*) from analogdata"),
                QString::number(stopMs / 1000 - 9));
            QCOMPARE(sqlite3Shell(history::filePath(history::Event, day), "select count(*) from event"),
                     QString::number((stopMs - 10000) / 5000 + 1));
            QCOMPARE(sqlite3Shell(history::filePath(history::DayGen, day), "select time from daygen"),
                     QString("08:10"));
        }
    }

    // Events queued since the last write are written before the worker ends.
    void stopWritesTheEventsPending()
    {
        const QDate day(2026, 6, 1);
        runWorker(QDateTime(day, QTime(8, 0)), 1600, {{1500, Step::Event, 9}});
        QCOMPARE(rowsOf(pathParam.eventDbDir, "event*.db", "select * from event"),
                 QStringList{"event20260601.db: 2026/06/01 08:00:01|9"});
        QCOMPARE(eventLogQueue(), QList<EventItem>());
    }

    // A stop request waits for the pass under way; afterwards only the events still queued are
    // written.
    void stopEndsRunAfterThePass()
    {
        const QDate day(2026, 6, 1);
        runWorker(QDateTime(day, QTime(8, 4, 59)), 1000, {{100, Step::Link, 1}, {1000, Step::Event, 9}});
        // The stop came on the tick that made the slot's records and found the event queued.
        QCOMPARE(rowsOf(pathParam.dayGenDbDir, "daygen*.db", "select num from daygen"),
                 QStringList{"daygen20260601.db: 97"});
        QCOMPARE(rowsOf(pathParam.eventDbDir, "event*.db", "select id from event"),
                 QStringList{"event20260601.db: 9"});
    }
};

QTEST_GUILESS_MAIN(TestSchedule)
#include "tst_schedule.moc"
