/*
 * Runs the inverter simulator on one end of a socat pseudo-terminal pair and checks every answer
 * from the other end with two separate Modbus masters, mbpoll and a Python script that uses
 * pymodbus, so the two can be compared. initTestCase starts socat and the simulator once and waits
 * for its "ready" line. init sends the "none" control command before every test, so no injected
 * fault carries over. Each request goes through a helper that launches a child process and turns
 * its output into MasterResult values. Control commands go in over the simulator's stdin or its
 * FIFO, and each one is confirmed by an "ok <command>" line that simLine reads.
 */
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include "tests/support/ptypeer.h"

// The simulator on one end of a socat pseudo-terminal pair, two independent Modbus masters on the
// other: mbpoll (libmodbus, the library the program itself uses) and the pymodbus client.

namespace {

// Unit address given to the simulator at start and used by default for every request; the
// parameters row expects to find it in holding register 16.
constexpr int slave = 17;
// Python master, found through the source-directory macro; pymodbus() passes it the port, address
// and timeout, then one kind:first:second text per operation.
const QString masterScript = QStringLiteral(PELMAROVISTO_SOURCE_DIR "/tests/tools/modbus_master.py");

// One request as both masters take it: "ri" input registers, "rd" discrete inputs, "rh" holding
// registers, "rc" coils (reads FIRST..FIRST+N-1), "w" a register write (FIRST = register, N = value).
struct Operation
{
    // One of "ri", "rd", "rh", "rc" or "w"; mbpoll() sends any read kind other than "ri", "rh" and
    // "rd" to the coil table.
    QString kind;
    int first = 0;
    int second = 0;

    // Reads "kind:first:second"; base 0 accepts hex such as 0x8000 as well as decimal.
    static Operation parse(const QString &text)
    {
        const QStringList parts = text.split(QLatin1Char(':'));
        return {parts[0], parts[1].toInt(nullptr, 0), parts[2].toInt(nullptr, 0)};
    }
    // The inverse of parse, always in decimal, which is the form the Python script receives.
    QString text() const { return QStringLiteral("%1:%2:%3").arg(kind).arg(first).arg(second); }
};

struct MasterResult
{
    bool ok = false;
    QList<int> values;
    // Modbus exception code, filled only from pymodbus output; mbpoll results leave it 0 and carry
    // their error only in report.
    int exception = 0;
    QString report; // what the master printed or said about the failure
};

} // namespace

class TestSimPeer : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QProcess m_socat;
    QProcess m_sim;
    QString m_simPort;
    QString m_appPort;
    // Control FIFO path handed to the simulator with --control; cleanupTestCase checks that the
    // file is gone afterwards.
    QString m_fifo;

    // Waits for the simulator's next line that starts with one of the prefixes.
    QString simLine(const QStringList &prefixes, int ms = 10000)
    {
        // Lines that match no prefix are read and dropped, so other simulator output is skipped;
        // an empty string means the deadline ran out first.
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            while (m_sim.canReadLine()) {
                const QString line = QString::fromUtf8(m_sim.readLine()).trimmed();
                for (const QString &prefix : prefixes) {
                    if (line.startsWith(prefix))
                        return line;
                }
            }
            // Waits only for the time left, but at least 1 ms, so an expired deadline never
            // becomes a wait of -1, which means no time limit.
            m_sim.waitForReadyRead(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)));
        }
        return {};
    }

    bool control(const QString &command)
    {
        m_sim.write(command.toUtf8() + '\n');
        // True only when the reply is "ok " followed by exactly the sent command; an "error:" line
        // or a timeout gives false.
        return simLine({QStringLiteral("ok "), QStringLiteral("error:")}) == QStringLiteral("ok ") + command;
    }

    static MasterResult runMbpoll(const QStringList &args, double timeout)
    {
        QProcess process;
        // Errors and values share one channel, so report holds everything mbpoll printed.
        process.setProcessChannelMode(QProcess::MergedChannels);
        // Fixed line settings for every run: RTU, 9600 baud, no parity; -0 gives zero-based
        // references, -1 polls only once, and -o sets the reply timeout in seconds.
        QStringList all{"-m", "rtu", "-b", "9600", "-P", "none", "-0", "-1", "-o", QString::number(timeout)};
        process.start(QStringLiteral("mbpoll"), all + args);
        MasterResult result;
        // A run that hangs for more than 60 s is killed and counts as a failure with no values.
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished(5000);
            result.report = QStringLiteral("mbpoll did not finish");
            return result;
        }
        result.report = QString::fromLocal8Bit(process.readAll());
        // Success is judged by exit status and code alone; values are still parsed from a failed
        // run's output.
        result.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        // Takes the value from each "[reference]: value" line, for example "[7]: 65526 (-10)"
        // gives 65526; the multiline option anchors ^ at every line start.
        static const QRegularExpression valueLine(QStringLiteral("^\\[(\\d+)\\]:\\s+(\\d+)"),
                                                  QRegularExpression::MultilineOption);
        for (auto it = valueLine.globalMatch(result.report); it.hasNext();)
            result.values << it.next().captured(2).toInt();
        return result;
    }

    // One read of an input register by mbpoll through another line than the shared one.
    static MasterResult mbpollAt(const QString &port)
    {
        // Slave 1, input register 1, one value, 2 s timeout, on the port the caller names instead
        // of m_appPort.
        return runMbpoll({"-a", "1", "-t", "3", "-r", "1", "-c", "1", port}, 2.0);
    }

    // mbpoll takes at most 125 values a request: longer reads go in pieces.
    MasterResult mbpoll(const Operation &op, int address = slave, double timeout = 2.0)
    {
        const QStringList target{"-a", QString::number(address)};
        // A write is always one request to the holding table (-t 4), with the register as the
        // reference and the value as the last argument after the port.
        if (op.kind == QLatin1String("w"))
            return runMbpoll(target + QStringList{"-t", "4", "-r", QString::number(op.first), m_appPort,
                                                  QString::number(op.second)},
                             timeout);
        // Maps the read kind to mbpoll's -t table: 3 for input registers, 4 for holding registers,
        // 1 for discrete inputs, and 0, coils, for anything else.
        const QString type = op.kind == QLatin1String("ri")   ? "3"
                             : op.kind == QLatin1String("rh") ? "4"
                             : op.kind == QLatin1String("rd") ? "1"
                                                              : "0";
        // Starts as a success, so a read of N 0 returns ok with no values.
        MasterResult all{true, {}, 0, {}};
        // Splits the range into pieces of up to 125 and appends their values in order; holding
        // 0..371 (N 372) runs as 0+125, 125+125 and 250+122.
        for (int first = op.first; first < op.first + op.second; first += 125) {
            const int count = std::min(125, op.first + op.second - first);
            const MasterResult part = runMbpoll(target + QStringList{"-t", type, "-r", QString::number(first),
                                                                     "-c", QString::number(count), m_appPort},
                                                timeout);
            all.report += part.report;
            // The first failing piece ends the read with no values but with the reports gathered
            // so far.
            if (!part.ok)
                return {false, {}, 0, all.report};
            all.values += part.values;
        }
        return all;
    }

    QList<MasterResult> pymodbus(const QList<Operation> &ops, int address = slave, double timeout = 2.0)
    {
        // One script run handles every operation in order, one argument each.
        QStringList args{masterScript, m_appPort, QString::number(address), QString::number(timeout)};
        for (const Operation &op : ops)
            args << op.text();
        QProcess process;
        // Fixed interpreter path; a run longer than 120 s is killed and returns an empty list.
        process.start(QStringLiteral("/usr/bin/python3"), args);
        QList<MasterResult> results;
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished(5000);
            return results;
        }
        // Each non-blank stdout line is one JSON object for one operation; a line that is not JSON
        // yields an empty object and so a result with ok false.
        for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
            if (line.trimmed().isEmpty())
                continue;
            const QJsonObject object = QJsonDocument::fromJson(line).object();
            MasterResult result;
            result.ok = object.value("ok").toBool();
            for (const QJsonValue &value : object.value("values").toArray())
                result.values << value.toInt();
            result.exception = object.value("exception").toInt();
            result.report = object.value("error").toString();
            // Notes are appended to the error text one per line, so tests that search report also
            // match them.
            for (const QJsonValue &note : object.value("notes").toArray())
                result.report += QLatin1Char('\n') + note.toString();
            results << result;
        }
        // When the counts differ, the script's stderr is logged; callers still get the partial
        // list.
        if (results.size() != ops.size())
            qWarning() << "modbus_master.py:" << process.readAllStandardError();
        return results;
    }

    MasterResult pymodbusOne(const Operation &op, int address = slave, double timeout = 2.0)
    {
        const QList<MasterResult> results = pymodbus({op}, address, timeout);
        // An empty list from a hung or failed script becomes a default MasterResult, whose ok is
        // false.
        return results.isEmpty() ? MasterResult{} : results.first();
    }

    // A reply that leaves after the master gave up lands in the line's buffer; take it out so that
    // it is not read as the answer to the next request.
    QByteArray lateReply(int length)
    {
        // Opens the app end of the pair on its own after the master has exited, and reads until
        // `length` bytes arrive or 10 s pass; if the port fails to open, the result is empty.
        QSerialPort port;
        port.setPortName(m_appPort);
        if (!port.open(QIODevice::ReadOnly))
            return {};
        QByteArray bytes;
        QDeadlineTimer deadline(10000);
        while (bytes.size() < length && !deadline.hasExpired()) {
            // Short waits let the deadline be checked often; any bytes past `length` from the same
            // read are kept.
            port.waitForReadyRead(100);
            bytes += port.readAll();
        }
        return bytes;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // socat links its two ptys inside the temporary dir: the simulator opens ttySIM and every
        // master opens ttyAPP.
        m_simPort = m_dir.filePath("ttySIM");
        m_appPort = m_dir.filePath("ttyAPP");
        m_fifo = m_dir.filePath("control");
        m_socat.start(QStringLiteral("socat"),
                      {"pty,raw,echo=0,link=" + m_simPort, "pty,raw,echo=0,link=" + m_appPort});
        QVERIFY(m_socat.waitForStarted(10000));
        // The links exist only once socat has set them up, so the test waits for both files before
        // it starts the simulator.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_simPort) && QFile::exists(m_appPort), 10000);

        m_sim.start(QStringLiteral(INVERTER_SIM),
                    {"--port", m_simPort, "--address", QString::number(slave), "--control", m_fifo});
        QVERIFY(m_sim.waitForStarted(10000));
        // If the simulator never prints its ready line, its stderr goes into the failure message.
        QVERIFY2(simLine({QStringLiteral("ready")}, 20000).startsWith(QLatin1String("ready")),
                 m_sim.readAllStandardError().constData());
    }

    void cleanupTestCase()
    {
        // "quit" over stdin lets the simulator end on its own and remove its FIFO; kill is the
        // fallback after 10 s.
        if (m_sim.state() != QProcess::NotRunning) {
            m_sim.write("quit\n");
            if (!m_sim.waitForFinished(10000)) {
                m_sim.kill();
                m_sim.waitForFinished(5000);
            }
        }
        QVERIFY(!QFile::exists(m_fifo)); // the simulator removes the FIFO it made
        // socat is stopped last, after the simulator has let go of its end.
        m_socat.terminate();
        if (!m_socat.waitForFinished(10000)) {
            m_socat.kill();
            m_socat.waitForFinished(5000);
        }
    }

    // Every test function starts with no injected fault, whatever the previous one left.
    void init() { QVERIFY(control(QStringLiteral("none"))); }

    void readEveryBlock_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("pyChunk"); // the second master reads in the program's serial blocks
        QTest::newRow("live values") << "ri" << 0 << 125 << 125;
        QTest::newRow("identity") << "ri" << 0x8000 << 58 << 58;
        QTest::newRow("status bits") << "rd" << 0 << 240 << 240;
        // Parameters go to pymodbus in pieces of 110 but to mbpoll in pieces of 125, so two
        // different splits of the same table are compared.
        QTest::newRow("parameters") << "rh" << 0 << 372 << 110;
    }

    void readEveryBlock()
    {
        QFETCH(QString, kind);
        QFETCH(int, first);
        QFETCH(int, count);
        QFETCH(int, pyChunk);
        const MasterResult a = mbpoll({kind, first, count});
        QVERIFY2(a.ok, qPrintable(a.report));
        QList<Operation> ops;
        // Builds the pymodbus pieces the same way mbpoll() does; rh 0..371 with chunk 110 gives
        // 0:110, 110:110, 220:110 and 330:42.
        for (int start = first; start < first + count; start += pyChunk)
            ops << Operation{kind, start, std::min(pyChunk, first + count - start)};
        QList<int> b;
        for (const MasterResult &part : pymodbus(ops)) {
            QVERIFY2(part.ok, qPrintable(part.report));
            b += part.values;
        }
        // The sizes are checked first because the comparisons below index by position.
        QCOMPARE(a.values.size(), count);
        QCOMPARE(b.size(), count);

        if (kind == QLatin1String("ri") && first == 0) {
            // Live values move between the two reads; the fixed ones must agree.
            for (int fixed : {1, 12, 13, 32, 36, 37, 38, 39, 40, 41, 42, 43, 44})
                QCOMPARE(a.values[fixed], b[fixed]);
            QCOMPARE(a.values[1], 123);
            // Within one mbpoll read, input registers 95 and 33 must hold the same value.
            QCOMPARE(a.values[95], a.values[33]);
        } else if (kind == QLatin1String("rh")) {
            // The device clock (holding registers 22..27) runs on between the two reads.
            for (int i = 0; i < count; ++i) {
                if (i < 22 || i > 27)
                    QCOMPARE(a.values[i], b[i]);
            }
        } else {
            QCOMPARE(a.values, b);
        }
        if (kind == QLatin1String("ri") && first == 0x8000) {
            QVERIFY(a.values[4] != 0); // the name
            QCOMPARE(a.values.mid(28, 4), (QList<int>{10, 23, 101, 7}));
        }
        if (kind == QLatin1String("rd")) {
            QCOMPARE(a.values[32], 1); // "System standby" after start
            // Exactly one discrete input is set, the standby bit at 32.
            QCOMPARE(a.values.count(1), 1);
        }
        if (kind == QLatin1String("rh"))
            QCOMPARE(a.values[16], slave);
    }

    void writeAndReadBack_data()
    {
        QTest::addColumn<bool>("mbpollWrites");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("value");
        QTest::newRow("mbpoll writes") << true << 200 << 1234;
        QTest::newRow("pymodbus writes") << false << 201 << 40000;
        // Register 371 is the last one the parameters block holds, and 65535 sets every bit of it.
        QTest::newRow("last register, all bits") << true << 371 << 65535;
    }

    void writeAndReadBack()
    {
        QFETCH(bool, mbpollWrites);
        QFETCH(int, address);
        QFETCH(int, value);
        const Operation write{"w", address, value};
        // For pymodbus, the write result's values hold the address and value echoed back.
        const MasterResult written = mbpollWrites ? mbpoll(write) : pymodbusOne(write);
        QVERIFY2(written.ok, qPrintable(written.report));
        if (!mbpollWrites)
            QCOMPARE(written.values, (QList<int>{address, value})); // the echo
        // Both masters read the register back, so a value written by one must be seen by the
        // other.
        const MasterResult a = mbpoll({"rh", address, 1});
        const MasterResult b = pymodbusOne({"rh", address, 1});
        QVERIFY2(a.ok && b.ok, qPrintable(a.report + b.report));
        QCOMPARE(a.values, QList<int>{value});
        QCOMPARE(b.values, QList<int>{value});
    }

    void faults_data()
    {
        // How each master reports what the simulator was told to do.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("mbpollSays");
        QTest::addColumn<QString>("pymodbusSays"); // "exception N", "count N" or words of its report
        QTest::newRow("silent") << "silent"
                                << "ri:0:2" << slave << "Connection timed out"
                                << "no response";
        QTest::newRow("silent to writes") << "silent"
                                          << "w:120:5" << slave << "Connection timed out"
                                          << "no response";
        QTest::newRow("exception") << "exception 6"
                                   << "ri:0:2" << slave << "Slave device or server is busy"
                                   << "exception 6";
        QTest::newRow("bad CRC") << "badcrc"
                                 << "rh:0:4" << slave << "Invalid CRC"
                                 << "Frame check failed";
        QTest::newRow("wrong slave address") << "wrongaddr"
                                             << "rd:0:16" << slave << "Response not from requested slave"
                                             << "Not a valid unit id - 18";
        QTest::newRow("short byte count") << "shortcount"
                                          << "ri:0:2" << slave << "Invalid data"
                                          << "count 1";
        QTest::newRow("short bit count") << "shortcount"
                                         << "rd:0:16" << slave << "Invalid data"
                                         << "count 8";
        QTest::newRow("rejected write") << "reject 100"
                                        << "w:100:7" << slave << "Slave device or server failure"
                                        << "exception 4";
        // An empty command injects no fault; here the request itself fails, because it goes to an
        // address the simulator was not started with.
        QTest::newRow("other slave address") << ""
                                             << "ri:0:2" << 5 << "Connection timed out"
                                             << "no response";
        QTest::newRow("address between blocks") << ""
                                                << "ri:125:1" << slave << "Illegal data address"
                                                << "exception 2";
        QTest::newRow("holding past the table") << ""
                                                << "rh:371:2" << slave << "Illegal data address"
                                                << "exception 2";
        QTest::newRow("unsupported function") << ""
                                              << "rc:0:1" << slave << "Illegal function"
                                              << "exception 1";
    }

    void faults()
    {
        QFETCH(QString, command);
        QFETCH(QString, operation);
        QFETCH(int, address);
        QFETCH(QString, mbpollSays);
        QFETCH(QString, pymodbusSays);
        if (!command.isEmpty())
            QVERIFY(control(command));
        const Operation op = Operation::parse(operation);

        const MasterResult a = mbpoll(op, address);
        QVERIFY(!a.ok);
        QVERIFY2(a.report.contains(mbpollSays), qPrintable(a.report));

        const MasterResult b = pymodbusOne(op, address);
        if (pymodbusSays.startsWith(QLatin1String("exception "))) {
            QVERIFY(!b.ok);
            // mid(10) takes the code after "exception ", so "exception 6" gives 6.
            QCOMPARE(b.exception, pymodbusSays.mid(10).toInt());
        } else if (pymodbusSays.startsWith(QLatin1String("count "))) {
            // pymodbus takes a well-formed short reply as it is: one register or input byte fewer.
            QVERIFY2(b.ok, qPrintable(b.report));
            // mid(6) takes the number after "count "; for "count 8", 8 of the 16 discrete inputs
            // asked for arrive.
            QCOMPARE(b.values.size(), pymodbusSays.mid(6).toInt());
        } else {
            QVERIFY(!b.ok);
            QVERIFY2(b.report.contains(pymodbusSays, Qt::CaseInsensitive), qPrintable(b.report));
        }

        // Cleared, the same request goes through again (writes included).
        QVERIFY(control(QStringLiteral("none")));
        // Only rows that injected a fault for the simulator's own address are retried; rows
        // without a command failed because of the request itself and would fail again.
        if (address == slave && !command.isEmpty()) {
            const MasterResult again = mbpoll(op);
            QVERIFY2(again.ok, qPrintable(again.report));
        }
    }

    void delayedReplies()
    {
        // An 800 ms delay is within the 5 s timeout, so both masters still read input register 1,
        // which holds 123.
        QVERIFY(control(QStringLiteral("delay 800")));
        const Operation op{"ri", 1, 1};
        const MasterResult a = mbpoll(op, slave, 5.0);
        QVERIFY2(a.ok, qPrintable(a.report));
        QCOMPARE(a.values, QList<int>{123});
        const MasterResult b = pymodbusOne(op, slave, 5.0);
        QVERIFY2(b.ok, qPrintable(b.report));
        QCOMPARE(b.values, QList<int>{123});

        // Each master gives up before the reply leaves; the reply still comes, late.
        const QByteArray reply = QByteArray::fromHex("110402007b");
        const MasterResult c = mbpoll(op, slave, 0.2);
        QVERIFY(!c.ok);
        QVERIFY2(c.report.contains("Connection timed out"), qPrintable(c.report));
        // Draining the late reply here keeps it from being read as pymodbus's answer to the next
        // request.
        QVERIFY(lateReply(7).startsWith(reply));
        const MasterResult d = pymodbusOne(op, slave, 0.2);
        QVERIFY(!d.ok);
        QVERIFY2(d.report.contains("no response", Qt::CaseInsensitive), qPrintable(d.report));
        QVERIFY(lateReply(7).startsWith(reply));
    }

    // Its own pair: the far end of the line goes away under the simulator, which must notice and end
    // rather than poll a hung-up port for ever.
    void endsWhenItsLineGoes()
    {
        // A separate pair, so that ending its socat leaves the shared m_socat and m_sim untouched.
        PtyPeer line;
        QVERIFY(line.startPair());
        const QString fifo = line.dir.filePath("control");
        QVERIFY(line.startPeer(QStringLiteral(INVERTER_SIM), {"--port", line.farEnd, "--control", fifo}));
        // One good read first shows that the simulator is serving the line before the line goes
        // away.
        QVERIFY(mbpollAt(line.nearEnd).ok);
        PtyPeer::end(line.socat);
        QVERIFY(line.peer.waitForFinished(30000));
        QCOMPARE(line.peer.exitStatus(), QProcess::NormalExit);
        // Losing the line must give a normal exit with a non-zero code, the message on stderr, and
        // the FIFO removed.
        QVERIFY(line.peer.exitCode() != 0);
        const QByteArray said = line.peer.readAllStandardError();
        QVERIFY2(said.contains("the line is gone"), said.constData());
        QVERIFY(!QFile::exists(fifo));
    }

    void endsCleanlyWhenAsked_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    void endsCleanlyWhenAsked()
    {
        QFETCH(int, signalNumber);
        PtyPeer line;
        QVERIFY(line.startPair());
        const QString fifo = line.dir.filePath("control");
        QVERIFY(line.startPeer(QStringLiteral(INVERTER_SIM), {"--port", line.farEnd, "--control", fifo}));
        QVERIFY(QFile::exists(fifo));
        // Sends the signal straight to the simulator's pid; each of the three must lead to exit
        // code 0 and a removed FIFO.
        QCOMPARE(::kill(pid_t(line.peer.processId()), signalNumber), 0);
        QVERIFY(line.peer.waitForFinished(30000));
        QCOMPARE(line.peer.exitStatus(), QProcess::NormalExit);
        QCOMPARE(line.peer.exitCode(), 0);
        QVERIFY(!QFile::exists(fifo));
    }

    void controlThroughFifo()
    {
        QFile fifo(m_fifo);
        // Unbuffered, so both commands reach the FIFO at once; the two simLine calls expect the
        // answers in the order the commands were written.
        QVERIFY(fifo.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        fifo.write("input 7 0xFFF6\nbit 40 1\n");
        QCOMPARE(simLine({QStringLiteral("ok "), QStringLiteral("error:")}),
                 QStringLiteral("ok input 7 0xFFF6"));
        QCOMPARE(simLine({QStringLiteral("ok "), QStringLiteral("error:")}), QStringLiteral("ok bit 40 1"));
        fifo.close();

        const MasterResult a = mbpoll({"ri", 7, 1});
        // The 0xFFF6 set above reads back as 65526, which mbpoll also prints in signed form as
        // -10.
        QVERIFY2(a.ok && a.report.contains("65526 (-10)"), qPrintable(a.report));
        const QList<MasterResult> b = pymodbus({{"ri", 7, 1}, {"rd", 32, 16}});
        QCOMPARE(b.size(), 2);
        QCOMPARE(b[0].values, QList<int>{65526});
        // The read starts at bit 32, so index 0 is the standby bit and index 8 is bit 40, set
        // above.
        QCOMPARE(b[1].values.mid(0, 9), (QList<int>{1, 0, 0, 0, 0, 0, 0, 0, 1}));

        QVERIFY(control(QStringLiteral("live 7")));
        // Clears bit 40 again, leaving the shared simulator with only the standby bit set.
        QVERIFY(control(QStringLiteral("bit 40 0")));
        // A bit number far past the 240 discrete inputs read above must be refused with an
        // "error:" line instead of an ok.
        m_sim.write("bit 999 1\n");
        QVERIFY(
            simLine({QStringLiteral("ok "), QStringLiteral("error:")}).startsWith(QLatin1String("error:")));
    }
};

// Runs without a GUI, because the test uses only processes, files and serial ports.
QTEST_GUILESS_MAIN(TestSimPeer)
#include "tst_simpeer.moc"
