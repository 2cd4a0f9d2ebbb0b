#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <memory>

#include "core/eventqueues.h"
#include "core/eventtexts.h"
#include "tests/support/fakeclock.h"
#include "core/folders.h"
#include "tests/support/historytest.h"
#include "logging/historyfiles.h"
#include "sms/smslog.h"
#include "sms/smsmessage.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/tempfolders.h"
#include "tests/support/warningrecorder.h"

namespace {

QString monthFile(const QString &month)
{
    return pathParam.smsDbDir + "/smsdatadb" + month + ".db";
}

} // namespace

// The SMS log as the worker writes it, read back with the sqlite3 shell, and the texts the
// messages carry.
class TestLogSms : public QObject
{
    Q_OBJECT

    QTemporaryDir folders;
    FakeClock clock{QDateTime()};

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(useTemporaryFolders(folders));
        initEventTexts();
    }

    void init()
    {
        // A test that failed half way may have left a file where the folder must be.
        if (QFileInfo(pathParam.smsDbDir).isFile())
            QVERIFY(QFile::remove(pathParam.smsDbDir) && QDir().mkpath(pathParam.smsDbDir));
        for (const QString &file : filesIn(pathParam.smsDbDir, "*"))
            QVERIFY(QFile::remove(pathParam.smsDbDir + "/" + file));
        clock.setTime(QDateTime(QDate(2026, 1, 31), QTime(23, 59, 58)));
    }

    void rowsOnlyForEventsWithText()
    {
        SmsLog log(clock);
        log.logSms("+358401112222", 233, true); // a clearing event
        clock.setTime(clock.now().addSecs(1));
        log.logSms("8613912345678", 461, false); // the link came up
        log.logSms("8613912345678", eventIdSmsTest, true);
        log.logSms("8613912345678", 205, true); // no text for this bit
        log.logSms("8613912345678", 460, true);
        QCOMPARE(filesIn(pathParam.smsDbDir, "*"), QStringList{"smsdatadb202601.db"});
        QCOMPARE(sqlite3Shell(monthFile("202601"), "select time,user,event,flag from data"),
                 "2026-01-31 23:59:58|+358401112222|233|1\n"
                 "2026-01-31 23:59:59|8613912345678|461|0");
        QCOMPARE(sqlite3Shell(monthFile("202601"), "select sql from sqlite_master"),
                 "CREATE TABLE data(time varchar,user varchar,event INTEGER,flag INTEGER)");
        QCOMPARE(sqlite3Shell(monthFile("202601"),
                              "select typeof(time),typeof(user),typeof(event),typeof(flag) "
                              "from data limit 1"),
                 "text|text|integer|integer");
    }

    // The file of the month is made even when the attempt leaves no row.
    void testMessageMakesTheFileButNoRow()
    {
        SmsLog(clock).logSms("123", eventIdSmsTest, true);
        QCOMPARE(sqlite3Shell(monthFile("202601"), "select count(*) from data"), "0");
    }

    void newMonthNewFile()
    {
        SmsLog log(clock);
        log.logSms("123", 0, true);
        clock.setTime(QDateTime(QDate(2026, 2, 1), QTime(0, 0, 0)));
        log.logSms("456", 1, false);
        QCOMPARE(filesIn(pathParam.smsDbDir, "*"), (QStringList{"smsdatadb202601.db", "smsdatadb202602.db"}));
        QCOMPARE(sqlite3Shell(monthFile("202601"), "select * from data"), "2026-01-31 23:59:58|123|0|1");
        QCOMPARE(sqlite3Shell(monthFile("202602"), "select * from data"), "2026-02-01 00:00:00|456|1|0");
    }

    // A number goes into the file as it stands; it never becomes part of the statement.
    void numberIsBound()
    {
        const QString number = "1'); drop table data; --\"";
        SmsLog log(clock);
        log.logSms(number, 2, true);
        log.logSms("2", 3, true);
        QCOMPARE(sqlite3Shell(monthFile("202601"), "select user from data"), number + "\n2");
    }

    // A spell of failed writes across the turn of a month: one warning when it starts, none for the
    // rows after it; once the log can be written again every kept row goes into the file of its own
    // month, in order and once, and one warning says how long writing failed and how many rows that
    // touched.
    void keptRowsOutlastASpellOfFailedWrites_data()
    {
        QTest::addColumn<bool>("diskFull");
        QTest::newRow("a file where the folder must be") << false;
        QTest::newRow("disk full") << true;
    }
    void keptRowsOutlastASpellOfFailedWrites()
    {
        QFETCH(bool, diskFull);
        WarningRecorder recorder;
        SmsLog log(clock);
        std::unique_ptr<FileSizeLimit> limit;
        if (diskFull) {
            // The month's file holds its table on its second page, which the limit puts past the end.
            QVERIFY(sqlite3Write(monthFile("202601"), history::createTable(history::SmsLog)));
            limit = std::make_unique<FileSizeLimit>(4096);
            QVERIFY(limit->ok);
        } else {
            QVERIFY(QDir(pathParam.smsDbDir).removeRecursively());
            QFile blocker(pathParam.smsDbDir);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        QVERIFY(!log.logSms("111", 1, true));
        clock.pass(3000); // into February
        QVERIFY(!log.logSms("222", 2, false));
        QVERIFY(!log.logSms("222", eventIdSmsTest, true));
        QCOMPARE(log.kept(), 2);
        const QStringList during = recorder.warnings("history:");
        QCOMPARE(during.size(), 1);
        QVERIFY2(during.at(0).startsWith("history: could not write " + monthFile("202601") + ": "),
                 qPrintable(during.at(0)));

        limit.reset();
        if (!diskFull)
            QVERIFY(QFile::remove(pathParam.smsDbDir) && QDir().mkpath(pathParam.smsDbDir));
        clock.pass(2000);
        QVERIFY(log.logSms("333", 3, true));
        QCOMPARE(log.kept(), 0);
        QCOMPARE(sqlite3Shell(monthFile("202601"), "select * from data"), "2026-01-31 23:59:58|111|1|1");
        QCOMPARE(sqlite3Shell(monthFile("202602"), "select * from data"), "2026-02-01 00:00:01|222|2|0\n"
                                                                          "2026-02-01 00:00:03|333|3|1");
        QCOMPARE(recorder.warnings("history:"),
                 during + QStringList{
                              "history: the SMS log files are written again, after failing for 5 s, 2 rows "
                              "(0 of them lost)"});
    }

    // While the log cannot be written it keeps the newest rows up to its limit, says once that it
    // drops older ones, and at stop says how many it could not write.
    void keptRowsAreBoundedAndStopTellsTheRest()
    {
        WarningRecorder recorder;
        SmsLog log(clock);
        QVERIFY(QDir().mkpath(monthFile("202601"))); // a folder where the month's file must be
        for (int row = 0; row < SmsLog::keptRowLimit + 2; ++row)
            log.logSms(QString::number(row), 1, true);
        QCOMPARE(log.kept(), SmsLog::keptRowLimit);
        clock.pass(7000);
        log.stop();
        const QStringList warnings = recorder.warnings("history:");
        QCOMPARE(warnings.size(), 3);
        QCOMPARE(warnings.at(1),
                 QString("history: SMS log rows beyond the %1 kept unwritten are dropped, oldest "
                         "first; the drops are counted, not printed")
                     .arg(SmsLog::keptRowLimit));
        QCOMPARE(warnings.at(2),
                 QString("history: stopping while the SMS log files still fail, for 7 s, 10002 "
                         "rows (2 of them lost, 10000 not written)"));
        QVERIFY(QDir(monthFile("202601")).removeRecursively());
    }

    void messageTexts_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("text");
        const QString time = "2026/12/14 08:00:00";
        QTest::newRow("bit set") << 0 << time + ",System fault";
        QTest::newRow("bit cleared") << 230 << time + ",System fault disappear";
        QTest::newRow("appear cleared") << 294 << time + ",AD aisle error disappear";
        QTest::newRow("link up") << 461 << time + ",Communication successful!";
        QTest::newRow("link lost") << 462 << time + ",Communication failed!";
        QTest::newRow("test") << eventIdSmsTest << time + ",SMS test message";
        QTest::newRow("no text") << 205 << time + ",Event 205";
    }
    void messageTexts()
    {
        QFETCH(int, id);
        QTEST(smsMessageText({"2026/12/14 08:00:00", id}), "text");
    }

    void testMessageInChinese()
    {
        QTranslator translator;
        QVERIFY(translator.load(":/language/ch.qm"));
        QVERIFY(QCoreApplication::installTranslator(&translator));
        const QString text = smsMessageText({"2026/12/14 08:00:00", eventIdSmsTest});
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(text, QString::fromUtf8("2026/12/14 08:00:00,短信测试信息"));
    }
};

QTEST_GUILESS_MAIN(TestLogSms)
#include "tst_logsms.moc"
