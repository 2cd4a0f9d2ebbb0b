/*
 * Starts a private Xvfb server, then gives each test a fresh temporary home holding its own copy
 * of the program. It launches the program with HOME and the XDG folders pointed into that home,
 * and judges it only by the startup log it writes on standard error and by files on disk. A start
 * while another instance runs must show a box, hand over a word through the local socket and exit.
 * A start after a kill must take over the leftover socket, and termination signals must quit in
 * order. Translators load by the stored language, and stalling or flooding socket peers are
 * dropped. Every Run is kept in `runs` until cleanup kills what still runs, prints the logs of a
 * failed test and deletes the home.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>
#include <vector>

namespace {

// Limit for a log line or a box to appear; answerBox allows twice this before the box must be
// gone.
constexpr int startTimeoutMs = 30000;

// One start of the program with everything it writes on standard error.
struct Run
{
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QByteArray log;

    QByteArray readLog()
    {
        // readAllStandardError drains the channel, so all reads go through here to keep the whole
        // output in `log` for later checks.
        log += process->readAllStandardError();
        return log;
    }
};

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private:
    QProcess xServer;
    std::unique_ptr<QTemporaryDir> home;
    // Runs are held by pointer so the references start() hands out stay valid while the vector
    // grows.
    std::vector<std::unique_ptr<Run>> runs;

    QString programPath() const { return home->path() + "/program/pelmarovisto"; }
    QString dataLocation() const { return home->path() + "/data/Pelmarovisto"; }
    QString socketPath() const { return home->path() + "/runtime/Pelmarovisto"; }

    // The environment sends settings, data and the instance socket into this test's home, and the
    // logging rule turns on the info lines the checks look for.
    Run &start(const QStringList &args = {})
    {
        runs.push_back(std::make_unique<Run>());
        Run &run = *runs.back();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("HOME", home->path());
        env.insert("XDG_DATA_HOME", home->path() + "/data");
        env.insert("XDG_CONFIG_HOME", home->path() + "/config");
        env.insert("XDG_RUNTIME_DIR", home->path() + "/runtime");
        env.insert("QT_LOGGING_RULES", "pelmarovisto.startup.info=true");
        run.process->setProcessEnvironment(env);
        run.process->start(programPath(), args);
        return run;
    }

    // Polls in 200 ms steps; on timeout or exit it reads once more, since the process may write
    // its last lines just before it ends.
    static bool waitForLog(Run &run, const QByteArray &text, int timeoutMs = startTimeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (!run.readLog().contains(text)) {
            if (timer.hasExpired(timeoutMs) || run.process->state() == QProcess::NotRunning)
                return run.readLog().contains(text);
            run.process->waitForReadyRead(200);
        }
        return true;
    }

    // Gives xdotool's exit code, or -1 if it hangs past 10 s or does not exit normally; callers
    // treat 0 from a search as a window found.
    static int xdotool(const QStringList &args)
    {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start("xdotool", args);
        if (!process.waitForFinished(10000)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // Waits for the box titled `title` and presses Return until the start showing it has ended.
    static bool answerBox(Run &run, const QString &title = "Tip")
    {
        QElapsedTimer timer;
        timer.start();
        // The title is anchored with ^ and $ so a window that only contains it in its name does
        // not count; waitForFinished(200) is both the pause between searches and the check that
        // the run ended without showing the box.
        while (xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"}) != 0) {
            if (timer.hasExpired(startTimeoutMs) || run.process->waitForFinished(200)) {
                qWarning("No box titled %s", qUtf8Printable(title));
                return false;
            }
        }
        // Return is pressed every 300 ms until the process exits, so a key that arrives before the
        // box has focus is simply repeated.
        while (!run.process->waitForFinished(300)) {
            if (timer.hasExpired(2 * startTimeoutMs))
                return false;
            xdotool({"key", "Return"});
        }
        // Collects the output written up to the exit, so callers can check `log` directly.
        run.readLog();
        return true;
    }

    // Returns the run even if it never showed its window; each caller checks the log itself.
    Run &startFirst()
    {
        Run &run = start();
        if (!waitForLog(run, "Window shown"))
            qWarning("First start did not come up: %s", run.readLog().constData());
        return run;
    }

    // The temporary QSettings writes the value when it is destroyed at the end of the statement,
    // before the next start reads it.
    void writeLanguage(const QString &language)
    {
        QVERIFY(QDir().mkpath(dataLocation() + "/param"));
        QSettings(dataLocation() + "/param/param.ini", QSettings::IniFormat)
            .setValue("PublicParam/Language", language);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // -displayfd 1 makes Xvfb choose a free display and print its number; programs started
        // later inherit the DISPLAY set here through systemEnvironment().
        xServer.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
        QVERIFY2(xServer.waitForStarted(10000), "Xvfb is needed (package xvfb)");
        QTRY_VERIFY_WITH_TIMEOUT(xServer.canReadLine(), 20000);
        const QByteArray display = xServer.readLine().trimmed();
        QVERIFY(!display.isEmpty());
        qputenv("DISPLAY", ":" + display);
    }

    void cleanupTestCase()
    {
        xServer.kill();
        xServer.waitForFinished(10000);
    }

    void init()
    {
        // A new home per test means no socket, settings or history carry over; the runtime folder
        // gets owner-only permissions, as XDG_RUNTIME_DIR is expected to have.
        home = std::make_unique<QTemporaryDir>();
        QVERIFY(home->isValid());
        QVERIFY(QDir().mkdir(home->path() + "/program"));
        QVERIFY(
            QDir().mkdir(home->path() + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // A copy of its own, so the history folders beside the program belong to this test.
        QVERIFY(QFile::copy(PELMAROVISTO_BINARY_DIR "/app/pelmarovisto", programPath()));
    }

    void cleanup()
    {
        // Processes are killed before their logs are printed and before the home is deleted, so
        // nothing still writes into the folder being removed.
        for (auto &run : runs) {
            if (run->process->state() != QProcess::NotRunning) {
                run->process->kill();
                run->process->waitForFinished(10000);
            }
        }
        if (QTest::currentTestFailed())
            for (auto &run : runs)
                qWarning("Output of %s: %s", qPrintable(run->process->arguments().join(' ')),
                         run->readLog().constData());
        runs.clear();
        home.reset();
    }

    void secondStartGivesWay_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QByteArray>("word");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("box"); // text and buttons
        // Text and buttons joined by '|', as the "Running box:" log line writes them after the
        // title.
        const QString english = "The application is running!|OK";
        QTest::newRow("last argument with a blank")
            << QStringList{"first", "file one.txt"} << "0" << QByteArray("file") << "Tip" << english;
        QTest::newRow("no arguments") << QStringList{} << "0" << QByteArray("{program}") << "Tip" << english;
        QTest::newRow("Chinese settings")
            << QStringList{"x"} << "1" << QByteArray("x") << QString::fromUtf8("提示")
            << QString::fromUtf8("程序已在运行！|确定");
    }

    void secondStartGivesWay()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, language);
        QFETCH(QByteArray, word);
        QFETCH(QString, title);
        QFETCH(QString, box);
        // The program's path is known only once the home exists, so this row's expected word is
        // filled in here, encoded as a file name.
        if (word == "{program}")
            word = QFile::encodeName(programPath());
        writeLanguage(language);
        Run &first = startFirst();
        QVERIFY(first.log.contains("Window shown"));

        Run &second = start(args);
        QVERIFY(waitForLog(second, "Another instance is running"));
        // The box speaks the installation's language: its title is what the desktop shows.
        QVERIFY(answerBox(second, title));
        QCOMPARE(second.process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.process->exitCode(), 0);
        QVERIFY2(second.log.contains(("Running box: " + title + "|" + box + "\n").toUtf8()),
                 second.log.constData());
        // The catalogues of a Chinese installation come before the box; no window follows it.
        QCOMPARE(second.log.contains("Translator"), language != "0");
        // With no translator, indexOf gives -1, so for the English rows this check holds as well.
        QVERIFY(second.log.indexOf("Translator") < second.log.indexOf("Running box:"));
        QVERIFY(!second.log.contains("Window shown"));

        // The first instance must log exactly the word the second start sent, quoted and ending
        // the line.
        QVERIFY(waitForLog(first, "Another start knocked: \"" + word + "\"\n"));
        QCOMPARE(first.process->state(), QProcess::Running);
    }

    void secondStartCreatesMissingFolders()
    {
        Run &first = startFirst();
        QVERIFY(first.log.contains("Window shown"));
        // The event folder lies beside the program copy; both folders are deleted so the second
        // start has to make them again.
        const QString eventDb = home->path() + "/program/db/eventdb";
        const QString paramDir = dataLocation() + "/param";
        QVERIFY(QFileInfo(eventDb).isDir());
        QVERIFY(QDir(eventDb).removeRecursively());
        QVERIFY(QDir(paramDir).removeRecursively());

        Run &second = start();
        QVERIFY(answerBox(second));
        QCOMPARE(second.process->exitCode(), 0);
        QVERIFY(QFileInfo(eventDb).isDir());
        QVERIFY(QFileInfo(paramDir).isDir());
    }

    void startAfterACrashBecomesTheFirst()
    {
        Run &crashed = startFirst();
        QVERIFY(crashed.log.contains("Listening on " + QFile::encodeName(socketPath())));
        crashed.process->kill();
        QVERIFY(crashed.process->waitForFinished(10000));
        QVERIFY2(QFileInfo::exists(socketPath()), "a killed instance leaves its socket behind");

        // A second start on the same home must become the first itself despite the socket the
        // killed one left.
        Run &first = startFirst();
        QVERIFY(first.log.contains("Listening on"));
        QVERIFY(!first.log.contains("Another instance is running"));

        Run &second = start({"again"});
        QVERIFY(answerBox(second));
        QCOMPARE(second.process->exitCode(), 0);
        QVERIFY(waitForLog(first, "Another start knocked: \"again\""));
    }

    // A service stop, a logout or Ctrl+C ends the program as its Exit does: the workers are stopped
    // and the instance socket is removed, so the next start needs no clean-up.
    void terminationSignalsQuitInOrder_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    void terminationSignalsQuitInOrder()
    {
        QFETCH(int, signalNumber);
        Run &run = startFirst();
        QVERIFY(run.log.contains("Listening on " + QFile::encodeName(socketPath())));
        QVERIFY(QFileInfo::exists(socketPath()));
        // processId() is the program itself, not a shell, so the signal reaches the instance
        // directly.
        QCOMPARE(::kill(pid_t(run.process->processId()), signalNumber), 0);
        QVERIFY(run.process->waitForFinished(startTimeoutMs));
        QCOMPARE(run.process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.process->exitCode(), 0);
        const QByteArray log = run.readLog();
        QVERIFY2(log.contains(QByteArray("Signal ") + QByteArray::number(signalNumber) + ": quitting"),
                 log.constData());
        // The workers are reported stopped only after the signal's quitting line.
        QVERIFY2(log.indexOf("Workers stopped") > log.indexOf("quitting"), log.constData());
        QVERIFY(!QFileInfo::exists(socketPath()));
    }

    void translators_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("installed");
        QTest::newRow("0 English") << "0" << false;
        QTest::newRow("1 Chinese") << "1" << true;
        // Any value other than "0" installs the Chinese catalogues, as this row shows for "2".
        QTest::newRow("2 any other value") << "2" << true;
        // An empty language writes no settings file at all, which must behave like English.
        QTest::newRow("no settings file") << "" << false;
    }

    void translators()
    {
        QFETCH(QString, language);
        QFETCH(bool, installed);
        if (!language.isEmpty())
            writeLanguage(language);
        Run &run = startFirst();
        const QByteArray log = run.log;
        QVERIFY(log.contains("Window shown"));
        const qsizetype app = log.indexOf("Translator :/language/ch.qm installed");
        const qsizetype qt = log.indexOf("Translator :/language/qt_zh_CN.qm installed");
        if (!installed) {
            QVERIFY(!log.contains("Translator"));
            return;
        }
        // The application's catalogue comes before Qt's, and both come before the window.
        QVERIFY(app >= 0 && qt > app);
        QVERIFY(qt < log.indexOf("Window shown"));
    }

    void stallingAndFloodingPeersAreDropped()
    {
        Run &first = startFirst();
        QVERIFY(first.log.contains("Window shown"));
        QLocalSocket silent;
        QLocalSocket flood;
        silent.connectToServer(socketPath());
        flood.connectToServer(socketPath());
        QVERIFY(silent.waitForConnected(5000));
        QVERIFY(flood.waitForConnected(5000));
        // One MiB of 'x' with no end, far beyond the 4096 bytes the instance keeps.
        flood.write(QByteArray(1 << 20, 'x'));
        // Far more than a word reaches the instance before the test stops sending.
        QVERIFY(flood.waitForBytesWritten(5000));

        // The instance gives up on the silent peer and stops reading the flood, and closes both.
        QVERIFY(waitForLog(first, "Another start knocked: \"\""));
        // The flood's word is cut at 4096 bytes; the next line checks that nothing longer was
        // logged.
        QVERIFY(waitForLog(first, "Another start knocked: \"" + QByteArray(4096, 'x') + "\""));
        QVERIFY(!first.log.contains(QByteArray(4097, 'x')));
        QTRY_COMPARE_WITH_TIMEOUT(silent.state(), QLocalSocket::UnconnectedState, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(flood.state(), QLocalSocket::UnconnectedState, 10000);

        // After dropping both peers the instance still answers a normal second start.
        Run &second = start({"later"});
        QVERIFY(answerBox(second));
        QVERIFY(waitForLog(first, "Another start knocked: \"later\""));
        QCOMPARE(first.process->state(), QProcess::Running);
    }
};

// The test process needs no GUI of its own; the programs it starts run on Xvfb.
QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
