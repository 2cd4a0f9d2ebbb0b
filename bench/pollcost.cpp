// bench_pollcost: what one serial exchange costs the worker, beside what it costs the line.
//
// Starts the simulator on a socat pseudo-terminal pair, then reads every serial block (and writes
// one register) a fixed number of times through the worker's own request functions, measuring the
// calling thread's CPU time and the round trip of each. The wire time is what the same request and
// reply take at 9600 baud 8N1, 10 bits a byte, without the silent gaps between frames. A pty
// delivers at once, so the round trip here is far below the wire time; the CPU time is what counts.
//
// usage: bench_pollcost [passes]   (default 200)

#include <QCoreApplication>
#include <QTextCodec>

#include <cstdio>
#include <ctime>
#include <vector>

#include "comm/communication.h"
#include "comm/linkblocks.h"
#include "core/settings.h"
#include "tests/support/fakeclock.h"
#include "tests/support/ptypeer.h"

namespace {

double threadCpuUs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

double wallUs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

// Bytes on the line for one exchange: request and normal reply, address and CRC included.
int wireBytes(const RegisterBlock &block)
{
    const int request = 8;
    if (block.function == functionWriteRegister)
        return request + 8;
    const int data = block.function == functionReadInputs ? (block.count + 7) / 8 : 2 * block.count;
    return request + 5 + data;
}

double wireMs(int bytes)
{
    return bytes * 10 * 1000.0 / 9600;
}

struct Figures
{
    QString name;
    RegisterBlock block;
    double cpuUs = 0;
    double roundTripUs = 0;
    int failures = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int passes = argc > 1 ? std::max(1, atoi(argv[1])) : 200;

    PtyPeer pty;
    if (!pty.startPair() || !pty.startSimulator(INVERTER_SIM, "1")) {
        std::fprintf(stderr, "bench_pollcost: the simulator did not start\n");
        return 1;
    }

    {
        QWriteLocker locker(&settingsLock);
        commEnabled = true;
        communicationSetParam = {0, pty.nearEnd, "9600", 8, 0, 0, 1};
    }
    // Pauses cost nothing here: only the requests are measured.
    FakeClock clock(QDateTime::currentDateTime());
    thread::Communication worker(clock, QTextCodec::codecForName("GBK"));
    // One pass takes the settings copy and opens the port, as the loop would.
    worker.runPass();

    std::vector<Figures> figures;
    const char *names[] = {"live values",    "identity",       "status bits",   "parameters 0",
                           "parameters 110", "parameters 220", "parameters 330"};
    for (int b = 0; b < int(serialBlocks.size()); ++b)
        figures.push_back({names[b], serialBlocks[b]});
    figures.push_back({"write register", {functionWriteRegister, 200, 1}});

    for (int pass = 0; pass < passes; ++pass) {
        for (int b = 0; b < int(figures.size()); ++b) {
            const double cpu0 = threadCpuUs();
            const double wall0 = wallUs();
            const bool ok = b < int(serialBlocks.size()) ? worker.pollSerialBlock(b)
                                                         : worker.writeRegisterRtu(200, uint16_t(pass));
            figures[b].cpuUs += threadCpuUs() - cpu0;
            figures[b].roundTripUs += wallUs() - wall0;
            figures[b].failures += ok ? 0 : 1;
        }
    }

    std::printf("%d passes over a pty against the simulator; wire time at 9600 baud 8N1, 10 bits a byte\n",
                passes);
    std::printf("%-16s %6s %10s %12s %12s %10s %8s\n", "exchange", "bytes", "wire ms", "CPU us",
                "round trip us", "CPU/wire", "failed");
    double worst = 0;
    for (const Figures &f : figures) {
        const int bytes = wireBytes(f.block);
        const double cpu = f.cpuUs / passes;
        const double ratio = cpu / 1000.0 / wireMs(bytes);
        worst = std::max(worst, ratio);
        std::printf("%-16s %6d %10.1f %12.1f %12.1f %9.3f%% %8d\n", qPrintable(f.name), bytes, wireMs(bytes),
                    cpu, f.roundTripUs / passes, ratio * 100, f.failures);
    }
    std::printf("goal: CPU below 1%% of the wire time; worst exchange %.3f%% (%s)\n", worst * 100,
                worst < 0.01 ? "met" : "missed");

    return 0;
}
