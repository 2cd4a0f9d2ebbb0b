#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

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

    // Runs the script with TMPDIR in a folder of our own, so its temporary folder can be found.
    QProcess *run(const QString &simulator, const QString &command, int *exitCode, QString *output)
    {
        auto *script = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", tmp.path());
        env.insert("PELMAROVISTO_SIM", simulator);
        env.insert("PELMAROVISTO_EXTRA_PORTS", "/dev/ttyS31");
        script->setProcessEnvironment(env);
        script->start(PELMAROVISTO_SOURCE_DIR "/scripts/with-simulator", {"sh", "-c", command});
        if (!script->waitForFinished(60000)) {
            script->kill();
            script->waitForFinished();
        }
        *exitCode = script->exitStatus() == QProcess::NormalExit ? script->exitCode() : -1;
        *output = QString::fromLocal8Bit(script->readAllStandardOutput());
        return script;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(tmp.isValid()); }

    void simulatorServesTheCommandAndGoesAway()
    {
        // The command reads status bit 40 after setting it through the control FIFO, so both ends
        // the script hands over are shown to work; its exit status must come back.
        const QString command =
            "printf 'ports=%s\\n' \"$PELMAROVISTO_EXTRA_PORTS\"; "
            "echo 'bit 40 1' > \"$PELMAROVISTO_SIM_CONTROL\"; "
            "for try in 1 2 3 4 5; do "
            "  mbpoll -m rtu -b 9600 -P none -0 -1 -a 1 -t 1 -r 40 -c 1 \"${PELMAROVISTO_EXTRA_PORTS%%:*}\" "
            "    | grep -q '^\\[40\\]:.*1' && { echo bit40=1; break; }; sleep 0.5; "
            "done; exit 7";
        int exitCode = 0;
        QString output;
        run(INVERTER_SIM, command, &exitCode, &output);
        QCOMPARE(exitCode, 7);

        const QRegularExpression ports("ports=(" + QRegularExpression::escape(tmp.path()) +
                                       "/pelmarovisto-sim\\.[^/]+)/ttyAPP:/dev/ttyS31\n");
        const QRegularExpressionMatch match = ports.match(output);
        QVERIFY2(match.hasMatch(), qPrintable(output));
        QVERIFY2(output.contains("bit40=1"), qPrintable(output));

        const QString folder = match.captured(1);
        QVERIFY(!QFileInfo::exists(folder));
        QTRY_COMPARE_WITH_TIMEOUT(processesUsing(folder), QStringList(), 10000);
    }

    void failedSimulatorStopsBeforeTheCommand()
    {
        int exitCode = 0;
        QString output;
        run("/bin/false", "echo command ran", &exitCode, &output);
        QCOMPARE(exitCode, 1);
        QVERIFY(!output.contains("command ran"));
        QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QTRY_COMPARE_WITH_TIMEOUT(processesUsing(tmp.path()), QStringList(), 10000);
    }
};

QTEST_GUILESS_MAIN(TestWithSimulator)
#include "tst_withsimulator.moc"
