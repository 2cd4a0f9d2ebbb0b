/*
 * Runs the link-probe program as a separate process and checks what it prints: the lines it
 * decodes from two different slaves on a pseudo-terminal, a clean stop on SIGTERM, a USB run with
 * no device present, and its refusal of bad arguments. runProbe starts the probe with a time limit
 * and collects three things: its exit code, its standard output split into non-empty lines, and
 * its standard error. Each test then looks for exact lines or filters them by prefix. The
 * pseudo-terminal pair and the slave process come from PtyPeer; startPair is always called before
 * startPeer.
 */
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include "tests/support/ptypeer.h"

// link-probe against two slaves on a pseudo-terminal: the simulator and pymodbus's RTU server, an
// implementation that shares nothing with ours. Both hold the same identity block, so the worker
// must decode the same texts from either.

namespace {

// The probe and simulator paths are started directly as programs, while the slave script is run
// through python3 in the pymodbus row.
const QString probe = QStringLiteral(LINK_PROBE);
const QString simulator = QStringLiteral(INVERTER_SIM);
const QString pymodbusSlave = QStringLiteral(PELMAROVISTO_SOURCE_DIR "/tests/support/pymodbus_slave.py");
// This address goes both to each slave and to the probe's --address, so both sides use the same
// one.
constexpr int slave = 17;

// Holds what runProbe collected. finished stays false when the time limit ran out, and then
// exitCode and the output are whatever the ended process left.
struct ProbeRun
{
    bool finished = false;
    int exitCode = -1;
    QStringList lines;
    QString errors;
};

ProbeRun runProbe(const QStringList &arguments, int ms = 60000)
{
    QProcess process;
    process.start(probe, arguments);
    ProbeRun run;
    run.finished = process.waitForFinished(ms);
    // A probe still running at the limit is handed to PtyPeer::end before its output is read, and
    // the caller sees finished as false.
    if (!run.finished)
        PtyPeer::end(process);
    run.exitCode = process.exitCode();
    // Empty parts are skipped, so the trailing newline adds no blank line and lines.last() is the
    // last line actually printed.
    run.lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

} // namespace

class TestLinkProbe : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameTextsFromEitherSlave_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments"); // FAR stands for the far end of the pair
        // The simulator takes named options, including a fixed --time for its clock; the pymodbus
        // script takes the port and slave address as plain arguments.
        QTest::newRow("simulator") << simulator << QStringList{"--port",    "FAR",
                                                               "--address", QString::number(slave),
                                                               "--time",    "2026-06-01T12:00:00"};
        QTest::newRow("pymodbus") << QStringLiteral("/usr/bin/python3")
                                  << QStringList{pymodbusSlave, "FAR", QString::number(slave)};
    }

    void sameTextsFromEitherSlave()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        PtyPeer pty;
        QVERIFY(pty.startPair());
        // The anchored pattern replaces only an argument that is exactly FAR with the far end's
        // path.
        arguments.replaceInStrings(QRegularExpression("^FAR$"), pty.farEnd);
        // On failure the message shown is the peer's standard error.
        QVERIFY2(pty.startPeer(program, arguments), pty.peer.readAllStandardError().constData());

        // Two writes and a parameter read over the near end, for 10 s. 40000 and 65535 come back
        // as -25536 and -1, the same bits read as signed 16-bit values (40000 - 65536 = -25536).
        const ProbeRun run =
            runProbe({pty.nearEnd, "--address", QString::number(slave), "--write", "200=40000", "--write",
                      "201=65535", "--read-params", "--seconds", "10"});
        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.errors));
        const QStringList expected{
            "live 1 1.23",
            "identity name 光伏逆变器",
            "identity model PMV-5048H",
            "identity manufacturer 模拟电源厂",
            "identity 28 1.0",
            "identity 29 2.3",
            "identity 30 101",
            "identity 31 7",
            "written 200 -25536",
            "written 201 -1",
            "param 200 -25536",
            "param 201 -1",
            "read done",
            "link-probe: stopped",
        };
        // This checks presence only; order is checked just for the parameter table against read
        // done below.
        for (const QString &line : expected)
            QVERIFY2(run.lines.contains(line), qPrintable(line + " missing from:\n" + run.lines.join('\n')));
        // The whole table is printed before the read is reported done.
        const qsizetype done = run.lines.indexOf("read done");
        // No line from read done onward, read done included, may be a param entry; the loop above
        // has already checked that read done is present.
        QVERIFY(run.lines.mid(done).filter(QRegularExpression("^param ")).isEmpty());
        const QStringList events = run.lines.filter(QRegularExpression("^event "));
        QCOMPARE(events.size(), 3);
        // The first event has a timestamp, then id 460 and nothing after the id.
        QVERIFY(QRegularExpression("^event \\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d 460$")
                    .match(events[0])
                    .hasMatch());
        QVERIFY(events[1].endsWith(" 461 Communication successful!"));
        QVERIFY(events[2].endsWith(" 32 System standby"));
    }

    // A service engineer's Ctrl-C (or the system's SIGTERM) stops the worker cleanly.
    void stopsOnSignal()
    {
        PtyPeer pty;
        QVERIFY(pty.startPair());
        QVERIFY(pty.startPeer(simulator, {"--port", pty.farEnd, "--address", "1"}));
        QProcess process;
        // 600 s keeps the probe running until the test stops it.
        process.start(probe, {pty.nearEnd, "--seconds", "600"});
        QVERIFY(process.waitForStarted(10000));
        QDeadlineTimer deadline(30000);
        QString output;
        // Output is gathered across reads, since the wanted text may arrive split; the loop gives
        // up after 30 s.
        while (!output.contains("461 Communication successful!") && !deadline.hasExpired()) {
            process.waitForReadyRead(100);
            output += QString::fromUtf8(process.readAllStandardOutput());
        }
        QVERIFY2(output.contains("461 Communication successful!"), qPrintable(output));
        // On Unix terminate sends SIGTERM. A normal exit with code 0 shows that the probe handled
        // the signal rather than being ended by it.
        process.terminate();
        QVERIFY(process.waitForFinished(15000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        // Only what the loop did not read is left, and its tail must be the stop line.
        QVERIFY(QString::fromUtf8(process.readAllStandardOutput()).endsWith("link-probe: stopped\n"));
    }

    // No HID device exists here: the real backend fails every open, the link ends up failed with a
    // single 462, the write is dropped and the parameter read is reported all the same.
    void usbWithoutDevice()
    {
        // No port is given, only --usb.
        const ProbeRun run = runProbe({"--usb", "--write", "200=5", "--read-params", "--seconds", "14"});
        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.errors));
        const QStringList events = run.lines.filter(QRegularExpression("^event "));
        // Exactly two events: 460, then one 462 with its text, within the 14 s.
        QCOMPARE(events.size(), 2);
        QVERIFY(events[0].endsWith(" 460"));
        QVERIFY(events[1].endsWith(" 462 Communication failed!"));
        QVERIFY(run.lines.contains("read done"));
        // The write was dropped and nothing was read, so there is no written, live, identity or
        // param line at all.
        QVERIFY(run.lines.filter(QRegularExpression("^(written|live|identity|param) ")).isEmpty());
        QCOMPARE(run.lines.last(), QStringLiteral("link-probe: stopped"));
    }

    void badArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no port") << QStringList{};
        QTest::newRow("address 0") << QStringList{"ttyS0", "--address", "0"};
        // 372 lies past the holding-register table the probe accepts.
        QTest::newRow("register past the table") << QStringList{"ttyS0", "--write", "372=1"};
        QTest::newRow("value past 16 bits") << QStringList{"ttyS0", "--write", "10=65536"};
        QTest::newRow("write without value") << QStringList{"ttyS0", "--write", "10"};
        QTest::newRow("mark parity") << QStringList{"ttyS0", "--parity", "mark"};
        QTest::newRow("three stop bits") << QStringList{"ttyS0", "--stop-bits", "3"};
    }

    void badArguments()
    {
        QFETCH(QStringList, arguments);
        const ProbeRun run = runProbe(arguments);
        QVERIFY(run.finished);
        // Each refusal exits with 2 before anything reaches standard output, and its standard
        // error starts with the program's prefix.
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.lines.isEmpty());
        QVERIFY(run.errors.startsWith("link-probe: "));
    }
};

QTEST_GUILESS_MAIN(TestLinkProbe)
#include "tst_linkprobe.moc"
