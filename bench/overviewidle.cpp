// bench_overviewidle: what the real program costs while it stands idle, linked to an inverter, on
// the Communication page and on the overview, the page it is usually left on for days.
//
// The program (a copy of the built pelmarovisto in a temporary home) runs under an X server of its
// own (Xvfb), where every repaint goes through the server as on a desktop. It polls the inverter
// simulator on a socat pseudo-terminal; the link is started as a person starts it, with clicks
// (xdotool) on the navigation and on Connect, and the overview is then opened the same way. The
// simulator's power-flow word is fixed, so the overview shows the same arrows all along:
//   communication          the Communication page after Connect (the reference);
//   overview, all flows    word 0x155, every path flowing: arrows on all twelve strips;
//   overview, no flow      word 0, every strip blank: the page without its animation.
// Over each phase: the CPU time of the program (utime + stime of /proc/PID/stat) as a share of one
// core, and its wake-ups (voluntary and involuntary context switches, summed over the threads of
// /proc/PID/task) per second, in all and per thread; the X server's CPU share beside it, since the
// server does part of the drawing.
//
// usage: bench_overviewidle [seconds] [program] [screenshot-folder]   (default 60 seconds a phase, the
//        built pelmarovisto (also for an empty program), no screenshots; with a folder, the X screen
//        at the end of each phase is saved there, one PNG per phase)

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTest>

#include <cstdio>
#include <unistd.h>

#include "bench/programrun.h"
#include "tests/support/ptypeer.h"

namespace {

using bench::fail;

struct ThreadCount
{
    QString name;
    qint64 cpuTicks = 0;
    qint64 switches = 0;
};

// What the kernel has counted for a process up to now.
struct Sample
{
    qint64 cpuTicks = 0;
    QMap<int, ThreadCount> threads; // by thread id
    qint64 at = 0;                  // ns on the benchmark's clock
};

QByteArray readProc(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// utime + stime of a process's or a thread's stat file, in clock ticks: fields 14 and 15, counted
// after the name in parentheses (which may itself hold spaces).
qint64 cpuTicksIn(const QString &statFile)
{
    const QByteArray stat = readProc(statFile);
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        fail(QStringLiteral("cannot read %1").arg(statFile));
    return fields.at(11).toLongLong() + fields.at(12).toLongLong();
}

qint64 cpuTicksOf(qint64 pid)
{
    return cpuTicksIn(QStringLiteral("/proc/%1/stat").arg(pid));
}

Sample sample(qint64 pid, const QElapsedTimer &clock)
{
    Sample s;
    s.at = clock.nsecsElapsed();
    s.cpuTicks = cpuTicksOf(pid);
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        ThreadCount thread;
        thread.name = QString::fromUtf8(readProc(tasks + "/" + tid + "/comm").trimmed());
        thread.cpuTicks = cpuTicksIn(tasks + "/" + tid + "/stat");
        for (const QByteArray &line : readProc(tasks + "/" + tid + "/status").split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
                thread.switches += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
        s.threads.insert(tid.toInt(), thread);
    }
    return s;
}

void report(const char *phase, qint64 pid, const Sample &from, const Sample &to, qint64 xFrom, qint64 xTo)
{
    const double seconds = (to.at - from.at) / 1e9;
    const double ticksPerSecond = double(sysconf(_SC_CLK_TCK));
    const auto cpu = [&](qint64 ticks) { return 100.0 * ticks / ticksPerSecond / seconds; };
    qint64 all = 0;
    QMap<int, ThreadCount> perThread;
    for (auto it = to.threads.cbegin(); it != to.threads.cend(); ++it) {
        // A thread born during the phase counts from nothing; one that ended is lost with it.
        const ThreadCount before = from.threads.value(it.key());
        perThread.insert(it.key(),
                         {it->name, it->cpuTicks - before.cpuTicks, it->switches - before.switches});
        all += it->switches - before.switches;
    }
    std::printf("%-22s %7.2f %12.1f %12.1f %9.2f\n", phase, cpu(to.cpuTicks - from.cpuTicks), all / seconds,
                perThread.value(int(pid)).switches / seconds, cpu(xTo - xFrom));
    for (auto it = perThread.cbegin(); it != perThread.cend(); ++it) {
        if (it->switches > 0 || it->cpuTicks > 0) {
            std::printf("    thread %-8d %-16s %7.2f %12.1f%s\n", it.key(), qPrintable(it->name),
                        cpu(it->cpuTicks), it->switches / seconds, it.key() == pid ? "  (GUI)" : "");
        }
    }
    const int ended = int(std::count_if(from.threads.keyBegin(), from.threads.keyEnd(),
                                        [&to](int tid) { return !to.threads.contains(tid); }));
    if (ended)
        std::printf("    (%d thread(s) ended during the phase, their switches not counted)\n", ended);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? QByteArray(argv[1]).toInt() : 60;
    const QString program =
        argc > 2 && *argv[2] ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(PELMAROVISTO_PROGRAM);
    const QString shots = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    if (seconds <= 0 || !QFile::exists(program))
        fail(QStringLiteral("usage: bench_overviewidle [seconds] [program] [screenshot-folder]"));

    const bench::XServer xServer;
    QList<QPoint> toConnect, toOverview;
    {
        bench::ClickMap window;
        toConnect << window.group(bench::settingsGroup) << window.entry(bench::communicationEntry)
                  << window.button("startBtn");
        toOverview << window.group(bench::mainGroup) << window.entry(bench::overviewEntry);
    }

    PtyPeer inverter;
    // The simulator's clock stands at noon of a fixed day, so its other values stay as they are.
    if (!inverter.startPair() ||
        !inverter.startPeer(INVERTER_SIM, {"--port", inverter.farEnd, "--address", "1", "--time",
                                           "2026-06-01T12:00:00", "--verbose"}) ||
        !inverter.control("input 29 0x155"))
        fail(QStringLiteral("cannot start socat and the inverter simulator"));
    auto home = bench::makeHome(
        program, [&inverter](QSettings &ini) { ini.setValue("CommunicationSet/Port", inverter.nearEnd); });
    bench::Program run(home->path(), xServer.display, inverter.nearEnd);
    inverter.forgetTrace();
    if (!run.start() || !run.click(toConnect) || !inverter.traced("-> ", 30000))
        fail(QStringLiteral("the program did not start, or its link did not come up"));

    const qint64 pid = run.process.processId();
    const qint64 xPid = xServer.process.processId();
    QElapsedTimer clock;
    clock.start();
    // Each phase starts once the page has settled: the loading animation after Connect is over and
    // the page has had its first refreshes.
    const auto measure = [&](const char *phase) {
        QTest::qWait(5000);
        if (run.process.state() != QProcess::Running)
            fail(QStringLiteral("the program ended:\n") + QString::fromLocal8Bit(run.log));
        const Sample from = sample(pid, clock);
        const qint64 xFrom = cpuTicksOf(xPid);
        QTest::qWait(seconds * 1000);
        const Sample to = sample(pid, clock);
        report(phase, pid, from, to, xFrom, cpuTicksOf(xPid));
        if (!shots.isEmpty()) {
            const QString file =
                QStringLiteral("%1/%2.png").arg(shots, QString::fromLatin1(phase).replace(", ", "-"));
            QProcess::execute(QStringLiteral("import"),
                              {"-display", xServer.display, "-window", "root", file});
        }
    };

    std::printf("idle cost of the program under Xvfb, linked to the inverter simulator, %d s a phase\n",
                seconds);
    std::printf("%-22s %7s %12s %12s %9s\n", "phase", "CPU %", "wake-ups/s", "GUI thread/s", "X CPU %");
    measure("communication");
    if (!run.click(toOverview))
        fail(QStringLiteral("the overview could not be opened"));
    measure("overview, all flows");
    if (!inverter.control("input 29 0"))
        fail(QStringLiteral("the simulator did not take the flow word"));
    measure("overview, no flow");

    const double ms = run.terminate();
    if (ms < 0)
        fail(QStringLiteral("the program did not end cleanly"));
    return 0;
}
