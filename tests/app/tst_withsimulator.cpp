#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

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

// Where the script keeps its stand-ins when there is no private runtime folder.
QString fallbackFolder(const QString &temp)
{
    return temp + QStringLiteral("/pelmarovisto-%1/pelmarovisto-sim").arg(geteuid());
}

// What a folder holds, hidden entries too.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                  QDir::Name);
}

// A folder of ours with the given mode.
bool makeFolder(const QString &path, mode_t mode)
{
    return QDir().mkpath(path) && ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// The ports a run hands to its command and what it tells a person, in one line each.
const QString printPorts =
    QStringLiteral("echo \"ports=$PELMAROVISTO_EXTRA_PORTS mail=$PELMAROVISTO_MAIL_PORT\"");
const QRegularExpression portsLine(QStringLiteral("ports=(\\S*)/ttyAPP:\\S* mail=(\\d+)\n"));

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

    // Starts the script on `command` with TMPDIR in a folder of our own and no runtime folder, so
    // its folder is found there and a person's own stand-ins are left alone; `variables` replaces
    // the programs it starts (PELMAROVISTO_SIM, ...) or those folders (a null text unsets one).
    void start(QProcess &script, const QString &command, const QMap<QString, QString> &variables = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", tmp.path());
        env.remove("XDG_RUNTIME_DIR");
        env.insert("PELMAROVISTO_SIM", INVERTER_SIM);
        env.insert("PELMAROVISTO_MODEM_SIM", MODEM_SIM);
        env.insert("PELMAROVISTO_EXTRA_PORTS", "/dev/ttyS31");
        for (auto it = variables.cbegin(); it != variables.cend(); ++it) {
            if (it.value().isNull())
                env.remove(it.key());
            else
                env.insert(it.key(), it.value());
        }
        script.setProcessEnvironment(env);
        script.start(PELMAROVISTO_SOURCE_DIR "/scripts/with-simulator", {"sh", "-c", command});
    }

    // One whole run of the script.
    Run run(const QString &command, const QMap<QString, QString> &variables = {})
    {
        QProcess script;
        start(script, command, variables);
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
    // name the ports and the server; the command's exit status comes back and everything goes but
    // the folder and its lock, mails included.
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

        const QString folder = fallbackFolder(tmp.path());
        QVERIFY2(
            result.output.contains("ports=" + folder + "/ttyAPP:" + folder + "/ttyMODEMAPP:/dev/ttyS31\n"),
            qPrintable(everything));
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

        QCOMPARE(entries(folder), QStringList{"lock"});
        QTRY_COMPARE_WITH_TIMEOUT(processesUsing(folder), QStringList(), 10000);
    }

    // The ports and the mail port set in the program once are found again on the next run: the
    // folder keeps its name (in the runtime folder, or in the temporary folder where that is
    // missing or open to others) and the mail port follows from it. The folders are closed to
    // everyone else.
    void sameStandInsOnEveryRun_data()
    {
        QTest::addColumn<QString>("runtimeMode"); ///< the runtime folder's mode, or empty for none
        QTest::addColumn<bool>("inRuntimeFolder");
        QTest::newRow("runtime folder") << "700" << true;
        QTest::newRow("no runtime folder") << QString() << false;
        QTest::newRow("runtime folder open to others") << "755" << false;
    }
    void sameStandInsOnEveryRun()
    {
        QFETCH(QString, runtimeMode);
        QFETCH(bool, inRuntimeFolder);
        QTemporaryDir temp;
        const QString runtime = temp.path() + "/runtime";
        QVERIFY(makeFolder(runtime, runtimeMode.isEmpty() ? 0700 : mode_t(runtimeMode.toUInt(nullptr, 8))));
        const QMap<QString, QString> variables{
            {"TMPDIR", temp.path()}, {"XDG_RUNTIME_DIR", runtimeMode.isEmpty() ? QString() : runtime}};
        const QString folder = inRuntimeFolder ? runtime + "/pelmarovisto-sim" : fallbackFolder(temp.path());
        const QString command = printPorts +
                                "; echo modes=$(stat -c %a \"$(dirname \"$PELMAROVISTO_SIM_CONTROL\")\" \"" +
                                QFileInfo(folder).path() + "\")";

        QStringList seen;
        for (int round = 0; round < 2; ++round) {
            const Run result = run(command, variables);
            QCOMPARE(result.exitCode, 0);
            const QRegularExpressionMatch match = portsLine.match(result.output);
            QVERIFY2(match.hasMatch(), qPrintable(result.output + result.messages));
            QCOMPARE(match.captured(1), folder);
            QVERIFY2(result.messages.contains("Mail catcher ready: server 127.0.0.1, port " +
                                              match.captured(2) + "\n"),
                     qPrintable(result.messages));
            QVERIFY2(result.output.contains("modes=700 700\n"), qPrintable(result.output));
            QCOMPARE(result.messages.contains(runtime + " is not a private folder"), runtimeMode == "755");
            QCOMPARE(entries(folder), QStringList{"lock"});
            seen << match.captured(0);
        }
        QCOMPARE(seen.at(1), seen.at(0));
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
        QCOMPARE(entries(fallbackFolder(tmp.path())), QStringList{"lock"});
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
        QCOMPARE(entries(fallbackFolder(tmp.path())), QStringList{"lock"});
        QTRY_COMPARE_WITH_TIMEOUT(processesUsing(tmp.path()), QStringList(), 10000);
    }

    // A run killed outright cannot end its stand-ins, which keep the names' pseudo-terminals
    // locked, nor clear its folder: the next run ends them (and says so), starts afresh on the same
    // names, with no mail and no message of the old run, and its inverter port answers.
    void leftoversOfAKilledRunAreCleared()
    {
        QTemporaryDir temp;
        const QMap<QString, QString> variables{{"TMPDIR", temp.path()}};
        const QString folder = fallbackFolder(temp.path());
        QProcess killed;
        start(killed, "echo $$; exec sleep 600", variables);
        QVERIFY(killed.waitForReadyRead(60000));
        const pid_t command = pid_t(killed.readAllStandardOutput().trimmed().toInt());
        const auto endCommand = qScopeGuard([command] { ::kill(command, SIGTERM); });
        QCOMPARE(::kill(pid_t(killed.processId()), SIGKILL), 0);
        QVERIFY(killed.waitForFinished(30000));
        QVERIFY(!processesUsing(folder).isEmpty());
        QFile mail(folder + "/mail/mail-0001.eml");
        QVERIFY(mail.open(QIODevice::WriteOnly));
        mail.write("Subject: old\r\n\r\n");
        mail.close();
        QFile pdus(folder + "/modem-pdus.txt");
        QVERIFY(pdus.open(QIODevice::Append));
        pdus.write("0011000591214365F70000010361f118\n");
        pdus.close();

        const Run result = run(printPorts + R"(
mbpoll -m rtu -b 9600 -P none -0 -1 -a 1 -t 3 -r 0 -c 1 "${PELMAROVISTO_EXTRA_PORTS%%:*}" | grep -c '^\[0\]:'
echo mails=$(ls "$PELMAROVISTO_MAIL_FOLDER") pdus=$(cat "$PELMAROVISTO_MODEM_PDUS"))",
                               variables);
        QVERIFY2(result.exitCode == 0, qPrintable(result.output + result.messages));
        QCOMPARE(portsLine.match(result.output).captured(1), folder);
        QVERIFY2(result.output.contains("\n1\nmails= pdus=\n"), qPrintable(result.output + result.messages));
        QVERIFY2(
            result.messages.contains("with-simulator: ended the stand-ins a killed run left running in " +
                                     folder + " (processes "),
            qPrintable(result.messages));
        QTRY_COMPARE_WITH_TIMEOUT(processesUsing(folder), QStringList(), 10000);
    }

    // Two runs at once: the second takes a folder of its own beside the first, says which run holds
    // the first, and its stand-ins serve it; once the first has ended, the next run has the first's
    // ports and mail port again.
    void secondRunAtOnceTakesAnotherFolder()
    {
        QTemporaryDir temp;
        const QMap<QString, QString> variables{{"TMPDIR", temp.path()}};
        const QString folder = fallbackFolder(temp.path());
        QProcess first;
        start(first, printPorts + "; read line", variables);
        QVERIFY(first.waitForReadyRead(60000));
        const QRegularExpressionMatch firstPorts = portsLine.match(first.readAllStandardOutput());
        QVERIFY(firstPorts.hasMatch());
        QCOMPARE(firstPorts.captured(1), folder);

        const Run second =
            run(printPorts + "; test -e \"${PELMAROVISTO_EXTRA_PORTS%%:*}\" && echo served", variables);
        QCOMPARE(second.exitCode, 0);
        const QRegularExpressionMatch secondPorts = portsLine.match(second.output);
        QCOMPARE(secondPorts.captured(1), folder + "-2");
        QVERIFY(second.output.contains("served\n"));
        QVERIFY(secondPorts.captured(2) != firstPorts.captured(2));
        const QString said =
            QString("with-simulator: %1 is in use by another run (process %2); this run uses %1-2")
                .arg(folder)
                .arg(first.processId());
        QVERIFY2(second.messages.contains(said), qPrintable(second.messages));

        first.write("done\n");
        first.closeWriteChannel();
        QVERIFY(first.waitForFinished(30000));
        QCOMPARE(first.exitCode(), 0);
        const Run third = run(printPorts, variables);
        QCOMPARE(portsLine.match(third.output).captured(0), firstPorts.captured(0));
        QVERIFY(!third.messages.contains("in use"));
    }

    // Where something else listens on the mail catcher's usual port, the catcher takes a free one
    // for that run and says so; once the port is free again, the usual one comes back.
    void takenMailPortIsSaid()
    {
        QTemporaryDir temp;
        const QMap<QString, QString> variables{{"TMPDIR", temp.path()}};
        const QString command = printPorts + R"(
/usr/bin/python3 -c 'import os, socket
print(socket.create_connection(("127.0.0.1", int(os.environ["PELMAROVISTO_MAIL_PORT"]))).recv(4).decode())')";
        const QString usual = portsLine.match(run(command, variables).output).captured(2);
        QVERIFY(!usual.isEmpty());

        QTcpServer other;
        QVERIFY(other.listen(QHostAddress::LocalHost, quint16(usual.toUInt())));
        const Run taken = run(command, variables);
        QCOMPARE(taken.exitCode, 0);
        const QString port = portsLine.match(taken.output).captured(2);
        QVERIFY2(!port.isEmpty() && port != usual, qPrintable(taken.output + taken.messages));
        QVERIFY2(taken.output.endsWith("220 \n"), qPrintable(taken.output)); // the catcher greets there
        QVERIFY2(taken.messages.contains("with-simulator: the mail catcher's usual port " + usual +
                                         " is taken; it listens on port " + port + " for this run only\n"),
                 qPrintable(taken.messages));
        QVERIFY(taken.messages.contains("Email Port " + port + ","));
        other.close();

        const Run again = run(command, variables);
        QCOMPARE(portsLine.match(again.output).captured(2), usual);
        QVERIFY(!again.messages.contains("is taken"));
    }

    // A folder that someone else could steer is refused before anything starts: a link where the
    // per-user folder or the stand-ins' folder should be, a per-user folder open to others or owned
    // by someone else. What the link points at is left as it was.
    void unsafeFolderIsRefused_data()
    {
        QTest::addColumn<QString>("where"); ///< "user" for the per-user folder, "sim" for the stand-ins'
        QTest::addColumn<QString>("unsafe");
        QTest::addColumn<QString>("said");
        QTest::newRow("user folder is a link") << "user"
                                               << "link"
                                               << "it is a symbolic link";
        QTest::newRow("stand-ins' folder is a link") << "sim"
                                                     << "link"
                                                     << "it is a symbolic link";
        QTest::newRow("user folder open to others") << "user"
                                                    << "open"
                                                    << "others may use it (mode 777)";
        QTest::newRow("user folder of another user") << "user"
                                                     << "nobody"
                                                     << "it belongs to nobody";
    }
    void unsafeFolderIsRefused()
    {
        QFETCH(QString, where);
        QFETCH(QString, unsafe);
        QFETCH(QString, said);
        QTemporaryDir temp;
        const QString sim = fallbackFolder(temp.path());
        const QString user = QFileInfo(sim).path();
        const QString path = where == "user" ? user : sim;
        QVERIFY(makeFolder(QFileInfo(path).path(), 0700));
        QVERIFY(makeFolder(temp.path() + "/elsewhere", 0700));
        if (unsafe == "link") {
            QVERIFY(QFile::link(temp.path() + "/elsewhere", path));
        } else {
            QVERIFY(makeFolder(path, unsafe == "open" ? 0777 : 0700));
            if (unsafe == "nobody" && ::chown(QFile::encodeName(path).constData(), 65534, 65534) != 0)
                QSKIP("only root can give a folder to another user");
        }
        const Run result = run("echo command ran", {{"TMPDIR", temp.path()}});
        QCOMPARE(result.exitCode, 1);
        QVERIFY(!result.output.contains("command ran"));
        QVERIFY2(
            result.messages.contains("with-simulator: " + path + " cannot hold the stand-ins: " + said + "."),
            qPrintable(result.messages));
        QCOMPARE(entries(temp.path() + "/elsewhere"), QStringList());
        QTRY_COMPARE_WITH_TIMEOUT(processesUsing(temp.path()), QStringList(), 10000);
    }
};

QTEST_GUILESS_MAIN(TestWithSimulator)
#include "tst_withsimulator.moc"
