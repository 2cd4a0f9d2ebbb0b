// bench_stallstop: how soon a stop ends the serial link's wait for a reply that has begun and then
// stalled (the first byte came, the rest never does).
//
// Starts the simulator on a socat pseudo-terminal pair, told to send the first byte of each reply
// and never the rest. Each run opens the link's master as the worker makes it (its waits under a
// stop flag), reads the live values on a thread of its own, and sets the stop once the simulator's
// trace shows the first byte gone and a given time after the read began, plus a part of one of the
// master's slices (from a seeded sequence, so that the stop does not always fall at the same point
// of a slice); it times from the stop to the end of the read, and from the read's start to its end.
// With "then-identity" 1, a read of the identity block follows the stalled read that timed out: it
// first waits for the line to fall quiet, so a stop after the time-out (e.g. 1000 ms in) falls in
// that wait.
//
// usage: bench_stallstop [runs] [stop-after-ms] [then-identity]   (default 20 runs, the stop 60 ms in,
//        no identity read)

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

#include "comm/modbusrtu.h"
#include "comm/stopslice.h"
#include "core/stopflag.h"
#include "tests/support/ptypeer.h"
#include "bench/timing.h"

namespace {

void printFigures(const char *what, QList<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-24s %9.1f %9.1f %9.1f\n", what, ms.first(), medianAndMax(ms).median, ms.last());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    const int stopAfterMs = argc > 2 ? std::max(0, atoi(argv[2])) : 60;
    const bool thenIdentity = argc > 3 && atoi(argv[3]) != 0;

    PtyPeer pty;
    if (!pty.startPair() ||
        !pty.startPeer(INVERTER_SIM, {"--port", pty.farEnd, "--address", "1", "--verbose"}) ||
        !pty.control(QStringLiteral("stall never"))) {
        std::fprintf(stderr, "bench_stallstop: the simulator did not start\n");
        return 1;
    }

    QList<double> stopToEnd;
    QList<double> startToEnd;
    int answered = 0;
    int lateFirstByte = 0;
    QRandomGenerator spread(35);
    for (int run = 0; run < runs; ++run) {
        StopFlag stop;
        LibmodbusRtu master(&stop);
        if (!master.open(QFile::encodeName(pty.nearEnd), 9600, 'N', 1)) {
            std::fprintf(stderr, "bench_stallstop: cannot open %s\n", qPrintable(pty.nearEnd));
            return 1;
        }
        master.setSlave(1);
        pty.forgetTrace();
        uint16_t registers[125] = {};
        std::atomic<int> result{0};
        std::atomic<qint64> endNs{0};
        QElapsedTimer clock;
        clock.start();
        std::thread reader([&] {
            result = master.readInputRegisters(0, 125, registers);
            if (thenIdentity && result == -1 && !stop.isSet())
                result = master.readInputRegisters(0x8000, 58, registers);
            endNs = clock.nsecsElapsed();
        });
        const int stopAtMs = stopAfterMs + int(spread.bounded(linkStopSliceMs));
        if (!pty.traced("-> ", 10000) || clock.elapsed() > stopAtMs)
            ++lateFirstByte;
        const qint64 wait = stopAtMs - clock.elapsed();
        if (wait > 0)
            QThread::msleep(static_cast<unsigned long>(wait));
        const qint64 stopNs = clock.nsecsElapsed();
        stop.set();
        reader.join();
        answered += result != -1 ? 1 : 0;
        stopToEnd << std::max<qint64>(0, endNs - stopNs) / 1e6;
        startToEnd << endNs / 1e6;
    }

    std::printf("%d reads%s, each reply stalled after its first byte, the stop %d to %d ms in; ms\n", runs,
                thenIdentity ? " (the live values, then the identity block)" : "", stopAfterMs,
                stopAfterMs + linkStopSliceMs - 1);
    std::printf("%-24s %9s %9s %9s\n", "", "min", "median", "max");
    printFigures("stop to end of read", stopToEnd);
    printFigures("start to end of read", startToEnd);
    std::printf("reads answered: %d (0 expected); first byte later than the stop: %d\n", answered,
                lateFirstByte);
    return 0;
}
