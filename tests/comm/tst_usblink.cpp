/*
 * Drives UsbLink against a simulated inverter behind a simulated HID device, and checks what
 * reaches the shared tcp record and event queues. Before each test, init calls resetShared, which
 * fills every record entry with "untouched", and then builds a fresh Rig, so a test can tell
 * entries a poll wrote from ones it left alone. Tests call pollUsbChunk or writeRegisterUsb on the
 * link. They then inspect the device's recorded reports, calls, wait limits and clock, or the
 * simulator's registers. Faults come from the simulator's fault flags, or from the device's tamper
 * hook, which rewrites a reply frame before the link reads it.
 */
#include <QtTest>

#include <memory>

#include "core/clock.h"
#include "comm/communication.h"
#include "comm/devicedata.h"
#include "core/eventqueues.h"
#include "comm/hiddevice.h"
#include "tools/inverter-sim/invertersim.h"
#include "comm/linkblocks.h"
#include "tools/inverter-sim/simclock.h"
#include "tests/support/simhiddevice.h"
#include "comm/usblink.h"

namespace {

// Slave address used for the simulator and for every request, unless a row gives another.
constexpr int slave = 1;
// Sentinel written into every record entry before each test; an entry still equal to it was never
// written by the link.
const QString untouched = QStringLiteral("untouched");

// The queues, bits and parameter arrays are globals that outlive each Rig, so without this reset
// the events and bits of one test would show up in the next. The parameter arrays are filled under
// the write lock of tcpLock, the same lock the read helpers below take.
void resetShared()
{
    EventLogQueue.clear();
    EmailEventQueue.clear();
    SmsEventQueue.clear();
    RecentEventList.clear();
    tcp.faultBit.fill(0);
    tcp.lastFaultBit.fill(0);
    tcp.inverterStateBit = stateBitStandby;
    QWriteLocker locker(&tcpLock);
    tcp.realParam.fill(untouched);
    tcp.infoParam.fill(untouched);
    tcp.setParam.fill(untouched);
}

QString realParam(int entry)
{
    QReadLocker locker(&tcpLock);
    return tcp.realParam[entry];
}

QString setParam(int entry)
{
    QReadLocker locker(&tcpLock);
    return tcp.setParam[entry];
}

// Indexes of the fault bits currently set, in ascending order; this reads tcp.faultBit without
// taking tcpLock.
QList<int> setBits()
{
    QList<int> bits;
    for (int i = 0; i < statusBitCount; ++i) {
        if (tcp.faultBit[i])
            bits << i;
    }
    return bits;
}

// The inverter, its HID device and the link, with a worker to decode into tcp.
struct Rig
{
    FixedSimClock simClock{QDateTime(QDate(2024, 6, 1), QTime(12, 0))};
    InverterSimulator sim{simClock, slave};
    SimHidDevice device{sim};
    thread::Communication worker{systemClock(), nullptr};
    // Members are built in declaration order: the simulator needs the clock, the device needs the
    // simulator, and the link needs both the device and the worker, so this order has to stay.
    UsbLink link{device, worker};
};

// Each kind of malformed or missing reply that malformedReply checks; applyFault maps each one to
// a single setting.
enum class Fault { ShortCount, BadCrc, LowCrcByte, WrongSlave, Exception, WrongFunction, Truncated, Silent };

// ShortCount, BadCrc, WrongSlave, Exception and Silent are raised in the simulator before it
// builds its reply. LowCrcByte, WrongFunction and Truncated instead change the finished frame
// through the device's tamper hook, so the simulator's own output is left as it is.
void applyFault(Rig &rig, Fault fault)
{
    switch (fault) {
    case Fault::ShortCount:
        rig.sim.faults().shortCount = true;
        break;
    case Fault::BadCrc:
        rig.sim.faults().badCrc = true;
        break;
    case Fault::LowCrcByte:
        // Flips only the lowest bit of the byte second from the end, leaving every other byte of
        // the frame as sent.
        rig.device.tamper = [](QByteArray &frame) {
            frame[frame.size() - 2] = char(frame[frame.size() - 2] ^ 1);
        };
        break;
    case Fault::WrongSlave:
        rig.sim.faults().wrongAddress = true;
        break;
    case Fault::Exception:
        rig.sim.faults().exceptionCode = IllegalDataAddress;
        break;
    case Fault::WrongFunction:
        rig.device.tamper = [](QByteArray &frame) {
            // Swaps the function byte 3 for 4; any other value becomes 3. recomputeCrc then runs
            // over the changed frame, so the function byte is meant to be the only difference from
            // a good reply.
            frame[1] = char(frame[1] == 3 ? 4 : 3);
            recomputeCrc(frame);
        };
        break;
    case Fault::Truncated:
        // Drops the last three bytes of the frame.
        rig.device.tamper = [](QByteArray &frame) { frame.chop(3); };
        break;
    case Fault::Silent:
        rig.sim.faults().silent = true;
        break;
    }
}

using RigSetup = std::function<void(Rig &)>;

} // namespace

// Registering both types lets QTest carry them in data columns and lets the tests QFETCH them.
Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(RigSetup)

class TestUsbLink : public QObject
{
    Q_OBJECT

    std::unique_ptr<Rig> rig;

private Q_SLOTS:
    void init()
    {
        // Globals are reset before the Rig is built, so the new worker starts from standby and
        // empty queues.
        resetShared();
        rig = std::make_unique<Rig>();
    }
    void cleanup() { rig.reset(); }

    // Each row is one request and the single report it must put on the device. Rows with chunk -1
    // write value to reg, and the others poll a chunk. The expected reports are compared whole,
    // byte for byte.
    void requestReports_data()
    {
        QTest::addColumn<int>("chunk"); // -1: a register write
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("reg");
        QTest::addColumn<int>("value");
        QTest::addColumn<QByteArray>("report");
        const char *chunkReports[] = {
            "00 01 04 00 00 00 2a 71 d5", "00 01 04 00 2a 00 2a 50 1d", "00 01 04 00 54 00 29 70 04",
            "00 01 04 80 00 00 28 d9 d4", "00 01 02 00 00 00 f0 78 4e", "00 01 03 00 00 00 2a c4 15",
            "00 01 03 00 2a 00 2a e5 dd", "00 01 03 00 54 00 2a 85 c5", "00 01 03 00 7e 00 2a a4 0d",
            "00 01 03 00 a8 00 2a 45 f5", "00 01 03 00 d2 00 2a 64 2c", "00 01 03 00 fc 00 2a 04 25",
            "00 01 03 01 26 00 2a 24 22", "00 01 03 01 50 00 15 85 e8",
        };
        // Fourteen rows, one per entry of chunkReports, all sent to address 1.
        for (int chunk = 0; chunk < 14; ++chunk)
            QTest::addRow("chunk %d", chunk)
                << chunk << 1 << 0 << 0 << QByteArray::fromHex(chunkReports[chunk]);
        QTest::newRow("chunk 0, slave 247")
            << 0 << 247 << 0 << 0 << QByteArray::fromHex("00f70400 00002a6543");
        QTest::newRow("chunk 4, slave 17") << 4 << 17 << 0 << 0 << QByteArray::fromHex("00110200 0000f07ade");
        QTest::newRow("write 0x1234 to 17")
            << -1 << 1 << 17 << 0x1234 << QByteArray::fromHex("00010600 111234d4b8");
        QTest::newRow("write 40000 to 0x101")
            << -1 << 1 << 0x101 << 40000 << QByteArray::fromHex("00010601 019c40b106");
        // 0xFFFF travels through the int column and is cast to uint16_t in requestReports, so this
        // row sends the all-ones value.
        QTest::newRow("write -1 to 0, slave 5")
            << -1 << 5 << 0 << 0xFFFF << QByteArray::fromHex("00050600 00ffff89fe");
    }
    void requestReports()
    {
        QFETCH(int, chunk);
        QFETCH(int, address);
        QFETCH(int, reg);
        QFETCH(int, value);
        QFETCH(QByteArray, report);
        if (chunk >= 0)
            rig->link.pollUsbChunk(chunk, address);
        else
            rig->link.writeRegisterUsb(reg, static_cast<uint16_t>(value), address);
        // Exactly one report per call; a second report or a retry fails the comparison.
        QCOMPARE(rig->device.reports, QList<QByteArray>{report});
    }

    // Puts values in chunks 0 to 2, in one identity register and in status bit 33, then polls
    // every chunk up to usbStatusChunk. The decoded text must read 532 as "53.2", 1234 as "12.34"
    // and the identity value 15 as "1.5". Register 95 must stay untouched even though it was read.
    // The device must be opened once and left in blocking mode.
    void fullCycle()
    {
        InverterModel &model = rig->sim.model();
        model.setInputRegister(6, 532);   // battery voltage, chunk 0
        model.setInputRegister(42, 1234); // chunk 1
        model.setInputRegister(95, 77);   // chunk 2: read and checked, not stored
        model.setInputRegister(identityBase + 28, 15);
        model.setStatusBit(33, true);
        // The failing chunk's number is given as the message.
        for (int chunk = 0; chunk <= usbStatusChunk; ++chunk)
            QVERIFY2(rig->link.pollUsbChunk(chunk, slave), qPrintable(QString::number(chunk)));
        QCOMPARE(realParam(6), QStringLiteral("53.2"));
        QCOMPARE(realParam(42), QStringLiteral("12.34"));
        QCOMPARE(realParam(95), untouched);
        {
            QReadLocker locker(&tcpLock);
            QCOMPARE(tcp.infoParam[28], QStringLiteral("1.5"));
        }
        QVERIFY(setBits().contains(33));
        QCOMPARE(int(tcp.inverterStateBit), 33);
        QCOMPARE(rig->device.calls, QStringList{"open"});
        QVERIFY(!rig->device.nonblocking);
    }

    // Odd registers get 0x8000 + reg, so their top bit is set and the table must show them signed:
    // register 1 holds 0x8001 and must read "-32767", and register 2 must read "2". Entries past
    // 356 stay untouched, since the chunks polled here stop there.
    void parameterRead()
    {
        for (int reg = 0; reg < setParamCount; ++reg)
            rig->sim.model().writeHoldingRegister(reg, static_cast<uint16_t>(reg % 2 ? 0x8000 + reg : reg));
        for (int chunk = 5; chunk < int(usbChunks.size()); ++chunk)
            QVERIFY2(rig->link.pollUsbChunk(chunk, slave), qPrintable(QString::number(chunk)));
        for (int reg = 0; reg <= 356; ++reg) {
            const int expected = reg % 2 ? int16_t(0x8000 + reg) : reg;
            QCOMPARE(setParam(reg), QString::number(expected));
        }
        for (int reg = 357; reg < setParamCount; ++reg)
            QCOMPARE(setParam(reg), untouched);
    }

    // Each row gives the bits turned on in the device and the bits expected in tcp.faultBit. The
    // third row expects bit 209 kept while 210 and 239 are dropped.
    void statusBits_data()
    {
        QTest::addColumn<QList<int>>("onInDevice");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("data byte 4 = 0x03") << QList<int>{32, 33} << QList<int>{32, 33};
        QTest::newRow("lowest input in the lowest bit") << QList<int>{0, 7, 8} << QList<int>{0, 7, 8};
        QTest::newRow("last bit kept, the spare ones ignored")
            << QList<int>{209, 210, 239} << QList<int>{209};
        QTest::newRow("none") << QList<int>{} << QList<int>{};
    }
    void statusBits()
    {
        QFETCH(QList<int>, onInDevice);
        QFETCH(QList<int>, expected);
        // Every status bit is cleared first, so only the row's bits are on.
        for (int bit = 0; bit < InverterModel::statusCount; ++bit)
            rig->sim.model().setStatusBit(bit, false);
        for (int bit : onInDevice)
            rig->sim.model().setStatusBit(bit, true);
        QVERIFY(rig->link.pollUsbChunk(usbStatusChunk, slave));
        QCOMPARE(setBits(), expected);
        // One event is logged per set bit, and none for an empty row.
        QCOMPARE(EventLogQueue.size(), expected.size());
    }

    void malformedReply_data()
    {
        QTest::addColumn<int>("chunk");
        QTest::addColumn<Fault>("fault");
        const QList<QPair<const char *, Fault>> faults{
            {"byte count 82", Fault::ShortCount},      {"bad CRC", Fault::BadCrc},
            {"one wrong CRC byte", Fault::LowCrcByte}, {"another slave", Fault::WrongSlave},
            {"exception", Fault::Exception},           {"another function", Fault::WrongFunction},
            {"cut short", Fault::Truncated},           {"no reply", Fault::Silent},
        };
        // Each of the eight faults is crossed with chunks 0, 4 and 13, for 24 rows.
        for (int chunk : {0, 4, 13}) {
            for (const auto &fault : faults)
                QTest::addRow("chunk %d, %s", chunk, fault.first) << chunk << fault.second;
        }
    }
    void malformedReply()
    {
        QFETCH(int, chunk);
        QFETCH(Fault, fault);
        // A value and a status bit are set so that a wrongly accepted reply would show up in
        // register 0, setParam 336, the fault bits or the event log.
        rig->sim.model().setInputRegister(0, 253);
        rig->sim.model().setStatusBit(32, true);
        applyFault(*rig, fault);
        QVERIFY(!rig->link.pollUsbChunk(chunk, slave));
        QCOMPARE(realParam(0), untouched);
        QCOMPARE(setParam(336), untouched);
        QCOMPARE(setBits(), QList<int>{});
        QVERIFY(EventLogQueue.isEmpty());
        QVERIFY(rig->link.isOpen());
        QCOMPARE(rig->device.calls, QStringList{"open"});

        // The same device, well again, answers the next request.
        rig->sim.faults() = SimFaults();
        rig->device.tamper = nullptr;
        rig->device.advance(2000);
        QVERIFY(rig->link.pollUsbChunk(chunk, slave));
        QCOMPARE(rig->device.calls, QStringList{"open"});
    }

    // Each row sets when the first report comes, the gap between later ones, and one report
    // stalled by stallMs after report stallAt. It then expects the result, the limit the link
    // passed to each read, and the device time elapsed. The rows allow one timed-out wait per
    // gathering: "first report late" costs a 500 ms wait that expires, then a second 500 ms wait
    // catches the report at 1000.
    void gatherLimits_data()
    {
        QTest::addColumn<int>("chunk"); // -1: the echo of a write
        QTest::addColumn<int>("firstMs");
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<int>("stallAt");
        QTest::addColumn<int>("stallMs");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QList<int>>("limits");
        QTest::addColumn<int>("elapsed");
        // A prompt reply takes twelve reads: the first with a 500 ms limit, the eleven after it
        // 800 ms each.
        const QList<int> twelve{500, 800, 800, 800, 800, 800, 800, 800, 800, 800, 800, 800};
        QTest::newRow("prompt: ends with the twelfth report")
            << 0 << 0 << 0 << -1 << 0 << true << twelve << 0;
        QTest::newRow("first report at 500") << 0 << 500 << 0 << -1 << 0 << true << twelve << 500;
        QTest::newRow("each report 800 after the last") << 0 << 0 << 800 << -1 << 0 << true << twelve << 8800;
        QTest::newRow("first report late, caught by the second wait")
            << 0 << 1000 << 0 << -1 << 0 << true << (QList<int>{500} + twelve) << 1000;
        // At 1001 ms the report misses both 500 ms waits, so the gathering fails at 1000 with two
        // limits recorded.
        QTest::newRow("first report too late")
            << 0 << 1001 << 0 << -1 << 0 << false << QList<int>{500, 500} << 1000;
        QTest::newRow("one report 1600 late") << 0 << 0 << 0 << 5 << 1600 << true
                                              << (twelve.mid(0, 6) + QList<int>{800} + twelve.mid(6)) << 1600;
        QTest::newRow("one report past 1600")
            << 0 << 0 << 0 << 5 << 1601 << false << (twelve.mid(0, 6) + QList<int>{800}) << 1600;
        // With 801 ms gaps, the second report costs one expired 800 ms wait and arrives at 801.
        // The wait for the third report then expires at 1601, a second timeout, and the gathering
        // fails.
        QTest::newRow("every gap past 800")
            << 0 << 0 << 801 << -1 << 0 << false << QList<int>{500, 800, 800, 800} << 801 + 800;
        // Even from a prompt device, the echo is gathered over one 500 ms and two 800 ms waits,
        // ending at 1600.
        QTest::newRow("write echo waits twice more")
            << -1 << 0 << 0 << -1 << 0 << true << QList<int>{500, 800, 800} << 1600;
        QTest::newRow("no echo") << -1 << 0 << 0 << -1 << 0 << false << QList<int>{500, 500} << 1000;
    }
    void gatherLimits()
    {
        QFETCH(int, chunk);
        QFETCH(int, firstMs);
        QFETCH(int, gapMs);
        QFETCH(int, stallAt);
        QFETCH(int, stallMs);
        QFETCH(bool, ok);
        QFETCH(QList<int>, limits);
        QFETCH(int, elapsed);
        QVERIFY(rig->link.openHidLink());
        rig->sim.faults().delayMs = firstMs;
        rig->device.gapMs = gapMs;
        rig->device.stallAt = stallAt;
        rig->device.stallMs = stallMs;
        // A write row meant to fail makes the simulator silent; poll rows fail through their
        // timing alone.
        if (!ok && chunk < 0)
            rig->sim.faults().silent = true;
        const bool result =
            chunk >= 0 ? rig->link.pollUsbChunk(chunk, slave) : rig->link.writeRegisterUsb(17, 0x1234, slave);
        QCOMPARE(result, ok);
        QCOMPARE(rig->device.waitLimits, limits);
        // Device time after the call must equal the row's elapsed exactly, so any extra or longer
        // wait fails the row.
        QCOMPARE(rig->device.nowMs, qint64(elapsed));
    }

    void shortReports_data()
    {
        QTest::addColumn<int>("reportBytes");
        QTest::newRow("5-byte reports") << 5;
        QTest::newRow("1-byte reports") << 1;
    }
    void shortReports()
    {
        // However the device cuts the reply, the bytes line up behind each other.
        QFETCH(int, reportBytes);
        rig->device.reportBytes = reportBytes;
        rig->sim.model().setInputRegister(0, 253);
        QVERIFY(rig->link.pollUsbChunk(0, slave));
        // 253 shows as "25.3" only if the report pieces were joined in order.
        QCOMPARE(realParam(0), QStringLiteral("25.3"));
    }

    void writeEcho_data()
    {
        QTest::addColumn<RigSetup>("fault");
        QTest::addColumn<bool>("confirmed");
        // Wraps a byte change so that recomputeCrc runs over the frame afterwards, leaving the
        // changed byte as the only fault.
        auto tamper = [](std::function<void(QByteArray &)> change) {
            return RigSetup([change](Rig &tampered) {
                tampered.device.tamper = [change](QByteArray &frame) {
                    change(frame);
                    recomputeCrc(frame);
                };
            });
        };
        QTest::newRow("echo 12 34") << RigSetup([](Rig &) {}) << true;
        QTest::newRow("echo 12 35") << tamper([](QByteArray &f) { f[5] = 0x35; }) << false;
        QTest::newRow("echo 00 34") << tamper([](QByteArray &f) { f[4] = 0x00; }) << false;
        QTest::newRow("echo of another register") << tamper([](QByteArray &f) { f[3] = 0x12; }) << false;
        QTest::newRow("value right, exception function")
            << tamper([](QByteArray &f) { f[1] = char(0x86); }) << false;
        QTest::newRow("echo from another slave")
            << RigSetup([](Rig &r) { r.sim.faults().wrongAddress = true; }) << false;
        QTest::newRow("echo with bad CRC") << RigSetup([](Rig &r) { r.sim.faults().badCrc = true; }) << false;
        QTest::newRow("write refused")
            << RigSetup([](Rig &r) { r.sim.faults().rejectedWrites.insert(17); }) << false;
        QTest::newRow("no echo") << RigSetup([](Rig &r) { r.sim.faults().silent = true; }) << false;
    }
    void writeEcho()
    {
        QFETCH(RigSetup, fault);
        QFETCH(bool, confirmed);
        // The row's setup runs first; with the empty setup of the first row the echo is untouched
        // and must confirm the write.
        fault(*rig);
        QCOMPARE(rig->link.writeRegisterUsb(17, 0x1234, slave), confirmed);
        // Whatever is wrong with the echo, the link stays open.
        QVERIFY(rig->link.isOpen());
    }

    void writeWithValueAboveSignedRange()
    {
        // 40000 lies above the signed 16-bit range but must still land in the holding register as
        // 0x9C40.
        QVERIFY(rig->link.writeRegisterUsb(0x101, 40000, slave));
        std::vector<uint16_t> values;
        QVERIFY(rig->sim.model().readHoldingRegisters(0x101, 1, values));
        QCOMPARE(values.front(), uint16_t(0x9C40));
    }

    void lateReplyIsNotTakenForTheNext()
    {
        InverterModel &model = rig->sim.model();
        model.setInputRegister(0, 253);
        model.setInputRegister(42, 1234);
        // Chunk 0's reply comes 1200 ms late, so its gathering fails. After 1000 ms more, chunk
        // 1's poll must take its own reply: register 42 shows "12.34" and register 0 stays
        // untouched.
        rig->sim.faults().delayMs = 1200;
        QVERIFY(!rig->link.pollUsbChunk(0, slave));
        rig->sim.faults().delayMs = 0;
        rig->device.advance(1000); // the next pass; the late reply is in by now
        QVERIFY(rig->link.pollUsbChunk(1, slave));
        QCOMPARE(realParam(42), QStringLiteral("12.34"));
        QCOMPARE(realParam(0), untouched);
    }

    void strayReportInPlaceOfEcho()
    {
        // A silent device, and a report carrying the value bytes where the echo would be.
        rig->link.openHidLink();
        rig->sim.faults().silent = true;
        rig->device.injectReport(QByteArray::fromHex("0186040012340000"), 100);
        // The injected report must not confirm the write.
        QVERIFY(!rig->link.writeRegisterUsb(17, 0x1234, slave));
    }

    void unplugAndReplug()
    {
        SimHidDevice &device = rig->device;
        UsbLink &link = rig->link;
        QVERIFY(link.pollUsbChunk(0, slave));
        device.setPlugged(false);

        // The write fails, but the link stays open.
        QVERIFY(!link.writeRegisterUsb(17, 5, slave)); // the handle is dead, the link cannot tell yet
        QVERIFY(link.isOpen());
        QVERIFY(!link.pollUsbChunk(1, slave)); // a request that cannot be written closes the device
        QVERIFY(!link.isOpen());
        // The first failed poll closes the device and then calls exit.
        QCOMPARE(device.calls, (QStringList{"open", "close", "exit"}));
        QVERIFY(!link.pollUsbChunk(1, slave)); // and every later one tries to open it again
        QVERIFY(!link.writeRegisterUsb(17, 5, slave));
        // Each later call adds a single "open" attempt and no close.
        QCOMPARE(device.calls, (QStringList{"open", "close", "exit", "open", "open"}));

        device.setPlugged(true);
        rig->sim.model().setInputRegister(42, 1234);
        QVERIFY(link.pollUsbChunk(1, slave));
        QCOMPARE(realParam(42), QStringLiteral("12.34"));
        QVERIFY(link.writeRegisterUsb(17, 5, slave));
    }

    void incompleteWrite_data()
    {
        // -1, 5 and 0 each differ from a full report's length, so every row is a failed write.
        QTest::addColumn<int>("written");
        QTest::newRow("failed") << -1;
        QTest::newRow("short") << 5;
        QTest::newRow("nothing") << 0;
    }
    void incompleteWrite()
    {
        QFETCH(int, written);
        QVERIFY(rig->link.openHidLink());
        rig->device.writeResult = written;
        // A write that fails this way leaves the device open, and a poll that fails this way
        // closes it.
        QVERIFY(!rig->link.writeRegisterUsb(17, 5, slave)); // a write keeps the device open
        QVERIFY(rig->link.isOpen());
        QVERIFY(!rig->link.pollUsbChunk(0, slave)); // a poll closes it
        QVERIFY(!rig->link.isOpen());
        // With writeResult at -2, the next poll reopens the device and succeeds.
        rig->device.writeResult = -2;
        QVERIFY(rig->link.pollUsbChunk(0, slave));
    }

    void openAndClose()
    {
        UsbLink &link = rig->link;
        link.closeHidLink(); // nothing open: nothing to release
        QVERIFY(link.openHidLink());
        QVERIFY(link.openHidLink()); // reopening closes and releases first
        link.closeHidLink();
        link.closeHidLink();
        // A close with nothing open makes no call. Each close of an open device sends "close" then
        // "exit", and a second close does nothing.
        QCOMPARE(rig->device.calls, (QStringList{"open", "close", "exit", "open", "close", "exit"}));
    }

    // Uses the real hidapi backend and expects no matching device on the machine: open fails, and
    // write and read return -1. Over two rounds the link keeps failing and stays closed, and the
    // record is never written.
    void realBackendWithoutDevice()
    {
        HidapiDevice device;
        QVERIFY(!device.open(inverterVendorId, inverterProductId));
        uint8_t buffer[hidReportSize] = {};
        QCOMPARE(device.write(buffer, hidReportSize), -1);
        QCOMPARE(device.readTimeout(buffer, hidReportSize, 0), -1);

        thread::Communication worker(systemClock(), nullptr);
        UsbLink link(device, worker);
        for (int round = 0; round < 2; ++round) {
            QVERIFY(!link.openHidLink());
            QVERIFY(!link.pollUsbChunk(0, slave));
            QVERIFY(!link.writeRegisterUsb(17, 5, slave));
            QVERIFY(!link.isOpen());
        }
        link.closeHidLink();
        QCOMPARE(realParam(0), untouched);
    }
};

// Runs the test class without a GUI application object.
QTEST_GUILESS_MAIN(TestUsbLink)
#include "tst_usblink.moc"
