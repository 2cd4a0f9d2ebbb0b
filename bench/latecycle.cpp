// bench_latecycle: what a device that answers late costs the serial link: how soon it links, how long
// a whole polling cycle (live values, identity, status bits) takes, and how long a parameter read
// takes and how much of it is read.
//
// For each lateness, the inverter simulator on a socat pseudo-terminal pair is told to answer every
// request that late (a fixed time, or MIN-MAX: each reply drawn from the range, in request order),
// and the program's worker polls it over libmodbus for the given seconds; then a parameter read is
// asked for and timed from the request to its report. A cycle is the time between two live-value
// reads that brought their values in.
//
// usage: bench_latecycle [seconds] [lateness...]   (default 60 s; 0 300 600 900 1300 1700 600-1700)

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextCodec>

#include <algorithm>
#include <cstdio>

#include "core/clock.h"
#include "comm/communication.h"
#include "comm/devicedata.h"
#include "core/settings.h"
#include "tests/support/countingrtu.h"
#include "tests/support/ptypeer.h"
#include "tests/support/workertestkit.h"

namespace {

constexpr int slaveAddress = 1;

// Lets the event loop run for `ms` or until `done`.
template <typename Done> bool runUntil(Done done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

bool measure(const QString &lateness, int seconds)
{
    PtyPeer pty;
    if (!pty.startPair() || !pty.startSimulator(INVERTER_SIM, QString::number(slaveAddress)) ||
        !pty.control(QStringLiteral("delay ") + lateness)) {
        std::fprintf(stderr, "bench_latecycle: the simulator did not start\n");
        return false;
    }
    resetWorkerState(0, pty.nearEnd);
    setLinkSettings(0, pty.nearEnd, slaveAddress, true);
    CountingRtu rtu;
    thread::Communication worker(systemClock(), QTextCodec::codecForName("GBK"), &rtu);
    bool readDone = false;
    QObject::connect(&worker, &thread::Communication::readSuccess, &worker, [&readDone] { readDone = true; });
    worker.start();

    runUntil([] { return false; }, seconds * 1000);
    const qint64 readFrom = rtu.elapsed();
    const qsizetype requestsBefore = rtu.requests().size();
    readParamRequest = true;
    runUntil([&readDone] { return readDone; }, 120000);
    const qint64 readMs = rtu.elapsed() - readFrom;
    worker.stop();
    worker.wait();

    const QList<qint64> liveTaken = rtu.liveValuesTaken(readFrom);
    QList<qint64> cycles;
    for (qsizetype i = 1; i < liveTaken.size(); ++i)
        cycles << liveTaken[i] - liveTaken[i - 1];
    const qint64 linkedAt = liveTaken.isEmpty() ? -1 : liveTaken.first();
    int blocksRead = 0;
    const QList<CountingRtu::Request> requests = rtu.requests();
    for (qsizetype i = requestsBefore; i < requests.size(); ++i)
        blocksRead += requests[i].function == 3 && requests[i].result != -1 ? 1 : 0;
    std::sort(cycles.begin(), cycles.end());
    const QList<int> events = loggedIds();
    const int losses = int(events.mid(events.indexOf(461)).count(462));
    if (cycles.isEmpty()) {
        std::printf("%-10s %9s\n", qPrintable(lateness), "no link");
        return true;
    }
    std::printf("%-10s %9lld %6lld %7lld %7lld %7lld %7lld %6d/4 %7d\n", qPrintable(lateness), linkedAt,
                cycles.size(), cycles.first(), cycles[cycles.size() / 2], cycles.last(), readMs, blocksRead,
                losses);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const int seconds = args.isEmpty() ? 60 : std::max(5, args.takeFirst().toInt());
    if (args.isEmpty())
        args = QStringList{"0", "300", "600", "900", "1300", "1700", "600-1700"};
    std::printf("%-10s %9s %6s %7s %7s %7s %7s %8s %7s\n", "late ms", "linked", "cycles", "min", "median",
                "max", "read", "blocks", "losses");
    for (const QString &lateness : args) {
        if (!measure(lateness, seconds))
            return 1;
        std::fflush(stdout);
    }
    return 0;
}
