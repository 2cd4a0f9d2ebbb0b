#include <QTextCodec>
#include <QtTest>

#include <atomic>
#include <mutex>
#include <thread>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "core/clock.h"
#include "core/commandqueue.h"
#include "comm/communication.h"
#include "comm/devicedata.h"
#include "core/eventqueues.h"
#include "comm/modbusrtu.h"
#include "tests/support/countingrtu.h"
#include "tests/support/ptypeer.h"
#include "tests/support/ptyrelay.h"
#include "core/settings.h"
#include "core/stopflag.h"
#include "tests/support/workertestkit.h"

// The worker running for real, over libmodbus and a pseudo-terminal, against the simulated inverter.

namespace {

// Requests the simulator took, in its trace on standard error, since the last call.
int tracedRequests(QProcess &simulator)
{
    simulator.waitForReadyRead(50);
    return int(simulator.readAllStandardError().count("<- "));
}

QString nameText(QString DeviceData::*member)
{
    QReadLocker locker(&tcpLock);
    return QString(tcp.*member).remove(QChar(0));
}

void setEnabled(bool enabled)
{
    QWriteLocker locker(&settingsLock);
    commEnabled = enabled;
}

// A device on a pseudo-terminal of its own that leaves the program's first request unanswered, then,
// `fromMs` after it, sends `head` and a zero byte every `everyMs`, a reply that never ends. It keeps
// what the program sends.
class TricklingDevice
{
public:
    TricklingDevice() = default;
    TricklingDevice(const TricklingDevice &) = delete;
    TricklingDevice &operator=(const TricklingDevice &) = delete;

    ~TricklingDevice()
    {
        ending = true;
        if (worker.joinable())
            worker.join();
        line.close();
        QFile::remove(programEnd);
    }

    /// Makes the line the program opens at `link` and starts the device on it.
    bool start(const QString &link, const QByteArray &head, int everyMs, int fromMs)
    {
        programEnd = link;
        if (!line.open(link) || ::fcntl(line.master, F_SETFL, O_NONBLOCK) != 0)
            return false;
        worker = std::thread([this, head, everyMs, fromMs] { run(head, everyMs, fromMs); });
        return true;
    }

    /// What the program sent.
    QByteArray received() const
    {
        std::lock_guard<std::mutex> locker(lock);
        return got;
    }

private:
    void run(QByteArray next, int everyMs, int fromMs)
    {
        QElapsedTimer sinceRequest;
        QElapsedTimer sinceLast;
        while (!ending) {
            pollfd master{line.master, POLLIN, 0};
            if (::poll(&master, 1, 2) > 0 && (master.revents & POLLIN)) {
                char buffer[256];
                const ssize_t n = ::read(line.master, buffer, sizeof buffer);
                if (n > 0) {
                    if (!sinceRequest.isValid())
                        sinceRequest.start();
                    std::lock_guard<std::mutex> locker(lock);
                    got.append(buffer, n);
                }
            }
            const bool due = sinceRequest.isValid() && sinceRequest.elapsed() >= fromMs &&
                             (!sinceLast.isValid() || sinceLast.elapsed() >= everyMs);
            if (due && ::write(line.master, next.constData(), size_t(next.size())) == next.size()) {
                next = QByteArray(1, '\0');
                sinceLast.start();
            }
        }
    }

    PtyEnd line;
    QString programEnd;
    std::thread worker;
    std::atomic<bool> ending{false};
    mutable std::mutex lock;
    QByteArray got;
};

} // namespace

class TestSerialLink : public QObject
{
    Q_OBJECT

private:
    PtyPeer pty;
    CountingRtu rtu;
    std::unique_ptr<thread::Communication> worker;

    // The first `count` holding registers of the simulator behind `peer` a value of their own, `base`
    // + R, new in each row, so that a value in the wrong place can pass neither for its own nor for
    // what the entry showed before.
    static bool holdOwnValues(PtyPeer &peer, int base, int count = setParamCount)
    {
        for (int reg = 0; reg < count; ++reg) {
            if (!peer.control(QStringLiteral("holding %1 %2").arg(reg).arg(base + reg)))
                return false;
        }
        return true;
    }

    // The rows that run a worker of their own end the one the others share: the link settings are
    // everyone's.
    void stopSharedWorker()
    {
        if (!worker)
            return;
        worker->stop();
        QVERIFY(worker->wait(30000));
        worker.reset();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(pty.startPair());
        QVERIFY2(pty.startSimulator(QStringLiteral(INVERTER_SIM), "3", {"--verbose"}),
                 pty.peer.readAllStandardError().constData());
        setLinkSettings(0, pty.nearEnd, 3, false);
        worker =
            std::make_unique<thread::Communication>(systemClock(), QTextCodec::codecForName("GBK"), &rtu);
        worker->start();
    }

    void cleanupTestCase() { stopSharedWorker(); }

    // The user has not pressed Connect yet: the link is failed and the port untouched; once started,
    // connecting and successful follow, and the device's record arrives in turn.
    void startPolling()
    {
        QTRY_COMPARE_WITH_TIMEOUT(loggedIds(), QList<int>{462}, 15000);
        QCOMPARE(rtu.opens.load(), 0);
        setEnabled(true);
        QTRY_COMPARE_WITH_TIMEOUT(loggedIds().mid(0, 3), (QList<int>{462, 460, 461}), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(nameText(&DeviceData::deviceName), QStringLiteral("光伏逆变器"), 15000);
        QCOMPARE(nameText(&DeviceData::deviceModel), QStringLiteral("PMV-5048H"));
        QCOMPARE(nameText(&DeviceData::deviceManufacturer), QStringLiteral("模拟电源厂"));
        // Standby is on from the simulator's start: the first status scan raises it.
        QTRY_VERIFY_WITH_TIMEOUT(loggedIds().contains(stateBitStandby), 15000);
        QReadLocker locker(&tcpLock);
        QCOMPARE(tcp.realParam[1], QStringLiteral("1.23"));
        QCOMPARE(tcp.infoParam[28], QStringLiteral("1.0"));
        QCOMPARE(tcp.infoParam[31], QStringLiteral("7"));
    }

    void statusBitEdges()
    {
        QVERIFY(pty.control(QStringLiteral("bit 40 1")));
        QTRY_VERIFY_WITH_TIMEOUT(loggedIds().contains(40), 15000);
        QCOMPARE(tcp.inverterStateBit.load(), 40);
        QVERIFY(pty.control(QStringLiteral("bit 40 0")));
        QTRY_VERIFY_WITH_TIMEOUT(loggedIds().contains(40 + 230), 15000);
        QCOMPARE(tcp.inverterStateBit.load(), 40);
    }

    // Queued writes land in the device; the refused one is dropped without a signal; the parameter
    // read then brings the device's table back, written values included.
    void writesAndParameterRead()
    {
        // The worker's signals reach the receiver queued, in this thread: a spy on the worker would
        // be filled from the worker's thread while this one reads it.
        QObject receiver;
        QStringList reports;
        recordReports(*worker, &receiver, reports);
        QVERIFY(pty.control(QStringLiteral("reject 201")));
        queueCommand(paramSetTemp, 200, 40000);
        queueCommand(paramSetTemp, 201, 5);
        queueCommand(paramSetTemp, 202, 65535);
        QTRY_COMPARE_WITH_TIMEOUT(reports.size(), 2, 15000);
        QCOMPARE(reports, (QStringList{"set 200 -25536", "set 202 -1"}));

        readParamRequest = true;
        QTRY_COMPARE_WITH_TIMEOUT(reports.size(), 3, 20000);
        QCOMPARE(reports.last(), QStringLiteral("read"));
        QVERIFY(!readParamRequest);
        QCOMPARE(setParamText(16), QStringLiteral("3")); // the device's own RS485 address
        QCOMPARE(setParamText(200), QStringLiteral("-25536"));
        QCOMPARE(setParamText(201), QStringLiteral("0"));
        QCOMPARE(setParamText(202), QStringLiteral("-1"));
        QCOMPARE(setParamText(371), QStringLiteral("0"));
        QCOMPARE(reports.size(), 3);
        QVERIFY(pty.control(QStringLiteral("accept 201")));
    }

    // Five failed steps in a row give exactly one 462; the device answering again gives 461.
    void silenceAndBack()
    {
        const int failedBefore = rtu.failedRequests;
        const qsizetype eventsBefore = loggedIds().size();
        QVERIFY(pty.control(QStringLiteral("silent on")));
        QTRY_COMPARE_WITH_TIMEOUT(loggedIds().mid(eventsBefore), QList<int>{462}, 30000);
        QVERIFY(rtu.failedRequests - failedBefore >= 5);
        // Further failed passes raise nothing more.
        const int failedAt462 = rtu.failedRequests;
        QTRY_VERIFY_WITH_TIMEOUT(rtu.failedRequests >= failedAt462 + 2, 15000);
        QCOMPARE(loggedIds().mid(eventsBefore), QList<int>{462});
        QVERIFY(pty.control(QStringLiteral("silent off")));
        QTRY_COMPARE_WITH_TIMEOUT(loggedIds().mid(eventsBefore), (QList<int>{462, 461}), 15000);
    }

    // An exception reply fails the request and keeps the port: the device answered, the line is fine.
    // A line that goes away (socat ended) closes it, and a line back under the same name is opened
    // again by the next request.
    void exceptionKeepsThePortALostLineReopens()
    {
        const int opens = rtu.opens;
        const int closes = rtu.closes;
        const int failed = rtu.failedRequests;
        QVERIFY(pty.control(QStringLiteral("exception 4")));
        QTRY_VERIFY_WITH_TIMEOUT(rtu.failedRequests >= failed + 3, 15000);
        QVERIFY(pty.control(QStringLiteral("exception 0")));
        const int answered = rtu.answeredRequests;
        QTRY_VERIFY_WITH_TIMEOUT(rtu.answeredRequests > answered, 15000);
        QCOMPARE(rtu.closes.load(), closes);
        QCOMPARE(rtu.opens.load(), opens);

        QVERIFY(pty.closePair());
        QTRY_VERIFY_WITH_TIMEOUT(rtu.closes > closes, 15000);
        PtyPeer::end(pty.peer);
        QVERIFY(pty.startPair());
        QVERIFY(pty.startSimulator(QStringLiteral(INVERTER_SIM), "3", {"--verbose"}));
        QTRY_VERIFY_WITH_TIMEOUT(rtu.opens > opens && rtu.isOpen(), 15000);
        const int answeredAgain = rtu.answeredRequests;
        QTRY_VERIFY_WITH_TIMEOUT(rtu.answeredRequests > answeredAgain, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(tcp.linkStatus.load(), linkSuccessful, 20000);
    }

    // A reply that leaves after the master gave up answers its own request and no other: while the
    // device is slow, a step that timed out is answered on the next pass by its late reply, waiting
    // on the line, so no two requests in a row fail; once it is quick again the parameter table,
    // writes and the link are in step with the device at once.
    void lateRepliesAnswerTheirOwnRequests()
    {
        // Values no neighbouring register holds, at both ends of every parameter block.
        const QList<int> registers{0, 1, 109, 110, 111, 219, 220, 221, 329, 330, 331, 371};
        for (int i = 0; i < registers.size(); ++i)
            QVERIFY(pty.control(QStringLiteral("holding %1 %2").arg(registers[i]).arg(1000 + i)));
        QObject receiver;
        QStringList reports;
        recordReports(*worker, &receiver, reports);

        const qsizetype before = rtu.results().size();
        QVERIFY(pty.control(QStringLiteral("delay 700")));
        // Some seconds of a slow device: several requests time out.
        QTRY_VERIFY_WITH_TIMEOUT(rtu.results().mid(before).count(-1) >= 3, 30000);
        const QList<int> slow = rtu.results().mid(before);
        QVERIFY(pty.control(QStringLiteral("delay 0")));
        for (qsizetype i = 1; i < slow.size(); ++i)
            QVERIFY2(
                slow[i - 1] != -1 || slow[i] != -1,
                qPrintable(
                    QStringLiteral("requests %1 and %2 of %3 failed").arg(i - 1).arg(i).arg(slow.size())));

        readParamRequest = true;
        QTRY_COMPARE_WITH_TIMEOUT(reports, QStringList{"read"}, 30000);
        for (int i = 0; i < registers.size(); ++i)
            QCOMPARE(setParamText(registers[i]), QString::number(1000 + i));

        queueCommand(paramSetTemp, 203, 777);
        QTRY_COMPARE_WITH_TIMEOUT(reports, (QStringList{"read", "set 203 777"}), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(tcp.linkStatus.load(), linkSuccessful, 20000);
        // Quick again, every request is answered.
        const qsizetype quick = rtu.results().size();
        QTRY_VERIFY_WITH_TIMEOUT(rtu.results().size() >= quick + 3, 15000);
        QVERIFY(!rtu.results().mid(quick).contains(-1));
    }

    // A parameter block's reply that comes after the reply limit has the shape of the next block's:
    // taken for it, the next block's entries would show this block's values. With the device late
    // for the first seconds of a parameter read, or for all of it, no entry of the table takes another
    // register's value (a block that failed keeps what it showed), and the read that follows, on
    // time, brings the whole table.
    void lateBlockRepliesKeepTheirRegisters_data()
    {
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<bool>("wholeRead"); // else the first three seconds of it
        QTest::newRow("900 ms late") << 900 << false;
        QTest::newRow("1200 ms late") << 1200 << false;
        QTest::newRow("1500 ms late") << 1500 << false;
        QTest::newRow("1500 ms late for the whole read") << 1500 << true;
    }

    void lateBlockRepliesKeepTheirRegisters()
    {
        QFETCH(int, delayMs);
        QFETCH(bool, wholeRead);
        static int row = 0;
        const int base = 10000 + 1000 * row++;
        QVERIFY(holdOwnValues(pty, base));
        const QStringList shown = setParamTexts();
        QObject receiver;
        QStringList reports;
        recordReports(*worker, &receiver, reports);

        QVERIFY(pty.control(QStringLiteral("delay %1").arg(delayMs)));
        pty.forgetTrace();
        readParamRequest = true;
        // The device is late from the request for the first block on: for a slow spell of three
        // seconds (the wait is the spell's length, not a wait for the worker), or until the read ends.
        QVERIFY(pty.traced("<- 03 03 00 00 00 6e", 30000));
        if (!wholeRead) {
            QTest::qWait(3000);
            QVERIFY(pty.control(QStringLiteral("delay 0")));
        }
        QTRY_COMPARE_WITH_TIMEOUT(reports, QStringList{"read"}, 60000);
        if (wholeRead)
            QVERIFY(pty.control(QStringLiteral("delay 0")));
        const QString misplaced = entriesOfOtherRegisters(shown, base);
        QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));

        readParamRequest = true;
        QTRY_COMPARE_WITH_TIMEOUT(reports, (QStringList{"read", "read"}), 60000);
        for (int reg = 0; reg < setParamCount; ++reg)
            QCOMPARE(setParamText(reg), QString::number(base + reg));
    }

    // A device that answers every request late, for as long as the row runs: a step times out, its
    // retry on the next pass takes the late reply and leaves its own to come, and the pages ask for
    // the parameter table meanwhile, again and again. However the late replies fall, no entry ever
    // shows another register's value (a block may stay unread), and on time again every read is exact.
    void everyReplyLate_data()
    {
        QTest::addColumn<QString>("delay");
        QTest::newRow("every reply 900 ms late") << "900";
        QTest::newRow("every reply 1100 ms late") << "1100";
        QTest::newRow("every reply 1300 ms late") << "1300";
        QTest::newRow("every reply late at random, 600 to 1600 ms") << "600-1600";
    }

    void everyReplyLate()
    {
        QFETCH(QString, delay);
        static int row = 0;
        const int base = 20000 + 1000 * row++;
        QVERIFY(holdOwnValues(pty, base));
        const QStringList shown = setParamTexts();
        QObject receiver;
        QStringList reports;
        recordReports(*worker, &receiver, reports);

        QVERIFY(pty.control(QStringLiteral("delay ") + delay));
        for (int read = 1; read <= 3; ++read) {
            // Polling goes on between the reads: the table is asked for while the link retries.
            const qsizetype from = rtu.results().size();
            QTRY_VERIFY_WITH_TIMEOUT(rtu.results().mid(from).contains(-1), 30000);
            readParamRequest = true;
            QTRY_COMPARE_WITH_TIMEOUT(reports.count(QStringLiteral("read")), read, 60000);
            const QString misplaced = entriesOfOtherRegisters(shown, base);
            QVERIFY2(misplaced.isEmpty(), qPrintable(QStringLiteral("read %1: ").arg(read) + misplaced));
        }

        QVERIFY(pty.control(QStringLiteral("delay 0")));
        readParamRequest = true;
        QTRY_COMPARE_WITH_TIMEOUT(reports.count(QStringLiteral("read")), 4, 60000);
        for (int reg = 0; reg < setParamCount; ++reg)
            QCOMPARE(setParamText(reg), QString::number(base + reg));
        QTRY_COMPARE_WITH_TIMEOUT(tcp.linkStatus.load(), linkSuccessful, 20000);
    }

    // A reply that breaks a rule of the frame is no answer, however well the rest of it reads: under
    // each fault the parameter read leaves the table as it was and a write is not confirmed (nor
    // stored); the device well again, the same read brings the value.
    void badRepliesAreNotTaken_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("readTaken");
        QTest::addColumn<bool>("writeConfirmed");
        QTest::newRow("bad CRC") << "badcrc" << false << false;
        QTest::newRow("another slave's address") << "wrongaddr" << false << false;
        QTest::newRow("byte count one register short") << "shortcount" << false << true;
        QTest::newRow("another function") << "wrongfunc" << false << true;
        QTest::newRow("write echoed with another value") << "badecho" << true << false;
    }

    void badRepliesAreNotTaken()
    {
        QFETCH(QString, fault);
        QFETCH(bool, readTaken);
        QFETCH(bool, writeConfirmed);
        // Values of this row alone, so that no earlier row's can pass for them.
        static int row = 0;
        ++row;
        const QString readValue = QString::number(2000 + row);
        const int writeValue = 3000 + row;
        QObject receiver;
        QStringList reports;
        recordReports(*worker, &receiver, reports);
        const QString lastRead = setParamText(200);
        QVERIFY(lastRead != readValue);

        QVERIFY(pty.control(QStringLiteral("holding 200 ") + readValue));
        QVERIFY(pty.control(fault));
        queueCommand(paramSetTemp, 203, writeValue);
        QTRY_COMPARE_WITH_TIMEOUT(queuedCommands(), 0, 15000);
        // The write is over before the read that follows it is reported.
        readParamRequest = true;
        QTRY_VERIFY_WITH_TIMEOUT(reports.contains(QStringLiteral("read")), 30000);
        QVERIFY(pty.control(QStringLiteral("none")));
        const QString confirmation = QStringLiteral("set 203 %1").arg(writeValue);
        QCOMPARE(reports, writeConfirmed ? (QStringList{confirmation, "read"}) : QStringList{"read"});
        QCOMPARE(setParamText(200), readTaken ? readValue : lastRead);
        if (!writeConfirmed)
            QVERIFY(setParamText(203) != QString::number(writeValue));

        readParamRequest = true;
        QTRY_COMPARE_WITH_TIMEOUT(reports.count(QStringLiteral("read")), 2, 30000);
        QCOMPARE(setParamText(200), readValue);
        QTRY_COMPARE_WITH_TIMEOUT(tcp.linkStatus.load(), linkSuccessful, 20000);
    }

    // The settings reach the port itself. A pseudo-terminal keeps the rate and the stop bits (it
    // forces 8 data bits and no parity, so those two cannot be seen here).
    void lineSettings_data()
    {
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("stopBits");
        QTest::addColumn<speed_t>("speed");
        QTest::addColumn<bool>("twoStopBits");
        QTest::newRow("1200 one stop bit") << 1200 << 1 << speed_t(B1200) << false;
        QTest::newRow("4800 two stop bits") << 4800 << 2 << speed_t(B4800) << true;
        QTest::newRow("9600 stop setting 0 opens two") << 9600 << 0 << speed_t(B9600) << true;
    }

    void lineSettings()
    {
        QFETCH(int, baud);
        QFETCH(int, stopBits);
        QFETCH(speed_t, speed);
        QFETCH(bool, twoStopBits);
        PtyPeer pair;
        QVERIFY(pair.startPair());
        LibmodbusRtu master;
        QVERIFY(master.open(QFile::encodeName(pair.nearEnd), baud, 'E', stopBits));
        const int fd = ::open(QFile::encodeName(pair.nearEnd).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        QVERIFY(fd >= 0);
        termios settings{};
        QCOMPARE(::tcgetattr(fd, &settings), 0);
        ::close(fd);
        QCOMPARE(cfgetospeed(&settings), speed);
        QCOMPARE(bool(settings.c_cflag & CSTOPB), twoStopBits);
        master.close();
        QVERIFY(!master.isOpen());
        // Nothing to open: no context is kept.
        QVERIFY(!master.open(QFile::encodeName(pair.dir.filePath("missing")), baud, 'N', 1));
        QVERIFY(!master.isOpen());
        QVERIFY(!master.open(QFile::encodeName(pair.nearEnd), 0, 'N', 1));
        QVERIFY(!master.open(QFile::encodeName(pair.nearEnd), baud, ' ', 1));
        QCOMPARE(master.readRegisters(0, 1, nullptr), -1);
    }

    // The wait for a reply goes in slices that look at the stop flag; the reply time-out as a whole
    // stays the library's half second: a reply that comes within it is read whole, a later one is
    // a failure.
    void replyTimeOutUnderTheStop_data()
    {
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<bool>("answered");
        QTest::newRow("on time") << QStringList{"delay 0"} << true;
        QTest::newRow("after many slices") << QStringList{"delay 300"} << true;
        QTest::newRow("after the time-out") << QStringList{"delay 700"} << false;
        // Between two bytes of a reply the line may rest as long as before the first.
        QTest::newRow("resting after its first byte") << QStringList{"stall 300"} << true;
        QTest::newRow("resting too long after its first byte") << QStringList{"stall 700"} << false;
        // The rest's wait starts at the first byte, not at the request: the whole reply takes longer
        // than the reply time-out.
        QTest::newRow("first byte at 300, the rest 300 later")
            << QStringList{"delay 300", "stall 300"} << true;
    }

    void replyTimeOutUnderTheStop()
    {
        QFETCH(QStringList, faults);
        QFETCH(bool, answered);
        PtyPeer pair;
        QVERIFY(pair.startPair());
        QVERIFY(pair.startSimulator(QStringLiteral(INVERTER_SIM), "5"));
        for (const QString &fault : faults)
            QVERIFY(pair.control(fault));
        StopFlag stop;
        LibmodbusRtu master(&stop);
        QVERIFY(master.open(QFile::encodeName(pair.nearEnd), 9600, 'N', 1));
        master.setSlave(5);
        uint16_t registers[125] = {};
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(master.readInputRegisters(0, 125, registers), answered ? 125 : -1);
        if (answered)
            QCOMPARE(registers[1], uint16_t(123));
        else
            QVERIFY2(timer.elapsed() >= 450, qPrintable(QString::number(timer.elapsed())));
    }

    // The master on its own against the simulator, request after request. Each step is a control
    // command for the simulator or "holding|input FIRST COUNT RESULT": the read's result, -1 for a
    // failure or "own" for every register read with its own value. A failed request's own reply is
    // still owed: the same request asked again takes it at once, and no other request takes it,
    // however its reply was lost (here a reply beyond the time the link tells apart, of another
    // shape, took its place).
    void repliesOwedOnTheLine_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("a retry goes at once and takes the late reply")
            << QStringList{"delay 700", "holding 0 110 -1", "holding 0 110 own"};
        QTest::newRow("a reply of another shape leaves the request's own owed")
            << QStringList{"delay 2250",       "input 0 125 -1", "delay 550",
                           "holding 0 110 -1", "delay 700",      "holding 110 110 -1"};
        // The input request's late refusal is well formed, but refuses another function.
        QTest::newRow("a refusal of another function leaves the request's own owed")
            << QStringList{"delay 2250", "exception 2",      "input 0 125 -1", "exception 0",
                           "delay 550",  "holding 0 110 -1", "delay 700",      "holding 110 110 -1"};
    }

    void repliesOwedOnTheLine()
    {
        QFETCH(QStringList, steps);
        PtyPeer pair;
        QVERIFY(pair.startPair());
        QVERIFY(pair.startSimulator(QStringLiteral(INVERTER_SIM), "5"));
        constexpr int base = 7000;
        QVERIFY(holdOwnValues(pair, base, 220));
        StopFlag stop;
        LibmodbusRtu master(&stop);
        QVERIFY(master.open(QFile::encodeName(pair.nearEnd), 9600, 'N', 1));
        master.setSlave(5);
        for (const QString &step : steps) {
            const QStringList words = step.split(QLatin1Char(' '));
            if (words[0] != QLatin1String("holding") && words[0] != QLatin1String("input")) {
                QVERIFY(pair.control(step));
                continue;
            }
            const int first = words[1].toInt();
            const int count = words[2].toInt();
            uint16_t registers[125] = {};
            const int read = words[0] == QLatin1String("holding")
                                 ? master.readRegisters(first, count, registers)
                                 : master.readInputRegisters(first, count, registers);
            QString got = QString::number(read);
            if (read == count) {
                got = QStringLiteral("own");
                for (int i = 0; i < count && got == QLatin1String("own"); ++i) {
                    if (registers[i] != base + first + i)
                        got = QStringLiteral("register %1 holding %2").arg(first + i).arg(registers[i]);
                }
            }
            QCOMPARE(step + QStringLiteral(" -> ") + got, step + QStringLiteral(" -> ") + words[3]);
        }
    }

    // What a device owes belongs to its line: the same port opened anew (its line failed and came
    // back) still owes the reply, so another request waits for it, as on a port that stayed open: up
    // to four reply limits after the request that timed out when the device is silent, or until the
    // line is quiet after the reply where it came while the port was closed. Then the request reads
    // its own registers. Another port owes nothing, and the request goes at once.
    void onlyAnotherPortOwesNothing_data()
    {
        QTest::addColumn<bool>("samePort");
        QTest::addColumn<int>("lateMs"); // -1: silent
        QTest::addColumn<int>("reopenedAfterMs");
        // When the second request's reply is in, in ms after the first request: from, and before.
        QTest::addColumn<int>("inFromMs");
        QTest::addColumn<int>("inBeforeMs");
        QTest::newRow("another port owes nothing") << false << -1 << 600 << 600 << 1100;
        QTest::newRow("the same port opened anew keeps owing") << true << -1 << 600 << 2000 << 3000;
        // The reply at 700 ms, the line quiet half a second after it; well before the wait for a
        // reply that did not come would end.
        QTest::newRow("the same port opened anew reads what came meanwhile")
            << true << 700 << 1000 << 1200 << 1900;
    }

    void onlyAnotherPortOwesNothing()
    {
        QFETCH(bool, samePort);
        QFETCH(int, lateMs);
        QFETCH(int, reopenedAfterMs);
        QFETCH(int, inFromMs);
        QFETCH(int, inBeforeMs);
        PtyPeer pair;
        PtyPeer other;
        for (PtyPeer *peer : {&pair, &other}) {
            QVERIFY(peer->startPair());
            QVERIFY(peer->startSimulator(QStringLiteral(INVERTER_SIM), "5"));
            QVERIFY(holdOwnValues(*peer, 7000, 220));
        }
        StopFlag stop;
        LibmodbusRtu master(&stop);
        QVERIFY(master.open(QFile::encodeName(pair.nearEnd), 9600, 'N', 1));
        master.setSlave(5);
        uint16_t registers[125] = {};
        QVERIFY(
            pair.control(lateMs < 0 ? QStringLiteral("silent on") : QStringLiteral("delay %1").arg(lateMs)));
        QElapsedTimer sinceFirst;
        sinceFirst.start();
        QCOMPARE(master.readRegisters(0, 110, registers), -1);
        master.close();
        QVERIFY(pair.control(QStringLiteral("silent off")));
        QVERIFY(pair.control(QStringLiteral("delay 0")));
        QTest::qWait(int(reopenedAfterMs - sinceFirst.elapsed()));
        QVERIFY(master.open(QFile::encodeName((samePort ? pair : other).nearEnd), 9600, 'N', 1));
        master.setSlave(5);
        QCOMPARE(master.readRegisters(110, 110, registers), 110);
        QCOMPARE(registers[0], uint16_t(7110));
        const qint64 in = sinceFirst.elapsed();
        QVERIFY2(in >= inFromMs && in < inBeforeMs, qPrintable(QString::number(in)));
    }

    // A device on time keeps the pace: a reply taken as its request's own is owed no longer, so the
    // request after it, another one, goes at once rather than after the wait for a late reply.
    void answeredRequestsGoAtOnce()
    {
        PtyPeer pair;
        QVERIFY(pair.startPair());
        QVERIFY(pair.startSimulator(QStringLiteral(INVERTER_SIM), "5"));
        StopFlag stop;
        LibmodbusRtu master(&stop);
        QVERIFY(master.open(QFile::encodeName(pair.nearEnd), 9600, 'N', 1));
        master.setSlave(5);
        uint16_t registers[125] = {};
        uint8_t bits[240] = {};
        const QList<std::function<int()>> requests{
            [&] { return master.readRegisters(0, 110, registers); },
            [&] { return master.readInputRegisters(0, 125, registers); },
            [&] { return master.readInputBits(0, 240, bits); },
            [&] { return master.writeRegister(17, 5); },
            [&] { return master.readRegisters(110, 110, registers); },
        };
        for (qsizetype i = 0; i < requests.size(); ++i) {
            QElapsedTimer timer;
            timer.start();
            QVERIFY(requests[i]() > 0);
            QVERIFY2(timer.elapsed() < 1000,
                     qPrintable(QStringLiteral("request %1 took %2 ms").arg(i).arg(timer.elapsed())));
        }
    }

    // A reply that has begun and then rests is cut by the stop as a silent device is: the read gives
    // up rather than wait for the rest, which here would still come within the time-out.
    void stopCutsAStalledReply()
    {
        PtyPeer pair;
        QVERIFY(pair.startPair());
        QVERIFY(pair.startPeer(QStringLiteral(INVERTER_SIM),
                               {"--port", pair.farEnd, "--address", "5", "--verbose"}));
        QVERIFY(pair.control(QStringLiteral("stall 400")));
        StopFlag stop;
        LibmodbusRtu master(&stop);
        QVERIFY(master.open(QFile::encodeName(pair.nearEnd), 9600, 'N', 1));
        master.setSlave(5);
        uint16_t registers[125] = {};
        std::atomic<int> result{0};
        std::thread reader([&] { result = master.readInputRegisters(0, 125, registers); });
        // The simulator traces the first byte as it leaves.
        const bool began = pair.traced("-> ", 10000);
        stop.set();
        reader.join();
        QVERIFY(began);
        QCOMPARE(result.load(), -1);
    }

    // stop() ends the wait for a silent device at once, long before the reply time-out, and the poll
    // it cut short is no failure: stopped in what would be the fifth failed poll in a row, the worker
    // raises no loss of the link on its way out. The worker is the program's own, libmodbus and all.
    void stopCutsThePollOfASilentDevice()
    {
        stopSharedWorker();
        PtyPeer pair;
        QVERIFY(pair.startPair());
        QVERIFY(pair.startPeer(QStringLiteral(INVERTER_SIM),
                               {"--port", pair.farEnd, "--address", "3", "--verbose"}));
        QVERIFY(pair.control(QStringLiteral("silent on")));
        resetWorkerState(0, pair.nearEnd);
        setLinkSettings(0, pair.nearEnd, 3, true);
        thread::Communication own;
        own.start();
        int requests = 0;
        QTRY_VERIFY_WITH_TIMEOUT((requests += tracedRequests(pair.peer)) >= 5, 30000);
        QElapsedTimer timer;
        timer.start();
        own.stop();
        QVERIFY(own.wait(30000));
        QVERIFY2(timer.elapsed() < 250, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(requests, 5);
        QCOMPARE(loggedIds(), (QList<int>{460}));
        QCOMPARE(tcp.linkStatus.load(), linkConnecting);
    }

    // The stop keeps back a request that a reply owed to it was being looked for. The device leaves
    // the first request, the live values, unanswered, then the start of a reply to it trickles in a
    // byte at a time; the step's retry on the next pass reads it as the reply it may be, and the stop
    // comes meanwhile. The worker, libmodbus and all, ends at once and does not send the retry.
    void stopWhileAnOwedReplyIsReadSendsNothing()
    {
        stopSharedWorker();
        QTemporaryDir dir;
        const QString port = dir.filePath(QStringLiteral("ttyPROGRAM"));
        TricklingDevice device;
        // 600 ms after the request, after its time-out: 250 data bytes announced, a byte every 50 ms.
        QVERIFY(device.start(port, QByteArray::fromHex("0304fa"), 50, 600));
        resetWorkerState(0, port);
        setLinkSettings(0, port, 3, true);
        thread::Communication own;
        own.start();
        QTRY_COMPARE_WITH_TIMEOUT(device.received().toHex(' '), QByteArray("03 04 00 00 00 7d 31 c9"), 30000);
        // The retry goes a pass, a second, after the request, and reads for twelve seconds.
        QTest::qWait(2000);
        QElapsedTimer timer;
        timer.start();
        own.stop();
        QVERIFY(own.wait(30000));
        QVERIFY2(timer.elapsed() < 250, qPrintable(QString::number(timer.elapsed())));
        QTest::qWait(200);
        QCOMPARE(device.received().toHex(' '), QByteArray("03 04 00 00 00 7d 31 c9"));
        QCOMPARE(loggedIds(), (QList<int>{460}));
    }
};

QTEST_GUILESS_MAIN(TestSerialLink)
#include "tst_seriallink.moc"
