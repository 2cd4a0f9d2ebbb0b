/*
 * Checks where each kind of history file lands and what table it holds. initTestCase writes one
 * row of every kind through a DataAndEventThread into a temporary folder chosen by
 * useHistoryFolders. Those files stay for the whole run, and the later slots read them back.
 * storedLayout checks path, creation text and columns for each kind. The other slots cover the
 * quoted event column, unknown kinds, missing files, reading by position, read-only access and a
 * percent sign in a folder. Each read also checks that no QSqlDatabase connection is left
 * registered.
 */
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "core/clock.h"
#include "logging/dataandeventthread.h"
#include "logging/historyfiles.h"
#include "tests/support/historytest.h"

// Where each kind of history file lies and the table it holds, as the files on disk show them.
class TestHistoryFiles : public QObject
{
    Q_OBJECT

    QTemporaryDir tmp;

private Q_SLOTS:
    // One write of every kind, for 2 January 2026 at 08:05, through the worker's own writers.
    void initTestCase()
    {
        QVERIFY(tmp.isValid());
        useHistoryFolders(tmp.path());
        thread::DataAndEventThread worker(systemClock());
        const QDateTime tick(QDate(2026, 1, 2), QTime(8, 5));
        // One queued event at 08:04:59 with id 5; eventTableHasNoColumnNamedTime later expects
        // exactly this row back from the event file.
        setEventLogQueue({{"2026/01/02 08:04:59", 5}});
        // Each store must succeed, or storedLayout would later find no file for that kind.
        QVERIFY(worker.storeAnalogData(tick));
        QVERIFY(worker.writeEvents(tick.date()));
        QVERIFY(worker.storeDayGen(tick));
        QVERIFY(worker.storeMonthGen(tick.date()));
        QVERIFY(worker.storeYearGen(tick.date()));
        QVERIFY(worker.storeTotalGen(tick.date()));
        // Every use removes its connection again.
        QCOMPARE(QSqlDatabase::connectionNames(), QStringList());
    }

    void storedLayout_data()
    {
        // Kind is carried as an int and cast to history::Kind, so rows use the same numbers 0 to 5
        // that buildCreateTable takes.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("file"); // under the database root
        QTest::addColumn<QString>("create");
        QTest::addColumn<QString>("columns"); // pragma table_info: index|name|declared type

        QTest::newRow("analog data")
            << 0 << "datadb/AnalogData20260102.db"
            << "create table analogdata(time varchar,inputvolt varchar,inputfreq varchar,"
               "inputactivepower varchar,inputapparentpower,outputvolt varchar,outputcurr "
               "varchar,outputfreq varchar,outputactive varchar,PVvolt varchar,PVcurr "
               "varchar,PVpower varchar,busvolt varchar,PVdaygen varchar,PVtotalgen "
               "varchar,loadvolt varchar,loadcurr varchar,loadactivepower varchar,"
               "loadapparentpower varchar,loadpowerpercent varchar,battvolt varchar,"
               "battcurr varchar,entemp varchar)"
            << "0|time|varchar\n1|inputvolt|varchar\n2|inputfreq|varchar\n"
               "3|inputactivepower|varchar\n4|inputapparentpower|\n5|outputvolt|varchar\n"
               "6|outputcurr|varchar\n7|outputfreq|varchar\n8|outputactive|varchar\n"
               "9|PVvolt|varchar\n10|PVcurr|varchar\n11|PVpower|varchar\n"
               "12|busvolt|varchar\n13|PVdaygen|varchar\n14|PVtotalgen|varchar\n"
               "15|loadvolt|varchar\n16|loadcurr|varchar\n17|loadactivepower|varchar\n"
               "18|loadapparentpower|varchar\n19|loadpowerpercent|varchar\n"
               "20|battvolt|varchar\n21|battcurr|varchar\n22|entemp|varchar";
        // The quotes make "time varchar" the first column's name, with no type.
        QTest::newRow("events") << 1 << "eventdb/event20260102.db"
                                << "create table event('time varchar',id INTEGER)"
                                << "0|time varchar|\n1|id|INTEGER";
        QTest::newRow("day generation") << 2 << "daygendb/daygen20260102.db"
                                        << "create table daygen(num INTEGER,time varchar,power varchar)"
                                        << "0|num|INTEGER\n1|time|varchar\n2|power|varchar";
        QTest::newRow("month generation") << 3 << "monthgendb/monthgen202601.db"
                                          << "create table monthgen(num INTEGER,time varchar,gen varchar)"
                                          << "0|num|INTEGER\n1|time|varchar\n2|gen|varchar";
        QTest::newRow("year generation") << 4 << "yeargendb/yeargen2026.db"
                                         << "create table yeargen(num INTEGER,time varchar,gen varchar)"
                                         << "0|num|INTEGER\n1|time|varchar\n2|gen|varchar";
        QTest::newRow("total generation") << 5 << "totalgendb/totalgen.db"
                                          << "create table totalgen(time varchar,gen varchar)"
                                          << "0|time|varchar\n1|gen|varchar";
    }

    void storedLayout()
    {
        QFETCH(int, kind);
        QFETCH(QString, file);
        QFETCH(QString, create);
        QFETCH(QString, columns);
        // The expected path is built under program/db inside the temporary folder given to
        // useHistoryFolders.
        const QString path = tmp.path() + "/program/db/" + file;
        QCOMPARE(history::filePath(static_cast<history::Kind>(kind), QDate(2026, 1, 2)), path);
        QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
        QCOMPARE(thread::DataAndEventThread::buildCreateTable(kind), create);
        // One table per file, stored with the text that created it (SQLite capitalises the two
        // leading keywords when it stores the statement).
        QVERIFY(create.startsWith("create table "));
        // mid(13) cuts the 13 characters of "create table ", so only the keyword case may differ:
        // "create table totalgen(...)" must come back as "CREATE TABLE totalgen(...)".
        QCOMPARE(sqlite3Shell(path, "select sql from sqlite_master"), "CREATE TABLE " + create.mid(13));
        // The inner select yields the one table name, which is why each file must hold a single
        // table.
        QCOMPARE(sqlite3Shell(path, "select cid || '|' || name || '|' || type from pragma_table_info("
                                    "(select name from sqlite_master))"),
                 columns);
    }

    void eventTableHasNoColumnNamedTime()
    {
        const QString path = history::filePath(history::Event, QDate(2026, 1, 2));
        // The select fails because the first column is named "time varchar", not time.
        QVERIFY(sqlite3Shell(path, "select time from event").contains("no such column"));
        QCOMPARE(sqlite3Shell(path, "select * from event"), QString("2026/01/02 08:04:59|5"));
    }

    void unknownKindHasNoTableOrFile()
    {
        // Neither -1 nor 7 is a kind, so both the table text and the path come back empty.
        for (int kind : {-1, 7}) {
            QCOMPARE(thread::DataAndEventThread::buildCreateTable(kind), QString());
            QCOMPARE(history::filePath(static_cast<history::Kind>(kind), QDate(2026, 1, 2)), QString());
        }
        // The SMS month files are known to the readers but never created by the logging worker.
        QCOMPARE(thread::DataAndEventThread::buildCreateTable(history::SmsLog), QString());
        // The readers' createTable still knows the SMS table, even though the worker's
        // buildCreateTable gives none.
        QCOMPARE(history::createTable(history::SmsLog),
                 QString("create table data(time varchar,user varchar,event INTEGER,flag INTEGER)"));
        // SMS files are kept by month, so 2 January maps to the 202601 file.
        QCOMPARE(history::filePath(history::SmsLog, QDate(2026, 1, 2)),
                 pathParam.smsDbDir + "/smsdatadb202601.db");
    }

    // A reader never leaves an empty database behind for a day that has none.
    void readingMissingFileCreatesNothing()
    {
        // Nothing was written for 3 January, so no file exists at this path.
        const QString path = history::filePath(history::AnalogData, QDate(2026, 1, 3));
        bool ran = false;
        // For a missing file, readFile returns false without calling the callback.
        QVERIFY(!history::readFile("readanalogdata", path, [&](QSqlQuery &) { ran = true; }));
        QVERIFY(!ran);
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(QSqlDatabase::connectionNames(), QStringList());
    }

    // Another thread's reader of the same file uses its own connection name while it reads.
    void readerSeesRowsByPosition()
    {
        QStringList rows;
        QVERIFY(history::readFile("readdaygen", history::filePath(history::DayGen, QDate(2026, 1, 2)),
                                  [&](QSqlQuery &query) {
                                      QVERIFY(QSqlDatabase::connectionNames().contains("readdaygen"));
                                      QVERIFY(query.exec("select * from daygen"));
                                      while (query.next())
                                          rows << query.value(1).toString() + " " + query.value(0).toString();
                                  }));
        // storeDayGen stored exactly one row.
        QCOMPARE(rows, QStringList{"08:05 97"});
        QCOMPARE(QSqlDatabase::connectionNames(), QStringList());
    }

    // A read-only reader reads as usual but cannot change the file.
    void readOnlyReaderCannotWrite()
    {
        const QString path = history::filePath(history::MonthGen, QDate(2026, 1, 2));
        const QString before = sqlite3Shell(path, "select * from monthgen");
        QString read;
        bool inserted = true;
        QVERIFY(history::readFile(
            "email_MonthReport", path,
            [&](QSqlQuery &query) {
                QVERIFY(query.exec("select time from monthgen"));
                if (query.next())
                    read = query.value(0).toString();
                // finish ends the select so that the insert is tried by itself.
                query.finish();
                // Under Access::ReadOnly this insert must fail rather than add a row.
                inserted = query.exec("insert into monthgen values(3,'20260103','1')");
            },
            history::Access::ReadOnly));
        QCOMPARE(read, QStringLiteral("20260102"));
        QVERIFY(!inserted);
        // The file's rows are the same as before the failed insert.
        QCOMPARE(sqlite3Shell(path, "select * from monthgen"), before);
        QCOMPARE(QSqlDatabase::connectionNames(), QStringList());
    }

    void folderWithPercentSign()
    {
        // pathParam is shared by every slot, so it is saved here and restored at the end.
        const PathSettings saved = pathParam;
        // The %2%1 in the folder must come through literally, not be filled in as QString::arg
        // markers.
        pathParam.monthGenDbDir = "/x/%2%1";
        QCOMPARE(history::filePath(history::MonthGen, QDate(2026, 1, 2)),
                 QString("/x/%2%1/monthgen202601.db"));
        pathParam = saved;
    }
};

// Runs the slots without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this source file.
QTEST_GUILESS_MAIN(TestHistoryFiles)
#include "tst_historyfiles.moc"
