#include <QtTest>

#include <array>
#include <functional>

#include "core/clock.h"
#include "core/commandqueue.h"
#include "comm/communication.h"
#include "comm/devicedata.h"
#include "core/eventqueues.h"
#include "comm/modbusrtu.h"
#include "core/settings.h"
#include "tests/support/workertestkit.h"

namespace {

// A slave on the other end of the seam: it keeps registers and inputs, answers like a device, can
// go silent or refuse single requests, and writes every call it receives into `wire`, one line per
// call ("open DEVICE BAUD PARITY STOP", "close", "forget" for the replies owed, "r4 FIRST COUNT @SLAVE",
// "w ADDRESS VALUE @SLAVE").
// A silent slave lets requests time out; a line that is down fails them as a port error does.
class ScriptedSlave final : public ModbusRtu
{
public:
    // Calls are appended in the order they arrive, and the tables compare the whole list, so one
    // extra or missing call changes the result.
    QStringList wire;
    // When false, every read and write returns -1 while lineFailed() stays false: the device is
    // silent, but the line is not broken.
    bool answering = true;
    // Copied into failedLine by each read and write, so lineFailed() reports only on the most
    // recent request.
    bool lineDown = false;
    // An entry is consumed by the first read that fails on it, so the same read succeeds when
    // retried.
    QSet<QString> failOnce;  // "r3 110": the next read of function 3 from 110 fails (-1)
    QSet<int> refusedWrites; // write addresses answered with an exception (-1)
    // Sized so the identity block (first 0x8000 = 32768, count 58) ends exactly at the array's
    // end.
    std::array<uint16_t, 0x8000 + 58> inputRegisters{};
    // 372 holding registers are exactly the four parameter blocks: 330 + 42 = 372.
    std::array<uint16_t, 372> holdingRegisters{};
    std::array<uint8_t, 210> inputs{};

    bool open(const QByteArray &device, int baud, char parity, int stopBits) override
    {
        // Closing first means reopening an open port writes "close" before the new "open", which
        // is where the middle line of connecting() comes from.
        close();
        wire << QStringLiteral("open %1 %2 %3 %4")
                    .arg(QString::fromLocal8Bit(device))
                    .arg(baud)
                    .arg(QLatin1Char(parity))
                    .arg(stopBits);
        // Like the library: no context without a rate or with an unknown parity letter.
        opened = baud != 0 && (parity == 'N' || parity == 'E' || parity == 'O');
        return opened;
    }
    void close() override
    {
        if (opened)
            wire << QStringLiteral("close");
        opened = false;
    }
    void forgetOwedReplies() override { wire << QStringLiteral("forget"); }
    bool isOpen() const override { return opened; }
    bool lineFailed() const override { return failedLine; }
    void setSlave(int address) override { slave = address; }
    // The three reads differ only in function code and source array. first + count must stay
    // within the array sizes above, which the polled blocks do.
    int readInputRegisters(int first, int count, uint16_t *dest) override
    {
        return read(4, first, count, [&](int i) { dest[i] = inputRegisters[first + i]; });
    }
    int readRegisters(int first, int count, uint16_t *dest) override
    {
        return read(3, first, count, [&](int i) { dest[i] = holdingRegisters[first + i]; });
    }
    int readInputBits(int first, int count, uint8_t *dest) override
    {
        return read(2, first, count, [&](int i) { dest[i] = inputs[first + i]; });
    }
    int writeRegister(int address, uint16_t value) override
    {
        // Logged before the outcome is decided, so refused writes and writes to a silent device
        // still show on the wire.
        wire << QStringLiteral("w %1 %2 @%3").arg(address).arg(value).arg(slave);
        failedLine = lineDown;
        if (lineDown || !answering || refusedWrites.contains(address))
            return -1;
        // The value is stored as uint16_t, so a queued -1 reaches the device as 65535, as the
        // signed-value row expects.
        holdingRegisters[address] = value;
        return 1;
    }

private:
    // Writes the request line, then either fails with -1 or copies count values through copy and
    // returns count.
    int read(int function, int first, int count, const std::function<void(int)> &copy)
    {
        wire << QStringLiteral("r%1 %2 %3 @%4").arg(function).arg(first).arg(count).arg(slave);
        failedLine = lineDown;
        // Because of short-circuiting, a silent or downed line does not consume a failOnce entry:
        // the entry waits for the first read that would otherwise have succeeded.
        if (lineDown || !answering || failOnce.remove(QStringLiteral("r%1 %2").arg(function).arg(first)))
            return -1;
        for (int i = 0; i < count; ++i)
            copy(i);
        return count;
    }

    // Starts false, so the first close() writes nothing.
    bool opened = false;
    bool failedLine = false;
    // Appended to every logged request as "@N", which is how the address rows check that setSlave
    // took effect.
    int slave = 0;
};

// The wire lines the tables are written in.
QString opened(const QString &device = QStringLiteral("/dev/ttyS0"), int baud = 9600, char parity = 'N',
               int stop = 1)
{
    // With the default arguments this is the first line the worker writes under the settings
    // init() leaves: /dev/ttyS0, 9600, N, 1.
    return QStringLiteral("open %1 %2 %3 %4").arg(device).arg(baud).arg(QLatin1Char(parity)).arg(stop);
}
// The first pass that polls over serial opens the port for the protocol switch and again for the
// settings it has not seen yet.
QStringList connecting(const QString &open = opened())
{
    // The second open()'s own close() writes the middle "close".
    return {open, QStringLiteral("close"), open};
}
// Live values: 125 input registers from 0, function 4.
const QString live = QStringLiteral("r4 0 125 @1");
// Identity: 58 input registers from 32768, also function 4.
const QString identity = QStringLiteral("r4 32768 58 @1");
// Status: 210 input bits from 0, function 2.
const QString status = QStringLiteral("r2 0 210 @1");
// The parameter read covers the 372 holding registers in blocks of 110: 0, 110, 220, and then the
// last 42 from 330.
const QStringList parameterBlocks{"r3 0 110 @1", "r3 110 110 @1", "r3 220 110 @1", "r3 330 42 @1"};

} // namespace

class TestPollingCycle : public QObject
{
    Q_OBJECT

private:
    // Runs a script of passes and changes against the slave: the worker's verbs (see playWorkerVerb)
    // and "silent", "answer", "linedown", "lineup", "refuse=ADDRESS", "fail=rF FIRST", "bits=I,J".
    void play(const QStringList &script, thread::Communication &worker, ScriptedSlave &slave,
              FakeClock &clock)
    {
        // Worker verbs are tried first, so a verb shared by both sides would never reach the
        // slave.
        for (const QString &verb : script) {
            if (playWorkerVerb(verb, worker, clock))
                continue;
            // The text after the first '='; empty for verbs without one.
            const QString arg = verb.section(QLatin1Char('='), 1);
            if (verb == "silent" || verb == "answer") {
                slave.answering = verb == "answer";
            } else if (verb == "linedown" || verb == "lineup") {
                slave.lineDown = verb == "linedown";
            } else if (verb.startsWith("refuse=")) {
                slave.refusedWrites.insert(arg.toInt());
            } else if (verb.startsWith("fail=")) {
                slave.failOnce.insert(arg);
            } else if (verb.startsWith("bits=")) {
                // Cleared first, so each "bits=" sets the whole status rather than adding to it;
                // "bits=33" after "bits=0,33" clears bit 0.
                slave.inputs.fill(0);
                // SkipEmptyParts makes a bare "bits=" clear every input.
                for (const QString &bit : arg.split(',', Qt::SkipEmptyParts))
                    slave.inputs[bit.toInt()] = 1;
            } else {
                QFAIL(qPrintable("unknown verb " + verb));
            }
        }
    }

private Q_SLOTS:
    // Resets the shared state the worker reads (settings, flags, records) before every row of
    // every test function.
    void init() { resetWorkerState(0, QStringLiteral("ttyS0")); }

    void cycle_data()
    {
        // Each row then supplies, in order: script, wire, logged ids, link state, reports, pauses
        // and a final count.
        addPassColumns();

        const QStringList none;
        const QList<int> noPauses;
        const QList<int> six300{300, 300, 300, 300, 300, 300};

        // Disabled polling, starting, the rotation.
        QTest::newRow("never started: one 462, nothing on the wire")
            << QStringList{"pass", "pass", "pass"} << none << QList<int>{462} << linkFailed << none
            << noPauses << 0;
        // Starting writes connecting()'s three lines and one live poll in the same pass.
        QTest::newRow("starting gives 460 and 461 in one pass")
            << QStringList{"pass", "on", "pass"} << connecting() + QStringList{live}
            << QList<int>{462, 460, 461} << linkSuccessful << none << noPauses << 0;
        QTest::newRow("live values, identity, status bits in turn")
            << QStringList{"on", "pass", "pass", "pass", "pass"}
            << connecting() + QStringList{live, identity, status, live} << QList<int>{460, 461}
            << linkSuccessful << none << noPauses << 0;
        QTest::newRow("status bits raise set and clear events")
            << QStringList{"on", "bits=0,33", "pass", "pass", "pass", "bits=33", "pass", "pass", "pass"}
            << connecting() + QStringList{live, identity, status, live, identity, status}
            << QList<int>{460, 461, 0, 33, 230} << linkSuccessful << none << noPauses << 0;
        // After off and on, the port is not opened again: the wire shows no second connecting().
        QTest::newRow("stopping keeps the port; only live values bring 461 back")
            << QStringList{"on", "pass", "off", "pass", "on", "pass", "pass", "pass"}
            << connecting() + QStringList{live, identity, status, live} << QList<int>{460, 461, 462, 461}
            << linkSuccessful << none << noPauses << 0;

        // Failures. A request the device leaves unanswered (or answers wrongly) keeps the port: a
        // late reply to it may yet come there. Only a line that failed is opened anew.
        QTest::newRow("five failed steps: one 462, then live values again and 461")
            << QStringList{"on", "pass", "silent", "pass", "pass", "pass", "pass", "pass", "answer", "pass"}
            << connecting() + QStringList{live} + repeated(identity, 5) + QStringList{live}
            << QList<int>{460, 461, 462, 461} << linkSuccessful << none << noPauses << 0;
        QTest::newRow("four failed steps keep the link")
            << QStringList{"on", "pass", "silent", "pass", "pass", "pass", "pass"}
            << connecting() + QStringList{live} + repeated(identity, 4) << QList<int>{460, 461}
            << linkSuccessful << none << noPauses << 0;
        QTest::newRow("a failed step is retried on the same port")
            << QStringList{"on", "fail=r4 32768", "pass", "pass", "pass", "pass"}
            << connecting() + QStringList{live, identity, identity, status} << QList<int>{460, 461}
            << linkSuccessful << none << noPauses << 0;
        // On each pass with the line down, the request fails, the port is closed, and the next
        // pass opens it again. Identity repeats because the rotation does not advance past a
        // failed step.
        QTest::newRow("a line that fails closes the port; each request opens it again")
            << QStringList{"on", "pass", "linedown", "pass", "pass", "lineup", "pass"}
            << connecting() +
                   QStringList{live, identity, "close", opened(), identity, "close", opened(), identity}
            << QList<int>{460, 461} << linkSuccessful << none << noPauses << 0;
        // The failed write closes the port. The pass reopens it for its poll, which fails on the
        // downed line and closes it again.
        QTest::newRow("a write on a line that fails closes the port")
            << QStringList{"on", "pass", "linedown", "queue=49:1", "pass"}
            << connecting() + QStringList{live, "w 49 1 @1", "close", opened(), identity, "close"}
            << QList<int>{460, 461} << linkSuccessful << none << QList<int>{300} << 0;
        // 19200 becomes baud 0 (see openArguments), so every open() fails. No "close" ever
        // appears, because the port never opened.
        QTest::newRow("a rate the port does not offer opens nothing; failed after five")
            << QStringList{"baud=19200", "on", "pass", "pass", "pass", "pass", "pass"}
            << repeated(opened("/dev/ttyS0", 0), 7) << QList<int>{460, 462} << linkFailed << none << noPauses
            << 0;

        // Settings changes and protocol switches.
        QTest::newRow("a new address is used without reopening")
            << QStringList{"on", "pass", "address=7", "pass"}
            << connecting() + QStringList{live, "r4 32768 58 @7"} << QList<int>{460, 461} << linkSuccessful
            << none << noPauses << 0;
        QTest::newRow("a new port reopens and restarts the rotation")
            << QStringList{"on", "pass", "pass", "port=ttyUSB0", "pass"}
            << connecting() + QStringList{live, identity, "close", opened("/dev/ttyUSB0"), live}
            << QList<int>{460, 461, 460, 461} << linkSuccessful << none << noPauses << 0;
        QTest::newRow("a new data-bit setting reopens the same port")
            << QStringList{"on", "pass", "data=7", "pass"}
            << connecting() + QStringList{live, "close", opened(), live} << QList<int>{460, 461, 460, 461}
            << linkSuccessful << none << noPauses << 0;
        // Leaving serial closes the port and forgets owed replies; the USB passes that follow make
        // no call on the slave.
        QTest::newRow("to USB closes the port; the USB pass fails five times")
            << QStringList{"on", "pass", "protocol=1", "pass", "pass", "pass", "pass", "pass"}
            << connecting() + QStringList{live, "close", "forget"} << QList<int>{460, 461, 460, 462}
            << linkFailed << none << noPauses << 0;
        // Unlike the first start, only one "open" appears, because the serial settings were
        // already seen.
        QTest::newRow("back to serial with the same settings opens once, owing nothing")
            << QStringList{"on", "pass", "protocol=1", "pass", "protocol=0", "pass"}
            << connecting() + QStringList{live, "close", "forget", opened(), live}
            << QList<int>{460, 461, 460, 461} << linkSuccessful << none << noPauses << 0;
        // Nothing reaches the wire, and the queued command is still there at the end: the final
        // count is 1.
        QTest::newRow("an unknown protocol stays connecting and polls nothing")
            << QStringList{"protocol=7", "on", "queue=49:1", "read", "pass", "pass", "pass"} << none
            << QList<int>{460} << linkConnecting << none << noPauses << 1;

        // Parameter read.
        QTest::newRow("a parameter read follows the step and ends with readSuccess")
            << QStringList{"on", "read", "pass", "pass"}
            << connecting() + QStringList{live} + parameterBlocks + QStringList{identity}
            << QList<int>{460, 461} << linkSuccessful << QStringList{"read"} << six300 << 0;
        QTest::newRow("a read request waits while polling is stopped")
            << QStringList{"read", "pass", "pass", "on", "pass"}
            << connecting() + QStringList{live} + parameterBlocks << QList<int>{462, 460, 461}
            << linkSuccessful << QStringList{"read"} << six300 << 0;
        QTest::newRow("a block that fails does not stop the read")
            << QStringList{"on", "pass", "read", "fail=r3 110", "pass"}
            << connecting() +
                   QStringList{live,          identity, "r3 0 110 @1", "r3 110 110 @1", "r3 220 110 @1",
                               "r3 330 42 @1"}
            << QList<int>{460, 461} << linkSuccessful << QStringList{"read"} << six300 << 0;
        QTest::newRow("no read in the fifth failed pass; the next one reads nothing and reports")
            << QStringList{"on", "pass", "silent", "pass", "pass", "pass", "pass", "read", "pass", "pass"}
            << connecting() + QStringList{live} + repeated(identity, 5) + QStringList{live} + parameterBlocks
            << QList<int>{460, 461, 462} << linkFailed << QStringList{"read"} << six300 << 0;

        // Command queue.
        QTest::newRow("three commands in order; the refused one is dropped")
            << QStringList{"on", "pass", "queue=49:1", "queue=84:2", "queue=16:3", "refuse=84", "pass"}
            << connecting() + QStringList{live, "w 49 1 @1", "w 84 2 @1", "w 16 3 @1", identity}
            << QList<int>{460, 461} << linkSuccessful << QStringList{"set 49 1", "set 16 3"}
            << QList<int>{300, 300, 300, 300} << 0;
        QTest::newRow("no pause after the drain when the last write failed")
            << QStringList{"on", "pass", "queue=49:1", "queue=84:2", "refuse=84", "pass"}
            << connecting() + QStringList{live, "w 49 1 @1", "w 84 2 @1", identity} << QList<int>{460, 461}
            << linkSuccessful << QStringList{"set 49 1"} << QList<int>{300, 300} << 0;
        // 40000 is reported as 40000 - 65536 = -25536. A queued -1 goes out as 65535 and comes
        // back as -1.
        QTest::newRow("values are reported as signed 16-bit numbers")
            << QStringList{"on", "queue=10:65535", "queue=11:40000", "queue=12:-1", "pass"}
            << connecting() + QStringList{"w 10 65535 @1", "w 11 40000 @1", "w 12 65535 @1", live}
            << QList<int>{460, 461} << linkSuccessful
            << QStringList{"set 10 -1", "set 11 -25536", "set 12 -1"} << QList<int>{300, 300, 300, 300} << 0;
        QTest::newRow("the same command twice is written twice")
            << QStringList{"on", "queue=49:5", "queue=49:5", "pass"}
            << connecting() + QStringList{"w 49 5 @1", "w 49 5 @1", live} << QList<int>{460, 461}
            << linkSuccessful << QStringList{"set 49 5", "set 49 5"} << QList<int>{300, 300, 300} << 0;
        QTest::newRow("commands wait while polling is stopped")
            << QStringList{"queue=49:1", "queue=84:2", "pass", "on", "pass"}
            << connecting() + QStringList{"w 49 1 @1", "w 84 2 @1", live} << QList<int>{462, 460, 461}
            << linkSuccessful << QStringList{"set 49 1", "set 84 2"} << QList<int>{300, 300, 300} << 0;
        QTest::newRow("a write to a silent device is dropped")
            << QStringList{"on", "pass", "silent", "queue=49:1", "pass"}
            << connecting() + QStringList{live, "w 49 1 @1", identity} << QList<int>{460, 461}
            << linkSuccessful << none << QList<int>{300} << 0;
        QTest::newRow("over USB with no device attached a command is dropped")
            << QStringList{"protocol=1", "on", "queue=49:1", "pass"} << QStringList{"forget"}
            << QList<int>{460} << linkConnecting << none << QList<int>{300} << 0;

        // Stopping in the middle of a pass.
        // The pass itself is completed; only the rest of the queue is left for the next run.
        QTest::newRow("stop between queued commands leaves the rest")
            << QStringList{"on", "pass", "queue=1:1", "queue=2:2", "queue=3:3", "queue=4:4", "stop@2", "pass"}
            << connecting() + QStringList{live, "w 1 1 @1", identity} << QList<int>{460, 461}
            << linkSuccessful << QStringList{"set 1 1"} << QList<int>{300, 300, 300} << 3;
        QTest::newRow("stop between parameter blocks ends the read without a report")
            << QStringList{"on", "pass", "read", "stop@3", "pass"}
            << connecting() + QStringList{live, identity, "r3 0 110 @1"} << QList<int>{460, 461}
            << linkSuccessful << none << QList<int>{300, 300, 300} << 0;
    }

    void cycle()
    {
        QFETCH(QStringList, script);
        ScriptedSlave slave;
        FakeClock clock{workerTestStart};
        // The slave is handed in as the port, so every Modbus call the worker makes lands in its
        // wire.
        thread::Communication worker(clock, nullptr, &slave);
        QStringList reported;
        recordReports(worker, this, reported);
        play(script, worker, slave, clock);
        comparePassRow(slave.wire, reported, clock.pauses());
    }

    void openArguments_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QString>("open");
        QTest::newRow("bare name is a device under /dev")
            << QStringList{"port=ttyS3"} << opened("/dev/ttyS3");
        QTest::newRow("a path is used as given")
            << QStringList{"port=/tmp/link/ttyA"} << opened("/tmp/link/ttyA");
        // Even a placeholder name is only prefixed with /dev/.
        QTest::newRow("no port chosen yet") << QStringList{"port=None"} << opened("/dev/None");
        for (const char *rate : {"1200", "2400", "4800", "9600"})
            QTest::addRow("%s baud", rate) << QStringList{QStringLiteral("baud=%1").arg(rate)}
                                           << opened("/dev/ttyS0", QString(rate).toInt());
        // The expected open carries baud 0, which makes the port open fail.
        QTest::newRow("19200 is not offered") << QStringList{"baud=19200"} << opened("/dev/ttyS0", 0);
        QTest::newRow("odd parity") << QStringList{"parity=1"} << opened("/dev/ttyS0", 9600, 'O');
        QTest::newRow("even parity") << QStringList{"parity=2"} << opened("/dev/ttyS0", 9600, 'E');
        // An unknown parity gives a space letter, which open() rejects.
        QTest::newRow("unknown parity") << QStringList{"parity=3"} << opened("/dev/ttyS0", 9600, ' ');
        // stop=1 opens with two stop bits, and stop=4 with 0.
        QTest::newRow("two stop bits") << QStringList{"stop=1"} << opened("/dev/ttyS0", 9600, 'N', 2);
        QTest::newRow("unknown stop bits") << QStringList{"stop=4"} << opened("/dev/ttyS0", 9600, 'N', 0);
    }

    // How the settings become the arguments of the port: the first line on the wire.
    void openArguments()
    {
        QFETCH(QStringList, settings);
        QFETCH(QString, open);
        ScriptedSlave slave;
        FakeClock clock{workerTestStart};
        thread::Communication worker(clock, nullptr, &slave);
        play(settings + QStringList{"on", "pass"}, worker, slave, clock);
        // Only the first wire line is compared, so rows whose open fails still check the arguments
        // that were tried.
        QCOMPARE(slave.wire.first(), open);
    }

    void schedule_data()
    {
        QTest::addColumn<QDateTime>("wallStart");
        QTest::addColumn<int>("jumpSecs"); // the wall clock's jump 3.5 s into the run
        QTest::addColumn<bool>("readRequested");
        QTest::addColumn<int>("passes");
        const QDateTime noon(QDate(2026, 6, 1), QTime(12, 0));
        QTest::newRow("one pass per second") << noon << 0 << false << 10;
        QTest::newRow("wall clock set back an hour") << noon << -3600 << false << 10;
        QTest::newRow("wall clock set forward a day") << noon << 86400 << false << 10;
        QTest::newRow("across midnight and the year")
            << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 57)) << 0 << false << 10;
        // The first pass reads the parameter table (1.8 s of pauses); the next one starts at the first
        // tick after it, and the rest keep the one-second rhythm from there.
        QTest::newRow("a pass longer than a second") << noon << 0 << true << 9;
    }

    // The loop as the thread runs it, for ten seconds of its own clock.
    void schedule()
    {
        QFETCH(QDateTime, wallStart);
        QFETCH(int, jumpSecs);
        QFETCH(bool, readRequested);
        QFETCH(int, passes);
        {
            // commEnabled is read by the worker under settingsLock, so it is set under the write
            // lock.
            QWriteLocker locker(&settingsLock);
            commEnabled = true;
        }
        readParamRequest = readRequested;
        ScriptedSlave slave;
        // Each tick moves both clocks on by its length, the wall clock jumps once 3.5 s into the run,
        // and the worker is stopped once the run has lasted ten seconds.
        FakeClock clock(wallStart);
        thread::Communication worker(clock, nullptr, &slave);
        bool jumped = false;
        // Runs on every sleep the worker makes. The jump happens once, at the first sleep at or
        // after 3.5 s of monotonic time.
        clock.onSleep([&](int) {
            if (!jumped && clock.monotonicMs() >= 3500) {
                jumped = true;
                clock.setTime(clock.now().addSecs(jumpSecs));
            }
            if (clock.monotonicMs() >= 10000)
                worker.stop();
        });
        QSignalSpy reads(&worker, &thread::Communication::readSuccess);
        worker.start();
        // The 60 s bound is real time. It only catches a run that never ends.
        QVERIFY(worker.wait(60000));

        // "^r[42] " matches the live, identity and status polls, one per pass, but not parameter
        // blocks (r3) or writes.
        QStringList polls = slave.wire.filter(QRegularExpression("^r[42] "));
        // Ten passes in each wall-clock row means the wall clock's jumps and crossings change
        // nothing. The long first pass leaves 9.
        QCOMPARE(polls.size(), passes);
        QCOMPARE(reads.size(), readRequested ? 1 : 0);
        QCOMPARE(loggedIds(), (QList<int>{460, 461}));
    }

    // The blocks land in tcp: live values scaled, the parameter table as signed text, and a block
    // that failed keeps the table's earlier entries.
    void blocksReachTheRecord()
    {
        ScriptedSlave slave;
        slave.inputRegisters[6] = 523;
        for (int i = 0; i < 372; ++i)
            slave.holdingRegisters[i] = uint16_t(i * 200);
        {
            QWriteLocker locker(&tcpLock);
            // Filled with "old" so entries the read did not reach stay visible.
            tcp.setParam.fill(QStringLiteral("old"));
        }
        FakeClock clock{workerTestStart};
        thread::Communication worker(clock, nullptr, &slave);
        // The r3 220 block fails once, so entries 220 to 329 must keep "old".
        play({"on", "read", "fail=r3 220", "pass"}, worker, slave, clock);

        QReadLocker locker(&tcpLock);
        // Register 6 holds 523, which appears as 52.3, a tenth of the raw value.
        QCOMPARE(tcp.realParam[6], QStringLiteral("52.3"));
        QCOMPARE(tcp.setParam[0], QStringLiteral("0"));
        // Register 200 holds 200 * 200 = 40000, shown signed as 40000 - 65536 = -25536.
        QCOMPARE(tcp.setParam[200], QStringLiteral("-25536")); // 40000
        // 219 * 200 = 43800, and 43800 - 65536 = -21736.
        QCOMPARE(tcp.setParam[219], QStringLiteral("-21736"));
        QCOMPARE(tcp.setParam[220], QStringLiteral("old"));
        QCOMPARE(tcp.setParam[329], QStringLiteral("old"));
        // 330 * 200 = 66000 is stored as 66000 - 65536 = 464, which is positive as a signed value.
        QCOMPARE(tcp.setParam[330], QStringLiteral("464")); // 66000 kept to 16 bits
        // 371 * 200 = 74200, and 74200 - 65536 = 8664.
        QCOMPARE(tcp.setParam[371], QStringLiteral("8664"));
    }
};

QTEST_GUILESS_MAIN(TestPollingCycle)
#include "tst_pollingcycle.moc"
