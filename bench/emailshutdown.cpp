// How long the program takes to end while the e-mail worker waits on a mail server that does not
// answer. Prints figures; nothing here passes or fails.
//
//   bench_emailshutdown [repeats]
//
// 1. The main window in this process (offscreen), 10,000 events queued for mail, the server silent
//    after it takes the connection: the time the window's destructor takes to stop its four workers.
// 2. The same with a server that never completes the connection (its backlog is full).
// 3. The whole program (the pelmarovisto executable) with the day report due at its first pass and
//    the server silent: the time from SIGTERM to the process's exit.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include "core/eventqueues.h"
#include "core/eventtexts.h"
#include "core/folders.h"
#include "mainwindow/mainwindow.h"
#include "core/settings.h"
#include "tests/support/smtppeer.h"

namespace {

constexpr int queuedEvents = 10000;

void useServer(int port)
{
    EmailSettings e;
    e.emailServer = QStringLiteral("127.0.0.1");
    e.emailPort = port;
    e.senderAddress = QStringLiteral("station@example.com");
    e.account[0] = QStringLiteral("operator@example.com");
    for (const QString &address : e.account)
        e.receiverList << address;
    QWriteLocker locker(&emailSetLock);
    emailSetParam = e;
}

void fillQueue()
{
    QWriteLocker locker(&EmailEventQueueLock);
    EmailEventQueue.clear();
    for (int i = 0; i < queuedEvents; ++i)
        EmailEventQueue << EventItem{QStringLiteral("2026/12/14 10:00:00"), i % 200};
}

// One shutdown of the main window while its e-mail worker is held by the server; `held` waits until
// the worker is at the server. Milliseconds, or -1 when the worker never got there.
double windowShutdownMs(const std::function<bool()> &held)
{
    fillQueue();
    auto window = std::make_unique<MainWindow>();
    window->show();
    if (!held())
        return -1;
    QElapsedTimer timer;
    timer.start();
    window.reset();
    return timer.nsecsElapsed() / 1e6;
}

void report(const char *what, const QList<double> &ms)
{
    QList<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    if (sorted.isEmpty() || sorted.first() < 0) {
        std::printf("%-62s failed: the worker never reached the server\n", what);
        return;
    }
    std::printf("%-62s median %7.1f ms   max %7.1f ms   (%lld runs)\n", what, sorted.at(sorted.size() / 2),
                sorted.last(), static_cast<long long>(sorted.size()));
}

// The whole program, with a day report due at its first pass and the server silent; milliseconds
// from SIGTERM to exit, or -1 when the program never reached the server.
double programShutdownMs(const QString &built)
{
    QTemporaryDir home;
    // A copy of its own, so that the history folders beside the program land in the temporary folder.
    QDir().mkpath(home.path() + "/program");
    const QString program = home.path() + "/program/pelmarovisto";
    if (!QFile::copy(built, program))
        return -1;
    QTcpServer silent;
    silent.listen(QHostAddress::LocalHost);
    const QString paramDir = home.path() + "/data/Pelmarovisto/param";
    QDir().mkpath(paramDir);
    // A report time that is still to come within this minute's first pass.
    while (QTime::currentTime().second() > 50)
        QThread::msleep(200);
    {
        QSettings ini(paramDir + "/param.ini", QSettings::IniFormat);
        ini.setValue("EmailSet/EmailSever", "127.0.0.1");
        ini.setValue("EmailSet/EmailPort", silent.serverPort());
        ini.setValue("EmailSet/SenderAddress", "station@example.com");
        ini.setValue("EmailSet/SendDayReportFlag", true);
        ini.setValue("EmailSet/SendDayReportTime", QTime::currentTime().toString("hh:mm"));
        ini.setValue("EmailSet/Account1", "operator@example.com");
    }
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.path() + "/data");
    env.insert("XDG_CONFIG_HOME", home.path() + "/config");
    env.insert("XDG_RUNTIME_DIR", home.path() + "/runtime");
    env.insert("TMPDIR", home.path());
    QDir().mkpath(home.path() + "/runtime");
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.start(program, {});
    if (!run.waitForStarted(30000))
        return -1;
    if (!silent.waitForNewConnection(30000)) {
        run.kill();
        run.waitForFinished(30000);
        return -1;
    }
    std::unique_ptr<QTcpSocket> held(silent.nextPendingConnection());
    QElapsedTimer timer;
    timer.start();
    ::kill(pid_t(run.processId()), SIGTERM);
    if (!run.waitForFinished(60000)) {
        run.kill();
        run.waitForFinished(30000);
        return -1;
    }
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int repeats = argc > 1 ? QByteArray(argv[1]).toInt() : 5;
    QTemporaryDir folders;
    QDir().mkpath(folders.path() + "/program");
    initDirectoriesIn(folders.path() + "/data", folders.path() + "/program");
    qputenv("TMPDIR", QFile::encodeName(folders.path()));
    initEventTexts();

    // A server that takes the connection and then says nothing; a fresh one for every run, and the
    // connection held open until the window is gone.
    QList<double> silentMs;
    for (int i = 0; i < repeats; ++i) {
        QTcpServer silent;
        silent.listen(QHostAddress::LocalHost);
        useServer(silent.serverPort());
        std::unique_ptr<QTcpSocket> held;
        silentMs << windowShutdownMs([&] {
            const bool reached = silent.waitForNewConnection(30000);
            held.reset(silent.nextPendingConnection());
            return reached;
        });
    }
    report("window, server silent after connecting, 10,000 queued", silentMs);

    // A server whose one backlog place is taken: the next connection is never answered.
    QList<double> fullMs;
    for (int i = 0; i < repeats; ++i) {
        QTcpServer full;
        full.setListenBacklogSize(0);
        full.listen(QHostAddress::LocalHost);
        QTcpSocket filler;
        filler.connectToHost(QHostAddress::LocalHost, full.serverPort());
        filler.waitForConnected(10000);
        useServer(full.serverPort());
        fullMs << windowShutdownMs([&] {
            QElapsedTimer waited;
            waited.start();
            while (!smtppeer::synSentTo(full.serverPort())) {
                if (waited.hasExpired(30000))
                    return false;
                QThread::msleep(10);
            }
            return true;
        });
    }
    report("window, connection never answered, 10,000 queued", fullMs);

    QList<double> programMs;
    for (int i = 0; i < repeats; ++i)
        programMs << programShutdownMs(QStringLiteral(PELMAROVISTO_PROGRAM));
    report("whole program, SIGTERM during a report to a silent server", programMs);
    return 0;
}
