#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include "core/eventqueues.h"
#include "core/eventtexts.h"
#include "tests/support/fakeclock.h"
#include "core/folders.h"
#include "tests/support/historytest.h"
#include "sms/smslog.h"
#include "sms/smsmessage.h"
#include "tests/support/tempfolders.h"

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
        for (const QString &file : filesIn(pathParam.smsDbDir, "*"))
            QVERIFY(QFile::remove(pathParam.smsDbDir + "/" + file));
        clock.setTime(QDateTime(QDate(2026, 1, 31), QTime(23, 59, 58)));
    }

    void rowsOnlyForEventsWithText()
    {
        logSms("+358401112222", 233, true, clock); // a clearing event
        clock.setTime(clock.now().addSecs(1));
        logSms("8613912345678", 461, false, clock); // the link came up
        logSms("8613912345678", eventIdSmsTest, true, clock);
        logSms("8613912345678", 205, true, clock); // no text for this bit
        logSms("8613912345678", 460, true, clock);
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
        logSms("123", eventIdSmsTest, true, clock);
        QCOMPARE(sqlite3Shell(monthFile("202601"), "select count(*) from data"), "0");
    }

    void newMonthNewFile()
    {
        logSms("123", 0, true, clock);
        clock.setTime(QDateTime(QDate(2026, 2, 1), QTime(0, 0, 0)));
        logSms("456", 1, false, clock);
        QCOMPARE(filesIn(pathParam.smsDbDir, "*"), (QStringList{"smsdatadb202601.db", "smsdatadb202602.db"}));
        QCOMPARE(sqlite3Shell(monthFile("202601"), "select * from data"), "2026-01-31 23:59:58|123|0|1");
        QCOMPARE(sqlite3Shell(monthFile("202602"), "select * from data"), "2026-02-01 00:00:00|456|1|0");
    }

    // A number goes into the file as it stands; it never becomes part of the statement.
    void numberIsBound()
    {
        const QString number = "1'); drop table data; --\"";
        logSms(number, 2, true, clock);
        logSms("2", 3, true, clock);
        QCOMPARE(sqlite3Shell(monthFile("202601"), "select user from data"), number + "\n2");
    }

    void unwritableFolderLosesTheRowWithAWarning()
    {
        // A folder where the month's file must go.
        QVERIFY(QDir().mkpath(monthFile("202601")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not write .*smsdatadb202601\\.db"));
        logSms("123", 0, true, clock);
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
