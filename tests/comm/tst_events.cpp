/*
 * Drives the worker's status-bit edge detection and link-status logging against a fake clock, and
 * checks what reaches the shared event queues. Each scan is an array with one byte per status bit.
 * A bit turning on logs its id and a bit turning off logs id + 230. The log, email and SMS queues
 * get the same items, while the recent list keeps only the bits still on, newest first. The queues
 * and the device record are globals, so they are cleared before every test and row. callOrder
 * holds one queue lock from the test thread, so the worker stops part-way and the test can see
 * which steps came first.
 */
#include <QtTest>

#include <array>
#include <memory>

#include "tests/support/fakeclock.h"
#include "comm/communication.h"
#include "comm/devicedata.h"
#include "core/eventqueues.h"

namespace {

// Two seconds before the year ends. With the clock moving one second per reading, the third
// reading falls in the next year.
QDateTime newYearsEve()
{
    return QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58));
}

using Scan = std::array<uint8_t, statusBitCount>;

// Every bit must lie below statusBitCount. All other bytes stay zero, so scanOf({}) is a scan with
// nothing on.
Scan scanOf(const QList<int> &setBits, uint8_t on = 1)
{
    Scan scan{};
    for (int bit : setBits)
        scan[bit] = on;
    return scan;
}

QList<int> idsOf(const QList<EventItem> &items)
{
    QList<int> ids;
    for (const EventItem &item : items)
        ids << item.id;
    return ids;
}

// Copies the list under its read lock, so the comparison does not race a worker that is still
// writing it.
QList<EventItem> snapshot(const QList<EventItem> &queue, QReadWriteLock &lock)
{
    QReadLocker locker(&lock);
    return queue;
}

// Puts the globals a worker sees back to empty queues, no fault bits, link status 0 and the
// standby state. Rows that take no state expect the state set here.
void resetShared()
{
    EventLogQueue.clear();
    EmailEventQueue.clear();
    SmsEventQueue.clear();
    RecentEventList.clear();
    tcp.faultBit.fill(0);
    tcp.lastFaultBit.fill(0);
    tcp.linkStatus = 0;
    tcp.inverterStateBit = stateBitStandby;
}

// Holds a lock for writing while a call runs in a thread of its own; however the test ends, the
// lock is released before the thread is joined.
class HeldWhileRunning
{
public:
    // The locker is declared before the thread, so the lock is already held when the thread is
    // created and started.
    template <typename F>
    HeldWhileRunning(QReadWriteLock &lock, F f) : locker(&lock), thread(QThread::create(std::move(f)))
    {
        thread->start();
    }
    // Unlocks before waiting, because the thread may be blocked on this very lock and a wait while
    // holding it would never return.
    ~HeldWhileRunning()
    {
        locker.unlock();
        thread->wait();
    }
    // Returns false when the call has not finished within ten seconds of the release. The
    // destructor's second unlock then does nothing, since QWriteLocker only unlocks what it still
    // holds.
    bool releaseAndJoin()
    {
        locker.unlock();
        return thread->wait(QDeadlineTimer(10000));
    }

private:
    QWriteLocker locker;
    std::unique_ptr<QThread> thread;
};

} // namespace

class TestEvents : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and each data row, clearing whatever the previous one left in
    // the globals.
    void init() { resetShared(); }

    void statusBits_data()
    {
        QTest::addColumn<bool>("usb");
        QTest::addColumn<QList<QList<int>>>("scans"); // set bits of each scan, in order
        // Ids expected in the log, email and SMS queues, in the order they were raised.
        QTest::addColumn<QList<int>>("ids");
        // Ids expected in the recent list, newest first; bits that have cleared are no longer in
        // it.
        QTest::addColumn<QList<int>>("recent");
        QTest::addColumn<int>("stateBit");

        QTest::newRow("first scan raises every set bit in order")
            << false << QList<QList<int>>{{0, 32, 66}} << QList<int>{0, 32, 66} << QList<int>{66, 32, 0}
            << 32;
        // Bit 66 clearing raises 66 + 230 = 296, and the recent list keeps 32 then 0.
        QTest::newRow("a bit clearing raises id + 230 and leaves the list")
            << false << QList<QList<int>>{{0, 32, 66}, {0, 32}} << QList<int>{0, 32, 66, 296}
            << QList<int>{32, 0} << 32;
        QTest::newRow("identical scans raise nothing")
            << false << QList<QList<int>>{{5, 100}, {5, 100}, {5, 100}} << QList<int>{5, 100}
            << QList<int>{100, 5} << 32;
        QTest::newRow("an empty first scan raises nothing")
            << false << QList<QList<int>>{{}} << QList<int>{} << QList<int>{} << 32;
        // Clearing 200 and 209 raises 430 and 439, yet neither bit ever enters the recent list.
        QTest::newRow("bits 200..209 have ids without text")
            << false << QList<QList<int>>{{200, 209}, {}} << QList<int>{200, 209, 430, 439} << QList<int>{}
            << 32;
        // Bit 1 clears (231) before bit 2 sets (2) because changes are taken in bit order. Bit 3
        // is unchanged and raises nothing.
        QTest::newRow("several changes in one scan, in bit order")
            << false << QList<QList<int>>{{1, 3}, {2, 3}} << QList<int>{1, 3, 231, 2} << QList<int>{2, 3}
            << 32;
        QTest::newRow("serial: charge bit 44 is a state, grid flow 48 is not")
            << false << QList<QList<int>>{{44}, {44, 48}} << QList<int>{44, 48} << QList<int>{48, 44} << 44;
        // Same scans as the row above; only which bits count as states differs between the two
        // detectors.
        QTest::newRow("usb: 44 is not a state, 48 is")
            << true << QList<QList<int>>{{44}, {44, 48}} << QList<int>{44, 48} << QList<int>{48, 44} << 48;
        QTest::newRow("serial: last state bit in bit order wins")
            << false << QList<QList<int>>{{33, 47}} << QList<int>{33, 47} << QList<int>{47, 33} << 47;
        QTest::newRow("usb: relay bits do not count, 49 does")
            << true << QList<QList<int>>{{39, 40, 47, 49}} << QList<int>{39, 40, 47, 49}
            << QList<int>{49, 47, 40, 39} << 49;
        QTest::newRow("serial: 31 and 50 are not states")
            << false << QList<QList<int>>{{31, 50}} << QList<int>{31, 50} << QList<int>{50, 31} << 32;
        QTest::newRow("a state bit clearing keeps the state")
            << false << QList<QList<int>>{{38}, {}} << QList<int>{38, 268} << QList<int>{} << 38;
        // 36 is set, cleared (266), then set again, which logs 36 a second time. The state stays
        // 36 throughout.
        QTest::newRow("a bit set again raises again")
            << true << QList<QList<int>>{{36}, {}, {36}} << QList<int>{36, 266, 36} << QList<int>{36} << 36;
    }

    void statusBits()
    {
        QFETCH(bool, usb);
        QFETCH(QList<QList<int>>, scans);
        QFETCH(QList<int>, ids);
        QFETCH(QList<int>, recent);
        QFETCH(int, stateBit);
        FakeClock clock(newYearsEve());
        // Each reading moves the clock one second on, so every event carries its own time.
        clock.advanceOnEachReading(1000);
        thread::Communication worker(clock, nullptr);
        for (const QList<int> &bits : scans) {
            const Scan scan = scanOf(bits);
            // Each scan must be accepted. Afterwards the current and the last-seen fault bits both
            // hold exactly that scan.
            QVERIFY(usb ? worker.detectUsbBitEdges(scan.data()) : worker.detectBitEdges(scan.data()));
            QCOMPARE(tcp.faultBit, scan);
            QCOMPARE(tcp.lastFaultBit, scan);
        }
        const QList<EventItem> logged = snapshot(EventLogQueue, EventLogQueueLock);
        QCOMPARE(idsOf(logged), ids);
        // The email and SMS queues must hold exactly the logged items, times included.
        QCOMPARE(snapshot(EmailEventQueue, EmailEventQueueLock), logged);
        QCOMPARE(snapshot(SmsEventQueue, SmsEventQueueLock), logged);
        QCOMPARE(idsOf(snapshot(RecentEventList, RecentEventListLock)), recent);
        QCOMPARE(tcp.inverterStateBit.load(), stateBit);
    }

    // Each event reads the clock once, and the text carries the full date across a year's end.
    void eventTimes()
    {
        FakeClock clock(newYearsEve());
        clock.advanceOnEachReading(1000);
        thread::Communication worker(clock, nullptr);
        const Scan scan = scanOf({3, 7, 9}, 0x80); // any non-zero byte is an input that is on
        QVERIFY(worker.detectBitEdges(scan.data()));
        // The stored bits are 1, not 0x80: an input that is on is kept as 1.
        QCOMPARE(tcp.faultBit, scanOf({3, 7, 9}));
        const QList<EventItem> expected{
            {"2026/12/31 23:59:58", 3}, {"2026/12/31 23:59:59", 7}, {"2027/01/01 00:00:00", 9}};
        QCOMPARE(snapshot(EventLogQueue, EventLogQueueLock), expected);
    }

    void linkStatus_data()
    {
        QTest::addColumn<QList<int>>("statuses"); // assigned in turn, each followed by logLinkStatus
        QTest::addColumn<QList<int>>("ids");
        // Raised because lastLinkStatus starts at -1, as checked below, so any first status
        // differs. Each id is 460 plus the status.
        QTest::newRow("first status is always raised") << QList<int>{2} << QList<int>{462};
        QTest::newRow("even when it is 0") << QList<int>{0} << QList<int>{460};
        QTest::newRow("failed, connecting, successful") << QList<int>{2, 0, 1} << QList<int>{462, 460, 461};
        QTest::newRow("the same status again raises nothing")
            << QList<int>{2, 2, 2, 0, 0, 1, 1} << QList<int>{462, 460, 461};
        QTest::newRow("losing and regaining the link") << QList<int>{1, 2, 1} << QList<int>{461, 462, 461};
    }

    // Link events reach the three queues but do not stay in the recent list.
    void linkStatus()
    {
        QFETCH(QList<int>, statuses);
        QFETCH(QList<int>, ids);
        // Already in the recent list before the worker runs, so the last check shows that link
        // events neither remove it nor stay beside it.
        pushRecentEvent({"2026/12/31 00:00:00", 66});
        FakeClock clock(newYearsEve());
        clock.advanceOnEachReading(1000);
        thread::Communication worker(clock, nullptr);
        QCOMPARE(tcp.lastLinkStatus, -1);
        for (int status : statuses) {
            tcp.linkStatus = status;
            worker.logLinkStatus();
        }
        const QList<EventItem> logged = snapshot(EventLogQueue, EventLogQueueLock);
        QCOMPARE(idsOf(logged), ids);
        // The first link event takes the clock's first reading.
        QCOMPARE(logged.first().time, QStringLiteral("2026/12/31 23:59:58"));
        QCOMPARE(snapshot(EmailEventQueue, EmailEventQueueLock), logged);
        QCOMPARE(snapshot(SmsEventQueue, SmsEventQueueLock), logged);
        QCOMPARE(idsOf(snapshot(RecentEventList, RecentEventListLock)), QList<int>{66});
        QCOMPARE(tcp.lastLinkStatus, statuses.last());
    }

    // The order of the calls is what a consumer can see: a set bit is in the recent list (and the
    // state is taken) before the queues hear of it; a clearing bit has left the list before; a link
    // event is in all three queues before it passes through the list. Holding one lock stops the
    // worker at the next call that needs it.
    void callOrder()
    {
        FakeClock clock(newYearsEve());
        clock.advanceOnEachReading(1000);
        thread::Communication worker(clock, nullptr);
        const Scan set = scanOf({35});
        const Scan cleared = scanOf({});
        {
            // With the log queue's lock held here, the worker stops when it first needs that
            // queue, after it has filled the recent list and taken the state.
            HeldWhileRunning run(EventLogQueueLock, [&] { worker.detectBitEdges(set.data()); });
            QTRY_COMPARE_WITH_TIMEOUT(idsOf(snapshot(RecentEventList, RecentEventListLock)), QList<int>{35},
                                      10000);
            QCOMPARE(tcp.inverterStateBit.load(), 35);
            // Read without a snapshot, because this thread already holds the queue's write lock.
            QVERIFY(EventLogQueue.isEmpty());
            QVERIFY(run.releaseAndJoin());
        }
        {
            HeldWhileRunning run(EventLogQueueLock, [&] { worker.detectBitEdges(cleared.data()); });
            QTRY_VERIFY_WITH_TIMEOUT(snapshot(RecentEventList, RecentEventListLock).isEmpty(), 10000);
            // Only the set event is logged so far, so the clearing has left the recent list before
            // it reaches the log queue.
            QCOMPARE(idsOf(EventLogQueue), QList<int>{35});
            QVERIFY(run.releaseAndJoin());
        }
        // After the release, the clearing shows up as 35 + 230 = 265 in the SMS queue.
        QCOMPARE(idsOf(snapshot(SmsEventQueue, SmsEventQueueLock)), (QList<int>{35, 265}));
        tcp.linkStatus = linkSuccessful;
        {
            // While the recent list's lock is held, the link event must reach all three queues
            // before the worker blocks.
            HeldWhileRunning run(RecentEventListLock, [&] { worker.logLinkStatus(); });
            QTRY_COMPARE_WITH_TIMEOUT(idsOf(snapshot(SmsEventQueue, SmsEventQueueLock)),
                                      (QList<int>{35, 265, 461}), 10000);
            QVERIFY(RecentEventList.isEmpty());
            QVERIFY(run.releaseAndJoin());
        }
        // Once the lock is released, the link event has gone into the recent list and out again.
        QVERIFY(snapshot(RecentEventList, RecentEventListLock).isEmpty());
    }
};

// The tests need no GUI. The moc output is included because the Q_OBJECT class is defined in this
// file.
QTEST_GUILESS_MAIN(TestEvents)
#include "tst_events.moc"
