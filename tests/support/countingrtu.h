#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <limits>

#include "comm/modbusrtu.h"
#include "core/stopflag.h"

/// The real master as the worker makes it (its waits under a stop flag, here never set), with a log
/// of what happened to the port and to every request, so that closing and reopening, failures and
/// the time each request took can be seen from outside. Filled from the worker's thread, read from
/// the test's.
class CountingRtu final : public ModbusRtu
{
public:
    /// One request as the worker made it: when it began (ms since the master was made), how long it
    /// took, its function and first address, and what it returned.
    struct Request
    {
        qint64 atMs;
        qint64 tookMs;
        int function;
        int first;
        int result;
    };

    std::atomic<int> opens{0};
    std::atomic<int> closes{0};
    std::atomic<int> failedRequests{0};
    std::atomic<int> answeredRequests{0};

    CountingRtu() { running.start(); }

    bool open(const QByteArray &device, int baud, char parity, int stopBits) override
    {
        ++opens;
        return real.open(device, baud, parity, stopBits);
    }
    void close() override
    {
        if (real.isOpen())
            ++closes;
        real.close();
    }
    void forgetOwedReplies() override { real.forgetOwedReplies(); }
    bool isOpen() const override { return real.isOpen(); }
    bool lineFailed() const override { return real.lineFailed(); }
    void setSlave(int address) override { real.setSlave(address); }
    int readInputRegisters(int first, int count, uint16_t *dest) override
    {
        const qint64 at = running.elapsed();
        return counted(at, 4, first, real.readInputRegisters(first, count, dest));
    }
    int readRegisters(int first, int count, uint16_t *dest) override
    {
        const qint64 at = running.elapsed();
        return counted(at, 3, first, real.readRegisters(first, count, dest));
    }
    int readInputBits(int first, int count, uint8_t *dest) override
    {
        const qint64 at = running.elapsed();
        return counted(at, 2, first, real.readInputBits(first, count, dest));
    }
    int writeRegister(int address, uint16_t value) override
    {
        const qint64 at = running.elapsed();
        return counted(at, 6, address, real.writeRegister(address, value));
    }

    /// What each request returned so far, oldest first.
    QList<int> results() const
    {
        QMutexLocker locker(&logLock);
        QList<int> returned;
        for (const Request &request : log)
            returned << request.result;
        return returned;
    }

    /// Every request so far, oldest first.
    QList<Request> requests() const
    {
        QMutexLocker locker(&logLock);
        return log;
    }

    /// When each read of the live values that brought them in ended, of the requests begun before
    /// `untilMs`, oldest first: one a polling cycle.
    QList<qint64> liveValuesTaken(qint64 untilMs = std::numeric_limits<qint64>::max()) const
    {
        QList<qint64> ends;
        for (const Request &request : requests()) {
            if (request.function == 4 && request.first == 0 && request.result != -1 && request.atMs < untilMs)
                ends << request.atMs + request.tookMs;
        }
        return ends;
    }

    /// Milliseconds since the master was made, on the clock the log is written in.
    qint64 elapsed() const { return running.elapsed(); }

private:
    int counted(qint64 at, int function, int first, int result)
    {
        ++(result == -1 ? failedRequests : answeredRequests);
        QMutexLocker locker(&logLock);
        log << Request{at, running.elapsed() - at, function, first, result};
        return result;
    }

    StopFlag neverSet;
    LibmodbusRtu real{&neverSet};
    QElapsedTimer running;
    mutable QMutex logLock;
    QList<Request> log;
};
