#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

// Processes whose command line names the given folder (the script's socat and simulator).
QStringList processesUsing(const QString &folder)
{
    QStringList found;
    const QStringList pids = QDir("/proc").entryList({"[0-9]*"}, QDir::Dirs);
    for (const QString &pid : pids) {
        QFile cmdline("/proc/" + pid + "/cmdline");
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = cmdline.readAll().replace('\0', ' ');
        if (text.contains(folder.toLocal8Bit()))
            found << pid + ": " + QString::fromLocal8Bit(text);
    }
    return found;
}

} // namespace

// scripts/with-simulator, as `./scripts/run --simulator` uses it to let a person try the program.
class TestWithSimulator : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir tmp;

    // What one run of the script left: its exit status, what the command printed (standard
    // output) and what the script and its helpers printed (standard error).
    struct Run
    {
        int exitCode = -1;
        QString output;
        QString messages;
    };

    // Starts the script on `command` with TMPDIR in a folder of our own, so its temporary folder
    // can be found; `tools` replaces the programs it starts (PELMAROVISTO_SIM, ...).
    void start(QProcess &script, const QString &command, const QMap<QString, QString> &tools = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", tmp.path());
        env.insert("PELMAROVISTO_SIM", INVERTER_SIM);
        env.insert("PELMAROVISTO_MODEM_SIM", MODEM_SIM);
        env.insert("PELMAROVISTO_EXTRA_PORTS", "/dev/ttyS31");
        for (auto it = tools.cbegin(); it != tools.cend(); ++it)
            env.insert(it.key(), it.value());
        script.setProcessEnvironment(env);
        script.start(PELMAROVISTO_SOURCE_DIR "/scripts/with-simulator", {"sh", "-c", command});
    }

    // One whole run of the script.
    Run run(const QString &command, const QMap<QString, QString> &tools = {})
    {
        QProcess script;
        start(script, command, tools);
        if (!script.waitForFinished(90000)) {
            script.kill();
            script.waitForFinished();
        }
        Run result;
        result.exitCode = script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1;
        result.output = QString::fromLocal8Bit(script.readAllStandardOutput());
        result.messages = QString::fromUtf8(script.readAllStandardError());
        return result;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(tmp.isValid()); }

    // The command uses all three helpers through what the script hands over: it reads status bit
    // 40 after setting it through the control FIFO, gives the modem one message and the mail
    // catcher one mail; the modem tells the message, the catcher keeps the mail, the printed lines
    // name the ports and the server; the command's exit status comes back and everything goes.
    void helpersServeTheCommandAndGoAway()
    {
        const QString command = R"(
printf 'ports=%s\n' "$PELMAROVISTO_EXTRA_PORTS"
echo 'bit 40 1' > "$PELMAROVISTO_SIM_CONTROL"
for try in 1 2 3 4 5; do
    mbpoll -m rtu -b 9600 -P none -0 -1 -a 1 -t 1 -r 40 -c 1 "${PELMAROVISTO_EXTRA_PORTS%%:*}" \
        | grep -q '^\[40\]:.*1' && { echo bit40=1; break; }; sleep 0.5
done
/usr/bin/python3 - <<'PY'
import os, serial, smtplib, time
modem = serial.Serial(os.environ["PELMAROVISTO_MODEM_PORT"], timeout=10)
pdu = b"00110005912143F50000010361f118"
modem.write(b"AT+CMGS=14\r"); modem.read_until(b"> ")
modem.write(pdu + b"\x1a"); print("modem:", b"+CMGS: 1" in modem.read_until(b"OK\r\n"))
mail = smtplib.SMTP("127.0.0.1", int(os.environ["PELMAROVISTO_MAIL_PORT"]))
mail.login("station@example.com", "any")
mail.sendmail("station@example.com", ["a@example.com", "b@example.net"], b"Subject: Test\r\n\r\nbody\r\n")
mail.quit()
PY
echo pdus=$(cat "$PELMAROVISTO_MODEM_PDUS")
echo mails=$(cd "$PELMAROVISTO_MAIL_FOLDER" && ls)
head -2 "$PELMAROVISTO_MAIL_FOLDER"/mail-0001.eml | tr -d '\r'
exit 7
)";
        const Run result = run(command);
        QCOMPARE(result.exitCode, 7);
        const QString everything = result.output + result.messages;

        const QRegularExpression ports("ports=(" + QRegularExpression::escape(tmp.path()) +
                                       "/pelmarovisto-sim\\.[^/]+)/ttyAPP:\\1/ttyMODEMAPP:/dev/ttyS31\n");
        const QRegularExpressionMatch match = ports.match(result.output);
        QVERIFY2(match.hasMatch(), qPrintable(everything));
        const QString folder = match.captured(1);
        QVERIFY2(result.output.contains("bit40=1"), qPrintable(everything));
        QVERIFY2(result.output.contains("modem: True"), qPrintable(everything));
        QVERIFY2(result.output.contains("pdus=00110005912143F50000010361f118\n"), qPrintable(everything));
        QVERIFY2(result.output.contains("mails=mail-0001.eml\n"
                                        "X-Envelope-From: <station@example.com>\n"
                                        "X-Envelope-To: <a@example.com>, <b@example.net>\n"),
                 qPrintable(everything));

        // What a person is told: the three ports and the server, and each message and mail.
        const QRegularExpression mailPort("Mail catcher ready: server 127\\.0\\.0\\.1, port (\\d+)\n");
        const QString port = mailPort.match(result.messages).captured(1);
        QVERIFY2(!port.isEmpty(), qPrintable(result.messages));
        for (const QString &line :
             {"Simulated inverter ready, slave address 1, port " + folder + "/ttyAPP\n",
              // The example event is README's.
              "echo \"bit 5 1\" > " + folder + "/control   (\"Output fault\"; \"bit 5 0\"\n",
              "Simulated GSM modem ready, port " + folder + "/ttyMODEMAPP\n",
              "Email Server 127.0.0.1, Email Port " + port + ",", QString("sms to +12345: abc\n"),
              "mail 1 from station@example.com to a@example.com, b@example.net: Test -> " + folder +
                  "/mail/mail-0001.eml\n"})
            QVERIFY2(result.messages.contains(line), qPrintable(line + " is not in:\n" + result.messages));

        QVERIFY(!QFileInfo::exists(folder));
        QTRY_COMPARE_WITH_TIMEOUT(processesUsing(folder), QStringList(), 10000);
    }

    // A helper that does not come up stops the run before the command, with status 1 and a
    // message naming it, and takes down what was started before it.
    void failedHelperStopsBeforeTheCommand_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("message");
        QTest::newRow("inverter") << "PELMAROVISTO_SIM"
                                  << "the inverter simulator did not get ready";
        QTest::newRow("modem") << "PELMAROVISTO_MODEM_SIM"
                               << "the modem simulator did not get ready";
        QTest::newRow("mail") << "PELMAROVISTO_MAIL_CATCHER"
                              << "the mail catcher did not get ready";
    }
    void failedHelperStopsBeforeTheCommand()
    {
        QFETCH(QString, variable);
        QFETCH(QString, message);
        const Run result = run("echo command ran", {{variable, "/bin/false"}});
        QCOMPARE(result.exitCode, 1);
        QVERIFY(!result.output.contains("command ran"));
        QVERIFY2(result.messages.contains("with-simulator: " + message), qPrintable(result.messages));
        QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QTRY_COMPARE_WITH_TIMEOUT(processesUsing(tmp.path()), QStringList(), 10000);
    }

    // Ended from outside (Ctrl+C in a terminal), it still takes everything down.
    void interruptedRunCleansUp()
    {
        QProcess script;
        start(script, "echo $$; exec sleep 600");
        QVERIFY(script.waitForReadyRead(60000));
        const QByteArray command = script.readAllStandardOutput().trimmed();
        QVERIFY(QFileInfo::exists("/proc/" + command));
        QCOMPARE(::kill(pid_t(script.processId()), SIGINT), 0);
        QVERIFY(script.waitForFinished(30000));
        QCOMPARE(script.exitCode(), 130);
        QVERIFY(!QFileInfo::exists("/proc/" + command));
        QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QTRY_COMPARE_WITH_TIMEOUT(processesUsing(tmp.path()), QStringList(), 10000);
    }
};

QTEST_GUILESS_MAIN(TestWithSimulator)
#include "tst_withsimulator.moc"
