#include <QTextCodec>
#include <QtTest>

#include <algorithm>
#include <memory>

#include "core/clock.h"
#include "comm/communication.h"
#include "comm/devicedata.h"
#include "core/settings.h"
#include "tests/support/countingrtu.h"
#include "tests/support/ptypeer.h"
#include "tests/support/ptyrelay.h"
#include "tests/support/workertestkit.h"

// The worker running for real, over libmodbus and a pseudo-terminal, against a simulated inverter
// that answers every request late: from the start, and again after the link was lost, and while its
// line fails and comes back at once.

namespace {

constexpr int slaveAddress = 3;
// Holding register R of the device holds this + R, so that a value in the wrong place shows.
constexpr int ownValueBase = 30000;
constexpr int watchedBit = 40;
constexpr int clearedOffset = 230;

// The live values and the identity as the record shows them, one text.
QStringList shownValues()
{
    QReadLocker locker(&tcpLock);
    QStringList texts(tcp.realParam.begin(), tcp.realParam.end());
    texts += QStringList(tcp.infoParam.begin(), tcp.infoParam.end());
    texts << tcp.deviceName << tcp.deviceModel << tcp.deviceManufacturer;
    return texts;
}

// The entries of `seen` that were read (not empty) and differ from the device's own, "N: text";
// empty when none does.
QString valuesOfOtherRegisters(const QStringList &seen, const QStringList &own)
{
    QStringList differ;
    for (qsizetype i = 0; i < seen.size(); ++i) {
        if (!seen[i].isEmpty() && seen[i] != own[i])
            differ << QStringLiteral("%1: %2 (own %3)").arg(i).arg(seen[i], own[i]);
    }
    return differ.mid(0, 3).join(QStringLiteral(", "));
}

// Starts the simulator on the far end of `pty` as the late device: holding register R holds
// ownValueBase + R, and every reply leaves `delay` late ("MS" or "MIN-MAX").
bool startLateDevice(PtyPeer &pty, const QString &delay)
{
    if (!pty.startSimulator(QStringLiteral(INVERTER_SIM), QString::number(slaveAddress)))
        return false;
    for (int reg = 0; reg < setParamCount; ++reg) {
        if (!pty.control(QStringLiteral("holding %1 %2").arg(reg).arg(ownValueBase + reg)))
            return false;
    }
    return pty.control(QStringLiteral("delay ") + delay);
}

// The worker polling the device on `port` through the real master under a log, the reports it gives,
// and the parameter table as shown before; started by the test, stopped when this goes.
struct PollingWorker
{
    explicit PollingWorker(const QString &port)
    {
        resetWorkerState(0, port);
        shownBefore = setParamTexts();
        setLinkSettings(0, port, slaveAddress, true);
        recordReports(worker, &receiver, reports);
    }
    ~PollingWorker()
    {
        worker.stop();
        worker.wait(30000);
    }
    PollingWorker(const PollingWorker &) = delete;
    PollingWorker &operator=(const PollingWorker &) = delete;

    QStringList shownBefore;
    CountingRtu rtu;
    thread::Communication worker{systemClock(), QTextCodec::codecForName("GBK"), &rtu};
    QObject receiver;
    QStringList reports;
};

qint64 median(QList<qint64> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

class TestLateDevice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row runs a device late by a fixed time, or by one drawn at random for each reply, from
    // the worker's first pass on: the link comes up, and for a fixed lateness never drops; no value
    // is ever another register's; a status bit set and cleared raises its two events once each; a
    // parameter read shows each block its own registers or leaves it as it was. Then the device
    // falls silent until the link is lost, answers as late as before, and the link comes up again.
    void lateDeviceLinks_data()
    {
        QTest::addColumn<QString>("delay");
        QTest::addColumn<bool>("staysUp");
        QTest::newRow("every reply 600 ms late") << "600" << true;
        QTest::newRow("every reply 900 ms late") << "900" << true;
        QTest::newRow("every reply 1300 ms late") << "1300" << true;
        QTest::newRow("every reply 1700 ms late") << "1700" << true;
        QTest::newRow("every reply late at random, 600 to 1700 ms") << "600-1700" << false;
    }

    void lateDeviceLinks()
    {
        QFETCH(QString, delay);
        QFETCH(bool, staysUp);
        PtyPeer pty;
        QVERIFY(pty.startPair());
        QVERIFY(startLateDevice(pty, delay));

        PollingWorker polling(pty.nearEnd);
        CountingRtu &rtu = polling.rtu;
        const QStringList &shownBefore = polling.shownBefore;
        QStringList &reports = polling.reports;
        // What the record shows, every time it changes.
        QList<QStringList> shown;
        QTimer sampler;
        connect(&sampler, &QTimer::timeout, &polling.receiver, [&shown] {
            const QStringList now = shownValues();
            if (shown.isEmpty() || shown.last() != now)
                shown << now;
        });
        sampler.start(50);
        polling.worker.start();

        QTRY_VERIFY_WITH_TIMEOUT(loggedIds().contains(461), 60000);
        const qint64 linkedAt = rtu.elapsed();

        QVERIFY(pty.control(QStringLiteral("bit %1 1").arg(watchedBit)));
        QTRY_VERIFY_WITH_TIMEOUT(loggedIds().contains(watchedBit), 60000);
        QVERIFY(pty.control(QStringLiteral("bit %1 0").arg(watchedBit)));
        QTRY_VERIFY_WITH_TIMEOUT(loggedIds().contains(watchedBit + clearedOffset), 60000);

        QElapsedTimer reading;
        reading.start();
        readParamRequest = true;
        QTRY_COMPARE_WITH_TIMEOUT(reports, QStringList{"read"}, 60000);
        const qint64 readMs = reading.elapsed();
        const QString misplaced = entriesOfOtherRegisters(shownBefore, ownValueBase);
        QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));
        int blocksRead = 0;
        for (const auto &[first, count] : {std::pair{0, 110}, {110, 110}, {220, 110}, {330, 42}})
            blocksRead += setParamText(first) == QString::number(ownValueBase + first) ? 1 : 0;

        // Every live-value read while the device was late, a cycle apart.
        const QList<qint64> liveTaken = rtu.liveValuesTaken();
        QList<qint64> cycles;
        for (qsizetype i = 1; i < liveTaken.size(); ++i)
            cycles << liveTaken[i] - liveTaken[i - 1];
        const QList<int> events = loggedIds();
        const qsizetype linked = events.indexOf(461);
        const int losses = int(events.mid(linked).count(462));
        qInfo("%s ms late: linked %lld ms after the start; cycle median %lld ms over %lld cycles; "
              "parameter read %lld ms, %d of 4 blocks read; %d link losses after linking",
              qPrintable(delay), linkedAt, median(cycles), cycles.size(), readMs, blocksRead, losses);
        if (staysUp)
            QCOMPARE(losses, 0);
        QCOMPARE(events.count(watchedBit), 1);
        QCOMPARE(events.count(watchedBit + clearedOffset), 1);

        // Silent until the link is lost, then as late as before: the link comes up again.
        QVERIFY(pty.control(QStringLiteral("silent on")));
        QTRY_VERIFY_WITH_TIMEOUT(loggedIds().mid(linked).contains(462), 60000);
        const qsizetype lost = loggedIds().lastIndexOf(462);
        QVERIFY(pty.control(QStringLiteral("silent off")));
        QElapsedTimer relinking;
        relinking.start();
        QTRY_VERIFY_WITH_TIMEOUT(loggedIds().mid(lost).contains(461), 60000);
        qInfo("%s ms late: linked again %lld ms after the device answered again", qPrintable(delay),
              relinking.elapsed());

        // On time, the record as the device has it: every value seen while it was late was its own.
        QVERIFY(pty.control(QStringLiteral("delay 0")));
        const qsizetype answered = rtu.requests().size();
        QTRY_VERIFY_WITH_TIMEOUT(rtu.requests().size() >= answered + 6, 30000);
        const QStringList own = shownValues();
        QCOMPARE(own[1], QStringLiteral("1.23"));
        QCOMPARE(QString(own.at(own.size() - 2)).remove(QChar(0)), QStringLiteral("PMV-5048H"));
        for (const QStringList &seen : shown) {
            const QString other = valuesOfOtherRegisters(seen, own);
            QVERIFY2(other.isEmpty(), qPrintable(other));
        }
    }
    // The line fails and comes back at once under the same name while the device still owes the
    // reply to the parameter read's first block, as a pseudo-terminal in front of a network serial
    // server does when its connection drops and is made again. The device answers what it was asked
    // on the new line; the blocks after the first all have replies of the first one's shape, and none
    // may take it: no entry shows another register's value, and a device within the reply time-out
    // has every later block read.
    void lineBackAtOnceKeepsWhatIsOwed_data()
    {
        QTest::addColumn<int>("lateMs");
        QTest::addColumn<int>("failsAfterMs");
        QTest::addColumn<bool>("laterBlocksRead");
        QTest::newRow("400 ms late, the line back 100 ms after the request") << 400 << 100 << true;
        QTest::newRow("700 ms late, the line back 300 ms after the request") << 700 << 300 << false;
        QTest::newRow("900 ms late, the line back 200 ms after the request") << 900 << 200 << false;
    }

    void lineBackAtOnceKeepsWhatIsOwed()
    {
        QFETCH(int, lateMs);
        QFETCH(int, failsAfterMs);
        QFETCH(bool, laterBlocksRead);
        PtyPeer pty;
        PtyRelay line;
        QVERIFY(pty.dir.isValid() && line.start(pty.dir.path()));
        pty.farEnd = line.deviceEnd;
        QVERIFY(startLateDevice(pty, QString::number(lateMs)));

        PollingWorker polling(line.programEnd);
        polling.worker.start();
        QTRY_VERIFY_WITH_TIMEOUT(loggedIds().contains(461), 60000);

        // The request for the first block: address, function 3, registers 0 to 109.
        line.replaceAfter(QByteArray::fromHex("03030000006e"), failsAfterMs);
        const int closes = polling.rtu.closes;
        readParamRequest = true;
        QTRY_COMPARE_WITH_TIMEOUT(polling.reports, QStringList{"read"}, 60000);
        QCOMPARE(line.replaced(), 1);
        // The line's failure closed the port, and the read opened it anew.
        QVERIFY(polling.rtu.closes > closes);
        const QString misplaced = entriesOfOtherRegisters(polling.shownBefore, ownValueBase);
        QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));
        if (laterBlocksRead) {
            for (int reg = 110; reg < setParamCount; ++reg)
                QCOMPARE(setParamText(reg), QString::number(ownValueBase + reg));
        }
    }
};

QTEST_GUILESS_MAIN(TestLateDevice)
#include "tst_latedevice.moc"
