/*
 * Exercises the record writers of the logging worker directly, without starting its thread: analog
 * rows, events, the five-minute day generation slots and the month, year and total roll-ups built
 * from them. Each test gets a fresh temporary history tree and cleared live values and event queue
 * from init, feeds inputs through setRealParam and setEventLogQueue, calls one writer and reads
 * the file back with the sqlite3 shell. The roll-ups are called in the worker's order, month then
 * year then total, since each sums the file the previous one wrote. Other tests make a file
 * unusable with an obstacle, lock or trigger, or damage its bytes, and check the return value, the
 * warnings, the kept queue and what stays on disk.
 */
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "core/clock.h"
#include "logging/dataandeventthread.h"
#include "logging/historyfiles.h"
#include "tests/support/heldlock.h"
#include "tests/support/historytest.h"
#include "tests/logging/obstacle.h"

namespace {

// Schemas used to seed month and year files before the writer touches them, so the roll-up sums a
// fixture the test chose.
const QString monthGenCreate = "create table monthgen(num INTEGER,time varchar,gen varchar)";
const QString yearGenCreate = "create table yeargen(num INTEGER,time varchar,gen varchar)";

// Ways a day file is damaged: SQLite tells them from any other failure by their error codes.
enum class Damage {
    RandomBytes,
    // A database cut short, as opposed to bytes that were never a database.
    TruncatedDatabase,
};

// Replaces `path` with a damaged file; returns its bytes.
QByteArray damage(Damage kind, const QString &path)
{
    // Removing first makes the truncated branch build a new database, not add its filler to an old
    // file.
    QFile::remove(path);
    QByteArray bytes;
    if (kind == Damage::RandomBytes) {
        // A fixed seed gives the same bytes in every run, so a failing row can be repeated.
        QRandomGenerator random(20261214);
        for (int i = 0; i < 4096; ++i)
            bytes.append(char(random.bounded(256)));
    } else {
        // A database cut off in the middle, as a full disk or a copy broken off leaves it.
        sqlite3Write(path, "create table filler(x);"
                           "with recursive n(i) as (select 1 union all select i+1 from n where i<100) "
                           "insert into filler select randomblob(1000) from n;");
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        // One hundred rows of 1000-byte blobs make a file well over 20000 bytes, so keeping only
        // the first 20000 leaves a file shorter than the database it describes.
        bytes = f.readAll().left(20000);
    }
    // Opening write-only truncates, so the file ends up holding exactly the returned bytes, also
    // overwriting the full database just read.
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return bytes;
}

// Event i gets the time 10:mm:ss with mm = i / 60 and ss = i % 60, and id i % 200: i = 75 gives
// "2026/05/04 10:01:15" and id 75, i = 250 gives id 50; the times stay distinct up to 3600 events.
QList<EventItem> numberedEvents(int count)
{
    QList<EventItem> items;
    for (int i = 0; i < count; ++i)
        items.append({QString("2026/05/04 10:%1:%2")
                          .arg(i / 60 % 60, 2, 10, QChar('0'))
                          .arg(i % 60, 2, 10, QChar('0')),
                      i % 200});
    return items;
}

} // namespace

// The record writers on real files in a temporary tree, read back with the sqlite3 shell.
class TestWriters : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> tmp;
    // Built but never started: every test calls its writers on the test thread.
    std::unique_ptr<thread::DataAndEventThread> worker;

private Q_SLOTS:
    void init()
    {
        tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(tmp->isValid());
        // Points every history folder into this test's own temporary tree, so no file of one test
        // is seen by the next.
        useHistoryFolders(tmp->path());
        worker = std::make_unique<thread::DataAndEventThread>(systemClock());
        setEventLogQueue({});
        QWriteLocker locker(&tcpLock);
        // Every live value becomes an empty string, so a test sees only the entries it sets
        // itself.
        tcp.realParam.fill(QString());
    }

    // Every writer must close and remove its database connection; a name left over fails the test
    // that left it.
    void cleanup() { QCOMPARE(QSqlDatabase::connectionNames(), QStringList()); }

    // Each column takes its own entry of the live values, whose order differs from the registers'.
    void analogRowsInColumnOrder()
    {
        // Entry i holds i*10+0.5, so each stored figure names its source: inputvolt 90.5 is entry
        // 9, inputfreq 80.5 is entry 8, and entry 7, set to -3.5 below, lands in battcurr.
        for (int i = 0; i < realParamCount; ++i)
            setRealParam(i, QString::number(i * 10 + 0.5));
        setRealParam(7, "-3.5");
        const QDate day(2026, 5, 4);
        QVERIFY(worker->storeAnalogData(QDateTime(day, QTime(9, 0, 0))));
        // Changed between the two ticks, so the second row shows it reads the values at its own
        // call.
        setRealParam(9, "231.0");
        QVERIFY(worker->storeAnalogData(QDateTime(day, QTime(9, 0, 10))));
        // Midnight belongs to the next day, so this row must go to the next day's file only.
        QVERIFY(worker->storeAnalogData(QDateTime(day.addDays(1), QTime(0, 0, 0))));

        const QString file = history::filePath(history::AnalogData, day);
        QCOMPARE(sqlite3Shell(file,
                              "select time,inputvolt,inputfreq,inputactivepower,inputapparentpower,"
                              "outputvolt,outputcurr,outputfreq,outputactive,PVvolt,PVcurr,PVpower,busvolt,"
                              "PVdaygen,PVtotalgen,loadvolt,loadcurr,loadactivepower,loadapparentpower,"
                              "loadpowerpercent,battvolt,battcurr,entemp from analogdata order by Time"),
                 QString("20260504 09:00:00|90.5|80.5|110.5|100.5|130.5|140.5|120.5|150.5|160.5|170.5|180.5|"
                         "190.5|210.5|230.5|240.5|250.5|260.5|270.5|280.5|60.5|-3.5|0.5\n"
                         "20260504 09:00:10|231.0|80.5|110.5|100.5|130.5|140.5|120.5|150.5|160.5|170.5|180.5|"
                         "190.5|210.5|230.5|240.5|250.5|260.5|270.5|280.5|60.5|-3.5|0.5"));
        // Stored as the texts they are, also in the column without a declared type.
        QCOMPARE(sqlite3Shell(file,
                              "select distinct typeof(time),typeof(inputvolt),typeof(inputapparentpower),"
                              "typeof(battcurr),typeof(entemp) from analogdata"),
                 QString("text|text|text|text|text"));
        // The whole file, schema and rows, as the program has always written it (the pages and
        // tests/data/analogday-*.* read the same fixture).
        QFile dump(PELMAROVISTO_SOURCE_DIR "/tests/data/analogday.sql");
        QVERIFY(dump.open(QIODevice::ReadOnly));
        // The dump compares schema, column types and row order at once, not just the values.
        QCOMPARE(sqlite3Shell(file, ".dump"), QString::fromUtf8(dump.readAll()).trimmed());
        // The next day's row went to the next day's file.
        QCOMPARE(sqlite3Shell(history::filePath(history::AnalogData, day.addDays(1)),
                              "select time, count(*) from analogdata"),
                 QString("20260505 00:00:00|1"));
    }

    // Quotes in a live value are stored as they are and change no statement.
    void textsAreBoundNotPasted()
    {
        // Pasted into a statement, the quote would end the string and run the drop; bound, it is
        // only text.
        setRealParam(9, "1'); drop table analogdata; --");
        const QDate day(2026, 5, 4);
        QVERIFY(worker->storeAnalogData(QDateTime(day, QTime(9, 0, 0))));
        QCOMPARE(
            sqlite3Shell(history::filePath(history::AnalogData, day), "select inputvolt from analogdata"),
            QString("1'); drop table analogdata; --"));
    }

    // Only events with a text are stored, in queue order, all in one batch.
    void eventsWithTextAreStored()
    {
        // Stored below are ids 5, 235, 461, 462, 0 and 429; 205, 435, 460 and 465 are dropped for
        // having no text.
        const QList<EventItem> queued{{"2026/05/04 23:59:58", 5},   {"2026/05/04 23:59:58", 205},
                                      {"2026/05/04 23:59:59", 235}, {"2026/05/04 23:59:59", 435},
                                      {"2026/05/04 23:59:59", 460}, {"2026/05/04 23:59:59", 461},
                                      {"2026/05/04 23:59:59", 462}, {"2026/05/04 23:59:59", 0},
                                      {"2026/05/04 23:59:59", 429}, {"2026/05/04 23:59:59", 465}};
        setEventLogQueue(queued);
        // Written just after midnight: the file is the writing day's, the times are the events' own.
        const QDate writingDay(2026, 5, 5);
        QVERIFY(worker->writeEvents(writingDay));
        // A successful write empties the queue.
        QCOMPARE(eventLogQueue(), QList<EventItem>());
        const QString file = history::filePath(history::Event, writingDay);
        QCOMPARE(sqlite3Shell(file, "select * from event"),
                 QString("2026/05/04 23:59:58|5\n2026/05/04 23:59:59|235\n2026/05/04 23:59:59|461\n"
                         "2026/05/04 23:59:59|462\n2026/05/04 23:59:59|0\n2026/05/04 23:59:59|429"));
        // The event table's time column is named "time varchar", so it must be quoted to be read.
        QCOMPARE(sqlite3Shell(file, "select distinct typeof(\"time varchar\"), typeof(id) from event"),
                 QString("text|integer"));

        // A later batch adds to the same day's file.
        setEventLogQueue({{"2026/05/05 00:00:03", 461}});
        QVERIFY(worker->writeEvents(writingDay));
        // The six rows of the first batch plus this one make 7.
        QCOMPARE(sqlite3Shell(file, "select count(*) from event"), QString("7"));
    }

    // One row per obstacle kind.
    void unusableEventFileKeepsQueue_data() { addObstacleRows(); }

    void unusableEventFileKeepsQueue()
    {
        QFETCH(Obstacle, obstacle);
        const QDate day(2026, 5, 4);
        const QString file = history::filePath(history::Event, day);
        LaidObstacle laid(obstacle, file);
        QVERIFY(laid.laid());
        const QList<EventItem> queued = numberedEvents(10);
        setEventLogQueue(queued);
        // Failing twice must neither lose nor double the queued events.
        QVERIFY(!worker->writeEvents(day));
        QVERIFY(!worker->writeEvents(day));
        QCOMPARE(eventLogQueue(), queued);
        // The writer may not remove or replace what stands in the file's place.
        QVERIFY(laid.leftAlone());

        // Once the file can be written, the kept events all land, in order.
        laid.clear();
        // Pushed after the failures, so it must land after the kept ones.
        EventItem later{"2026/05/04 10:00:10", 461};
        pushEvent(later);
        QVERIFY(worker->writeEvents(day));
        QCOMPARE(eventLogQueue(), QList<EventItem>());
        QStringList expected;
        for (const EventItem &item : queued + QList<EventItem>{later})
            expected << item.time + "|" + QString::number(item.id);
        QCOMPARE(sqlite3Shell(file, "select * from event"), expected.join('\n'));
    }

    void keptQueueIsCapped()
    {
        const QDate day(2026, 5, 4);
        LaidObstacle laid(Obstacle::FolderInPlaceOfFile, history::filePath(history::Event, day));
        // Five more than the writer keeps: a failed write drops the five oldest and keeps the rest
        // in order.
        const QList<EventItem> queued = numberedEvents(thread::DataAndEventThread::keptEventLimit + 5);
        setEventLogQueue(queued);
        // QTest fails if an ignored message never arrives, so both warnings are required, not
        // merely allowed.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not write .*event20260504.db"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("dropped the 5 oldest events"));
        QVERIFY(!worker->writeEvents(day));
        QCOMPARE(eventLogQueue(), queued.mid(5));
    }

    void daySlots_data()
    {
        QTest::addColumn<QTime>("tick");
        QTest::addColumn<QString>("row");
        // The slot number is the minutes since midnight divided by 5: 08:05:40 gives 485 / 5 = 97,
        // 23:55 gives 287 and 12:59:59 gives 779 / 5 = 155. The time column keeps the tick's own
        // hour and minute, 12:59, not the slot's start; the power comes from entry 18.
        QTest::newRow("midnight") << QTime(0, 0, 0) << "0|00:00|1200";
        QTest::newRow("08:05") << QTime(8, 5, 40) << "97|08:05|1200";
        QTest::newRow("last slot") << QTime(23, 55, 0) << "287|23:55|1200";
        QTest::newRow("a minute off the slot") << QTime(12, 59, 59) << "155|12:59|1200";
    }

    void daySlots()
    {
        QFETCH(QTime, tick);
        QFETCH(QString, row);
        setRealParam(18, "1200");
        const QDate day(2026, 5, 4);
        QVERIFY(worker->storeDayGen(QDateTime(day, tick)));
        // Same tick twice: day rows are appended, never replaced.
        QVERIFY(worker->storeDayGen(QDateTime(day, tick)));
        // The day file only grows, so the same slot twice gives two rows.
        const QString file = history::filePath(history::DayGen, day);
        QCOMPARE(sqlite3Shell(file, "select * from daygen"), row + "\n" + row);
        QCOMPARE(sqlite3Shell(file, "select distinct typeof(num),typeof(time),typeof(power) from daygen"),
                 QString("integer|text|text"));
    }

    // One pass of the roll-up chain for a day, as the worker runs it.
    void rewritingReplacesRows()
    {
        const QDate day(2026, 3, 14);
        // Entry 21 is the day's PV energy that the month roll-up stores under the day.
        setRealParam(21, "1.5");
        QVERIFY(worker->storeMonthGen(day));
        QVERIFY(worker->storeYearGen(day));
        QVERIFY(worker->storeTotalGen(day));
        // The second pass must replace each key's row: day 14 in the month file, month 3 in the
        // year file, year 2026 in the total.
        setRealParam(21, "2.25");
        QVERIFY(worker->storeMonthGen(day));
        QVERIFY(worker->storeYearGen(day));
        QVERIFY(worker->storeTotalGen(day));

        QCOMPARE(sqlite3Shell(history::filePath(history::MonthGen, day),
                              "select num,time,gen,typeof(num),typeof(gen) from monthgen"),
                 QString("14|20260314|2.25|integer|text"));
        QCOMPARE(sqlite3Shell(history::filePath(history::YearGen, day),
                              "select num,time,gen,typeof(num),typeof(gen) from yeargen"),
                 QString("3|202603|2.25|integer|text"));
        QCOMPARE(
            sqlite3Shell(history::filePath(history::TotalGen, day), "select *,typeof(gen) from totalgen"),
            QString("2026|2.25|text"));
    }

    void monthSums_data()
    {
        QTest::addColumn<QStringList>("gens"); // gen texts of the month file's other days; none: no file
        QTest::addColumn<QString>("today");    // this day's PV energy
        QTest::addColumn<QString>("yearRow");
        // Sums as worked here: 1.5 + 2 + 0 = 3.5; 1.5 + 2 + 0.25 = 3.75; 1234560 + 7 = 1234567
        // shown to six significant digits as 1.23457e+06; 0.05 + 0.05 = 0.1.
        QTest::newRow("texts that are not numbers count 0") << QStringList{"1.5", "2", "abc"} << "0"
                                                            << "3|202603|3.5";
        QTest::newRow("today's row is part of the sum") << QStringList{"1.5", "2"} << "0.25"
                                                        << "3|202603|3.75";
        QTest::newRow("first day of a month") << QStringList{} << "7.1"
                                              << "3|202603|7.1";
        QTest::newRow("six significant digits") << QStringList{"1234560"} << "7"
                                                << "3|202603|1.23457e+06";
        QTest::newRow("no trailing zeros") << QStringList{"0.05"} << "0.05"
                                           << "3|202603|0.1";
        QTest::newRow("empty texts") << QStringList{"", " "} << ""
                                     << "3|202603|0";
    }

    void monthSums()
    {
        QFETCH(QStringList, gens);
        QFETCH(QString, today);
        QFETCH(QString, yearRow);
        const QDate day(2026, 3, 31);
        const QString monthFile = history::filePath(history::MonthGen, day);
        // Rows take days 1, 2, ... with two-digit days, so i = 0 gives values(1,'20260301','1.5');
        // the writer adds day 31 from entry 21.
        QString fixture = monthGenCreate + ";";
        for (int i = 0; i < gens.size(); ++i)
            fixture += QString("insert into monthgen values(%1,'202603%2','%3');")
                           .arg(i + 1)
                           .arg(i + 1, 2, 10, QChar('0'))
                           .arg(gens[i]);
        QVERIFY(sqlite3Write(monthFile, fixture));

        setRealParam(21, today);
        QVERIFY(worker->storeMonthGen(day));
        QVERIFY(worker->storeYearGen(day));
        QCOMPARE(sqlite3Shell(history::filePath(history::YearGen, day), "select * from yeargen"), yearRow);
    }

    // A roll-up over a file that does not exist is 0 and does not create the file.
    void missingSourceSumsToZero()
    {
        const QDate day(2026, 7, 1);
        // Reading a missing file sums to 0 and must not create it.
        QCOMPARE(worker->sumGenerationDb(history::MonthGen, day), 0.0f);
        QVERIFY(worker->storeYearGen(day));
        QVERIFY(!QFileInfo::exists(history::filePath(history::MonthGen, day)));
        QCOMPARE(sqlite3Shell(history::filePath(history::YearGen, day), "select * from yeargen"),
                 QString("7|202607|0"));

        // Read back through the 2026 date, the total file holds the 2031 row, so both dates name
        // the same total file.
        QVERIFY(worker->storeTotalGen(QDate(2031, 1, 1)));
        QVERIFY(!QFileInfo::exists(history::filePath(history::YearGen, QDate(2031, 1, 1))));
        QCOMPARE(sqlite3Shell(history::filePath(history::TotalGen, day), "select * from totalgen"),
                 QString("2031|0"));
        QCOMPARE(worker->sumGenerationDb(history::DayGen, day), 0.0f);
    }

    // The first pass of a new year starts its own year file; the total keeps the earlier years.
    void newYearKeepsEarlierYears()
    {
        const QDate lastDay(2026, 12, 31);
        // November is seeded so the total must carry a month the test never wrote through the
        // worker.
        QVERIFY(sqlite3Write(history::filePath(history::YearGen, lastDay),
                             yearGenCreate + ";insert into yeargen values(11,'202611','300.5');"));
        setRealParam(21, "4.5");
        // The same 4.5 on December 31 and January 1: 2026 totals 300.5 + 4.5 = 305, while 2027
        // starts its own year file with 4.5.
        for (const QDate &day : {lastDay, lastDay.addDays(1)}) {
            QVERIFY(worker->storeDayGen(QDateTime(day, QTime(0, 0))));
            QVERIFY(worker->storeMonthGen(day));
            QVERIFY(worker->storeYearGen(day));
            QVERIFY(worker->storeTotalGen(day));
        }
        QCOMPARE(sqlite3Shell(history::filePath(history::YearGen, lastDay), "select * from yeargen"),
                 QString("11|202611|300.5\n12|202612|4.5"));
        QCOMPARE(
            sqlite3Shell(history::filePath(history::YearGen, lastDay.addDays(1)), "select * from yeargen"),
            QString("1|202701|4.5"));
        QCOMPARE(sqlite3Shell(history::filePath(history::TotalGen, lastDay),
                              "select * from totalgen order by time"),
                 QString("2026|305\n2027|4.5"));
    }

    // A roll-up whose insert cannot run leaves the key's previous row in place.
    void failedReplaceKeepsPreviousRow()
    {
        const QDate day(2026, 3, 14);
        setRealParam(21, "1.5");
        QVERIFY(worker->storeMonthGen(day));
        const QString file = history::filePath(history::MonthGen, day);
        // A trigger of the test's own makes every insert fail while deletes still work.
        QVERIFY(sqlite3Write(file, "create trigger noinsert before insert on monthgen "
                                   "begin select raise(abort, 'refused'); end;"));
        setRealParam(21, "2.5");
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("could not write .*monthgen202603.db.*refused"));
        // The warning must carry the trigger's own message.
        QVERIFY(!worker->storeMonthGen(day));
        QCOMPARE(sqlite3Shell(file, "select * from monthgen"), QString("14|20260314|1.5"));
        // A statement the file refuses is no damage: the file stays where it is.
        QCOMPARE(filesIn(pathParam.monthGenDbDir, "*damaged*"), QStringList());
    }

    // A roll-up whose source file cannot be read at the moment keeps its previous row rather than
    // storing a sum without that file.
    void unreadableSourceKeepsRollUp()
    {
        const QDate day(2026, 3, 14);
        setRealParam(21, "1.5");
        QVERIFY(worker->storeMonthGen(day));
        QVERIFY(worker->storeYearGen(day));
        {
            // An exclusive transaction from another connection keeps the year roll-up from reading
            // the month file.
            HeldLock lock(history::filePath(history::MonthGen, day), "BEGIN EXCLUSIVE");
            QVERIFY2(lock.held(), qPrintable(lock.errors()));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not read .*monthgen202603.db"));
            QVERIFY(!worker->storeYearGen(day));
        }
        // The failed pass left the earlier sum, 1.5, in the year file.
        QCOMPARE(sqlite3Shell(history::filePath(history::YearGen, day), "select * from yeargen"),
                 QString("3|202603|1.5"));
    }

    void unusableFilesFail_data() { addObstacleRows(); }

    void unusableFilesFail()
    {
        QFETCH(Obstacle, obstacle);
        const QDateTime tick(QDate(2026, 5, 4), QTime(10, 5));
        const QString analogFile = history::filePath(history::AnalogData, tick.date());
        const QString dayGenFile = history::filePath(history::DayGen, tick.date());
        LaidObstacle analog(obstacle, analogFile);
        LaidObstacle dayGen(obstacle, dayGenFile);
        // Both files are blocked, so each writer meets its own obstacle.
        QVERIFY(analog.laid() && dayGen.laid());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not write .*AnalogData20260504.db"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not write .*daygen20260504.db"));
        QVERIFY(!worker->storeAnalogData(tick));
        QVERIFY(!worker->storeDayGen(tick));
        QVERIFY(analog.leftAlone());
        QVERIFY(dayGen.leftAlone());
    }

    void damagedFileSetAside_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<Damage>("damage");
        // Indexed by the kind value itself, so the names follow the kinds' order from AnalogData
        // to TotalGen.
        const char *names[] = {"analog",           "event",           "day generation",
                               "month generation", "year generation", "total generation"};
        for (int kind = history::AnalogData; kind <= history::TotalGen; ++kind) {
            QTest::addRow("%s, random bytes", names[kind]) << kind << Damage::RandomBytes;
            QTest::addRow("%s, truncated", names[kind]) << kind << Damage::TruncatedDatabase;
        }
    }

    // A damaged file is moved aside, kept as it was, and the write goes on in a fresh file, with one
    // warning that names both.
    void damagedFileSetAside()
    {
        QFETCH(int, kind);
        QFETCH(Damage, damage);
        const QDateTime tick(QDate(2026, 12, 14), QTime(10, 5));
        const QString path = history::filePath(static_cast<history::Kind>(kind), tick.date());
        const QString folder = QFileInfo(path).absolutePath();
        const QString name = QFileInfo(path).fileName();
        // The global scope is needed because the fetched variable named damage hides the function.
        const QByteArray damaged = ::damage(damage, path);
        // Inputs for every kind are set, so whichever writer the row picks has something to store.
        setRealParam(18, "1200");
        setRealParam(21, "4.5");
        setEventLogQueue({{"2026/12/14 10:04:59", 461}});
        const auto write = [&] {
            switch (kind) {
            case history::AnalogData:
                return worker->storeAnalogData(tick);
            case history::Event:
                return worker->writeEvents(tick.date());
            case history::DayGen:
                return worker->storeDayGen(tick);
            case history::MonthGen:
                return worker->storeMonthGen(tick.date());
            case history::YearGen:
                return worker->storeYearGen(tick.date());
            default:
                return worker->storeTotalGen(tick.date());
            }
        };
        // The aside name is the path with ".damaged-", eight digits, a dash and six digits
        // appended.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QString("%1 is damaged .*set it aside as .*%1\\.damaged-"
                                                        "\\d{8}-\\d{6}.* and started a fresh file")
                                                    .arg(QRegularExpression::escape(path))));
        // Any other warning fails the row, so the expected one must be the only one.
        QTest::failOnWarning(QRegularExpression("."));
        QVERIFY(write());

        const QStringList aside = filesIn(folder, name + ".damaged-*");
        QCOMPARE(aside.size(), 1);
        QFile kept(folder + "/" + aside.first());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The set-aside file must hold exactly the bytes that were damaged.
        QCOMPARE(kept.readAll(), damaged);
        // The table name is the third word of the create statement up to its parenthesis: "create
        // table monthgen(num ..." gives "monthgen".
        const QString table = history::createTable(kind).section(' ', 2, 2).section('(', 0, 0);
        QCOMPARE(sqlite3Shell(path, "select count(*) from " + table), QString("1"));
        if (kind == history::Event)
            QCOMPARE(eventLogQueue(), QList<EventItem>());

        // The fresh file takes the next writes without another word.
        setEventLogQueue({{"2026/12/14 10:05:59", 462}});
        QVERIFY(write());
        // Month, year and total replace the row of their key, so the count stays 1; analog, event
        // and day generation append, giving 2.
        const bool replacing = kind >= history::MonthGen;
        QCOMPARE(sqlite3Shell(path, "select count(*) from " + table), QString(replacing ? "1" : "2"));
        // The second write must not set aside the fresh file again.
        QCOMPARE(filesIn(folder, name + ".damaged-*"), aside);
    }
};

// Runs without a GUI application, since only files and the worker's writers are involved.
QTEST_GUILESS_MAIN(TestWriters)
#include "tst_writers.moc"
