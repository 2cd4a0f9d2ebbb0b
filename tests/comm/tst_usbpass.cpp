#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

#include "core/clock.h"
#include "core/commandqueue.h"
#include "comm/communication.h"
#include "comm/devicedata.h"
#include "core/eventqueues.h"
#include "comm/hiddevice.h"
#include "tools/inverter-sim/invertersim.h"
#include "comm/linkblocks.h"
#include "core/settings.h"
#include "tools/inverter-sim/simclock.h"
#include "tests/support/simhiddevice.h"
#include "comm/usblink.h"
#include "tests/support/workertestkit.h"

// The worker's USB passes, one at a time, against the simulated inverter behind its HID device.

namespace {

constexpr int slave = 1;

// Sits between the worker and the simulated device and writes every call into `wire`, one line per
// call: "open" or "open failed", "r4 FIRST COUNT @SLAVE" for a read request, "w ADDRESS VALUE @SLAVE"
// for a write, either followed by " failed" when the report could not be written, "close", "exit";
// and the device time of each line into `wireAt`.
class WiredDevice final : public HidDevice
{
public:
    explicit WiredDevice(SimHidDevice &simDevice) : device(simDevice) {}

    QStringList wire;
    QList<qint64> wireAt;
    /// Called with each report before it goes to the device.
    std::function<void(const uint8_t *report)> beforeWrite;
    /// Called before each read of the device.
    std::function<void()> beforeRead;

    bool open(uint16_t vendorId, uint16_t productId) override
    {
        const bool opened = device.open(vendorId, productId);
        log(opened ? QStringLiteral("open") : QStringLiteral("open failed"));
        return opened;
    }
    QByteArray path() const override { return device.path(); }
    bool setNonblocking(bool nonblocking) override { return device.setNonblocking(nonblocking); }
    int write(const uint8_t *report, int length) override
    {
        if (beforeWrite)
            beforeWrite(report);
        const int written = device.write(report, length);
        const int function = report[2];
        QString line = QStringLiteral("%1 %2 %3 @%4")
                           .arg(function == 6 ? QStringLiteral("w") : QStringLiteral("r%1").arg(function))
                           .arg(report[3] << 8 | report[4])
                           .arg(report[5] << 8 | report[6])
                           .arg(report[1]);
        if (written != length)
            line += QStringLiteral(" failed");
        log(line);
        return written;
    }
    int readTimeout(uint8_t *buffer, int length, int milliseconds) override
    {
        if (beforeRead)
            beforeRead();
        return device.readTimeout(buffer, length, milliseconds);
    }
    int64_t clockMs() const override { return device.clockMs(); }
    void close() override
    {
        log(QStringLiteral("close"));
        device.close();
    }
    void exit() override
    {
        log(QStringLiteral("exit"));
        device.exit();
    }

private:
    void log(const QString &line)
    {
        wire << line;
        wireAt << device.nowMs;
    }

    SimHidDevice &device;
};

struct Rig
{
    FixedSimClock simClock{QDateTime(QDate(2026, 6, 1), QTime(12, 0))};
    InverterSimulator sim{simClock, slave};
    SimHidDevice device{sim};
    WiredDevice wired{device};
    FakeClock clock{workerTestStart};
    thread::Communication worker{clock, nullptr, nullptr, &wired};
};

// The wire lines the tables are written in.
const QString cycle[] = {"r4 0 42 @1", "r4 42 42 @1", "r4 84 41 @1", "r4 32768 40 @1", "r2 0 240 @1"};
const QStringList parameterChunks{"r3 0 42 @1",   "r3 42 42 @1",  "r3 84 42 @1",
                                  "r3 126 42 @1", "r3 168 42 @1", "r3 210 42 @1",
                                  "r3 252 42 @1", "r3 294 42 @1", "r3 336 21 @1"};
const QList<int> readPauses{200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200};
// The parameter table as the late-reply tests fill the device with it, and the last register a read
// reaches over USB.
constexpr int ownValueBase = 10000;
constexpr int lastParameterRead = 356;

} // namespace

class TestUsbPass : public QObject
{
    Q_OBJECT

    std::unique_ptr<Rig> rig;

    // Runs a script of passes and changes: the worker's verbs (see playWorkerVerb) and "unplug",
    // "plug", "silent", "answer", "badcrc", "refuse=ADDRESS", "bits=I,J".
    void play(const QStringList &script)
    {
        for (const QString &verb : script) {
            if (playWorkerVerb(verb, rig->worker, rig->clock))
                continue;
            const QString arg = verb.section(QLatin1Char('='), 1);
            SimFaults &faults = rig->sim.faults();
            if (verb == "unplug" || verb == "plug") {
                rig->device.setPlugged(verb == "plug");
            } else if (verb == "silent" || verb == "answer") {
                faults.silent = verb == "silent";
                faults.badCrc = false;
            } else if (verb == "badcrc") {
                faults.badCrc = true;
            } else if (verb.startsWith("refuse=")) {
                faults.rejectedWrites.insert(arg.toInt());
            } else if (verb.startsWith("bits=")) {
                for (int bit = 0; bit < InverterModel::statusCount; ++bit)
                    rig->sim.model().setStatusBit(bit, false);
                for (const QString &bit : arg.split(',', Qt::SkipEmptyParts))
                    rig->sim.model().setStatusBit(bit.toInt(), true);
            } else {
                QFAIL(qPrintable("unknown verb " + verb));
            }
        }
    }

    // Every holding register of the device a value of its own, ownValueBase + R, and every entry of
    // the table "old"; the entries the read reaches, as shown now.
    QStringList holdOwnValues()
    {
        for (int reg = 0; reg < setParamCount; ++reg)
            rig->sim.model().writeHoldingRegister(reg, static_cast<uint16_t>(ownValueBase + reg));
        QWriteLocker locker(&tcpLock);
        tcp.setParam.fill(QStringLiteral("old"));
        locker.unlock();
        return setParamTexts(lastParameterRead);
    }

    // One pass as the worker's loop runs them: the next begins a second after this one began, or at
    // the next tick of the loop once a longer one is over.
    void passOnTime()
    {
        const qint64 began = rig->device.nowMs;
        play({"pass"});
        const qint64 took = rig->device.nowMs - began;
        rig->device.advance(int(took < 1000 ? 1000 - took : 100 - took % 100));
    }

private Q_SLOTS:
    void init()
    {
        // A serial port that cannot exist, for the rows that switch to serial.
        resetWorkerState(1, QStringLiteral("/nonexistent/ttyNONE"));
        rig = std::make_unique<Rig>();
        // The device's clock runs with the worker's pauses, so a late reply is in by the next request.
        rig->clock.onSleep([this](int milliseconds) { rig->device.advance(milliseconds); });
    }
    void cleanup() { rig.reset(); }

    void passes_data()
    {
        addPassColumns();

        const QStringList none;
        const QList<int> noPauses;
        const QStringList fullCycle{cycle[0], cycle[1], cycle[2], cycle[3], cycle[4]};

        // Starting and the five-step cycle.
        QTest::newRow("never started: one 462, the device untouched")
            << QStringList{"pass", "pass"} << none << QList<int>{462} << linkFailed << none << noPauses << 0;
        QTest::newRow("five steps in turn, 461 on the first success, then live values again")
            << QStringList{"bits=", "on", "pass", "pass", "pass", "pass", "pass", "pass"}
            << QStringList{"open"} + fullCycle + QStringList{cycle[0]} << QList<int>{460, 461}
            << linkSuccessful << none << noPauses << 0;
        QTest::newRow("the fifth step raises set and clear events")
            << QStringList{"bits=0,33", "on",   "pass", "pass", "pass", "pass", "pass",
                           "bits=33",   "pass", "pass", "pass", "pass", "pass"}
            << QStringList{"open"} + fullCycle + fullCycle << QList<int>{460, 461, 0, 33, 230}
            << linkSuccessful << none << noPauses << 0;
        QTest::newRow("stopping keeps the device open; only live values bring 461 back")
            << QStringList{"bits=", "on", "pass", "off", "pass", "on", "pass", "pass", "pass", "pass", "pass"}
            << QStringList{"open"} + fullCycle + QStringList{cycle[0]} << QList<int>{460, 461, 462, 461}
            << linkSuccessful << none << noPauses << 0;

        // Failures.
        QTest::newRow("four failed steps keep the link; a reply with a bad CRC keeps the device open")
            << QStringList{"on", "pass", "badcrc", "pass", "pass", "silent", "pass", "pass", "answer", "pass"}
            << QStringList{"open", cycle[0]} + repeated(cycle[1], 5) << QList<int>{460, 461} << linkSuccessful
            << none << noPauses << 0;
        QTest::newRow("five failed steps: one 462, the cycle starts again at live values")
            << QStringList{"on",   "pass", "pass", "silent", "pass",   "pass",
                           "pass", "pass", "pass", "pass",   "answer", "pass"}
            << QStringList{"open", cycle[0], cycle[1]} + repeated(cycle[2], 5) +
                   QStringList{cycle[0], cycle[0]}
            << QList<int>{460, 461, 462, 461} << linkSuccessful << none << noPauses << 0;
        QTest::newRow("no device: every pass tries to open it, 462 after five")
            << QStringList{"unplug", "on", "pass", "pass", "pass", "pass", "pass", "pass"}
            << repeated("open failed", 7) << QList<int>{460, 462} << linkFailed << none << noPauses << 0;
        QTest::newRow("device plugged in later: polling starts by itself")
            << QStringList{"unplug", "on", "pass", "pass", "pass", "pass", "pass", "plug", "pass", "pass"}
            << repeated("open failed", 6) + QStringList{"open", cycle[0], cycle[1]}
            << QList<int>{460, 462, 461} << linkSuccessful << none << noPauses << 0;
        QTest::newRow("unplugged while polling: the write fails, the device closes, replug resumes")
            << QStringList{"on",   "pass", "pass", "unplug", "queue=17:5", "pass", "pass",
                           "pass", "pass", "pass", "plug",   "pass",       "pass"}
            << QStringList{"open",  cycle[0], cycle[1], "w 17 5 @1 failed", "r4 84 41 @1 failed",
                           "close", "exit"} +
                   repeated("open failed", 4) + QStringList{"open", cycle[0], cycle[1]}
            << QList<int>{460, 461, 462, 461} << linkSuccessful << none << QList<int>{300} << 0;

        // Protocol switches.
        QTest::newRow("to serial closes the device and releases the library")
            << QStringList{"on", "pass", "protocol=0", "pass"}
            << QStringList{"open", cycle[0], "close", "exit"} << QList<int>{460, 461, 460} << linkConnecting
            << none << noPauses << 0;
        QTest::newRow("back to USB opens it again and restarts the cycle")
            << QStringList{"on", "pass", "pass", "protocol=0", "pass", "protocol=1", "pass"}
            << QStringList{"open", cycle[0], cycle[1], "close", "exit", "open", cycle[0]}
            << QList<int>{460, 461, 460, 461} << linkSuccessful << none << noPauses << 0;

        // Parameter read.
        QTest::newRow("the read comes before the step and ends with readSuccess")
            << QStringList{"on", "read", "pass", "pass"}
            << QStringList{"open"} + parameterChunks + QStringList{cycle[0], cycle[1]} << QList<int>{460, 461}
            << linkSuccessful << QStringList{"read"} << readPauses << 0;
        QTest::newRow("a read request waits while polling is stopped")
            << QStringList{"read", "pass", "on", "pass"}
            << QStringList{"open"} + parameterChunks + QStringList{cycle[0]} << QList<int>{462, 460, 461}
            << linkSuccessful << QStringList{"read"} << readPauses << 0;
        QTest::newRow("without a device the read is still reported")
            << QStringList{"unplug", "on", "read", "pass"} << repeated("open failed", 11) << QList<int>{460}
            << linkConnecting << QStringList{"read"} << readPauses << 0;
        QTest::newRow("the read runs even in the pass of the fifth failure")
            << QStringList{"unplug", "on", "pass", "pass", "pass", "pass", "read", "pass"}
            << repeated("open failed", 15) << QList<int>{460, 462} << linkFailed << QStringList{"read"}
            << readPauses << 0;

        // Command queue.
        QTest::newRow("confirmed by their echo, the refused one dropped; any success pauses")
            << QStringList{"on", "pass", "queue=49:1", "queue=84:2", "queue=16:3", "refuse=16", "pass"}
            << QStringList{"open", cycle[0], "w 49 1 @1", "w 84 2 @1", "w 16 3 @1", cycle[1]}
            << QList<int>{460, 461} << linkSuccessful << QStringList{"set 49 1", "set 84 2"}
            << QList<int>{300, 300, 300, 300} << 0;
        QTest::newRow("values are reported as signed 16-bit numbers")
            << QStringList{"on", "queue=10:65535", "queue=11:40000", "pass"}
            << QStringList{"open", "w 10 65535 @1", "w 11 40000 @1", cycle[0]} << QList<int>{460, 461}
            << linkSuccessful << QStringList{"set 10 -1", "set 11 -25536"} << QList<int>{300, 300, 300} << 0;
        QTest::newRow("no confirmed write, no pause after the drain")
            << QStringList{"on", "queue=49:1", "refuse=49", "pass"}
            << QStringList{"open", "w 49 1 @1", cycle[0]} << QList<int>{460, 461} << linkSuccessful << none
            << QList<int>{300} << 0;
        QTest::newRow("commands wait while polling is stopped, then go in order")
            << QStringList{"queue=49:1", "queue=84:2", "pass", "on", "pass"}
            << QStringList{"open", "w 49 1 @1", "w 84 2 @1", cycle[0]} << QList<int>{462, 460, 461}
            << linkSuccessful << QStringList{"set 49 1", "set 84 2"} << QList<int>{300, 300, 300} << 0;
        QTest::newRow("without a device a command is dropped")
            << QStringList{"unplug", "on", "queue=49:1", "pass"} << repeated("open failed", 3)
            << QList<int>{460} << linkConnecting << none << QList<int>{300} << 0;
        QTest::newRow("a new address goes into the next request")
            << QStringList{"on", "pass", "address=7", "queue=49:1", "pass"}
            << QStringList{"open", cycle[0], "w 49 1 @7", "r4 42 42 @7"} << QList<int>{460, 461}
            << linkSuccessful << none << QList<int>{300} << 0;

        // Stopping in the middle of a pass.
        // The step of the pass still comes, but sends nothing once the stop is there, nor counts as
        // a failure.
        QTest::newRow("stop between commands leaves the rest; nothing goes after it")
            << QStringList{"on", "queue=1:1", "queue=2:2", "queue=3:3", "stop@2", "pass"}
            << QStringList{"open", "w 1 1 @1"} << QList<int>{460} << linkConnecting << QStringList{"set 1 1"}
            << QList<int>{300, 300, 300} << 2;
        QTest::newRow("stop between parameter chunks ends the pass without a report")
            << QStringList{"on", "read", "stop@3", "pass"} << QStringList{"open", parameterChunks[0]}
            << QList<int>{460} << linkConnecting << none << QList<int>{200, 200, 200} << 0;
    }

    void passes()
    {
        QFETCH(QStringList, script);
        QStringList reported;
        recordReports(rig->worker, this, reported);
        play(script);
        comparePassRow(rig->wired.wire, reported, rig->clock.pauses());
    }

    // What the passes bring into the record: the live values and identity of one cycle, the
    // parameter table up to register 356 as signed text with the entries past it untouched, and a
    // confirmed write in the device.
    void passesReachTheRecord()
    {
        InverterModel &model = rig->sim.model();
        model.setInputRegister(6, 532);
        model.setInputRegister(42, 1234);
        model.setInputRegister(identityBase + 28, 15);
        for (int reg = 0; reg < setParamCount; ++reg)
            model.writeHoldingRegister(reg, static_cast<uint16_t>(reg * 200));
        {
            QWriteLocker locker(&tcpLock);
            tcp.setParam.fill(QStringLiteral("old"));
        }
        queueCommand(paramSetTemp, 300, 40000);
        play({"on", "read", "pass", "pass", "pass", "pass"});

        QVERIFY(!readParamRequest);
        std::vector<uint16_t> written;
        QVERIFY(model.readHoldingRegisters(300, 1, written));
        QCOMPARE(written.front(), uint16_t(40000));
        QReadLocker locker(&tcpLock);
        QCOMPARE(tcp.realParam[6], QStringLiteral("53.2"));
        QCOMPARE(tcp.realParam[42], QStringLiteral("12.34"));
        QCOMPARE(tcp.infoParam[28], QStringLiteral("1.5"));
        for (int reg = 0; reg <= 356; ++reg) {
            const uint16_t value = reg == 300 ? 40000 : static_cast<uint16_t>(reg * 200);
            QCOMPARE(tcp.setParam[reg], QString::number(int16_t(value)));
        }
        for (int reg = 357; reg < setParamCount; ++reg)
            QCOMPARE(tcp.setParam[reg], QStringLiteral("old"));
    }

    // The first two live-value chunks have replies of one shape too. A late reply to chunk 0 taken
    // by chunk 0 asked again (the step is retried) carries its own registers, but leaves the retry's
    // own reply to come: chunk 1, asked next, must not take it.
    void lateReplyToARetriedStep()
    {
        InverterModel &model = rig->sim.model();
        model.setInputRegister(0, 253);
        model.setInputRegister(42, 1234);
        play({"on"});
        rig->sim.faults().delayMs = 1200;
        play({"pass", "pass"});
        QCOMPARE(realParamText(0), QStringLiteral("25.3"));
        rig->sim.faults().delayMs = 0;
        // The next pass, a second after the one before began.
        rig->device.advance(800);
        play({"pass"});
        QCOMPARE(rig->wired.wire, (QStringList{"open", cycle[0], cycle[0], cycle[1]}));
        QCOMPARE(realParamText(42), QStringLiteral("12.34"));
    }

    // A chunk's reply that comes after its gathering gave up has the shape of the next chunk's:
    // taken for it, the next chunk's entries would show this chunk's values. With the device late
    // for the first seconds of a parameter read, no entry takes another register's value, and the
    // read that follows, on time, brings the whole table.
    void lateChunkRepliesKeepTheirRegisters_data()
    {
        QTest::addColumn<int>("delayMs");
        QTest::newRow("900 ms late") << 900;
        QTest::newRow("1200 ms late") << 1200;
        QTest::newRow("1500 ms late") << 1500;
    }

    void lateChunkRepliesKeepTheirRegisters()
    {
        QFETCH(int, delayMs);
        const QStringList shownBefore = holdOwnValues();
        // Late from the request for the first parameter chunk on, for three seconds of the device's time.
        qint64 lateFrom = -1;
        rig->wired.beforeWrite = [&](const uint8_t *report) {
            if (lateFrom < 0 && report[2] == functionReadHolding)
                lateFrom = rig->device.nowMs;
            rig->sim.faults().delayMs = lateFrom >= 0 && rig->device.nowMs - lateFrom < 3000 ? delayMs : 0;
        };
        play({"on", "pass", "read", "pass"});
        const QString misplaced = entriesOfOtherRegisters(shownBefore, ownValueBase);
        QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));

        play({"read", "pass"});
        for (int reg = 0; reg <= lastParameterRead; ++reg)
            QCOMPARE(setParamText(reg), QString::number(ownValueBase + reg));
    }

    // A write queued while a step's reply is late is a request too: it goes once the late reply
    // can no longer come, and the device's echo, not the late reply, confirms it.
    void writeAfterALateReply()
    {
        QStringList reported;
        recordReports(rig->worker, this, reported);
        play({"on"});
        rig->sim.faults().delayMs = 1500;
        passOnTime();
        rig->sim.faults().delayMs = 0;
        play({"queue=17:5"});
        passOnTime();
        QCOMPARE(rig->wired.wire, (QStringList{"open", cycle[0], "w 17 5 @1", cycle[0]}));
        QCOMPARE(reported, QStringList{"set 17 5"});
    }

    // A silent device: every step fails, and the failed step asked again goes at once, so the fifth
    // failure, and the loss of the link, come about five seconds after the first request.
    void silentDeviceIsLostInFivePasses()
    {
        rig->sim.faults().silent = true;
        play({"on"});
        const qint64 first = rig->device.nowMs;
        while (!loggedIds().contains(462) && rig->device.nowMs - first < 60000)
            passOnTime();
        QCOMPARE(rig->wired.wire, QStringList{"open"} + repeated(cycle[0], 5));
        QVERIFY2(rig->device.nowMs - first < 6000, qPrintable(QString::number(rig->device.nowMs - first)));
    }

    // A device that answers every request late, for as long as the row runs, with the passes a second
    // apart as the worker runs them: a gathering gives up, its retry on the next pass takes the late
    // reply, a chunk takes a reply of another shape, and the pages ask for the parameter table
    // meanwhile, again and again, at different points of the cycle. No entry ever shows another
    // register's value (a chunk may stay unread), and on time again every read is exact.
    void everyReplyLate_data()
    {
        QTest::addColumn<int>("fromMs");
        QTest::addColumn<int>("toMs");
        QTest::newRow("every reply 900 ms late") << 900 << 900;
        QTest::newRow("every reply 1100 ms late") << 1100 << 1100;
        QTest::newRow("every reply 1300 ms late") << 1300 << 1300;
        QTest::newRow("every reply late at random, 600 to 1600 ms") << 600 << 1600;
        // Nearly four reply limits late: the latest a reply is told apart.
        QTest::newRow("every reply 1900 ms late") << 1900 << 1900;
        QTest::newRow("every reply late at random, 600 to 1900 ms") << 600 << 1900;
    }

    void everyReplyLate()
    {
        QFETCH(int, fromMs);
        QFETCH(int, toMs);
        const QStringList shownBefore = holdOwnValues();
        QStringList reported;
        recordReports(rig->worker, this, reported);

        rig->sim.faults().delayMs = fromMs;
        rig->sim.faults().delayMaxMs = toMs;
        play({"on"});
        for (int read = 1; read <= 8; ++read) {
            for (int pass = 0; pass < read; ++pass)
                passOnTime();
            play({"read"});
            passOnTime();
            QCOMPARE(reported.count(QStringLiteral("read")), read);
            const QString misplaced = entriesOfOtherRegisters(shownBefore, ownValueBase);
            QVERIFY2(misplaced.isEmpty(), qPrintable(QStringLiteral("read %1: ").arg(read) + misplaced));
        }

        rig->sim.faults().delayMs = 0;
        rig->sim.faults().delayMaxMs = 0;
        play({"read"});
        passOnTime();
        for (int reg = 0; reg <= lastParameterRead; ++reg)
            QCOMPARE(setParamText(reg), QString::number(ownValueBase + reg));
    }

    // A refusal is the chunk's own reply: the next chunk of the parameter read goes right after its
    // pause, not after the wait for a reply still owed.
    void refusedChunkOwesNothing()
    {
        holdOwnValues();
        play({"on", "pass"});
        rig->wired.beforeWrite = [this](const uint8_t *report) {
            const bool firstChunk = report[2] == functionReadHolding && (report[3] << 8 | report[4]) == 0;
            rig->sim.faults().exceptionCode = firstChunk ? 2 : 0;
        };
        play({"read", "pass"});
        const QStringList &wire = rig->wired.wire;
        const qsizetype refused = wire.indexOf(parameterChunks[0]);
        const qsizetype next = wire.indexOf(parameterChunks[1]);
        QVERIFY(refused > 0 && next == refused + 1);
        // The refusal's gathering and the pause, well short of the wait for a late reply.
        const qint64 apart = rig->wired.wireAt[next] - rig->wired.wireAt[refused];
        QVERIFY2(apart < OwedReplies::lateReplyLimits * hidFirstReportMs, qPrintable(QString::number(apart)));
        QCOMPARE(setParamText(42), QString::number(ownValueBase + 42));
    }

    // A refusal from another slave address (another device on the bus) is no reply to the chunk: the
    // reply the chunk is still owed comes late and must not answer the next one, of the same shape.
    // Here the refusal comes first, followed by noise, while the first parameter chunk's reply is a
    // second late.
    void refusalFromAnotherSlaveLeavesTheReplyOwed()
    {
        const QStringList shownBefore = holdOwnValues();
        play({"on", "pass"});
        rig->wired.beforeWrite = [this](const uint8_t *report) {
            const bool firstChunk = report[2] == functionReadHolding && (report[3] << 8 | report[4]) == 0;
            rig->sim.faults().delayMs = firstChunk ? 1000 : 0;
            if (!firstChunk)
                return;
            QByteArray refusal = QByteArray::fromHex("0283020000");
            recomputeCrc(refusal);
            rig->device.injectReport(refusal + QByteArray(hidReportSize - refusal.size(), '\0'), 100);
            for (int i = 0; i < 11; ++i)
                rig->device.injectReport(QByteArray(hidReportSize, '\0'), 100);
        };
        play({"read", "pass"});
        const QString misplaced = entriesOfOtherRegisters(shownBefore, ownValueBase);
        QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));
        QCOMPARE(setParamText(0), QStringLiteral("old"));
        for (int reg = 42; reg <= lastParameterRead; ++reg)
            QCOMPARE(setParamText(reg), QString::number(ownValueBase + reg));
    }

    // A write's echo that comes late is owed like any reply: the step that follows waits it out and
    // reads its own registers, whether or not the echo came in time to confirm the write.
    void lateEchoIsWaitedOut_data()
    {
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("echo 900 ms late, caught by the gathering") << 900 << true;
        QTest::newRow("echo 1500 ms late, after the gathering gave up") << 1500 << false;
    }

    void lateEchoIsWaitedOut()
    {
        QFETCH(int, delayMs);
        QFETCH(bool, confirmed);
        rig->sim.model().setInputRegister(42, 1234);
        QStringList reported;
        recordReports(rig->worker, this, reported);
        play({"on", "pass"});
        rig->wired.beforeWrite = [this, delayMs](const uint8_t *report) {
            rig->sim.faults().delayMs = report[2] == functionWriteRegister ? delayMs : 0;
        };
        play({"queue=17:5", "pass"});
        QCOMPARE(rig->wired.wire, (QStringList{"open", cycle[0], "w 17 5 @1", cycle[1]}));
        QCOMPARE(reported, confirmed ? QStringList{"set 17 5"} : QStringList{});
        QCOMPARE(realParamText(42), QStringLiteral("12.34"));
    }

    // A link left for another protocol owes nothing: after a switch to serial and back, the parameter
    // read's first chunk goes after its pauses, not after the wait for a reply the device was owed
    // before.
    void anotherProtocolOwesNothing()
    {
        rig->sim.faults().silent = true;
        play({"on", "pass"});
        rig->sim.faults().silent = false;
        play({"protocol=0", "pass", "protocol=1", "read", "pass"});
        const QStringList &wire = rig->wired.wire;
        QCOMPARE(wire.mid(0, 6),
                 (QStringList{"open", cycle[0], "close", "exit", "open", parameterChunks[0]}));
        QCOMPARE(rig->wired.wireAt[5] - rig->wired.wireAt[4], 400); // the read's two pauses
        std::vector<uint16_t> first;
        QVERIFY(rig->sim.model().readHoldingRegisters(0, 1, first));
        QCOMPARE(setParamText(0), QString::number(int16_t(first.front())));
    }

    // The device's connection drops and is made again at once while it still owes the reply to the
    // parameter read's first chunk: the next chunk finds the device failed and closes it, the one
    // after opens it anew. The same device, at the same path, still sends the reply it owes, which
    // has the shape of every later chunk's: it is waited for, and every chunk from the third on reads
    // its own registers. Another device, at another path, owes nothing: the chunk goes at once.
    void deviceBackAtOnceKeepsWhatIsOwed_data()
    {
        QTest::addColumn<QByteArray>("newPath");
        QTest::addColumn<int>("thirdChunkAfterMs"); // after the first chunk's request, at least
        QTest::newRow("the same device at the same path") << QByteArray() << 700 + hidNextReportMs;
        QTest::newRow("another device at another path") << QByteArrayLiteral("/dev/hidraw1") << 400;
    }

    void deviceBackAtOnceKeepsWhatIsOwed()
    {
        QFETCH(QByteArray, newPath);
        QFETCH(int, thirdChunkAfterMs);
        const QStringList shownBefore = holdOwnValues();
        play({"on", "pass"});
        rig->wired.beforeWrite = [this](const uint8_t *report) {
            const bool firstChunk = report[2] == functionReadHolding && (report[3] << 8 | report[4]) == 0;
            rig->sim.faults().delayMs = firstChunk ? 700 : 0;
        };
        // The handle dies as the first chunk's reply is waited for.
        bool dropped = false;
        rig->wired.beforeRead = [&] {
            if (!dropped && rig->wired.wire.last() == parameterChunks[0]) {
                dropped = true;
                rig->device.dropHandle(newPath);
            }
        };
        play({"read", "pass"});
        QVERIFY(dropped);
        const QString misplaced = entriesOfOtherRegisters(shownBefore, ownValueBase);
        QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));
        const QStringList &wire = rig->wired.wire;
        const qsizetype first = wire.indexOf(parameterChunks[0]);
        const qsizetype third = wire.indexOf(parameterChunks[2]);
        QVERIFY(first > 0 && third > first);
        QCOMPARE(wire.mid(first + 1, third - first - 1).filter(QStringLiteral("open")), QStringList{"open"});
        const qint64 apart = rig->wired.wireAt[third] - rig->wired.wireAt[first];
        QVERIFY2(newPath.isEmpty() ? apart >= thirdChunkAfterMs : apart == thirdChunkAfterMs,
                 qPrintable(QString::number(apart)));
        for (int reg = 84; reg <= lastParameterRead; ++reg)
            QCOMPARE(setParamText(reg), QString::number(ownValueBase + reg));
    }

    // The stop ends the wait for a reply still owed at once: the pass ends within moments of it and
    // sends nothing more.
    void stopEndsTheOwedReplyWait()
    {
        rig->sim.faults().silent = true;
        play({"on", "pass"});
        QCOMPARE(rig->wired.wire, (QStringList{"open", cycle[0]}));
        const qint64 stopAt = rig->wired.wireAt.last() + 1500;
        rig->sim.faults().silent = false;
        rig->wired.beforeRead = [this, stopAt] {
            if (rig->device.nowMs >= stopAt)
                rig->worker.stop();
        };
        play({"read", "pass"});
        QCOMPARE(rig->wired.wire, (QStringList{"open", cycle[0]}));
        QVERIFY2(rig->device.nowMs >= stopAt && rig->device.nowMs - stopAt <= 100,
                 qPrintable(QString::number(rig->device.nowMs - stopAt)));
    }

    // A device that babbles, every look at its input queue finding a report: with nothing owed, the
    // worker throws the reports away before its request, for two seconds at most. The stop ends that
    // within moments, and the request is not sent.
    void stopEndsTheReadingOfABabblingDevice()
    {
        play({"on", "pass"});
        QCOMPARE(rig->wired.wire, (QStringList{"open", cycle[0]}));
        const qint64 stopAt = rig->device.nowMs + 300;
        rig->device.babbleFrom = rig->device.nowMs;
        rig->wired.beforeRead = [this, stopAt] {
            if (rig->device.nowMs >= stopAt)
                rig->worker.stop();
        };
        play({"pass"});
        QCOMPARE(rig->wired.wire, (QStringList{"open", cycle[0]}));
        QVERIFY2(rig->device.nowMs - stopAt <= 100, qPrintable(QString::number(rig->device.nowMs - stopAt)));
    }

    // A device that answers every request late from the worker's first pass on, the passes a second
    // apart as the worker runs them: the link comes up and, for a fixed lateness, never drops; the
    // live values and the identity are each their own register's (the first two live chunks have
    // replies of one shape); a status bit set and cleared raises its two events once each; a
    // parameter read shows each chunk its own registers or leaves it as it was. Then the device falls
    // silent until the link is lost, answers as late as before, and the link comes up again.
    void lateDeviceLinks_data()
    {
        QTest::addColumn<int>("fromMs");
        QTest::addColumn<int>("toMs");
        QTest::addColumn<bool>("staysUp");
        QTest::newRow("every reply 600 ms late") << 600 << 600 << true;
        QTest::newRow("every reply 900 ms late") << 900 << 900 << true;
        // After the gathering gave up (a second) and before the next pass.
        QTest::newRow("every reply 1050 ms late") << 1050 << 1050 << true;
        QTest::newRow("every reply 1300 ms late") << 1300 << 1300 << true;
        QTest::newRow("every reply 1700 ms late") << 1700 << 1700 << true;
        QTest::newRow("every reply late at random, 600 to 1700 ms") << 600 << 1700 << false;
    }

    void lateDeviceLinks()
    {
        QFETCH(int, fromMs);
        QFETCH(int, toMs);
        QFETCH(bool, staysUp);
        constexpr int watchedBit = 40;
        constexpr int cleared = watchedBit + 230;
        InverterModel &model = rig->sim.model();
        // Every input register a value of its own; register 0 the number of the pass, so that each
        // chunk 0 taken shows anew.
        for (int reg = 1; reg < realParamCount; ++reg)
            model.setInputRegister(reg, static_cast<uint16_t>(1000 + reg));
        for (int reg = 0; reg < infoParamCount; ++reg)
            model.setInputRegister(identityBase + reg, static_cast<uint16_t>(2000 + reg));
        const QStringList parametersBefore = holdOwnValues();
        rig->sim.faults().delayMs = fromMs;
        rig->sim.faults().delayMaxMs = toMs;

        QList<QStringList> shown;
        QList<qint64> liveTaken;
        int pass = 0;
        const auto shownValues = [] {
            QReadLocker locker(&tcpLock);
            return QStringList(tcp.realParam.begin(), tcp.realParam.end()) +
                   QStringList(tcp.infoParam.begin(), tcp.infoParam.end());
        };
        // Passes until `done`, at most `most` of them; true when it came.
        const auto passesUntil = [&](const std::function<bool()> &done, int most) {
            for (int n = 0; n < most && !done(); ++n) {
                model.setInputRegister(0, static_cast<uint16_t>(++pass));
                passOnTime();
                const QStringList now = shownValues();
                if (shown.isEmpty() || shown.last()[0] != now[0])
                    liveTaken << rig->device.nowMs;
                if (shown.isEmpty() || shown.last() != now)
                    shown << now;
            }
            return done();
        };
        const auto raised = [](int id, qsizetype from = 0) {
            return [id, from] { return loggedIds().mid(from).contains(id); };
        };

        play({"on"});
        QVERIFY(passesUntil(raised(461), 60));
        const qint64 linkedAt = rig->device.nowMs;
        model.setStatusBit(watchedBit, true);
        QVERIFY(passesUntil(raised(watchedBit), 60));
        model.setStatusBit(watchedBit, false);
        QVERIFY(passesUntil(raised(cleared), 60));
        // A minute more of polling, for the figures.
        passesUntil([] { return false; }, 60);

        QStringList reported;
        recordReports(rig->worker, this, reported);
        play({"read"});
        const qint64 readFrom = rig->device.nowMs;
        play({"pass"});
        const qint64 readMs = rig->device.nowMs - readFrom;
        QCOMPARE(reported, QStringList{"read"});
        const QString misplaced = entriesOfOtherRegisters(parametersBefore, ownValueBase);
        QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));
        int chunksRead = 0;
        for (const QString &chunk : parameterChunks) {
            const int first = chunk.section(' ', 1, 1).toInt();
            chunksRead += setParamText(first) == QString::number(ownValueBase + first) ? 1 : 0;
        }
        passOnTime();

        QList<qint64> cycles;
        for (qsizetype i = 1; i < liveTaken.size(); ++i)
            cycles << liveTaken[i] - liveTaken[i - 1];
        std::sort(cycles.begin(), cycles.end());
        const QList<int> events = loggedIds();
        const qsizetype linked = events.indexOf(461);
        const int losses = int(events.mid(linked).count(462));
        qInfo("%d-%d ms late: linked %lld ms after the start; cycle median %lld ms over %lld cycles; "
              "parameter read %lld ms, %d of 9 chunks read; %d link losses after linking",
              fromMs, toMs, linkedAt, cycles.isEmpty() ? -1 : cycles[cycles.size() / 2], cycles.size(),
              readMs, chunksRead, losses);
        if (staysUp)
            QCOMPARE(losses, 0);
        QCOMPARE(events.count(watchedBit), 1);
        QCOMPARE(events.count(cleared), 1);

        // Silent until the link is lost, then as late as before: the link comes up again.
        rig->sim.faults().silent = true;
        QVERIFY(passesUntil(raised(462, linked), 30));
        const qsizetype lost = loggedIds().lastIndexOf(462);
        rig->sim.faults().silent = false;
        const qint64 answeringAgain = rig->device.nowMs;
        QVERIFY(passesUntil(raised(461, lost), 60));
        qInfo("%d-%d ms late: linked again %lld ms after the device answered again", fromMs, toMs,
              rig->device.nowMs - answeringAgain);

        // On time, the record as the device has it: every value seen while it was late was its own.
        rig->sim.faults().delayMs = 0;
        rig->sim.faults().delayMaxMs = 0;
        passesUntil([] { return false; }, 6);
        const QStringList own = shownValues();
        QCOMPARE(own[1], QStringLiteral("10.01"));
        for (const QStringList &seen : shown) {
            for (qsizetype i = 1; i < seen.size(); ++i) {
                if (!seen[i].isEmpty() && seen[i] != own[i])
                    QFAIL(qPrintable(
                        QStringLiteral("entry %1 showed %2, its own %3").arg(i).arg(seen[i], own[i])));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestUsbPass)
#include "tst_usbpass.moc"
