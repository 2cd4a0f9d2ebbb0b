/*
 * Checks crc16 against fixed vectors, against its error result for empty input, and against the
 * rule that a frame followed by its own CRC checks to zero. It also checks 200 random frames
 * against the CRC that pymodbus computes in a Python child process. crcOf adapts a QByteArray to
 * the pointer and 16-bit length that crc16 takes.
 */
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include "core/crc16.h"

namespace {

int crcOf(const QByteArray &bytes)
{
    // The size is cut to 16 bits; every input here is far shorter, the longest random frame being
    // 255 bytes.
    return crc16(reinterpret_cast<const uint8_t *>(bytes.constData()), static_cast<uint16_t>(bytes.size()));
}

} // namespace

class TestCrc16 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void vectors_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("crc");
        // The nine ASCII digits are the usual check string for a CRC; the other rows are short
        // frames and single bytes at both ends of the byte range.
        QTest::newRow("check value") << QByteArray("123456789") << 0x4B37;
        QTest::newRow("read input registers") << QByteArray::fromHex("01040000000a") << 0x0D70;
        QTest::newRow("read holding register") << QByteArray::fromHex("010300000001") << 0x0A84;
        QTest::newRow("one zero byte") << QByteArray(1, '\0') << 0x40BF;
        QTest::newRow("one 0xff byte") << QByteArray(1, '\xff') << 0x00FF;
    }

    void vectors()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, crc);
        QCOMPARE(crcOf(bytes), crc);
    }

    void emptyInputIsAnError()
    {
        const uint8_t byte = 0;
        // A zero length gives -1 even with a valid pointer, so the error result can never be
        // mistaken for a CRC, which lies in 0..65535.
        QCOMPARE(crc16(&byte, 0), -1);
    }

    void frameWithItsCrcChecksToZero()
    {
        // Appending the CRC low byte first makes the CRC over the whole frame zero.
        QByteArray frame = QByteArray::fromHex("010300000001");
        const int crc = crcOf(frame);
        // Low byte first: the CRC 0x0A84 of this frame appends 0x84 and then 0x0A, which is what
        // the next line expects.
        frame.append(char(crc & 0xFF)).append(char(crc >> 8));
        QCOMPARE(frame.toHex(), QByteArray("01030000000184 0a").replace(" ", ""));
        QCOMPARE(crcOf(frame), 0);
    }

    // An independent implementation: pymodbus computes the CRC of the frames it sends.
    void agreesWithPymodbus()
    {
        QList<QByteArray> frames;
        // A fixed seed, so a failure comes back with the same frames.
        QRandomGenerator rng(20261214);
        for (int i = 0; i < 200; ++i) {
            // bounded(255) gives 0..254, so every frame holds 1 to 255 bytes and none hits the
            // empty-input error.
            QByteArray frame(1 + int(rng.bounded(255)), Qt::Uninitialized);
            for (char &c : frame)
                c = char(rng.bounded(256));
            frames << frame;
        }
        QStringList hex;
        for (const QByteArray &f : frames)
            hex << QString::fromLatin1(f.toHex());

        QProcess python;
        // The script reads one hex frame per line from stdin and prints its CRC in decimal, one
        // per line.
        python.start("/usr/bin/python3",
                     {"-c", "import sys\nfrom pymodbus.utilities import computeCRC\n"
                            "for line in sys.stdin:\n    print(computeCRC(bytes.fromhex(line.strip())))\n"});
        QVERIFY(python.waitForStarted());
        // The final newline completes the last line, and closing the write channel ends the
        // script's loop.
        python.write(hex.join('\n').toLatin1() + '\n');
        python.closeWriteChannel();
        QVERIFY(python.waitForFinished(60000));
        QCOMPARE(python.exitCode(), 0);
        const QList<QByteArray> lines = python.readAllStandardOutput().trimmed().split('\n');
        QCOMPARE(lines.size(), frames.size());
        for (int i = 0; i < frames.size(); ++i) {
            // pymodbus returns the CRC with the first transmitted byte high.
            const int theirs = lines.at(i).toInt();
            // Byte swap, e.g. theirs 0x840A becomes 0x0A84, the value crc16 gives for the same
            // frame.
            const int swapped = ((theirs & 0xFF) << 8) | (theirs >> 8);
            QCOMPARE(crcOf(frames.at(i)), swapped);
        }
    }
};

QTEST_GUILESS_MAIN(TestCrc16)
#include "tst_crc16.moc"
