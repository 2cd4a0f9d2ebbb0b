/*
 * Tests that thread::Communication turns raw register blocks into the texts of the shared `tcp`
 * record, both from the serial link (decodeRegisterBlock with a block number) and from the USB
 * link (decodeUsbChunk with a chunk number and a 42-slot array). The helpers build register arrays
 * from a sparse map of register to content. Each test decodes and then reads tcp.realParam,
 * tcp.infoParam, tcp.setParam and the three device strings. Because `tcp` is global and outlives
 * each test, init empties it before every test function and data row, and liveValues and identity
 * empty it again between the two links.
 */
#include <QTextCodec>
#include <QtTest>

#include <vector>

#include "core/clock.h"
#include "comm/communication.h"
#include "comm/devicedata.h"

namespace {

using Registers = QMap<int, int>; // register -> 16-bit content

// Returns `count` registers starting at register `first`; map keys outside [first, first + count)
// are ignored and the rest are cut to 16 bits, so block(3, {{1, 5}, {7, 9}}) gives {0, 5, 0}, and
// with first = 42 the key 50 lands at index 8.
std::vector<uint16_t> block(int count, const Registers &values, int first = 0)
{
    std::vector<uint16_t> regs(count, 0);
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it.key() >= first && it.key() < first + count)
            regs[it.key() - first] = static_cast<uint16_t>(it.value());
    }
    return regs;
}

// A USB chunk as the link hands it over: a 42-slot array, registers past the chunk's count zero.
std::vector<uint16_t> usbSlots(int first, int count, const Registers &values)
{
    // Pads to 42 slots with zeros, so usbSlots(84, 41, ...) puts registers 84..124 in slots 0..40
    // and leaves slot 41 zero.
    std::vector<uint16_t> regs = block(count, values, first);
    regs.resize(42, 0);
    return regs;
}

// Holds the write side of tcpLock and clears every text, so a later isEmpty check sees only what
// the decode under test stored.
void clearTexts()
{
    QWriteLocker locker(&tcpLock);
    tcp.realParam.fill(QString());
    tcp.infoParam.fill(QString());
    tcp.setParam.fill(QString());
    tcp.deviceName.clear();
    tcp.deviceModel.clear();
    tcp.deviceManufacturer.clear();
}

// The name fields keep their padding bytes rather than trimming them, so expected names end in
// runs of NUL characters.
QString zeros(int n)
{
    return QString(n, QChar(0));
}

} // namespace

class TestDecoding : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { clearTexts(); }

    void liveValues_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<Registers>("registers");
        QTest::addColumn<QString>("text");
        // One row at least for every entry of the live-value map, with the edges of its form.
        QTest::newRow("0 temperature") << 0 << Registers{{0, 253}} << "25.3";
        // 0xFF85 read as a signed 16-bit value is -123, and -123 / 10 gives -12.3.
        QTest::newRow("0 temperature below zero") << 0 << Registers{{0, 0xFF85}} << "-12.3";
        QTest::newRow("1 board version") << 1 << Registers{{1, 105}} << "1.05";
        QTest::newRow("1 zero keeps its decimals") << 1 << Registers{{1, 0}} << "0.00";
        QTest::newRow("2 integer") << 2 << Registers{{2, 17}} << "17";
        QTest::newRow("3 integer") << 3 << Registers{{3, 0xFFFF}} << "-1";
        QTest::newRow("4 integer") << 4 << Registers{{4, 32767}} << "32767";
        QTest::newRow("5 battery status") << 5 << Registers{{5, 4}} << "4";
        QTest::newRow("6 battery voltage") << 6 << Registers{{6, 532}} << "53.2";
        QTest::newRow("7 battery current negative") << 7 << Registers{{7, 0xFFF6}} << "-1.0";
        // 0x8000 is -32768 signed, so dividing by 10 gives -3276.8; the sign survives the scaling.
        QTest::newRow("7 battery current most negative") << 7 << Registers{{7, 0x8000}} << "-3276.8";
        QTest::newRow("7 battery current below one") << 7 << Registers{{7, 0xFFFB}} << "-0.5";
        QTest::newRow("8 grid frequency") << 8 << Registers{{8, 5002}} << "50.02";
        QTest::newRow("9 grid voltage") << 9 << Registers{{9, 2301}} << "230.1";
        // 40000 does not fit in a signed 16-bit value: 40000 - 65536 = -25536.
        QTest::newRow("10 apparent power above 32767") << 10 << Registers{{10, 40000}} << "-25536";
        QTest::newRow("11 grid power most negative") << 11 << Registers{{11, 0x8000}} << "-32768";
        QTest::newRow("11 grid power") << 11 << Registers{{11, 1500}} << "1500";
        QTest::newRow("12 output frequency") << 12 << Registers{{12, 4999}} << "49.99";
        QTest::newRow("13 output voltage") << 13 << Registers{{13, 2299}} << "229.9";
        QTest::newRow("14 output current negative") << 14 << Registers{{14, 0xFF9C}} << "-10.0";
        QTest::newRow("15 output power negative") << 15 << Registers{{15, 0xFC18}} << "-1000";
        QTest::newRow("16 PV voltage") << 16 << Registers{{16, 3605}} << "360.5";
        QTest::newRow("17 PV current") << 17 << Registers{{17, 87}} << "8.7";
        QTest::newRow("18 PV power") << 18 << Registers{{18, 3136}} << "3136";
        QTest::newRow("19 bus voltage") << 19 << Registers{{19, 3800}} << "380.0";
        // The pair is low word in register 20 and high word in 21: 1 * 65536 + 0x1234 (4660) =
        // 70196, shown as 701.96.
        QTest::newRow("21 day energy pair") << 21 << Registers{{20, 0x1234}, {21, 1}} << "701.96";
        // The low word is taken unsigned: 0x8000 adds 32768, giving 327.68 rather than a negative
        // value.
        QTest::newRow("21 low word unsigned") << 21 << Registers{{20, 0x8000}, {21, 0}} << "327.68";
        QTest::newRow("21 high word with top bit counts 0")
            << 21 << Registers{{20, 5}, {21, 0x8000}} << "0.05";
        // 0x7FFF * 65536 + 0xFFFF = 2147483647, the largest signed 32-bit value, shown as
        // 21474836.47.
        QTest::newRow("21 largest") << 21 << Registers{{20, 0xFFFF}, {21, 0x7FFF}} << "21474836.47";
        QTest::newRow("23 total energy pair") << 23 << Registers{{22, 100}, {23, 2}} << "1311.72";
        QTest::newRow("23 zero") << 23 << Registers{} << "0.00";
        QTest::newRow("24 load voltage") << 24 << Registers{{24, 2305}} << "230.5";
        QTest::newRow("25 load current negative") << 25 << Registers{{25, 0xFFFF}} << "-0.1";
        QTest::newRow("26 load power negative") << 26 << Registers{{26, 0xFFFE}} << "-2";
        QTest::newRow("27 load apparent power negative") << 27 << Registers{{27, 0xFF00}} << "-256";
        QTest::newRow("28 load percentage") << 28 << Registers{{28, 455}} << "45.5";
        QTest::newRow("29 hex small") << 29 << Registers{{29, 3}} << "3";
        QTest::newRow("29 hex lower case") << 29 << Registers{{29, 171}} << "ab";
        // Hex entries are printed from the unsigned register, so 0xFF00 stays ff00 instead of a
        // negative number.
        QTest::newRow("29 hex top bit stays unsigned") << 29 << Registers{{29, 0xFF00}} << "ff00";
        QTest::newRow("29 hex zero") << 29 << Registers{} << "0";
        QTest::newRow("30 hex") << 30 << Registers{{30, 0x00A5}} << "a5";
        QTest::newRow("31 hex") << 31 << Registers{{31, 0xFFFF}} << "ffff";
        QTest::newRow("32 BMS indicator") << 32 << Registers{{32, 1}} << "1";
        QTest::newRow("33 BMS state of charge") << 33 << Registers{{33, 80}} << "80";
        QTest::newRow("34 pack voltage") << 34 << Registers{{34, 5321}} << "53.21";
        QTest::newRow("35 pack current") << 35 << Registers{{35, 1234}} << "1.234";
        // 0xFC18 is -1000 signed, which divided by 1000 gives -1.000.
        QTest::newRow("35 pack current negative") << 35 << Registers{{35, 0xFC18}} << "-1.000";
        QTest::newRow("35 pack current tiny negative") << 35 << Registers{{35, 0xFFFF}} << "-0.001";
        QTest::newRow("36 low cell voltage") << 36 << Registers{{36, 2800}} << "2.800";
        QTest::newRow("37 low voltage") << 37 << Registers{{37, 4400}} << "44.00";
        QTest::newRow("38 over cell voltage") << 38 << Registers{{38, 3650}} << "3.650";
        QTest::newRow("39 over voltage") << 39 << Registers{{39, 5840}} << "58.40";
        QTest::newRow("40 max charging current") << 40 << Registers{{40, 10000}} << "100.00";
        QTest::newRow("41 max discharging current") << 41 << Registers{{41, 12050}} << "120.50";
        QTest::newRow("42 short-circuit current") << 42 << Registers{{42, 30000}} << "300.00";
        QTest::newRow("43 protection charging current") << 43 << Registers{{43, 5}} << "0.05";
        // 0xFFCE is -50 signed, which divided by 100 gives -0.50.
        QTest::newRow("44 protection discharging current") << 44 << Registers{{44, 0xFFCE}} << "-0.50";
        QTest::newRow("95 state of charge") << 95 << Registers{{95, 57}} << "57";
    }

    // The same registers give the same text over both links; entry 95 lies in the USB chunk that is
    // read but not stored.
    void liveValues()
    {
        QFETCH(int, entry);
        QFETCH(Registers, registers);
        QFETCH(QString, text);
        thread::Communication worker;

        // Serial block 0 carries registers 0..124 in one array of 125.
        const std::vector<uint16_t> serial = block(125, registers);
        QVERIFY(worker.decodeRegisterBlock(0, serial.data(), int(serial.size())));
        QCOMPARE(tcp.realParam[entry], text);

        clearTexts();
        // The USB link splits the same registers into chunks 0, 1 and 2 covering 0..41, 42..83 and
        // 84..124; register 95 sits in slot 11 of chunk 2.
        const std::vector<uint16_t> chunk0 = usbSlots(0, 42, registers);
        const std::vector<uint16_t> chunk1 = usbSlots(42, 42, registers);
        const std::vector<uint16_t> chunk2 = usbSlots(84, 41, registers);
        QVERIFY(worker.decodeUsbChunk(0, chunk0.data(), 42));
        QVERIFY(worker.decodeUsbChunk(1, chunk1.data(), 42));
        QVERIFY(worker.decodeUsbChunk(2, chunk2.data(), 42));
        QCOMPARE(tcp.realParam[entry], entry == 95 ? QString() : text);
    }

    // Entries with no quantity stay empty; a later block replaces every filled entry whole.
    void liveValuesCoverage()
    {
        thread::Communication worker;
        Registers all;
        // Every register holds the same non-zero pattern, so each entry that decodes anything at
        // all becomes non-empty.
        for (int r = 0; r < 125; ++r)
            all[r] = 0x7777;
        const std::vector<uint16_t> regs = block(125, all);
        QVERIFY(worker.decodeRegisterBlock(0, regs.data(), 125));
        for (int entry = 0; entry < realParamCount; ++entry) {
            // Entries 20 and 22 stay empty because registers 20 and 22 are the low words of the
            // pairs shown as entries 21 and 23.
            const bool filled = entry <= 44 ? entry != 20 && entry != 22 : entry == 95;
            QVERIFY2(tcp.realParam[entry].isEmpty() != filled, qPrintable(QString::number(entry)));
        }
        // An all-zero block must overwrite the earlier texts, so entry 0 becomes "0.0" and entry
        // 95 becomes "0" instead of keeping the old values.
        const std::vector<uint16_t> zero = block(125, {});
        QVERIFY(worker.decodeRegisterBlock(0, zero.data(), 125));
        QCOMPARE(tcp.realParam[0], QStringLiteral("0.0"));
        QCOMPARE(tcp.realParam[95], QStringLiteral("0"));
    }

    void identity_data()
    {
        QTest::addColumn<Registers>("registers");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("manufacturer");
        QTest::addColumn<QStringList>("info"); // entries 28..31

        // Name and model low byte first, manufacturer high byte first; the wire puts the high byte
        // first, so the pair 0x42 0x41 is register 0x4241.
        QTest::newRow("ascii, zero bytes kept")
            << Registers{{4, 0x4241},  {5, 0x0043},  {12, 0x5650}, {13, 0x4B35},
                         {14, 0x482D}, {15, 0x0031}, {20, 0x4142}, {21, 0x4300}}
            << QStringLiteral("ABC") + zeros(13) << QStringLiteral("PV5K-H1") + zeros(9)
            << QStringLiteral("ABC") + zeros(13) << QStringList{"0.0", "0.0", "0", "0"};
        // Name bytes come from registers 4..8 and manufacturer bytes from 20..23; the numbers 11,
        // 0xFFFF and 40000 in registers 28..30 give "1.1", "-0.1" and "-25536".
        QTest::newRow("chinese names in GBK")
            << Registers{{4, 0xE2B9},  {5, 0xFCB7},  {6, 0xE6C4},  {7, 0xE4B1},  {8, 0xF7C6},
                         {20, 0xBBAA}, {21, 0xB9E2}, {22, 0xC4DC}, {23, 0xD4B4}, {28, 11},
                         {29, 0xFFFF}, {30, 40000},  {31, 7}}
            << QString::fromUtf8("光伏逆变器") + zeros(6) << zeros(16)
            << QString::fromUtf8("华光能源") + zeros(8) << QStringList{"1.1", "-0.1", "-25536", "7"};
        // Each name field spans 8 registers (16 bytes): name 4..11, model 12..19, manufacturer
        // 20..27. Register 11 read low byte first ends the name in " Z", and register 27 read high
        // byte first ends the manufacturer in "X ".
        QTest::newRow("sixteen bytes, nothing trimmed")
            << Registers{{4, 0x2020}, {11, 0x5A20}, {19, 0x2059}, {27, 0x5820}}
            << QStringLiteral("  ") + zeros(12) + QStringLiteral(" Z") << zeros(14) + QStringLiteral("Y ")
            << zeros(14) + QStringLiteral("X ") << QStringList{"0.0", "0.0", "0", "0"};
    }

    void identity()
    {
        QFETCH(Registers, registers);
        QFETCH(QString, name);
        QFETCH(QString, model);
        QFETCH(QString, manufacturer);
        QFETCH(QStringList, info);
        thread::Communication worker;
        // Serial block 1 holds 58 registers; USB chunk 3 carries registers 0..39 of the same block
        // in the first 40 of its 42 slots.
        const std::vector<uint16_t> serial = block(58, registers);
        const std::vector<uint16_t> usb = usbSlots(0, 40, registers);
        for (int usbLink = 0; usbLink <= 1; ++usbLink) {
            clearTexts();
            if (usbLink)
                QVERIFY(worker.decodeUsbChunk(3, usb.data(), 42));
            else
                QVERIFY(worker.decodeRegisterBlock(1, serial.data(), 58));
            QCOMPARE(tcp.deviceName, name);
            QCOMPARE(tcp.deviceModel, model);
            QCOMPARE(tcp.deviceManufacturer, manufacturer);
            QCOMPARE(
                (QStringList{tcp.infoParam[28], tcp.infoParam[29], tcp.infoParam[30], tcp.infoParam[31]}),
                info);
            // Only info entries 28..31 may be filled by this block; every other info entry must
            // stay empty.
            for (int i = 0; i < infoParamCount; ++i)
                QVERIFY(i >= 28 && i <= 31 ? !tcp.infoParam[i].isEmpty() : tcp.infoParam[i].isEmpty());
        }
    }

    // Without a GBK decoder the names keep what they held; the numbers are still stored.
    void identityWithoutDecoder()
    {
        // The decoder slot is null here, so only the names depend on it; 12 in register 28 still
        // becomes "1.2".
        thread::Communication worker(systemClock(), nullptr);
        tcp.deviceName = QStringLiteral("before");
        const std::vector<uint16_t> regs = block(58, {{4, 0x4241}, {28, 12}});
        QVERIFY(worker.decodeRegisterBlock(1, regs.data(), 58));
        QCOMPARE(tcp.deviceName, QStringLiteral("before"));
        QCOMPARE(tcp.deviceModel, QString());
        QCOMPARE(tcp.infoParam[28], QStringLiteral("1.2"));
    }

    // Blocks 3..6 start at registers 0, 110, 220 and 330 with 110, 110, 110 and 42 registers,
    // covering 0..371.
    void parametersSerial()
    {
        thread::Communication worker;
        Registers values;
        for (int r = 0; r < setParamCount; ++r)
            values[r] = r * 7;
        // Sign edges at chosen places: -1 mid-block, -25536 at the first register of block 4 and
        // -32768 at the very last register.
        values[52] = 0xFFFF;
        values[110] = 40000;
        values[371] = 0x8000;
        const int firsts[] = {0, 110, 220, 330};
        const int counts[] = {110, 110, 110, 42};
        for (int b = 0; b < 4; ++b) {
            const std::vector<uint16_t> regs = block(counts[b], values, firsts[b]);
            QVERIFY(worker.decodeRegisterBlock(3 + b, regs.data(), counts[b]));
        }
        for (int r = 0; r < setParamCount; ++r) {
            const QString expected = r == 52    ? "-1"
                                     : r == 110 ? "-25536"
                                     : r == 371 ? "-32768"
                                                : QString::number(r * 7);
            QCOMPARE(tcp.setParam[r], expected);
        }
    }

    // The USB read stops at register 356: the entries above keep their text.
    void parametersUsb()
    {
        thread::Communication worker;
        // Marks every parameter so that a register the USB read never covers shows up as "old".
        for (int r = 0; r < setParamCount; ++r)
            tcp.setParam[r] = QStringLiteral("old");
        Registers values;
        for (int r = 0; r < setParamCount; ++r)
            values[r] = 1000 + r;
        values[0] = 0xFFFF;
        // 0x9C40 is 40000, which as a signed value is 40000 - 65536 = -25536.
        values[356] = 0x9C40;
        // Chunk n starts at (n - 5) * 42; chunk 13 starts at 8 * 42 = 336 with 21 registers,
        // ending at 356.
        for (int chunk = 5; chunk <= 13; ++chunk) {
            const int first = (chunk - 5) * 42;
            const std::vector<uint16_t> regs = usbSlots(first, chunk == 13 ? 21 : 42, values);
            QVERIFY(worker.decodeUsbChunk(chunk, regs.data(), 42));
        }
        for (int r = 0; r < setParamCount; ++r) {
            const QString expected = r == 0     ? "-1"
                                     : r == 356 ? "-25536"
                                     : r > 356  ? "old"
                                                : QString::number(1000 + r);
            QCOMPARE(tcp.setParam[r], expected);
        }
    }

    void shortOrUnknown_data()
    {
        QTest::addColumn<bool>("usb");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("result");
        // The full sizes are 125 registers for block 0, 58 for block 1 and 42 for block 6, so one
        // fewer returns false.
        QTest::newRow("serial live values one short") << false << 0 << 124 << false;
        QTest::newRow("serial identity one short") << false << 1 << 57 << false;
        QTest::newRow("serial last quarter one short") << false << 6 << 41 << false;
        // A status block or an unknown block number returns true yet stores nothing.
        QTest::newRow("serial status block") << false << 2 << 210 << true;
        QTest::newRow("serial unknown block") << false << 7 << 125 << true;
        QTest::newRow("serial negative block") << false << -1 << 125 << true;
        // USB chunk 0 needs 42 registers and chunk 13 needs 21, so one fewer returns false; chunks
        // 4 and 14 return true.
        QTest::newRow("usb live values one short") << true << 0 << 41 << false;
        QTest::newRow("usb last parameters one short") << true << 13 << 20 << false;
        QTest::newRow("usb status chunk") << true << 4 << 42 << true;
        QTest::newRow("usb unknown chunk") << true << 14 << 42 << true;
    }

    // Nothing is stored from a block the link did not deliver in full, nor from an unknown block.
    void shortOrUnknown()
    {
        QFETCH(bool, usb);
        QFETCH(int, number);
        QFETCH(int, count);
        QFETCH(bool, result);
        thread::Communication worker;
        // Every register is non-zero, so any value the decode stored would appear as a non-empty
        // text.
        const std::vector<uint16_t> regs(125, 0x0101);
        QCOMPARE(usb ? worker.decodeUsbChunk(number, regs.data(), count)
                     : worker.decodeRegisterBlock(number, regs.data(), count),
                 result);
        // Holds the read side of tcpLock while every text array is checked.
        QReadLocker locker(&tcpLock);
        const auto empty = [](const auto &texts) {
            return std::all_of(texts.cbegin(), texts.cend(), [](const QString &t) { return t.isEmpty(); });
        };
        QVERIFY(empty(tcp.realParam));
        QVERIFY(empty(tcp.infoParam));
        QVERIFY(empty(tcp.setParam));
        QVERIFY(tcp.deviceName.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDecoding)
#include "tst_decoding.moc"
