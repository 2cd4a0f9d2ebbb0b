#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <memory>

#include "core/clock.h"
#include "comm/communication.h"
#include "logging/dataandeventthread.h"
#include "tests/support/historytest.h"
#include "tests/logging/obstacle.h"
#include "tests/support/ptypeer.h"
#include "tests/support/workertestkit.h"
#include "core/settings.h"
#include "tests/support/warningrecorder.h"

namespace {

// Every row of every file of a kind in a folder, oldest file first.
QStringList allRows(const QString &folder, const QString &pattern, const QString &sql)
{
    QStringList rows;
    for (const QString &name : filesIn(folder, pattern))
        rows += sqlite3Shell(folder + "/" + name, sql).split('\n', Qt::SkipEmptyParts);
    return rows;
}

} // namespace

// The simulator on a pseudo-terminal, the real communication worker polling it, and the logging
// worker writing what arrives: the history files hold the device's registers as the program decodes
// them, and the status bits it raises.
class TestSimLogging : public QObject
{
    Q_OBJECT

    QTemporaryDir tmp;
    PtyPeer pty;
    std::unique_ptr<thread::Communication> comm;
    std::unique_ptr<thread::DataAndEventThread> logger;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(tmp.isValid());
        useHistoryFolders(tmp.path());
        QVERIFY(pty.startPair());
        QVERIFY2(pty.startSimulator(QStringLiteral(INVERTER_SIM), "1"),
                 pty.peer.readAllStandardError().constData());
        // Grid voltage and frequency, battery current (negative), ambient temperature, PV power.
        for (const char *command :
             {"input 9 2301", "input 8 5002", "input 7 65413", "input 0 253", "input 18 1500"})
            QVERIFY2(pty.control(command), command);
        {
            QWriteLocker locker(&settingsLock);
            publicParam.dataSaveTime = 2;
        }
        setLinkSettings(0, pty.nearEnd, 1, true);
        comm = std::make_unique<thread::Communication>(systemClock(), QTextCodec::codecForName("GBK"));
        logger = std::make_unique<thread::DataAndEventThread>(systemClock());
        comm->start();
        logger->start();
    }

    void cleanupTestCase()
    {
        // The owner's order: the communication worker first, then the logging worker.
        if (comm) {
            comm->stop();
            QVERIFY(comm->wait(30000));
        }
        if (logger) {
            logger->stop();
            QVERIFY(logger->wait(30000));
        }
    }

    void analogRowsHoldDecodedRegisters()
    {
        QTRY_VERIFY_WITH_TIMEOUT(allRows(pathParam.dataDbDir, "AnalogData*.db",
                                         "select inputvolt,inputfreq,battcurr,entemp,PVpower from analogdata")
                                     .contains("230.1|50.02|-12.3|25.3|1500"),
                                 60000);
        // A row for every period with the link up, each stamped with the day its file is named after.
        const QStringList stamps =
            allRows(pathParam.dataDbDir, "AnalogData*.db", "select time from analogdata");
        QVERIFY(!stamps.isEmpty());
        for (const QString &name : filesIn(pathParam.dataDbDir, "AnalogData*.db"))
            QCOMPARE(sqlite3Shell(pathParam.dataDbDir + "/" + name,
                                  "select count(*) from analogdata where substr(time,1,8) <> '" +
                                      name.mid(10, 8) + "'"),
                     QString("0"));
    }

    void toggledBitIsInTheEventFile()
    {
        QVERIFY(pty.control("bit 3 1"));
        QTRY_VERIFY_WITH_TIMEOUT(
            allRows(pathParam.eventDbDir, "event*.db", "select id from event").contains("3"), 60000);
        QVERIFY(pty.control("bit 3 0"));
        QTRY_VERIFY_WITH_TIMEOUT(
            allRows(pathParam.eventDbDir, "event*.db", "select id from event").contains("233"), 60000);
        // The link came up before the bit was seen, and "connecting" (460) has no text, so it is not stored.
        const QStringList ids = allRows(pathParam.eventDbDir, "event*.db", "select id from event");
        QVERIFY(ids.indexOf("461") >= 0 && ids.indexOf("461") < ids.indexOf("3"));
        QVERIFY(!ids.contains("460"));
    }

    // A few seconds of the real clock in which today's analog and event files cannot be written,
    // while the device goes on raising events: one warning for each kind when its writes start
    // failing, one when they work again, and the events of the spell in the file afterwards.
    void failingSpellWarnsTwicePerKind()
    {
        const QDate day = QDate::currentDate();
        WarningRecorder recorder;
        {
            LaidObstacle analog(Obstacle::FileInPlaceOfFolder, history::filePath(history::AnalogData, day));
            LaidObstacle event(Obstacle::FileInPlaceOfFolder, history::filePath(history::Event, day));
            QVERIFY(pty.control("bit 6 1"));
            QTRY_COMPARE_WITH_TIMEOUT(recorder.warnings("history: could not write").size(), 2, 60000);
            QVERIFY(pty.control("bit 6 0"));
            // The spell itself: the writes are tried every second and keep failing meanwhile.
            QTest::qWait(4000);
            QCOMPARE(recorder.warnings("history:").size(), 2);
        }
        QTRY_COMPARE_WITH_TIMEOUT(recorder.warnings("history:").size(), 4, 60000);
        const QStringList back = recorder.warnings("history: the ");
        QCOMPARE(back.size(), 2);
        const QRegularExpression figures("^history: the (analog data|event) files are written again, after "
                                         "failing for \\d+ s, [1-9]\\d* rows? \\(0 of them lost\\)$");
        for (const QString &line : back)
            QVERIFY2(figures.match(line).hasMatch(), qPrintable(line));
        QTRY_VERIFY_WITH_TIMEOUT(
            allRows(pathParam.eventDbDir, "event*.db", "select id from event").contains("236"), 60000);
        QVERIFY(allRows(pathParam.eventDbDir, "event*.db", "select id from event").contains("6"));
        QCOMPARE(recorder.warnings("history:").size(), 4);
    }
};

QTEST_GUILESS_MAIN(TestSimLogging)
#include "tst_simlogging.moc"
