#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <memory>

#include "core/eventqueues.h"
#include "core/eventtexts.h"
#include "tests/support/fakeclock.h"
#include "tests/support/historytest.h"
#include "tests/sms/linestate.h"
#include "tests/support/pdudecoder.h"
#include "tests/support/ptypeer.h"
#include "core/settings.h"
#include "sms/smsthread.h"
#include "core/stopflag.h"
#include "tests/support/tempfolders.h"
#include "tests/support/warningrecorder.h"

namespace {

const QString eventTime = "2026/03/14 09:59:58";
const QString logFile = "smsdatadb202603.db";

// Short pauses, so a test's passes follow each other quickly; reply limits long enough for a loaded
// machine, since a responsive modem ends each read at its first silent poll anyway.
ModemTimings testTimings()
{
    ModemTimings timings;
    timings.passWaitMs = 200;
    timings.noPortPauseMs = 100;
    timings.initPauseMs = 20;
    timings.writeRetryMs = 20;
    timings.initReplyMs = 5000;
    timings.infoReplyMs = 5000;
    timings.promptReplyMs = 5000;
    timings.confirmReplyMs = 5000;
    timings.restartReplyMs = 5000;
    return timings;
}

const QStringList noNumbers{"none", "none", "none", "none", "none", "none", "none"};

void setModem(const QString &port, const QStringList &numbers = noNumbers, const QString &baud = "9600")
{
    QWriteLocker locker(&SmsEventQueueLock);
    smsSetParam.port = port;
    smsSetParam.baudRate = baud;
    smsSetParam.dataBit = 8;
    smsSetParam.parity = 0;
    smsSetParam.stopBit = 1;
    smsSetParam.numberList = numbers;
}

void setLanguage(int language)
{
    QWriteLocker locker(&settingsLock);
    publicParam.language = language;
}

void queue(const QList<EventItem> &items)
{
    QWriteLocker locker(&SmsEventQueueLock);
    SmsEventQueue += items;
}

int queued()
{
    QReadLocker locker(&SmsEventQueueLock);
    return int(SmsEventQueue.size());
}

int modemState()
{
    return smsSetParam.modemState.load();
}

QString moduleType()
{
    QReadLocker locker(&SmsEventQueueLock);
    return smsSetParam.moduleType;
}

QString logRows()
{
    return sqlite3Shell(pathParam.smsDbDir + "/" + logFile, "select time,user,event,flag from data");
}

} // namespace

// The SMS worker against the modem simulator on a socat pseudo-terminal: what it sends (read back
// by an independent PDU decoder), what it logs (read back by the sqlite3 shell) and the modem state
// it publishes.
class TestSmsThread : public QObject
{
    Q_OBJECT

    QTemporaryDir folders;
    FakeClock clock{QDateTime(QDate(2026, 3, 14), QTime(10, 0, 0))};
    std::unique_ptr<PtyPeer> pty;
    std::unique_ptr<thread::SMSThread> worker;
    QByteArray modemTrace;

    bool startModem(const QStringList &options = {})
    {
        pty = std::make_unique<PtyPeer>();
        return pty->startPair() && pty->startPeer(MODEM_SIM, QStringList{"--port", pty->farEnd,
                                                                         "--restart-ms", "100", "--verbose"} +
                                                                 options);
    }

    void startWorker(const ModemTimings &timings = testTimings())
    {
        worker = std::make_unique<thread::SMSThread>(timings, clock);
        worker->start();
    }

    // The simulator's trace of the line ("<-" what it received, "->" what it said), gathered so far.
    QByteArray trace()
    {
        if (pty)
            modemTrace += pty->peer.readAllStandardError();
        return modemTrace;
    }

    // The next `count` messages the modem received, decoded.
    QList<QJsonObject> received(int count, QStringList *pdus = nullptr)
    {
        QStringList hex;
        for (int i = 0; i < count; ++i) {
            const QString line = pty->peerLine("pdu ", 60000);
            if (line.isEmpty())
                break;
            hex << line.mid(4);
        }
        if (pdus)
            *pdus = hex;
        if (hex.size() != count)
            return {};
        QString failure;
        const QList<QJsonObject> decoded = decodePdus(hex, &failure);
        if (!failure.isEmpty())
            qWarning("%s", qPrintable(failure));
        return decoded;
    }

    // Ready: the port open, the modem initialised, one pass's module information stored.
    bool waitUntilReady()
    {
        QDeadlineTimer deadline(60000);
        while (!(modemState() == 3 && !moduleType().isEmpty()) && !deadline.hasExpired())
            QTest::qWait(20);
        return modemState() == 3;
    }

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
        smsSetParam.modemState = 0;
        clock.setTime(QDateTime(QDate(2026, 3, 14), QTime(10, 0, 0))); // a test may have moved it on
        {
            QWriteLocker locker(&SmsEventQueueLock);
            smsSetParam.manufacturer.clear();
            smsSetParam.moduleType.clear();
            smsSetParam.signalQuality = 0;
        }
        modemTrace.clear();
    }

    void cleanup()
    {
        if (worker) {
            worker->stop();
            QVERIFY(worker->wait(60000));
            worker.reset();
        }
        pty.reset();
        QWriteLocker locker(&SmsEventQueueLock);
        SmsEventQueue.clear();
        smsSetParam.testNumber.clear();
        setLanguage(0);
    }

    // With no usable modem, every pass drops what is queued: nothing is sent, nothing logged, and
    // the module fields are emptied. Standard error names the step that failed with the modem's
    // answer to it, and the first drop with the count and the ids of the events dropped; later
    // drops are only counted.
    void withoutUsableModemEveryPassDropsTheQueue_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QStringList>("modemOptions");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QStringList>("warnings"); // PORT stands for the modem's pseudo-terminal
        const QString dropped =
            "SMS modem on PORT cannot be used: dropped 2 queued events unsent (ids 0, 230); "
            "later drops are counted until it is ready again";
        const QString failing = "SMS modem on PORT does not pass its initialisation: ";
        QTest::newRow("port None") << "None" << QStringList() << "" << QStringList();
        QTest::newRow("missing port") << "ttyNoSuchModem" << QStringList() << ""
                                      << QStringList{"SMS modem port ttyNoSuchModem cannot be opened",
                                                     QString(dropped).replace("PORT", "ttyNoSuchModem")};
        QTest::newRow("unknown model")
            << "" << QStringList{"--model", "XT900"} << ""
            << QStringList{failing +
                               "AT+CGMM answered \\r\\nXT900\\r\\n\\r\\nOK\\r\\n, a model it does not know",
                           dropped};
        QTest::newRow("silent modem")
            << "" << QStringList() << "silent" << QStringList{failing + "ATE0 answered nothing", dropped};
        // The echo stays on, so the answer carries it and every later step passes with its command
        // echoed before the answer: the last answer alone says nothing of the cause.
        QTest::newRow("echo not turned off")
            << "" << QStringList() << "error ATE0"
            << QStringList{failing + "ATE0 answered ATE0\\r\\r\\nERROR\\r\\n", dropped};
    }
    void withoutUsableModemEveryPassDropsTheQueue()
    {
        QFETCH(QString, port);
        QFETCH(QStringList, modemOptions);
        QFETCH(QString, control);
        QFETCH(QStringList, warnings);
        WarningRecorder recorder;
        const bool opened = port.isEmpty();
        if (opened) {
            QVERIFY(startModem(modemOptions));
            port = pty->nearEnd;
            if (!control.isEmpty())
                QVERIFY(pty->control(control));
        }
        setModem(port, {"+8613912345678", "none", "none", "none", "none", "none", "none"});
        {
            QWriteLocker locker(&SmsEventQueueLock);
            smsSetParam.moduleType = "MG323";
            smsSetParam.signalQuality = 80;
        }
        ModemTimings timings = testTimings();
        timings.initReplyMs = 300;
        // Queued before the first pass, so the first drop takes both.
        queue({{eventTime, 0}, {eventTime, 230}});
        startWorker(timings);
        if (opened)
            QTRY_COMPARE_WITH_TIMEOUT(modemState(), 2, 30000); // the port opened; the modem is tried
        QTRY_COMPARE_WITH_TIMEOUT(queued(), 0, 30000);
        QCOMPARE(modemState(), 1);
        {
            QReadLocker locker(&SmsEventQueueLock);
            QVERIFY(smsSetParam.moduleType.isEmpty());
            QCOMPARE(smsSetParam.signalQuality, 0);
        }

        // A later event goes the same way on a later pass; the port is tried afresh each time.
        queue({{eventTime, 1}});
        if (opened)
            QTRY_COMPARE_WITH_TIMEOUT(modemState(), 2, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(queued(), 0, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(modemState(), 1, 30000);
        QCOMPARE(filesIn(pathParam.smsDbDir, "*"), QStringList());
        if (pty)
            QVERIFY(!trace().contains("AT+CMGS"));
        QCOMPARE(recorder.warnings("SMS "), warnings.replaceInStrings("PORT", port));
    }

    // Numbers in three of the seven slots: three messages in slot order, each decoded with its own
    // number and the event's text, and three log rows.
    void eventGoesToEveryNumberInSlotOrder()
    {
        QVERIFY(startModem({"--manufacturer", "Maker Ltd"}));
        const QStringList numbers{"none", "+8613912345678", "none", "none", "358401112222", "none", "12345"};
        setModem(pty->nearEnd, numbers);
        startWorker();
        QVERIFY(waitUntilReady());
        {
            QReadLocker locker(&SmsEventQueueLock);
            QCOMPARE(smsSetParam.manufacturer, "Maker Ltd");
            QCOMPARE(smsSetParam.signalQuality, 74);
        }
        pushEvent({eventTime, 0});
        const QList<QJsonObject> messages = received(3);
        QCOMPARE(messages.size(), 3);
        const QStringList expected{"+8613912345678", "+358401112222", "+12345"};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(messages.at(i).value("number").toString(), expected.at(i));
            QCOMPARE(messages.at(i).value("text").toString(), eventTime + ",System fault");
            QCOMPARE(messages.at(i).value("coding").toString(), "Default_No_Compression");
        }
        QTRY_COMPARE_WITH_TIMEOUT(logRows(),
                                  QString("2026-03-14 10:00:00|+8613912345678|0|1\n"
                                          "2026-03-14 10:00:00|358401112222|0|1\n"
                                          "2026-03-14 10:00:00|12345|0|1"),
                                  30000);
        QCOMPARE(queued(), 0);
        QCOMPARE(modemState(), 3);
        QVERIFY(!trace().contains("^SYSSTART")); // no attempt failed
        QWriteLocker locker(&EventLogQueueLock);
        EventLogQueue.clear();
        QWriteLocker mail(&EmailEventQueueLock);
        EmailEventQueue.clear();
    }

    // The SMS test goes to the test number alone, also with no number in the slots, and leaves no
    // log row; the next event goes to the slots again.
    void testMessageGoesToTheTestNumberOnly()
    {
        QVERIFY(startModem());
        setModem(pty->nearEnd);
        startWorker();
        QVERIFY(waitUntilReady());
        {
            QWriteLocker locker(&SmsEventQueueLock);
            smsSetParam.testNumber = "+4915112345678";
        }
        queue({{eventTime, eventIdSmsTest}});
        QList<QJsonObject> messages = received(1);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.at(0).value("number").toString(), "+4915112345678");
        QCOMPARE(messages.at(0).value("text").toString(), eventTime + ",SMS test message");

        setModem(pty->nearEnd, {"4420", "none", "none", "none", "none", "none", "none"});
        queue({{eventTime, 461}});
        messages = received(1);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.at(0).value("number").toString(), "+4420");
        QCOMPARE(messages.at(0).value("text").toString(), eventTime + ",Communication successful!");
        QTRY_COMPARE_WITH_TIMEOUT(logRows(), QString("2026-03-14 10:00:00|4420|461|1"), 30000);
    }

    // Two tests queued before the worker takes the first, each for the number typed when it was
    // asked for: each reaches its own number, whatever testNumber holds by then.
    void queuedTestsKeepTheirNumbers()
    {
        QVERIFY(startModem());
        setModem(pty->nearEnd);
        {
            QWriteLocker locker(&SmsEventQueueLock);
            smsSetParam.testNumber = "4420";
        }
        startWorker();
        QVERIFY(waitUntilReady());
        // Both in one lock section: the worker cannot take the first before the second is there.
        queue({{eventTime, eventIdSmsTest, "+4915112345678"}, {eventTime, eventIdSmsTest, "4420"}});
        const QList<QJsonObject> messages = received(2);
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages.at(0).value("number").toString(), "+4915112345678");
        QCOMPARE(messages.at(1).value("number").toString(), "+4420");
        QCOMPARE(messages.at(1).value("text").toString(), eventTime + ",SMS test message");
    }

    // A message that fails is tried three times, the module restarted after each failed attempt
    // (its start-up notice awaited), and then logged as not delivered; the next event goes out.
    void failedMessageIsTriedThreeTimes_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("pdusReceived");
        QTest::newRow("prompt without OK") << "noconfirm" << 3;
        QTest::newRow("no prompt") << "noprompt" << 0;
        QTest::newRow("message refused") << "cms 500" << 3;
    }
    void failedMessageIsTriedThreeTimes()
    {
        QFETCH(QString, fault);
        QFETCH(int, pdusReceived);
        QVERIFY(startModem());
        setModem(pty->nearEnd, {"none", "none", "12345", "none", "none", "none", "none"});
        ModemTimings timings = testTimings();
        timings.promptReplyMs = 500;
        timings.confirmReplyMs = 500;
        startWorker(timings);
        QVERIFY(waitUntilReady());
        QVERIFY(pty->control(fault));
        queue({{eventTime, 2}});
        QTRY_COMPARE_WITH_TIMEOUT(logRows(), QString("2026-03-14 10:00:00|12345|2|0"), 60000);
        QCOMPARE(trace().count("^SYSSTART"), 3);
        QCOMPARE(trace().count("<- AT+CMGS="), 3);
        QStringList pdus;
        QCOMPARE(received(pdusReceived, &pdus).size(), pdusReceived);
        QVERIFY(pdus.size() < 2 || pdus.at(0) == pdus.at(1)); // the same message each time
        QCOMPARE(modemState(), 3); // the restarted module passed its initialisation

        QVERIFY(pty->control("none"));
        queue({{eventTime, 3}});
        QCOMPARE(received(1).size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(logRows(),
                                  QString("2026-03-14 10:00:00|12345|2|0\n"
                                          "2026-03-14 10:00:00|12345|3|1"),
                                  30000);
    }

    // A number that is no phone number never reaches the modem; it is logged as not delivered and
    // the event's other numbers still get the message.
    void badNumberIsLoggedAndSkipped()
    {
        QVERIFY(startModem());
        setModem(pty->nearEnd, {"12 34", "none", "5678", "none", "none", "none", "none"});
        startWorker();
        QVERIFY(waitUntilReady());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("SMS not sent: .*no phone number"));
        queue({{eventTime, 4}});
        const QList<QJsonObject> messages = received(1);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.at(0).value("number").toString(), "+5678");
        QTRY_COMPARE_WITH_TIMEOUT(logRows(),
                                  QString("2026-03-14 10:00:00|12 34|4|0\n"
                                          "2026-03-14 10:00:00|5678|4|1"),
                                  30000);
        QCOMPARE(trace().count("<- AT+CMGS="), 1);
        QVERIFY(!trace().contains("^SYSSTART"));
    }

    // A prompt that comes later than its limit leaves the module taking everything as the
    // message's text; the worker brings it back with ESC, so the restart, the initialisation and
    // the next attempts are commands again: the message goes out on a later attempt, and the next
    // event at once, each logged once as delivered.
    void lostPromptDoesNotLeaveTheModemTakingText()
    {
        QVERIFY(startModem());
        setModem(pty->nearEnd, {"none", "12345", "none", "none", "none", "none", "none"});
        ModemTimings timings = testTimings();
        timings.promptReplyMs = 500;
        timings.initReplyMs = 1000;
        timings.restartReplyMs = 1000;
        timings.restartReads = 3;
        startWorker(timings);
        QVERIFY(waitUntilReady());
        QVERIFY(pty->control("delay prompt 2000"));
        queue({{eventTime, 2}});
        QTRY_VERIFY_WITH_TIMEOUT(trace().contains("<- AT+CMGS="), 30000);
        QVERIFY(pty->control("delay prompt 0")); // the one prompt under way stays late
        queue({{eventTime, 3}});
        const QList<QJsonObject> messages = received(2);
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages.at(0).value("text").toString(), eventTime + "," + eventText(2));
        QCOMPARE(messages.at(1).value("number").toString(), "+12345");
        QTRY_COMPARE_WITH_TIMEOUT(logRows(),
                                  QString("2026-03-14 10:00:00|12345|2|1\n"
                                          "2026-03-14 10:00:00|12345|3|1"),
                                  60000);
        QVERIFY(trace().contains("<- \\x1b"));
        QCOMPARE(modemState(), 3);
    }

    // A prompt or a confirmation in pieces, or an unsolicited line before the prompt or the result:
    // the attempt reads on to the prompt or the result, so one message goes out, once, and is
    // logged as delivered.
    void replyInPiecesConfirmsOneMessage_data()
    {
        QTest::addColumn<QString>("fault");
        // Every reply cut at its lines: the prompt's "> " apart from its line end, "+CMGS: n" apart
        // from "OK".
        QTest::newRow("prompt and confirmation in pieces") << "split lines 300";
        QTest::newRow("unsolicited line before the result") << "urc result 300 +CMTI: \"SM\",1";
        QTest::newRow("unsolicited line before the prompt") << "urc prompt 300 +CMTI: \"SM\",1";
    }
    void replyInPiecesConfirmsOneMessage()
    {
        QFETCH(QString, fault);
        QVERIFY(startModem());
        setModem(pty->nearEnd, {"none", "none", "none", "12345", "none", "none", "none"});
        ModemTimings timings = testTimings();
        timings.initReplyMs = 1000;
        timings.restartReplyMs = 1000;
        timings.restartReads = 3;
        startWorker(timings);
        QVERIFY(waitUntilReady());
        QVERIFY(pty->control(fault));
        queue({{eventTime, 9}});
        const QList<QJsonObject> messages = received(1);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.at(0).value("number").toString(), "+12345");
        QTRY_VERIFY_WITH_TIMEOUT(!logRows().isEmpty(), 60000);
        const QString secondCopy = pty->peerLine("pdu ", 1000); // also gathers the trace so far
        QCOMPARE(trace().count("<- AT+CMGS="), 1);
        QCOMPARE(secondCopy, QString());
        QCOMPARE(logRows(), QString("2026-03-14 10:00:00|12345|9|1"));
        QVERIFY(!trace().contains("^SYSSTART"));
    }

    // The modem's line goes away in the middle of a message (its pseudo-terminal pair closed) and
    // comes back on the same path a few passes later, while events keep coming: the worker gives
    // the dead line up at once, drops what comes meanwhile as for a port that cannot be opened,
    // opens the line again once it is back and sends every event from then on.
    void lineThatGoesAndComesBackIsOpenedAgain()
    {
        QVERIFY(startModem({"--reopen"}));
        setModem(pty->nearEnd, {"12345", "none", "none", "none", "none", "none", "none"});
        ModemTimings timings = testTimings();
        timings.initReplyMs = 1000;
        timings.restartReplyMs = 1000;
        timings.promptReplyMs = 30000;
        startWorker(timings);
        QVERIFY(waitUntilReady());
        QVERIFY(pty->control("delay prompt 60000"));

        // One event a second, each with its own id, whatever the test waits for meanwhile.
        std::atomic<int> nextId{10};
        StopFlag feederStop;
        std::unique_ptr<QThread> feeder(QThread::create([&] {
            do
                queue({{eventTime, nextId++}});
            while (feederStop.waitWithStop(1000));
        }));
        auto stopFeeder = qScopeGuard([&] {
            feederStop.set();
            feeder->wait();
        });
        feeder->start();
        QTRY_VERIFY_WITH_TIMEOUT(trace().contains("<- AT+CMGS="), 30000);
        QVERIFY(pty->closePair());
        QTest::qWait(3000); // the line stays away for several passes
        QVERIFY(pty->control("delay prompt 0"));
        QVERIFY(pty->startPair());
        QVERIFY(pty->peerLine("ready", 10000).startsWith("ready"));
        QElapsedTimer back;
        back.start();
        const int firstAfterReturn = nextId;

        // The first message after the line's return, then five more events.
        QList<QJsonObject> messages = received(1);
        QCOMPARE(messages.size(), 1);
        const qint64 resumedMs = back.elapsed();
        qInfo("first message %lld ms after the line came back", resumedMs);
        QTRY_VERIFY_WITH_TIMEOUT(nextId >= firstAfterReturn + 5, 30000);
        stopFeeder.dismiss();
        feederStop.set();
        feeder->wait();
        const int lastId = nextId - 1;
        QTRY_VERIFY_WITH_TIMEOUT(logRows().contains(QString("|12345|%1|").arg(lastId)), 60000);
        const QStringList rows = logRows().split('\n');
        for (int id = firstAfterReturn; id <= lastId; ++id)
            QVERIFY2(rows.count(QString("2026-03-14 10:00:00|12345|%1|1").arg(id)) == 1,
                     qPrintable(QString("event %1 in\n%2").arg(id).arg(rows.join('\n'))));
        // The message under way when the line went is logged as not delivered.
        QCOMPARE(rows.first(), QString("2026-03-14 10:00:00|12345|10|0"));
        QCOMPARE(modemState(), 3);
    }

    // A modem that stops answering: the status no longer says it is ready, one warning says it
    // stopped, a failed message says which event after how many tries with the modem's last
    // answer, one warning tells the first event dropped while the modem stays silent, nothing more
    // while it does, and one warning when it answers again, with every event dropped meanwhile.
    void silentModemLeavesItsWarnings()
    {
        WarningRecorder recorder;
        QVERIFY(startModem());
        setModem(pty->nearEnd, {"12345", "none", "none", "none", "none", "none", "none"});
        ModemTimings timings = testTimings();
        timings.initReplyMs = 300;
        timings.infoReplyMs = 300;
        timings.promptReplyMs = 300;
        timings.restartReplyMs = 300;
        timings.restartReads = 2;
        startWorker(timings);
        QVERIFY(waitUntilReady());
        QVERIFY(pty->control("silent"));
        QTRY_COMPARE_WITH_TIMEOUT(modemState(), 2, 30000);
        const QString port = pty->nearEnd;
        QTRY_COMPARE_WITH_TIMEOUT(
            recorder.warnings("SMS "),
            QStringList{"SMS modem on " + port + " does not pass its initialisation: ATE0 answered nothing"},
            30000);

        queue({{eventTime, 2}});
        QTRY_COMPARE_WITH_TIMEOUT(logRows(), QString("2026-03-14 10:00:00|12345|2|0"), 60000);
        QTRY_COMPARE_WITH_TIMEOUT(modemState(), 1, 30000);
        const QStringList failed = recorder.warnings("SMS for event 2 not sent");
        QCOMPARE(failed.size(), 1);
        QVERIFY2(failed.at(0).contains("after 3 tries") && failed.at(0).contains("last answer: nothing"),
                 qPrintable(failed.at(0)));

        // Passes go on, the port opened afresh on each: no further warning.
        const int commands = int(trace().count("<- "));
        QTRY_VERIFY_WITH_TIMEOUT(trace().count("<- ") > commands + 20, 30000);
        QCOMPARE(recorder.warnings("SMS ").size(), 2);

        // Events raised now are dropped: the first drop is told, the next ones only counted.
        queue({{eventTime, 3}});
        QTRY_COMPARE_WITH_TIMEOUT(recorder.warnings("SMS ").size(), 3, 30000);
        QCOMPARE(
            recorder.warnings("SMS ").at(2),
            "SMS modem on " + port +
                " cannot be used: dropped 1 queued event unsent (ids 3); later drops are counted until it "
                "is ready again");
        for (const int id : {4, 3, 5}) {
            queue({{eventTime, id}});
            QTRY_COMPARE_WITH_TIMEOUT(queued(), 0, 30000);
        }
        QCOMPARE(recorder.warnings("SMS ").size(), 3);

        QVERIFY(pty->control("silent off"));
        QTRY_COMPARE_WITH_TIMEOUT(modemState(), 3, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(recorder.warnings("SMS ").size(), 4, 30000);
        QCOMPARE(recorder.warnings("SMS ").at(3), "SMS modem on " + port +
                                                      " is ready again; 4 queued events were dropped unsent "
                                                      "while it could not be used (ids 3 x2, 4, "
                                                      "5)");
    }

    // The events dropped while the modem could not be used are summed up when it is ready again, or
    // at the stop when it never was: one event, one dropped twice, or several with one of them
    // dropped twice (several, then ready again: silentModemLeavesItsWarnings). A spell that ended
    // before is not summed up again.
    void droppedEventsAreSummedUp_data()
    {
        QTest::addColumn<QList<int>>("earlierSpell"); // dropped before, then the modem was ready again
        QTest::addColumn<QList<int>>("drops");
        QTest::addColumn<bool>("comesBack");
        QTest::addColumn<QString>("summary"); // PORT stands for the modem's pseudo-terminal
        const QString back = "SMS modem on PORT is ready again; ";
        const QString atStop = "SMS modem on PORT could still not be used at stop; ";
        const QString one = "1 queued event was dropped unsent while it could not be used (ids 3)";
        const QString twice = "2 queued events were dropped unsent while it could not be used (ids 3 x2)";
        const QString several =
            "4 queued events were dropped unsent while it could not be used (ids 3 x2, 4, 5)";
        const QString own = "1 queued event was dropped unsent while it could not be used (ids 7)";
        const QList<int> none;
        QTest::newRow("one, then ready again") << none << QList<int>{3} << true << back + one;
        QTest::newRow("one, then the stop") << none << QList<int>{3} << false << atStop + one;
        QTest::newRow("one twice, then ready again") << none << QList<int>{3, 3} << true << back + twice;
        QTest::newRow("several, then the stop")
            << none << QList<int>{3, 4, 3, 5} << false << atStop + several;
        QTest::newRow("a second spell, then ready again")
            << QList<int>{3} << QList<int>{7} << true << back + own;
    }
    void droppedEventsAreSummedUp()
    {
        QFETCH(QList<int>, earlierSpell);
        QFETCH(QList<int>, drops);
        QFETCH(bool, comesBack);
        QFETCH(QString, summary);
        WarningRecorder recorder;
        QVERIFY(startModem());
        QVERIFY(pty->control("silent"));
        const QString port = pty->nearEnd;
        setModem(port);
        ModemTimings timings = testTimings();
        timings.initReplyMs = 300;
        startWorker(timings);
        QTRY_COMPARE_WITH_TIMEOUT(recorder.warnings("SMS ").size(), 1, 30000); // the initialisation fails
        // A spell's warnings: its initialisation fails, its first drop, its summary.
        int warnings = 3;
        if (!earlierSpell.isEmpty()) {
            for (const int id : earlierSpell) {
                queue({{eventTime, id}});
                QTRY_COMPARE_WITH_TIMEOUT(queued(), 0, 30000);
            }
            QVERIFY(pty->control("silent off"));
            QTRY_COMPARE_WITH_TIMEOUT(modemState(), 3, 30000);
            // Silent again, and opened afresh for another baud rate, so it is no longer taken as
            // ready: the queue is dropped again (state 1).
            QVERIFY(pty->control("silent"));
            setModem(port, noNumbers, "19200");
            QTRY_COMPARE_WITH_TIMEOUT(modemState(), 1, 30000);
            warnings += 3;
        }
        for (const int id : drops) {
            queue({{eventTime, id}});
            QTRY_COMPARE_WITH_TIMEOUT(queued(), 0, 30000);
        }
        if (comesBack) {
            QVERIFY(pty->control("silent off"));
            QTRY_COMPARE_WITH_TIMEOUT(modemState(), 3, 30000);
        } else {
            worker->stop();
            QVERIFY(worker->wait(60000));
            worker.reset();
        }
        summary.replace("PORT", port);
        QTRY_COMPARE_WITH_TIMEOUT(recorder.warnings("SMS ").constLast(), summary, 30000);
        QCOMPARE(recorder.warnings("SMS ").size(), warnings);
    }

    // The SMS folder cannot be used for a while (a file lies where it must be): the messages still
    // go out, the log's failures are told once when they start and once when they end, with how
    // long they lasted and how many rows they touched, and every row is written then, in order.
    void logRowsOutlastASpellOfFailedWrites()
    {
        WarningRecorder recorder;
        QVERIFY(startModem());
        setModem(pty->nearEnd, {"111", "none", "222", "none", "none", "none", "none"});
        startWorker();
        QVERIFY(waitUntilReady());
        const QString folder = pathParam.smsDbDir;
        QVERIFY(QDir(folder).removeRecursively());
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        QList<EventItem> events;
        QStringList rows;
        for (int id = 0; id < 8; ++id) {
            events.append({eventTime, id});
            for (const QString number : {"111", "222"})
                rows << QString("2026-03-14 10:00:00|%1|%2|1").arg(number).arg(id);
        }
        queue(events);
        QCOMPARE(received(16).size(), 16);
        // Every attempt is logged, or failed to be, before the next pass begins.
        const qsizetype passes = trace().count("<- ATE0");
        QTRY_VERIFY_WITH_TIMEOUT(trace().count("<- ATE0") > passes, 30000);
        clock.pass(42000);
        const QStringList during = recorder.warnings("history:");
        QCOMPARE(during.size(), 1);
        QVERIFY2(during.at(0).startsWith("history: could not write " + folder + "/" + logFile + ": "),
                 qPrintable(during.at(0)));

        QVERIFY(QFile::remove(folder));
        QVERIFY(QDir().mkpath(folder));
        QTRY_COMPARE_WITH_TIMEOUT(logRows(), rows.join('\n'), 30000);
        QCOMPARE(recorder.warnings("history:"),
                 during +
                     QStringList{"history: the SMS log files are written again, after failing for 42 s, 16 "
                                 "rows (0 of them lost)"});
        QCOMPARE(recorder.warnings("SMS "), QStringList());
    }

    // Another baud rate chosen while the modem is ready: the next pass opens the port afresh with
    // it (state 2) and initialises the modem again (state 3).
    void baudChangeWhileReadyReopensThePort()
    {
        QVERIFY(startModem());
        setModem(pty->nearEnd);
        startWorker();
        QVERIFY(waitUntilReady());
        QCOMPARE(lineState(pty->nearEnd).speed, speed_t(B9600));
        // Late answers keep the initialisation, and so state 2, long enough to be seen.
        QVERIFY(pty->control("delay 400"));
        setModem(pty->nearEnd, noNumbers, "19200");
        QTRY_COMPARE_WITH_TIMEOUT(modemState(), 2, 30000);
        QCOMPARE(lineState(pty->nearEnd).speed, speed_t(B19200));
        QTRY_COMPARE_WITH_TIMEOUT(modemState(), 3, 30000);
        QVERIFY(pty->control("delay 0"));
    }

    // An initialisation that fails after the modem once passed it: the state shown says the modem
    // is not initialised (2), but the module information is read and the queue is still sent.
    void initialisationFailureAfterSuccessStillSends()
    {
        QVERIFY(startModem({"--model", "MG301"}));
        setModem(pty->nearEnd, {"none", "none", "none", "none", "none", "none", "31612345678"});
        startWorker();
        QVERIFY(waitUntilReady());
        QCOMPARE(moduleType(), "MG301");
        // A model the initialisation does not know; sending still works.
        QVERIFY(pty->control("model XT900"));
        QTRY_COMPARE_WITH_TIMEOUT(moduleType(), "XT900", 30000);
        QTRY_COMPARE_WITH_TIMEOUT(modemState(), 2, 30000);
        queue({{eventTime, 5}});
        const QList<QJsonObject> messages = received(1);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.at(0).value("number").toString(), "+31612345678");
        QTRY_COMPARE_WITH_TIMEOUT(logRows(), QString("2026-03-14 10:00:00|31612345678|5|1"), 30000);
        QCOMPARE(modemState(), 2);
        QVERIFY(pty->control("model MG301"));
        QTRY_COMPARE_WITH_TIMEOUT(modemState(), 3, 30000);
    }

    // The language chosen now decides the coding of the next message: UCS-2 for Chinese, also for
    // a text that is plain ASCII, and 7-bit again for English unless the text needs UCS-2.
    void languageChoosesTheCoding()
    {
        QTranslator translator;
        QVERIFY(translator.load(":/language/ch.qm"));
        QVERIFY(QCoreApplication::installTranslator(&translator));
        QVERIFY(startModem());
        setModem(pty->nearEnd, {"8613912345678", "none", "none", "none", "none", "none", "none"});
        {
            QWriteLocker locker(&SmsEventQueueLock);
            smsSetParam.testNumber = "8613912345678";
        }
        startWorker();
        QVERIFY(waitUntilReady());
        setLanguage(1);
        queue({{eventTime, eventIdSmsTest}, {eventTime, 0}});
        QList<QJsonObject> messages = received(2);
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages.at(0).value("coding").toString(), "Unicode_No_Compression");
        QCOMPARE(messages.at(0).value("text").toString(), eventTime + QString::fromUtf8(",短信测试信息"));
        QCOMPARE(messages.at(1).value("coding").toString(), "Unicode_No_Compression");
        // The event texts keep the language they were built in at start.
        QCOMPARE(messages.at(1).value("text").toString(), eventTime + "," + eventText(0));

        // Back to English, the Chinese texts still loaded: a text the 7-bit alphabet cannot carry
        // goes in UCS-2 all the same, not as question marks.
        setLanguage(0);
        queue({{eventTime, eventIdSmsTest}});
        messages = received(1);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.at(0).value("coding").toString(), "Unicode_No_Compression");
        QCOMPARE(messages.at(0).value("text").toString(), eventTime + QString::fromUtf8(",短信测试信息"));

        QCoreApplication::removeTranslator(&translator);
        queue({{eventTime, 0}});
        messages = received(1);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.at(0).value("coding").toString(), "Default_No_Compression");
        QCOMPARE(messages.at(0).value("text").toString(), eventTime + ",System fault");
    }

    // stop() in the middle of a send: the wait under way ends at once, the message is logged as not
    // delivered, neither the event's other number nor a further event is tried, and the worker ends.
    // (The program's shutdown time is measured in bench/.)
    void stopDuringASendEndsPromptly_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QByteArray>("waitingFor");
        QTest::newRow("waiting for the prompt") << "noprompt" << QByteArray("AT+CMGS=");
        QTest::newRow("waiting for the confirmation") << "noconfirm" << QByteArray("\\x1a");
        QTest::newRow("waiting for the restart") << "restart-ms 600000" << QByteArray("AT+CFUN=1,1");
    }
    void stopDuringASendEndsPromptly()
    {
        QFETCH(QString, fault);
        QFETCH(QByteArray, waitingFor);
        QVERIFY(startModem());
        setModem(pty->nearEnd, {"111", "222", "none", "none", "none", "none", "none"});
        ModemTimings timings = testTimings();
        timings.promptReplyMs = 600000;
        timings.confirmReplyMs = 600000;
        timings.restartReplyMs = 600000;
        if (fault.startsWith("restart")) {
            // The first attempt fails at once (no prompt in time), then the restart waits.
            timings.promptReplyMs = 300;
            QVERIFY(pty->control("noprompt"));
        }
        startWorker(timings);
        QVERIFY(waitUntilReady());
        QVERIFY(pty->control(fault));
        queue({{eventTime, 6}, {eventTime, 7}, {eventTime, 8}});
        QTRY_VERIFY_WITH_TIMEOUT(trace().contains(waitingFor), 30000);
        QTest::qWait(300); // well into the wait

        QElapsedTimer stopping;
        stopping.start();
        worker->stop();
        QVERIFY(worker->wait(60000));
        const qint64 elapsed = stopping.elapsed();
        // Far below every wait the worker was in; the 200 ms figure itself is the benchmark's.
        QVERIFY2(elapsed < 2000, qPrintable(QString::number(elapsed)));
        QCOMPARE(queued(), 2);
        QCOMPARE(logRows(), QString("2026-03-14 10:00:00|111|6|0"));
        QCOMPARE(trace().count("<- AT+CMGS="), 1); // the second number was not tried
        QCOMPARE(modemState(), 3);
    }

    void stopBeforeStartEndsTheLoopBeforeAnyPass()
    {
        queue({{eventTime, 2}});
        worker = std::make_unique<thread::SMSThread>(testTimings(), clock);
        worker->stop();
        worker->start();
        QVERIFY(worker->wait(10000));
        QCOMPARE(queued(), 1);
        QCOMPARE(modemState(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSmsThread)
#include "tst_smsthread.moc"
