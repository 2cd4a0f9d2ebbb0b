// bench_smsshutdown: how long the program takes to end while the SMS worker is busy with a modem
// that has gone silent.
//
// The modem simulator runs on a socat pseudo-terminal pair. Every run lets the modem answer until
// the worker has initialised it and read the module information (the modem timings are the real
// ones), then makes it silent, queues the events and waits a given time before the end is asked
// for, so that the end falls into different waits of the first message: its prompt (0-10 s), the
// module restart after it (10-30 s: the restart command, then ten reads of 2 s), the initialisation
// after the restart (30-36.5 s).
//
// Three figures per delay:
//   worker  the SMS worker alone: stop() to the end of its thread, the main window's queue of 1,000
//           events (7 numbers each) waiting;
//   window  the main window's destructor (all four workers stopped and waited for, in their order),
//           the same full queue waiting;
//   program the real program (a copy of the built executable, offscreen) from SIGTERM to its exit;
//           its queue is empty, since only the device link fills it.
//
// usage: bench_smsshutdown [delay-seconds ...]   (default 0.5 5 15 25 33)

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QWriteLocker>

#include <cstdio>
#include <memory>

#include "core/eventqueues.h"
#include "core/eventtexts.h"
#include "core/folders.h"
#include "mainwindow/mainwindow.h"
#include "tests/support/ptypeer.h"
#include "core/settings.h"

namespace {

const QStringList numbers{"8613900000001", "8613900000002", "8613900000003", "8613900000004",
                          "8613900000005", "8613900000006", "8613900000007"};
constexpr int queuedEvents = 1000;

[[noreturn]] void fail(const char *why)
{
    std::fprintf(stderr, "bench_smsshutdown: %s\n", why);
    std::exit(1);
}

// The socat pair and the modem simulator on its far end, tracing the line on standard error.
class Modem : public PtyPeer
{
public:
    bool start() { return startPair() && startPeer(MODEM_SIM, {"--port", farEnd, "--verbose"}); }
};

void waitEvents(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

void clearQueues()
{
    for (auto [queue, lock] :
         {std::pair{&EventLogQueue, &EventLogQueueLock}, std::pair{&EmailEventQueue, &EmailEventQueueLock},
          std::pair{&SmsEventQueue, &SmsEventQueueLock}}) {
        QWriteLocker locker(lock);
        queue->clear();
    }
}

// A main window whose SMS worker has the modem ready, then a silent modem, a full queue and the
// delay. Returns the window, still running.
std::unique_ptr<MainWindow> busyWindow(Modem &modem, int delayMs)
{
    if (!modem.control("none"))
        fail("the simulator does not answer");
    modem.forgetTrace();
    clearQueues();
    smsSetParam.modemState = 0;
    auto window = std::make_unique<MainWindow>();
    window->show();
    // The module information is the last thing read before the queue is sent.
    if (!modem.traced("<- AT+CSQ", 60000) || !modem.traced("-> \\r\\n+CSQ", 10000))
        fail("the worker did not get the modem ready");
    if (!modem.control("silent"))
        fail("the simulator does not answer");
    for (int i = 0; i < queuedEvents; ++i)
        pushEvent({QStringLiteral("2026/03/14 10:00:00"), i % 200});
    waitEvents(delayMs);
    return window;
}

double workerStopMs(Modem &modem, int delayMs)
{
    std::unique_ptr<MainWindow> window = busyWindow(modem, delayMs);
    auto *sms = qobject_cast<thread::SMSThread *>(window->workers().at(3));
    QElapsedTimer timer;
    timer.start();
    sms->stop();
    sms->wait();
    const double ms = timer.nsecsElapsed() / 1e6;
    window.reset();
    return ms;
}

double windowCloseMs(Modem &modem, int delayMs)
{
    std::unique_ptr<MainWindow> window = busyWindow(modem, delayMs);
    QElapsedTimer timer;
    timer.start();
    window.reset();
    return timer.nsecsElapsed() / 1e6;
}

// The real program, from SIGTERM to its exit; -1 when it could not be run.
double programExitMs(Modem &modem, const QString &home, int delayMs)
{
    const QString program = home + "/program/pelmarovisto";
    if (!QFile::exists(program) &&
        !(QDir().mkpath(home + "/program") && QFile::copy(PELMAROVISTO_PROGRAM, program)))
        return -1;
    {
        QDir().mkpath(home + "/data/Pelmarovisto/param");
        QSettings ini(home + "/data/Pelmarovisto/param/param.ini", QSettings::IniFormat);
        ini.setValue("SMSSet/SMSPort", modem.nearEnd);
        for (int i = 0; i < numbers.size(); ++i)
            ini.setValue(QString("SMSSet/Number%1").arg(i + 1), numbers.at(i));
    }
    if (!modem.control("none"))
        fail("the simulator does not answer");
    modem.forgetTrace();
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", home);
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_RUNTIME_DIR", home + "/runtime");
    QDir().mkpath(home + "/runtime");
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.start(program);
    if (!run.waitForStarted(10000))
        return -1;
    if (!modem.traced("<- AT+CSQ", 60000) || !modem.traced("-> \\r\\n+CSQ", 10000)) {
        run.kill();
        run.waitForFinished();
        return -1;
    }
    modem.control("silent");
    waitEvents(delayMs);
    QElapsedTimer timer;
    timer.start();
    run.terminate();
    if (!run.waitForFinished(60000)) {
        run.kill();
        run.waitForFinished();
        return -1;
    }
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QList<int> delays;
    for (int i = 1; i < argc; ++i)
        delays << int(QByteArray(argv[i]).toDouble() * 1000);
    if (delays.isEmpty())
        delays = {500, 5000, 15000, 25000, 33000};

    QTemporaryDir home;
    if (!home.isValid() || !QDir(home.path()).mkpath("program"))
        fail("no temporary folder");
    initDirectoriesIn(home.path() + "/data", home.path() + "/program");
    initEventTexts();
    {
        QWriteLocker locker(&SmsEventQueueLock);
        smsSetParam.baudRate = "9600";
        smsSetParam.dataBit = 8;
        smsSetParam.parity = 0;
        smsSetParam.stopBit = 1;
        smsSetParam.numberList = numbers;
    }
    Modem modem;
    if (!modem.start())
        fail("cannot start socat and the modem simulator");
    {
        QWriteLocker locker(&SmsEventQueueLock);
        smsSetParam.port = modem.nearEnd;
    }

    std::printf("modem silent after it was ready; %d events queued for 7 numbers (worker, window)\n",
                queuedEvents);
    std::printf("%10s %12s %12s %12s\n", "delay s", "worker ms", "window ms", "program ms");
    QTemporaryDir programHome;
    double worst[3] = {0, 0, 0};
    for (int delay : delays) {
        const double figures[3] = {workerStopMs(modem, delay), windowCloseMs(modem, delay),
                                   programExitMs(modem, programHome.path(), delay)};
        for (int i = 0; i < 3; ++i)
            worst[i] = qMax(worst[i], figures[i]);
        std::printf("%10.1f %12.1f %12.1f %12.1f\n", delay / 1000.0, figures[0], figures[1], figures[2]);
        std::fflush(stdout);
    }
    std::printf("%10s %12.1f %12.1f %12.1f\n", "max", worst[0], worst[1], worst[2]);
    return 0;
}
