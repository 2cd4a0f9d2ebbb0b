// bench_exit: how long the real program takes to end after SIGTERM, in six situations:
//   idle        nothing configured, the link not started;
//   link up     polling the inverter simulator on a socat pseudo-terminal;
//   silent      the same, the simulator made silent after the link came up (every poll waits out
//               the reply time-out);
//   stalled     the same, the simulator made to send the first byte of every reply and never the
//               rest (every poll waits out the time-out between two bytes);
//   modem       the SMS worker inside AT+CMGS: the modem simulator gives no "> " prompt, and the
//               link event every start raises is the message;
//   mail        the e-mail worker inside a mail: a scripted server takes the DATA command and never
//               answers it, and the same link event is the mail.
// Every run starts a copy of the program in a temporary home, offers it the ports, lets it reach the
// situation, waits a random part of a second (the same seeded sequence every time, so two builds are
// measured at the same moments), sends SIGTERM and times until the process has ended.
//
// The program runs under an X server of its own (Xvfb): the link is started as a person starts it,
// with clicks (xdotool) on the navigation and on Connect, at the places an offscreen main window in
// this process shows them.
//
// usage: bench_exit [runs] [program] [situations]   (default 20 runs each, the built pelmarovisto
//        (also for an empty program), every situation; situations as they are printed,
//        comma-separated, e.g. "silent,stalled": the random pauses then differ from those of a run
//        of them all)

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBox>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>

#include "core/eventtexts.h"
#include "core/folders.h"
#include "mainwindow/mainwindow.h"
#include "shell/mtoolbtn.h"
#include "tests/support/ptypeer.h"
#include "core/settings.h"
#include "tests/support/smtppeer.h"
#include "tests/support/xdotool.h"
#include "bench/timing.h"

namespace {

// The navigation's settings group and its communication entry.
constexpr int settingsGroup = 4;
constexpr int communicationEntry = 9;

[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "bench_exit: %s\n", qPrintable(why));
    std::exit(1);
}

// Where the group's tab, the communication entry and Connect are, relative to the window's corner:
// the window has a fixed layout, so an offscreen one here shows them where the program does.
QList<QPoint> connectClicks()
{
    QTemporaryDir folders;
    if (!folders.isValid() || !QDir(folders.path()).mkpath("program"))
        fail("no temporary folder");
    initDirectoriesIn(folders.path() + "/data", folders.path() + "/program");
    initEventTexts();
    readPublicParam();
    readCommunicationSet();
    readEmailSet();
    readSMSSet();
    MainWindow window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        fail("the offscreen window did not show");
    const auto centre = [&window](QWidget *widget) {
        return widget->mapTo(&window, widget->rect().center());
    };
    QList<QPoint> points;
    const auto tabs =
        window.navigation()->findChildren<QAbstractButton *>(QStringLiteral("qt_toolbox_toolboxbutton"));
    if (tabs.size() <= settingsGroup)
        fail("no settings group");
    points << centre(tabs.at(settingsGroup));
    QTest::mouseClick(tabs.at(settingsGroup), Qt::LeftButton);
    MToolBtn *entry = window.navigationButton(communicationEntry);
    if (!QTest::qWaitFor([entry] { return entry->isVisible(); }, 10000))
        fail("the communication entry did not show");
    points << centre(entry);
    QTest::mouseClick(entry, Qt::LeftButton);
    if (!QTest::qWaitFor([&window] { return window.currentPageEntry() == communicationEntry; }, 10000))
        fail("the communication page did not open");
    auto *start = window.currentPage()->findChild<QPushButton *>(QStringLiteral("startBtn"));
    if (!start)
        fail("no Connect button");
    points << centre(start);
    return points;
}

// One run of the program in a home of its own.
class Program
{
public:
    Program(const QString &homeDir, const QString &display, const QString &extraPort) : home(homeDir)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", display);
        env.insert("HOME", home);
        env.insert("XDG_DATA_HOME", home + "/data");
        env.insert("XDG_CONFIG_HOME", home + "/config");
        env.insert("XDG_RUNTIME_DIR", home + "/runtime");
        env.insert("TMPDIR", home);
        env.insert("QT_LOGGING_RULES", "pelmarovisto.startup.info=true");
        if (!extraPort.isEmpty())
            env.insert("PELMAROVISTO_EXTRA_PORTS", extraPort);
        QDir().mkpath(home + "/runtime");
        process.setProcessEnvironment(env);
    }

    ~Program()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(30000);
        }
    }

    bool start()
    {
        process.start(home + "/program/pelmarovisto", {});
        return process.waitForStarted(30000) && waitLog("Window shown", 60000);
    }

    bool waitLog(const QByteArray &text, int ms)
    {
        QElapsedTimer waited;
        waited.start();
        while (!(log += process.readAllStandardError()).contains(text)) {
            if (waited.hasExpired(ms) || process.state() == QProcess::NotRunning)
                return false;
            process.waitForReadyRead(50);
        }
        return true;
    }

    // The group, the entry and Connect, clicked at a person's pace.
    bool clickConnect(const QList<QPoint> &points)
    {
        QByteArray found;
        if (xdotool({"search", "--sync", "--all", "--onlyvisible", "--pid",
                     QString::number(process.processId()), "--name", "^Pelmarovisto$"},
                    &found) != 0)
            return false;
        QByteArray geometry;
        if (xdotool({"getwindowgeometry", "--shell", QString::fromLatin1(found.split('\n').first())},
                    &geometry) != 0)
            return false;
        const QPoint corner(
            QRegularExpression("X=(\\d+)").match(QString::fromLatin1(geometry)).captured(1).toInt(),
            QRegularExpression("Y=(\\d+)").match(QString::fromLatin1(geometry)).captured(1).toInt());
        for (QPoint at : points) {
            at += corner;
            if (xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()), "click",
                         "1"}) != 0)
                return false;
            QTest::qWait(500);
        }
        return true;
    }

    // SIGTERM, then the milliseconds until the process has ended; -1 when it did not end cleanly.
    double terminate()
    {
        QElapsedTimer timer;
        timer.start();
        ::kill(pid_t(process.processId()), SIGTERM);
        if (!process.waitForFinished(60000))
            return -1;
        const double ms = timer.nsecsElapsed() / 1e6;
        log += process.readAllStandardError();
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 ||
            !log.contains("Workers stopped")) {
            std::fprintf(stderr, "bench_exit: the program did not end cleanly:\n%s\n", log.constData());
            return -1;
        }
        return ms;
    }

    QString home;
    QProcess process;
    QByteArray log;
};

// A home with a copy of the program and `presets` in its param.ini.
std::unique_ptr<QTemporaryDir> makeHome(const QString &program,
                                        const std::function<void(QSettings &)> &presets)
{
    auto home = std::make_unique<QTemporaryDir>();
    if (!home->isValid() || !QDir().mkpath(home->path() + "/program") ||
        !QFile::copy(program, home->path() + "/program/pelmarovisto") ||
        !QDir().mkpath(home->path() + "/data/Pelmarovisto/param"))
        fail("cannot lay out a home for the program");
    QSettings ini(home->path() + "/data/Pelmarovisto/param/param.ini", QSettings::IniFormat);
    if (presets)
        presets(ini);
    return home;
}

struct Figures
{
    QList<double> ms;
    int failed = 0;
};

void report(const char *situation, const Figures &figures)
{
    QList<double> sorted = figures.ms;
    std::sort(sorted.begin(), sorted.end());
    const int over = int(std::count_if(sorted.cbegin(), sorted.cend(), [](double ms) { return ms >= 300; }));
    if (sorted.isEmpty()) {
        std::printf("%-10s %5d runs failed\n", situation, figures.failed);
    } else {
        std::printf("%-10s %5lld %9.1f %9.1f %9.1f %9d %7d\n", situation,
                    static_cast<long long>(sorted.size()), sorted.first(), medianAndMax(sorted).median,
                    sorted.last(), over, figures.failed);
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? QByteArray(argv[1]).toInt() : 20;
    const QString program =
        argc > 2 && *argv[2] ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(PELMAROVISTO_PROGRAM);
    if (runs <= 0 || !QFile::exists(program))
        fail("usage: bench_exit [runs] [program] [situations]");
    const QStringList only = argc > 3 ? QString::fromLocal8Bit(argv[3]).split(',') : QStringList();
    const auto wanted = [&only](const char *situation) {
        return only.isEmpty() || only.contains(QLatin1String(situation));
    };

    QProcess xServer;
    xServer.start(QStringLiteral("Xvfb"),
                  {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    if (!xServer.waitForStarted(10000) || !xServer.waitForReadyRead(30000))
        fail("Xvfb is needed (package xvfb)");
    const QString display = ":" + QString::fromLatin1(xServer.readLine().trimmed());
    // For xdotool; this process stays offscreen.
    qputenv("DISPLAY", display.toLatin1());
    const QList<QPoint> clicks = connectClicks();
    QRandomGenerator random(33);
    const auto pause = [&random](int atLeastMs, int spreadMs) {
        QTest::qWait(atLeastMs + int(random.bounded(spreadMs)));
    };

    std::printf("SIGTERM to exit, %d runs each, ms\n", runs);
    std::printf("%-10s %5s %9s %9s %9s %9s %7s\n", "situation", "runs", "min", "median", "max", ">=300ms",
                "failed");

    // Idle: nothing configured, nothing started.
    if (wanted("idle")) {
        Figures figures;
        auto home = makeHome(program, {});
        for (int i = 0; i < runs; ++i) {
            Program run(home->path(), display, {});
            if (!run.start()) {
                ++figures.failed;
                continue;
            }
            pause(1000, 1000);
            const double ms = run.terminate();
            ms < 0 ? void(++figures.failed) : void(figures.ms << ms);
        }
        report("idle", figures);
    }

    // The link up, then silent or stalled.
    if (wanted("link up") || wanted("silent") || wanted("stalled")) {
        PtyPeer inverter;
        if (!inverter.startPair() ||
            !inverter.startPeer(INVERTER_SIM, {"--port", inverter.farEnd, "--address", "1", "--verbose"}))
            fail("cannot start socat and the inverter simulator");
        auto home = makeHome(program, [&inverter](QSettings &ini) {
            ini.setValue("CommunicationSet/Port", inverter.nearEnd);
        });
        struct LinkSituation
        {
            const char *name;
            const char *fault; // what the simulator is told once the link is up; none when empty
        };
        for (const LinkSituation &situation :
             {LinkSituation{"link up", ""}, LinkSituation{"silent", "silent on"},
              LinkSituation{"stalled", "stall never"}}) {
            if (!wanted(situation.name))
                continue;
            const bool faulty = *situation.fault != '\0';
            Figures figures;
            for (int i = 0; i < runs; ++i) {
                inverter.control("none");
                Program run(home->path(), display, inverter.nearEnd);
                inverter.forgetTrace();
                // The first reply the simulator sends is the one that brings the link up.
                const char *failure = !run.start()                     ? "did not start"
                                      : !run.clickConnect(clicks)      ? "could not be clicked"
                                      : !inverter.traced("-> ", 30000) ? "never polled"
                                                                       : nullptr;
                if (failure) {
                    std::fprintf(stderr, "bench_exit: the program %s\n", failure);
                    ++figures.failed;
                    continue;
                }
                if (faulty) {
                    pause(1000, 1);
                    inverter.control(situation.fault);
                    pause(1000, 1000);
                } else {
                    pause(1000, 1000);
                }
                const double ms = run.terminate();
                ms < 0 ? void(++figures.failed) : void(figures.ms << ms);
            }
            report(situation.name, figures);
        }
    }

    // The modem without its prompt.
    if (wanted("modem")) {
        PtyPeer modem;
        if (!modem.startPair() || !modem.startPeer(MODEM_SIM, {"--port", modem.farEnd, "--verbose"}) ||
            !modem.control("noprompt on"))
            fail("cannot start socat and the modem simulator");
        auto home = makeHome(program, [&modem](QSettings &ini) {
            ini.setValue("SMSSet/SMSPort", modem.nearEnd);
            ini.setValue("SMSSet/Number1", "8613900000001");
        });
        Figures figures;
        for (int i = 0; i < runs; ++i) {
            Program run(home->path(), display, {});
            modem.forgetTrace();
            if (!run.start() || !modem.traced("<- AT+CMGS=", 60000)) {
                ++figures.failed;
                continue;
            }
            pause(0, 1000);
            const double ms = run.terminate();
            ms < 0 ? void(++figures.failed) : void(figures.ms << ms);
        }
        report("modem", figures);
    }

    // A server that never answers DATA.
    if (wanted("mail")) {
        smtppeer::PeerProcess server;
        const QStringList ready = server.start({"script", "silentdata"});
        if (ready.isEmpty())
            fail("cannot start the scripted mail server");
        auto home = makeHome(program, [&ready](QSettings &ini) {
            ini.setValue("EmailSet/EmailSever", "127.0.0.1");
            ini.setValue("EmailSet/EmailPort", ready.first().toInt());
            ini.setValue("EmailSet/SenderAddress", "station@example.com");
            ini.setValue("EmailSet/Account1", "operator@example.com");
        });
        Figures figures;
        for (int i = 0; i < runs; ++i) {
            Program run(home->path(), display, {});
            server.readLines();
            server.lines.clear();
            if (!run.start() || server.waitForLine("got DATA", 60000).isEmpty()) {
                ++figures.failed;
                continue;
            }
            pause(0, 1000);
            const double ms = run.terminate();
            ms < 0 ? void(++figures.failed) : void(figures.ms << ms);
        }
        report("mail", figures);
    }

    xServer.terminate();
    xServer.waitForFinished(10000);
    return 0;
}
