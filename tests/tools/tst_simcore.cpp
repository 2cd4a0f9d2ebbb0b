/*
 * Drives an inverter simulator with Modbus RTU request frames and checks the reply bytes, their
 * CRC, and the reply's delayMs and stallMs fields. It also checks the fault and value commands the
 * simulator takes through applyControl. Each test builds its own InverterSimulator over a
 * FixedSimClock, so simulated values depend only on the time the test sets. Moving that clock is
 * how the tests walk through a day or let the device clock run. The helpers in the anonymous
 * namespace build requests with appendCrc and pull register values out of replies. The framer
 * cases feed byte chunks and silences to RtuRequestFramer and check which complete frames come
 * out.
 */
#include <QTextCodec>
#include <QtTest>

#include <algorithm>

#include "tools/inverter-sim/invertersim.h"
#include "tools/inverter-sim/rtuframer.h"
#include "tools/inverter-sim/simclock.h"

namespace {

// A fixed noon makes every value that follows the time of day the same on every run.
const QDateTime noon(QDate(2024, 6, 1), QTime(12, 0, 0));

QByteArray withCrc(const QByteArray &hex)
{
    QByteArray frame = QByteArray::fromHex(hex);
    appendCrc(frame);
    return frame;
}

// Registers of a function 3 or 4 reply, high byte first on the wire.
QList<int> registersOf(const QByteArray &reply)
{
    QList<int> values;
    // The loop starts after the address, function and byte count, and stops before the two CRC
    // bytes. For a 9-byte reply with two registers, i takes 3 and 5: 5 + 1 < 7 holds, but 7 + 1 <
    // 7 does not.
    for (int i = 3; i + 1 < reply.size() - 2; i += 2)
        values << (static_cast<uint8_t>(reply[i]) << 8 | static_cast<uint8_t>(reply[i + 1]));
    return values;
}

// A read request frame with its CRC: both 16-bit fields high byte first.
QByteArray readRequest(int address, int function, int first, int count)
{
    // For example, address 1, function 4, first 0x8000 and count 58 give 01 04 80 00 00 3A,
    // followed by the CRC.
    QByteArray request(1, static_cast<char>(address));
    request.append(static_cast<char>(function));
    request.append(static_cast<char>(first >> 8)).append(static_cast<char>(first & 0xFF));
    request.append(static_cast<char>(count >> 8)).append(static_cast<char>(count & 0xFF));
    appendCrc(request);
    return request;
}

QList<int> read(InverterSimulator &sim, int function, int first, int count)
{
    // The request always goes to the simulator's own address, so these helpers never meet the
    // silence kept for other slaves.
    const SimReply reply = sim.handleRtuFrame(readRequest(sim.slaveAddress(), function, first, count));
    // An exception reply carries the function with its high bit set and fails the comparison, as
    // does a missing or short reply; each gives an empty list.
    if (reply.frame.size() < 5 || static_cast<uint8_t>(reply.frame[1]) != function)
        return {};
    return registersOf(reply.frame);
}

int registerAt(InverterSimulator &sim, int address)
{
    const QList<int> values = read(sim, 4, address, 1);
    // -1 marks a reply without a register, since a register read this way is always 0 to 65535.
    return values.isEmpty() ? -1 : values[0];
}

int16_t signedAt(InverterSimulator &sim, int address)
{
    // The 16-bit value is read as two's complement, so 0xFFF6 becomes -10.
    return static_cast<int16_t>(registerAt(sim, address));
}

uint32_t pairAt(InverterSimulator &sim, int low)
{
    const QList<int> values = read(sim, 4, low, 2);
    // The register at the lower address holds the low word, so values 0x0001 and 0x0002 make
    // 0x00020001.
    return static_cast<uint32_t>(values[1]) << 16 | static_cast<uint32_t>(values[0]);
}

QString gbkName(const QList<int> &registers, bool lowByteFirst)
{
    // Each register holds two bytes of text. lowByteFirst chooses which byte goes first, so names
    // stored in either order decode correctly as GBK.
    QByteArray bytes;
    for (int value : registers) {
        const char high = static_cast<char>(value >> 8);
        const char low = static_cast<char>(value & 0xFF);
        bytes.append(lowByteFirst ? low : high).append(lowByteFirst ? high : low);
    }
    return QTextCodec::codecForName("GBK")->toUnicode(bytes);
}

} // namespace

class TestSimCore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requests_data()
    {
        // Requests and replies in hex without their CRC; the test adds and checks it.
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("reply");
        // A reply such as 01 84 02 is a Modbus exception: the function with its high bit set, then
        // a code. Code 01 means an unknown function, 02 an address outside the register blocks,
        // and 03 a count out of range.
        QTest::newRow("board version") << QByteArray("010400010001") << QByteArray("0104 02 007b");
        QTest::newRow("two fixed live values")
            << QByteArray("0104000c0002") << QByteArray("0104 04 1388 08fc");
        QTest::newRow("identity versions")
            << QByteArray("0104801c0004") << QByteArray("0104 08 000a 0017 0065 0007");
        QTest::newRow("last identity register") << QByteArray("010480390001") << QByteArray("0104 02 0000");
        // Status bits pack from the lowest bit up. Eight bits from 32 give 01 when bit 32 is set,
        // and six bits from 30 give 04 because bit 32 is the third bit of that read.
        QTest::newRow("standby bit") << QByteArray("010200200008") << QByteArray("0102 01 01");
        QTest::newRow("bits across a byte") << QByteArray("0102001e0006") << QByteArray("0102 01 04");
        QTest::newRow("last status bit") << QByteArray("010200ef0001") << QByteArray("0102 01 00");
        QTest::newRow("RS485 address and baud")
            << QByteArray("010300100002") << QByteArray("0103 04 0001 0004");
        QTest::newRow("last holding register") << QByteArray("010301730001") << QByteArray("0103 02 0000");
        // A single-register write is answered with the request itself.
        QTest::newRow("write echoes") << QByteArray("010600641234") << QByteArray("010600641234");
        // The rows bound the blocks: input registers 0 to 124 and 0x8000 to 0x8039, status bits 0
        // to 239, and holding registers 0 to 371. A read that reaches past a block fails as a
        // whole, even when it starts inside one.
        QTest::newRow("live past 124") << QByteArray("0104007c0002") << QByteArray("018402");
        QTest::newRow("between the blocks") << QByteArray("0104007d0001") << QByteArray("018402");
        QTest::newRow("across into identity") << QByteArray("01047fff0002") << QByteArray("018402");
        QTest::newRow("identity past 0x8039") << QByteArray("010480390002") << QByteArray("018402");
        QTest::newRow("status past 239") << QByteArray("0102000000f1") << QByteArray("018202");
        QTest::newRow("holding past 371") << QByteArray("010301730002") << QByteArray("018302");
        QTest::newRow("write past 371") << QByteArray("010601740001") << QByteArray("018602");
        // Both 126 registers and zero give code 03, so a count must lie between 1 and 125.
        QTest::newRow("126 registers") << QByteArray("01030000007e") << QByteArray("018303");
        QTest::newRow("no registers") << QByteArray("010400000000") << QByteArray("018403");
        QTest::newRow("coils") << QByteArray("010100000001") << QByteArray("018101");
        QTest::newRow("write multiple") << QByteArray("01100000000102 0001") << QByteArray("019001");
        QTest::newRow("report server id") << QByteArray("0111") << QByteArray("019101");
        // A frame for another slave and a broadcast to address 0 get no reply at all.
        QTest::newRow("other slave") << QByteArray("020400010001") << QByteArray();
        QTest::newRow("broadcast write") << QByteArray("000600640001") << QByteArray();
    }

    void requests()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, reply);
        FixedSimClock clock(noon);
        InverterSimulator sim(clock, 1);
        // The row's spaces are removed before the CRC is added. The reply's CRC is checked on its
        // own, and the bytes before it are compared with the row.
        const SimReply answer = sim.handleRtuFrame(withCrc(request.replace(' ', "")));
        if (reply.isEmpty()) {
            QVERIFY(answer.frame.isEmpty());
            return;
        }
        QVERIFY(hasValidCrc(answer.frame));
        QCOMPARE(answer.frame.chopped(2).toHex(), reply.replace(' ', ""));
        QCOMPARE(answer.delayMs, 0);
    }

    void corruptRequestGetsNoReply()
    {
        FixedSimClock clock(noon);
        InverterSimulator sim(clock, 1);
        QByteArray request = withCrc("010400010001");
        // Flipping the lowest bit of the last CRC byte makes the check fail. The three-byte frame
        // after it is too short to be a request, and both must get silence.
        request[request.size() - 1] = static_cast<char>(request.back() ^ 1);
        QVERIFY(sim.handleRtuFrame(request).frame.isEmpty());
        QVERIFY(sim.handleRtuFrame(request.left(3)).frame.isEmpty());
    }

    void blockSizes_data()
    {
        // Every read the program makes: the serial blocks and the USB chunks.
        QTest::addColumn<int>("function");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("byteCount");
        QTest::newRow("serial live") << 4 << 0 << 125 << 250;
        QTest::newRow("serial identity") << 4 << 0x8000 << 58 << 116;
        QTest::newRow("serial status") << 2 << 0 << 210 << 27;
        QTest::newRow("serial holding 0") << 3 << 0 << 110 << 220;
        QTest::newRow("serial holding 110") << 3 << 110 << 110 << 220;
        QTest::newRow("serial holding 220") << 3 << 220 << 110 << 220;
        QTest::newRow("serial holding 330") << 3 << 330 << 42 << 84;
        QTest::newRow("usb live 0") << 4 << 0 << 42 << 84;
        QTest::newRow("usb live 42") << 4 << 42 << 42 << 84;
        QTest::newRow("usb live 84") << 4 << 84 << 41 << 82;
        QTest::newRow("usb identity") << 4 << 0x8000 << 40 << 80;
        QTest::newRow("usb status") << 2 << 0 << 240 << 30;
        for (int chunk = 0; chunk < 8; ++chunk)
            QTest::addRow("usb holding %d", 42 * chunk) << 3 << 42 * chunk << 42 << 84;
        QTest::newRow("usb holding 336") << 3 << 336 << 21 << 42;
    }

    void blockSizes()
    {
        QFETCH(int, function);
        QFETCH(int, first);
        QFETCH(int, count);
        QFETCH(int, byteCount);
        FixedSimClock clock(noon);
        // Slave 7 shows that replies carry the configured address and not a default of 1.
        InverterSimulator sim(clock, 7);
        const SimReply reply = sim.handleRtuFrame(readRequest(7, function, first, count));
        // The address, function and byte count before the data, and the two CRC bytes after it,
        // make the frame five bytes longer than the byte count.
        QCOMPARE(reply.frame.size(), byteCount + 5);
        QCOMPARE(static_cast<uint8_t>(reply.frame[0]), 7);
        QCOMPARE(static_cast<uint8_t>(reply.frame[1]), function);
        QCOMPARE(static_cast<uint8_t>(reply.frame[2]), byteCount);
        QVERIFY(hasValidCrc(reply.frame));
    }

    void faults_data()
    {
        // Each row applies its commands in order and then sends one request. An empty reply means
        // no answer at all, and a stallMs of -1 is what "stall never" reports.
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("crcValid");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<int>("stallMs");
        const QByteArray read = "010400010001";
        const QByteArray normal = "010402007b";
        QTest::newRow("silent") << QStringList{"silent"} << read << QByteArray() << true << 0 << 0;
        QTest::newRow("silent off") << QStringList{"silent", "silent off"} << read << normal << true << 0
                                    << 0;
        QTest::newRow("exception") << QStringList{"exception 6"} << read << QByteArray("018406") << true << 0
                                   << 0;
        QTest::newRow("exception on a write") << QStringList{"exception 0x0b"} << QByteArray("010600640007")
                                              << QByteArray("01860b") << true << 0 << 0;
        QTest::newRow("exception 0 stops")
            << QStringList{"exception 6", "exception 0"} << read << normal << true << 0 << 0;
        // badcrc keeps the normal reply bytes but spoils their CRC, so the bytes compare as normal
        // while crcValid is false.
        QTest::newRow("bad CRC") << QStringList{"badcrc"} << read << normal << false << 0 << 0;
        QTest::newRow("wrong address")
            << QStringList{"wrongaddr"} << read << QByteArray("020402007b") << true << 0 << 0;
        // shortcount cuts a two-register read down to 13 88 and a 16-bit status read down to one
        // byte; writes pass through unchanged.
        QTest::newRow("short registers") << QStringList{"shortcount"} << QByteArray("0104000c0002")
                                         << QByteArray("0104021388") << true << 0 << 0;
        QTest::newRow("short bits") << QStringList{"shortcount"} << QByteArray("010200000010")
                                    << QByteArray("01020100") << true << 0 << 0;
        QTest::newRow("short count leaves writes") << QStringList{"shortcount"} << QByteArray("010600640007")
                                                   << QByteArray("010600640007") << true << 0 << 0;
        QTest::newRow("delay") << QStringList{"delay 250"} << read << normal << true << 250 << 0;
        // reject works per register: a write to register 100 gets exception 04, while register 101
        // is still written and echoed.
        QTest::newRow("rejected write") << QStringList{"reject 100"} << QByteArray("010600640007")
                                        << QByteArray("018604") << true << 0 << 0;
        QTest::newRow("other register still written")
            << QStringList{"reject 100"} << QByteArray("010600650007") << QByteArray("010600650007") << true
            << 0 << 0;
        QTest::newRow("accepted again")
            << QStringList{"reject 100", "accept 100"} << QByteArray("010600640007")
            << QByteArray("010600640007") << true << 0 << 0;
        QTest::newRow("none clears all")
            << QStringList{"badcrc", "wrongaddr", "wrongfunc", "delay 9", "stall 9", "silent", "none"} << read
            << normal << true << 0 << 0;
        // With both set, silence wins over the exception.
        QTest::newRow("silent beats exception")
            << QStringList{"exception 3", "silent"} << read << QByteArray() << true << 0 << 0;
        // Faults combine: the wrong address and the bad CRC show in the same reply, which also
        // carries the delay.
        QTest::newRow("faults together") << QStringList{"wrongaddr", "badcrc", "delay 5"} << read
                                         << QByteArray("020402007b") << false << 5 << 0;
        // wrongfunc answers an input read as function 3 and a holding read as function 4, with the
        // same data, and leaves bit reads and writes alone.
        QTest::newRow("other function on input registers")
            << QStringList{"wrongfunc"} << read << QByteArray("010302007b") << true << 0 << 0;
        QTest::newRow("other function on holding registers")
            << QStringList{"wrongfunc"} << QByteArray("010300100001") << QByteArray("0104020001") << true << 0
            << 0;
        QTest::newRow("other function leaves bits and writes")
            << QStringList{"wrongfunc"} << QByteArray("010600640007") << QByteArray("010600640007") << true
            << 0 << 0;
        // badecho echoes the written value plus one, wrapping 0xFFFF to 0x0000, and leaves reads
        // unchanged.
        QTest::newRow("other echo") << QStringList{"badecho"} << QByteArray("010600640007")
                                    << QByteArray("010600640008") << true << 0 << 0;
        QTest::newRow("other echo wraps") << QStringList{"badecho"} << QByteArray("01060064ffff")
                                          << QByteArray("010600640000") << true << 0 << 0;
        QTest::newRow("other echo leaves reads")
            << QStringList{"badecho"} << read << normal << true << 0 << 0;
        // Stall and delay are reported in separate fields, so both can be set at once; "stall 0"
        // ends an endless stall.
        QTest::newRow("stall") << QStringList{"stall 300", "delay 5"} << read << normal << true << 5 << 300;
        QTest::newRow("stall never") << QStringList{"stall never"} << read << normal << true << 0 << -1;
        QTest::newRow("stall 0 ends it")
            << QStringList{"stall never", "stall 0"} << read << normal << true << 0 << 0;
    }

    void faults()
    {
        QFETCH(QStringList, commands);
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, reply);
        QFETCH(bool, crcValid);
        QFETCH(int, delayMs);
        QFETCH(int, stallMs);
        FixedSimClock clock(noon);
        InverterSimulator sim(clock, 1);
        // Every command must be accepted; no error text is collected here.
        for (const QString &command : commands)
            QVERIFY(sim.applyControl(command, nullptr));
        const SimReply answer = sim.handleRtuFrame(withCrc(request));
        if (reply.isEmpty()) {
            QVERIFY(answer.frame.isEmpty());
            return;
        }
        QCOMPARE(answer.frame.chopped(2).toHex(), reply);
        QCOMPARE(hasValidCrc(answer.frame), crcValid);
        QCOMPARE(answer.delayMs, delayMs);
        QCOMPARE(answer.stallMs, stallMs);
    }

    void refusedWritesStoreNothing_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("rejected register") << "reject 100";
        QTest::newRow("exception replies") << "exception 4";
        QTest::newRow("silent") << "silent";
    }

    void refusedWritesStoreNothing()
    {
        // Each command makes the simulator refuse or ignore the write of 0x1234 to register 100.
        // After "none" clears the faults, the register must still read 0.
        QFETCH(QString, command);
        FixedSimClock clock(noon);
        InverterSimulator sim(clock, 1);
        QVERIFY(sim.applyControl(command, nullptr));
        sim.handleRtuFrame(withCrc("010600641234"));
        QVERIFY(sim.applyControl("none", nullptr));
        QCOMPARE(read(sim, 3, 100, 1), QList<int>{0});
    }

    void control_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("accepted");
        // The rows bound the arguments. An input or holding value may be as low as -32768, but
        // 65536 and -32769 are refused. A delay range needs two numbers with the low end first.
        // Stall takes a number or "never" in any case. Extra words after a switch or after "none"
        // are refused.
        QTest::newRow("last bit") << "bit 239 1" << true;
        QTest::newRow("bit past the end") << "bit 240 1" << false;
        QTest::newRow("bit neither 0 nor 1") << "bit 5 2" << false;
        QTest::newRow("bit without state") << "bit 5" << false;
        QTest::newRow("last identity register") << "input 0x8039 1" << true;
        QTest::newRow("input between the blocks") << "input 125 1" << false;
        QTest::newRow("input past identity") << "input 0x803a 1" << false;
        QTest::newRow("lowest value") << "holding 371 -32768" << true;
        QTest::newRow("holding past the end") << "holding 372 0" << false;
        QTest::newRow("value too big") << "input 3 65536" << false;
        QTest::newRow("value too small") << "input 3 -32769" << false;
        QTest::newRow("value not a number") << "holding 3 abc" << false;
        QTest::newRow("identity is not live") << "live 0x8000" << false;
        QTest::newRow("exception code too big") << "exception 256" << false;
        QTest::newRow("negative delay") << "delay -1" << false;
        QTest::newRow("delay range") << "delay 600-1600" << true;
        QTest::newRow("delay range upside down") << "delay 1600-600" << false;
        QTest::newRow("delay range of three") << "delay 1-2-3" << false;
        QTest::newRow("delay range without its end") << "delay 600-" << false;
        QTest::newRow("stall for ever") << "stall NEVER" << true;
        QTest::newRow("negative stall") << "stall -1" << false;
        QTest::newRow("stall without time") << "stall" << false;
        QTest::newRow("reject past the end") << "reject 372" << false;
        QTest::newRow("switch word") << "silent maybe" << false;
        QTest::newRow("none takes nothing") << "none extra" << false;
        QTest::newRow("unknown") << "frobnicate" << false;
        // An empty line is accepted without an error.
        QTest::newRow("empty line") << "" << true;
        QTest::newRow("spacing and case") << "  BadCRC   on " << true;
    }

    // Late at random within the range, both ends reachable; a plain delay again is fixed.
    void delayRange()
    {
        FixedSimClock clock(noon);
        InverterSimulator sim(clock, 1);
        QVERIFY(sim.applyControl(QStringLiteral("delay 600-610"), nullptr));
        // All 11 delays from 600 to 610 must appear in 500 draws, which shows that both ends of
        // the range are included.
        QSet<int> drawn;
        for (int i = 0; i < 500; ++i)
            drawn.insert(sim.handleRtuFrame(withCrc("010400010001")).delayMs);
        QCOMPARE(drawn.size(), 11);
        QCOMPARE(*std::min_element(drawn.begin(), drawn.end()), 600);
        QCOMPARE(*std::max_element(drawn.begin(), drawn.end()), 610);
        // A plain delay replaces the range and is used unchanged.
        QVERIFY(sim.applyControl(QStringLiteral("delay 700"), nullptr));
        QCOMPARE(sim.handleRtuFrame(withCrc("010400010001")).delayMs, 700);
    }

    void control()
    {
        QFETCH(QString, line);
        QFETCH(bool, accepted);
        FixedSimClock clock(noon);
        InverterSimulator sim(clock, 1);
        QString error;
        // The error text must be filled in exactly when the line is refused.
        QCOMPARE(sim.applyControl(line, &error), accepted);
        QCOMPARE(error.isEmpty(), accepted);
    }

    void controlSetsValues()
    {
        FixedSimClock clock(noon);
        InverterSimulator sim(clock, 1);
        // "input 7 0xFFF6" pins the register, so moving the clock to midnight leaves it unchanged
        // until "live 7" hands it back to the simulation.
        QVERIFY(sim.applyControl("input 7 0xFFF6", nullptr));
        clock.setNow(noon.addSecs(-12 * 3600));
        QCOMPARE(registerAt(sim, 7), 0xFFF6); // kept while the day turns to night
        QVERIFY(sim.applyControl("live 7", nullptr));
        QVERIFY(signedAt(sim, 7) < 0); // discharging at midnight
        // -1 is stored as its 16-bit pattern 0xFFFF.
        QVERIFY(sim.applyControl("holding 200 -1", nullptr));
        QCOMPARE(read(sim, 3, 200, 1), QList<int>{0xFFFF});
        QVERIFY(sim.applyControl("bit 66 1", nullptr));
        QVERIFY(sim.applyControl("bit 32 0", nullptr));
        // Reading 40 bits from bit 32 gives five bytes. Bit 32 is cleared, and bit 66 is offset
        // 34, which is bit 2 of the fifth byte, so that byte reads 04.
        const SimReply bits = sim.handleRtuFrame(withCrc("010200200028"));
        QCOMPARE(bits.frame.chopped(2).toHex(), QByteArray("01020500000000"
                                                           "04"));
    }

    void writesAreKept()
    {
        FixedSimClock clock(noon);
        InverterSimulator sim(clock, 3);
        // Slave 3 writes 0x9C40 to holding register 52 (0x34); the broadcast then writes 0xFFFF to
        // register 53 (0x35).
        sim.handleRtuFrame(withCrc("030600349c40"));
        sim.handleRtuFrame(withCrc("00060035ffff")); // broadcast: carried out, not answered
        QCOMPARE(read(sim, 3, 52, 2), (QList<int>{0x9C40, 0xFFFF}));
        QCOMPARE(read(sim, 3, 16, 1), QList<int>{3}); // RS485 address shows the slave address
        // A device that echoes another value than asked keeps the one it echoes.
        QVERIFY(sim.applyControl("badecho", nullptr));
        // With badecho active, this write of 0x9C40 is stored as the echoed 0x9C41.
        sim.handleRtuFrame(withCrc("030600349c40"));
        QCOMPARE(read(sim, 3, 52, 1), QList<int>{0x9C41});
    }

    void identity()
    {
        FixedSimClock clock(noon);
        InverterSimulator sim(clock, 1);
        // The identity block is the 58 registers from 0x8000. Registers 4 to 11, 12 to 19 and 20
        // to 27 each hold a 16-byte name padded with zero bytes.
        const QList<int> block = read(sim, 4, 0x8000, 58);
        QCOMPARE(block.size(), 58);
        const QString zeros(6, QChar(0));
        // The five GBK characters take ten bytes, so six zeros fill the sixteen; the nine-byte
        // model name leaves seven. The first two names are stored low byte first, the third high
        // byte first.
        QCOMPARE(gbkName(block.mid(4, 8), true), QStringLiteral("光伏逆变器") + zeros);
        QCOMPARE(gbkName(block.mid(12, 8), true), QStringLiteral("PMV-5048H") + QString(7, QChar(0)));
        QCOMPARE(gbkName(block.mid(20, 8), false), QStringLiteral("模拟电源厂") + zeros);
    }

    void valuesFollowTheDay()
    {
        FixedSimClock clock(QDateTime(QDate(2024, 6, 1), QTime(0, 0)));
        InverterSimulator sim(clock, 1);

        // Midnight: no PV, the battery discharges into the load.
        QCOMPARE(registerAt(sim, 18), 0);
        QCOMPARE(registerAt(sim, 16), 0);
        QCOMPARE(registerAt(sim, 5), 4);
        QVERIFY(signedAt(sim, 7) < 0);
        QCOMPARE(registerAt(sim, 29) >> 6 & 3, 1); // battery towards the DC bus
        QCOMPARE(registerAt(sim, 29) >> 8 & 3, 0); // no PV path

        // Noon: PV near its peak, the battery charges.
        clock.setNow(noon);
        QVERIFY(registerAt(sim, 18) > 2500);
        QVERIFY(registerAt(sim, 16) > 3000);
        QVERIFY(signedAt(sim, 7) > 0);
        QCOMPARE(registerAt(sim, 29) >> 6 & 3, 2);
        QCOMPARE(registerAt(sim, 29) >> 8 & 3, 1);
        // Register 33 must lie between 1 and 100, and register 95 must repeat it.
        const int soc = registerAt(sim, 33);
        QVERIFY(soc > 0 && soc <= 100);
        QCOMPARE(registerAt(sim, 95), soc);

        // Live values move from one second to the next.
        const QList<int> before = read(sim, 4, 0, 125);
        clock.setNow(noon.addSecs(1));
        QVERIFY(read(sim, 4, 0, 125) != before);

        // Day energy grows from sunrise to sunset and then holds; the total never goes back and
        // already needs its high word.
        uint32_t lastDay = 0;
        uint32_t lastTotal = 0;
        // Each hour is read at half past, on two days in a row. The 5:30 reading has no day energy
        // yet, each reading up to 18:30 must be higher than the one before, and 23:30 must equal
        // 18:30. The 5:30 reading of the second day returns to zero while the total only grows.
        const QList<int> hours{5, 7, 9, 12, 15, 18, 23};
        for (int day = 1; day <= 2; ++day) {
            for (int hour : hours) {
                clock.setNow(QDateTime(QDate(2024, 6, day), QTime(hour, 30)));
                const uint32_t today = pairAt(sim, 20);
                const uint32_t total = pairAt(sim, 22);
                if (hour == 5)
                    QCOMPARE(today, 0u);
                else if (hour <= 18)
                    QVERIFY2(today > lastDay, qPrintable(QString::number(hour)));
                else
                    QCOMPARE(today, lastDay);
                QVERIFY(total >= lastTotal);
                // A total above 0xFFFF shows that the high word at register 23 is in use.
                QVERIFY(total > 0xFFFF);
                lastDay = today;
                lastTotal = total;
            }
            QVERIFY(lastDay > 2000 && lastDay < 2500); // about 23 kWh in a day
        }
    }

    void deviceClock()
    {
        FixedSimClock clock(noon);
        InverterSimulator sim(clock, 1);
        // Registers 22 to 27 read as two-digit year, month, day, hour, minute and second, so noon
        // on the fixed date gives 24, 6, 1, 12, 0, 0.
        QCOMPARE(read(sim, 3, 22, 6), (QList<int>{24, 6, 1, 12, 0, 0}));
        // After 21 is written to register 22, the device clock runs on with the simulator clock,
        // so 90 s later it reads 12:01:30.
        sim.handleRtuFrame(withCrc("010600160015")); // year 2021
        clock.setNow(noon.addSecs(90));
        QCOMPARE(read(sim, 3, 22, 6), (QList<int>{21, 6, 1, 12, 1, 30}));
        // Halfway through setting a date the fields need not make one: they are kept as written.
        sim.handleRtuFrame(withCrc("01060018001f")); // day 31
        sim.handleRtuFrame(withCrc("010600170002")); // month 2
        // From +90 s to +150 s the time fields stay at 12:01:30 while the date reads February 31.
        // Once day 28 is written they run again, giving 12:02:30 at +210 s.
        clock.setNow(noon.addSecs(150));
        QCOMPARE(read(sim, 3, 22, 6), (QList<int>{21, 2, 31, 12, 1, 30}));
        sim.handleRtuFrame(withCrc("01060018001c")); // day 28
        clock.setNow(noon.addSecs(210));
        QCOMPARE(read(sim, 3, 22, 6), (QList<int>{21, 2, 28, 12, 2, 30}));
    }

    void framer_data()
    {
        // Chunks as they arrive, a silence, more chunks, a final silence; the frames taken.
        QTest::addColumn<QList<QByteArray>>("before");
        QTest::addColumn<QList<QByteArray>>("after");
        QTest::addColumn<QList<QByteArray>>("frames");
        // The write-multiple frame carries its byte count at index 6. The row names expect the
        // framer to find no length for function 0x2b, so that frame ends only at a silence.
        const QByteArray read = withCrc("010400000002");
        const QByteArray write = withCrc("010600641234");
        const QByteArray multiple = withCrc("0110000000020400010002");
        const QByteArray unknown = withCrc("012b0e0100");
        QByteArray corrupt = read;
        // Changing one data byte breaks this copy's CRC.
        corrupt[3] = 9;
        QTest::newRow("whole") << QList<QByteArray>{read} << QList<QByteArray>{} << QList<QByteArray>{read};
        // The pieces split the frame after the address and again inside the count field, so the
        // framer must keep partial bytes between feeds.
        QTest::newRow("in three pieces") << QList<QByteArray>{read.left(1), read.mid(1, 4), read.mid(5)}
                                         << QList<QByteArray>{} << QList<QByteArray>{read};
        QTest::newRow("two at once") << QList<QByteArray>{read + write} << QList<QByteArray>{}
                                     << QList<QByteArray>{read, write};
        // The first chunk stops just before the byte count, so the end of the frame is not known
        // until the next chunk arrives.
        QTest::newRow("length from byte count") << QList<QByteArray>{multiple.left(6), multiple.mid(6) + read}
                                                << QList<QByteArray>{} << QList<QByteArray>{multiple, read};
        // After a bad CRC, the rest of that burst is dropped up to the silence, even the good read
        // and write behind it; only the read sent afterwards is taken.
        QTest::newRow("bad CRC drops up to the silence")
            << QList<QByteArray>{corrupt + read, write} << QList<QByteArray>{read} << QList<QByteArray>{read};
        QTest::newRow("unknown length waits for the silence")
            << QList<QByteArray>{unknown} << QList<QByteArray>{read} << QList<QByteArray>{unknown, read};
        QTest::newRow("partial frame dropped at the silence")
            << QList<QByteArray>{read.left(5)} << QList<QByteArray>{read} << QList<QByteArray>{read};
        // A stray byte ahead of the read spoils that whole burst, so only the write after the
        // silence comes out.
        QTest::newRow("noise before a frame") << QList<QByteArray>{QByteArray("\x55", 1) + read}
                                              << QList<QByteArray>{write} << QList<QByteArray>{write};
    }

    void framer()
    {
        QFETCH(QList<QByteArray>, before);
        QFETCH(QList<QByteArray>, after);
        QFETCH(QList<QByteArray>, frames);
        // A fresh framer for each row means no bytes carry over from another row.
        RtuRequestFramer framer;
        QList<QByteArray> taken;
        // Each part is fed chunk by chunk and then closed by a silence. The silence may hand back
        // a last frame whose length was unknown, and no bytes may stay pending after it.
        for (const QList<QByteArray> &part : {before, after}) {
            for (const QByteArray &chunk : part)
                taken += framer.feed(chunk);
            const QByteArray last = framer.silence();
            if (!last.isEmpty())
                taken << last;
            QVERIFY(!framer.pending());
        }
        QCOMPARE(taken, frames);
    }
};

QTEST_GUILESS_MAIN(TestSimCore)
#include "tst_simcore.moc"
