/*
 * Tests the serial port listing through a replaceable source. init installs FixedSource with two
 * entries through setSerialPortSource, and cleanup puts back the machine's own source by passing
 * nullptr. readSerialComm answers by index and a "value" or "key" selector. It returns fixed
 * strings for an index out of range, an unknown selector, an unusable entry or an unreadable list.
 * It also tests how a name becomes a Linux or Windows device path, and a pair of pseudo-terminals
 * made by socat that PELMAROVISTO_EXTRA_PORTS adds to the machine's list.
 */
#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/serialports.h"

namespace {

// Hands out whatever list a test sets. Setting readable to false makes it report that the list
// could not be read.
class FixedSource : public SerialPortSource
{
public:
    bool readable = true;
    QList<SerialCommEntry> list;
    bool entries(QList<SerialCommEntry> *entries) const override
    {
        *entries = list;
        return readable;
    }
};

} // namespace

class TestSerialPorts : public QObject
{
    Q_OBJECT

private:
    // A member, so the pointer given to setSerialPortSource stays valid until cleanup clears it.
    FixedSource fixed;

private Q_SLOTS:
    void init()
    {
        // Reassigning resets readable to true and drops rows a previous test inserted, before the
        // two entries are set.
        fixed = FixedSource();
        fixed.list = {{"\\Device\\Serial0", "COM1"}, {"\\Device\\VCP0", "COM7"}};
        setSerialPortSource(&fixed);
    }

    void cleanup() { setSerialPortSource(nullptr); }

    // The index is checked before the selector. Any index outside 0..1 gives "nokey", even with an
    // unknown selector. An in-range index with a selector other than exactly "value" or "key"
    // gives an empty string, so "Value" does not match.
    void fixedList_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("selector");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first value") << 0 << "value"
                                     << "COM1";
        QTest::newRow("first key") << 0 << "key"
                                   << "\\Device\\Serial0";
        QTest::newRow("second key") << 1 << "key"
                                    << "\\Device\\VCP0";
        QTest::newRow("second value") << 1 << "value"
                                      << "COM7";
        QTest::newRow("past the end") << 2 << "value"
                                      << "nokey";
        QTest::newRow("negative") << -1 << "key"
                                  << "nokey";
        QTest::newRow("other selector") << 0 << "Value"
                                        << "";
        QTest::newRow("empty selector") << 1 << ""
                                        << "";
        QTest::newRow("other selector past the end") << 2 << "name"
                                                     << "nokey";
    }

    void fixedList()
    {
        QFETCH(int, index);
        QFETCH(QString, selector);
        QFETCH(QString, expected);
        QCOMPARE(serialCommCount(), 2);
        QCOMPARE(readSerialComm(index, selector), expected);
    }

    // Once the list cannot be read, every index and selector gets the same message and the count
    // drops to 0.
    void unreadableList()
    {
        fixed.readable = false;
        QCOMPARE(readSerialComm(0, "value"), QString("Cannot open regedit!"));
        QCOMPARE(readSerialComm(5, "key"), QString("Cannot open regedit!"));
        QCOMPARE(serialCommCount(), 0);
    }

    // An unusable entry still counts, making 3, and reads as "nokey". The entry after it keeps its
    // own index, 2.
    void entryTooLongToRead()
    {
        SerialCommEntry tooLong;
        tooLong.usable = false;
        fixed.list.insert(1, tooLong);
        QCOMPARE(serialCommCount(), 3);
        QCOMPARE(readSerialComm(1, "value"), QString("nokey"));
        QCOMPARE(readSerialComm(2, "value"), QString("COM7"));
    }

    void deviceNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("linuxPath");
        QTest::addColumn<QString>("windowsPath");
        QTest::newRow("bare name") << "ttyUSB0"
                                   << "/dev/ttyUSB0"
                                   << "\\\\.\\ttyUSB0";
        QTest::newRow("path") << "/dev/pts/3"
                              << "/dev/pts/3"
                              << "\\\\.\\/dev/pts/3";
        QTest::newRow("relative path") << "sim/ttyA"
                                       << "sim/ttyA"
                                       << "\\\\.\\sim/ttyA";
        QTest::newRow("four characters") << "COM9"
                                         << "/dev/COM9"
                                         << "COM9";
        QTest::newRow("five characters") << "COM10"
                                         << "/dev/COM10"
                                         << "\\\\.\\COM10";
    }

    void deviceNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, linuxPath);
        QFETCH(QString, windowsPath);
        QCOMPARE(linuxSerialDevicePath(name), linuxPath);
        QCOMPARE(windowsSerialDevicePath(name), windowsPath);
        // serialDevicePath must agree with the Linux form on the platform these tests run on.
        QCOMPARE(serialDevicePath(name), linuxPath);
    }

    void pseudoTerminalNamedInTheVariable()
    {
        // Uses the machine's own source, so the count below is real ports plus the extra ones.
        setSerialPortSource(nullptr);
        QTemporaryDir dir;
        const QString ttyA = dir.path() + "/ttyA";
        const QString ttyB = dir.path() + "/ttyB";
        QProcess socat;
        // socat links two pseudo-terminals, so what is written to one can be read from the other.
        // The links are placed in the temporary folder.
        socat.start("socat", {"pty,raw,echo=0,link=" + ttyA, "pty,raw,echo=0,link=" + ttyB});
        QVERIFY(socat.waitForStarted(10000));
        // The guard stops socat on every way out of the test, including a failed check.
        auto stop = qScopeGuard([&] {
            socat.kill();
            socat.waitForFinished(10000);
        });
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(ttyA) && QFileInfo::exists(ttyB), 10000);

        qunsetenv("PELMAROVISTO_EXTRA_PORTS");
        // The count without the variable is the baseline. Entries from the variable must come
        // after the machine's ports.
        const int machinePorts = serialCommCount();
        // A missing path and a repeated one are left out; empty elements mean nothing.
        qputenv("PELMAROVISTO_EXTRA_PORTS",
                QFile::encodeName("::" + dir.path() + "/missing:" + ttyA + ":" + ttyA));
        auto unset = qScopeGuard([] { qunsetenv("PELMAROVISTO_EXTRA_PORTS"); });
        // Of the entries in the variable, the empty ones, the missing path and the repeat of ttyA
        // are dropped, so exactly one port is added.
        QCOMPARE(serialCommCount(), machinePorts + 1);
        QCOMPARE(readSerialComm(machinePorts, "value"), ttyA);
        // The key is the link's file name; the value above is its full path.
        QCOMPARE(readSerialComm(machinePorts, "key"), QString("ttyA"));
        QCOMPARE(readSerialComm(machinePorts + 1, "value"), QString("nokey"));

        // The listed value is what a link opens.
        QSerialPort a(serialDevicePath(readSerialComm(machinePorts, "value")));
        QSerialPort b(ttyB);
        QVERIFY2(a.open(QIODevice::ReadWrite), qPrintable(a.errorString()));
        QVERIFY2(b.open(QIODevice::ReadWrite), qPrintable(b.errorString()));
        a.write("AT\r");
        QVERIFY(a.waitForBytesWritten(5000));
        QByteArray received;
        // The bytes are accumulated because they may arrive over several reads.
        QTRY_VERIFY_WITH_TIMEOUT((received += b.readAll()) == "AT\r", 10000);
    }
};

QTEST_GUILESS_MAIN(TestSerialPorts)
#include "tst_serialports.moc"
