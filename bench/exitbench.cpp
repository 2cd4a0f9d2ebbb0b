// bench_exit: how long the real program takes to end after SIGTERM, in seven situations:
//   idle        nothing configured, the link not started;
//   link up     polling the inverter simulator on a socat pseudo-terminal;
//   silent      the same, the simulator made silent after the link came up (every poll waits out
//               the reply time-out);
//   stalled     the same, the simulator made to send the first byte of every reply and never the
//               rest (every poll waits out the time-out between two bytes);
//   late        the same, the simulator made to answer every request 1.1 s late (polls time out,
//               retries take late replies, other requests wait for the line to fall quiet);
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

#include <QApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QSettings>
#include <QTest>

#include <algorithm>
#include <cstdio>

#include "bench/programrun.h"
#include "bench/timing.h"
#include "tests/support/ptypeer.h"
#include "tests/support/smtppeer.h"

namespace {

using bench::fail;
using bench::makeHome;
using bench::Program;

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

    const bench::XServer xServer;
    const QString &display = xServer.display;
    // The group, the entry and Connect, as a person starts the link.
    QList<QPoint> clicks;
    {
        bench::ClickMap window;
        clicks << window.group(bench::settingsGroup) << window.entry(bench::communicationEntry)
               << window.button("startBtn");
    }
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

    // The link up, then silent, stalled or late.
    if (wanted("link up") || wanted("silent") || wanted("stalled") || wanted("late")) {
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
              LinkSituation{"stalled", "stall never"}, LinkSituation{"late", "delay 1100"}}) {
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
                                      : !run.click(clicks)             ? "could not be clicked"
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

    return 0;
}
