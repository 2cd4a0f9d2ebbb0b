/*
 * Runs the modem simulator as its own program on a pseudo-terminal pair from PtyPeer and talks to
 * it as a host would. AT commands and PDUs go over a QSerialPort on the near end, and control
 * lines go through a FIFO or the simulator's standard input. Results come back on its standard
 * output and standard error. start() replaces any previous PtyPeer, puts the FIFO path in its
 * directory and launches the simulator on the far end, and cleanup() drops the pair after each
 * test. exchange() is the shared write-then-wait step, and endsCleanly() checks the shutdown that
 * each ending test expects.
 */
#include <QFile>
#include <QSerialPort>
#include <QtTest>

#include <csignal>

#include "tests/support/ptypeer.h"

// The modem simulator as a program: its help, a dialogue over a real pseudo-terminal, the PDUs it
// reports, and how it ends.
class TestModemSimPeer : public QObject
{
    Q_OBJECT

    std::unique_ptr<PtyPeer> pty;
    // Path of the control FIFO; an ending counts as clean only once the simulator has removed it.
    QString fifo;

    // The pair must be up before the simulator starts, and && keeps the simulator from starting if
    // it is not.
    bool start(const QStringList &options = {})
    {
        pty = std::make_unique<PtyPeer>();
        fifo = pty->dir.filePath("modem.ctl");
        return pty->startPair() &&
               pty->startPeer(MODEM_SIM, QStringList{"--port", pty->farEnd, "--control", fifo} + options);
    }

    // Writes to the line and gathers what comes back until `until` has arrived.
    static QByteArray exchange(QSerialPort &port, const QByteArray &bytes, const QByteArray &until)
    {
        // Gives up after 10 s without failing; callers compare what came back, so a missing reply
        // shows as a mismatch. The final readAll picks up bytes that arrived with the last chunk.
        port.write(bytes);
        QByteArray reply;
        QDeadlineTimer deadline(10000);
        while (!reply.contains(until) && !deadline.hasExpired()) {
            if (port.waitForReadyRead(100))
                reply += port.readAll();
        }
        return reply + port.readAll();
    }

    bool endsCleanly()
    {
        // Within 10 s there must be a normal exit with code 0, and the FIFO must be gone.
        return pty->peer.waitForFinished(10000) && pty->peer.exitStatus() == QProcess::NormalExit &&
               pty->peer.exitCode() == 0 && !QFile::exists(fifo);
    }

private Q_SLOTS:
    // Runs after each test, so every test starts its own pair and simulator.
    void cleanup() { pty.reset(); }

    void helpListsOptionsAndCommands()
    {
        QProcess sim;
        sim.start(MODEM_SIM, {"--help"});
        QVERIFY(sim.waitForFinished(10000));
        QCOMPARE(sim.exitCode(), 0);
        const QString help = QString::fromUtf8(sim.readAllStandardOutput());
        for (const char *option :
             {"--port", "--baud", "--model", "--manufacturer", "--revision", "--operator", "--sca",
              "--signal", "--restart-ms", "--control", "--pdu-file", "--reopen", "--verbose"})
            QVERIFY2(help.contains(option), option);
        // Each command must begin an indented line of the help, not merely appear somewhere in it.
        for (const char *command : {"model TEXT",
                                    "manufacturer TEXT",
                                    "revision TEXT",
                                    "operator",
                                    "sca TEXT",
                                    "signal N",
                                    "restart-ms MS",
                                    "say TEXT",
                                    "silent",
                                    "error",
                                    "cms N",
                                    "noprompt",
                                    "noconfirm",
                                    "delay MS",
                                    "delay prompt MS",
                                    "split MS",
                                    "split lines MS",
                                    "urc prompt MS TEXT",
                                    "urc result MS TEXT",
                                    "urc off",
                                    "none | clear",
                                    "quit"})
            QVERIFY2(help.contains(QString("\n  ") + command), command);
    }

    void refusesBadOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no port") << QStringList{};
        // A port path that does not exist.
        QTest::newRow("missing port") << QStringList{"--port", "/nonexistent/tty"};
        QTest::newRow("bad signal") << QStringList{"--port", "/dev/null", "--signal", "40"};
        QTest::newRow("bad baud") << QStringList{"--port", "/dev/null", "--baud", "fast"};
    }
    void refusesBadOptions()
    {
        QFETCH(QStringList, arguments);
        QProcess sim;
        sim.start(MODEM_SIM, arguments);
        QVERIFY(sim.waitForFinished(10000));
        // Every refusal exits with 1 and a prefixed message on standard error.
        QCOMPARE(sim.exitCode(), 1);
        QVERIFY(sim.readAllStandardError().startsWith("modem-sim: "));
    }

    void dialogueOverTheLine()
    {
        // Options set the profile at start, so AT+CSQ reports 17.
        QVERIFY(start({"--model", "MG301", "--signal", "17"}));
        QSerialPort line(pty->nearEnd);
        QVERIFY(line.open(QIODevice::ReadWrite));
        QCOMPARE(exchange(line, "ATE0\r", "OK\r\n"), QByteArray("ATE0\r\r\nOK\r\n"));
        QCOMPARE(exchange(line, "AT+CSQ\r", "OK\r\n"), QByteArray("\r\n+CSQ: 17,99\r\n\r\nOK\r\n"));

        // Control through the FIFO, answered on standard output.
        QFile control(fifo);
        // The control line is written and the FIFO closed; the simulator's ok line on standard
        // output confirms it took effect.
        QVERIFY(control.open(QIODevice::WriteOnly));
        control.write("signal 30\n");
        control.close();
        QCOMPARE(pty->peerLine("ok "), "ok signal 30");
        QCOMPARE(exchange(line, "AT+CSQ\r", "OK\r\n"), QByteArray("\r\n+CSQ: 30,99\r\n\r\nOK\r\n"));

        QCOMPARE(exchange(line, "AT+CMGS=014\r", "> "), QByteArray("\r\n> "));
        QCOMPARE(exchange(line, "00110005912143F50000010361f118\x1a", "OK\r\n"),
                 QByteArray("\r\n+CMGS: 1\r\n\r\nOK\r\n"));
        // Each message is reported twice: the raw PDU and a decoded sms line.
        QCOMPARE(pty->peerLine("pdu "), "pdu 00110005912143F50000010361f118");
        QCOMPARE(pty->peerLine("sms "), "sms to +12345: abc");

        // The restart's two pieces are gathered as one reply, since exchange waits for ^SYSSTART.
        QCOMPARE(exchange(line, "AT+CFUN=1,1\r", "^SYSSTART\r\n"), QByteArray("\r\nOK\r\n\r\n^SYSSTART\r\n"));
        // quit can also come on standard input.
        pty->peer.write("quit\n");
        QCOMPARE(pty->peerLine("ok "), "ok quit");
        QVERIFY(endsCleanly());
    }

    void pdusIntoAFile()
    {
        // The process id keeps this file apart from other runs, and removing it first means the
        // file holds only this run's PDUs.
        const QString file =
            QDir::temp().filePath("modem-sim-pdus-%1.txt").arg(QCoreApplication::applicationPid());
        QFile::remove(file);
        QVERIFY(start({"--pdu-file", file}));
        QSerialPort line(pty->nearEnd);
        QVERIFY(line.open(QIODevice::ReadWrite));
        for (int i = 0; i < 2; ++i) {
            exchange(line, "AT+CMGS=14\r", "> ");
            QVERIFY(exchange(line, "00110005912143F50000010361f118\x1a", "OK\r\n").contains("+CMGS:"));
        }
        QFile pdus(file);
        QVERIFY(pdus.open(QIODevice::ReadOnly));
        // The PDUs are written one per line, each ended by a newline, in the order they were sent.
        QCOMPARE(pdus.readAll(),
                 QByteArray("00110005912143F50000010361f118\n00110005912143F50000010361f118\n"));
        pdus.remove();
    }

    // Each message is also told as its number and text, decoded by python3-gammu, in the order the
    // messages came, whether or not the PDUs go to a file.
    void readableLines_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("printed") << QStringList{};
        QTest::newRow("PDUs to a file") << QStringList{"--pdu-file", "pdus.txt"};
    }
    void readableLines()
    {
        QFETCH(QStringList, options);
        QTemporaryDir files;
        // The file name is placed inside a temporary directory that is removed with the test.
        if (!options.isEmpty())
            options.last() = files.filePath(options.last());
        QVERIFY(start(options));
        QSerialPort line(pty->nearEnd);
        QVERIFY(line.open(QIODevice::ReadWrite));
        const QList<QByteArray> pdus = {
            "00110005912143F50000010361f118",                   // 7-bit "abc" to +12345
            "0011000D91683119325476F800080108662F544A8B66000A", // UCS-2, a line break in the text
            "00110005912143F5000001FF61",                       // 255 septets announced, one sent
        };
        for (const QByteArray &pdu : pdus) {
            // The announced length is the PDU's octet count less one: 30 hex digits are 15 octets,
            // announced as 14.
            exchange(line, "AT+CMGS=" + QByteArray::number(pdu.size() / 2 - 1) + "\r", "> ");
            QVERIFY(exchange(line, pdu + "\x1a", "OK\r\n").contains("+CMGS:"));
        }
        // Waits up to 30 s for each sms line, since decoding goes through python3-gammu.
        QCOMPARE(pty->peerLine("sms ", 30000), "sms to +12345: abc");
        // The line break in the text is printed as \n, so each message stays on one line.
        QCOMPARE(pty->peerLine("sms ", 30000), QString::fromUtf8("sms to +8613912345678: 是告警\\n"));
        // A PDU that cannot be decoded still gets an sms line, marked as not decoded.
        QVERIFY2(pty->peerLine("sms ", 30000).startsWith("sms not decoded: "), "a corrupt PDU");
    }

    void endsOnSignals_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void endsOnSignals()
    {
        QFETCH(int, signal);
        QVERIFY(start());
        // Checked first, so that endsCleanly finding the FIFO gone shows the simulator removed it.
        QVERIFY(QFile::exists(fifo));
        QCOMPARE(::kill(pid_t(pty->peer.processId()), signal), 0);
        QVERIFY(endsCleanly());
    }

    // socat gone: the simulator's side of the pair hangs up, and it ends on its own.
    void endsWhenTheLineGoes()
    {
        QVERIFY(start());
        // Ending socat closes the simulator's side of the line; the simulator must then stop by
        // itself and say so on standard error.
        pty->socat.kill();
        QVERIFY(pty->socat.waitForFinished(10000));
        QVERIFY(endsCleanly());
        QVERIFY(pty->peer.readAllStandardError().contains("line closed"));
    }

    // With --reopen a line that goes away and comes back on the same path is served again, and
    // the module has kept its state meanwhile: a message begun before is still being taken.
    void servesTheLineAgainWhenItComesBack()
    {
        QVERIFY(start({"--reopen"}));
        {
            QSerialPort line(pty->nearEnd);
            QVERIFY(line.open(QIODevice::ReadWrite));
            QCOMPARE(exchange(line, "ATE0\r", "OK\r\n"), QByteArray("ATE0\r\r\nOK\r\n"));
            QCOMPARE(exchange(line, "AT+CMGS=14\r", "> "), QByteArray("\r\n> "));
        }
        QVERIFY(pty->closePair());
        QByteArray said;
        // Standard error is gathered until it reports the closed line, and with --reopen the
        // simulator keeps running afterwards.
        QTRY_VERIFY_WITH_TIMEOUT((said += pty->peer.readAllStandardError()).contains("line closed"), 10000);
        QCOMPARE(pty->peer.state(), QProcess::Running);
        QVERIFY(pty->startPair());
        // The simulator announces ready once it has the line again.
        QVERIFY(pty->peerLine("ready", 10000).startsWith("ready"));
        QSerialPort line(pty->nearEnd);
        QVERIFY(line.open(QIODevice::ReadWrite));
        // ESC is answered with OK, showing that the message begun before the line went away is
        // still being taken.
        QCOMPARE(exchange(line, "\x1b", "OK\r\n"), QByteArray("\r\nOK\r\n"));
        QCOMPARE(exchange(line, "AT\r", "OK\r\n"), QByteArray("\r\nOK\r\n"));
        QVERIFY(pty->control("quit"));
        QVERIFY(endsCleanly());
    }
};

QTEST_GUILESS_MAIN(TestModemSimPeer)
#include "tst_modemsimpeer.moc"
