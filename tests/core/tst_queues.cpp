/*
 * Tests the shared queues. The recent-event list keeps the newest first and holds at most
 * recentEventLimit items. pushEvent copies each event into three queues, one per consumer, each
 * under its own lock, and takeAllEvents empties one of them. The command queue hands commands back
 * first in, first out, with the value read back as signed. All of these are globals, so init
 * clears them before every test function and data row, and a stress test runs one producer against
 * three consumer threads.
 */
#include <QThread>
#include <QtTest>

#include <atomic>

#include "core/commandqueue.h"
#include "core/eventqueues.h"

namespace {

// Takes a snapshot of the recent list's ids under its read lock, in list order with the newest
// first.
QList<int> recentIds()
{
    QReadLocker locker(&RecentEventListLock);
    QList<int> ids;
    for (const EventItem &item : RecentEventList)
        ids << item.id;
    return ids;
}

EventItem item(int id)
{
    // Only the id varies; the time text is the same for every item.
    return {QStringLiteral("2026/12/14 08:00:00"), id};
}

} // namespace

class TestQueues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        RecentEventList.clear();
        EventLogQueue.clear();
        EmailEventQueue.clear();
        SmsEventQueue.clear();
        paramSetQueue.clear();
    }

    void recentList_data()
    {
        // "+n" pushes a set or link event, "-n" removes; "link n" is what the producer does for a
        // link change (push, then remove the same item).
        QTest::addColumn<QList<int>>("start");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("first set event") << QList<int>{} << "+3" << QList<int>{3};
        // With ten items the list is full, so a push puts 10 in front and drops 0, the oldest at
        // the back.
        QTest::newRow("eleventh pushes out the oldest")
            << QList<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0} << "+10" << QList<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
        // Removing id 233 takes out every 3 in the list, as these rows show, whether the matches
        // are adjacent, apart or absent.
        QTest::newRow("clearing removes its set event") << QList<int>{5, 3, 1} << "-233" << QList<int>{5, 1};
        QTest::newRow("two adjacent matches") << QList<int>{5, 3, 3, 1} << "-233" << QList<int>{5, 1};
        QTest::newRow("matches apart") << QList<int>{3, 5, 3} << "-233" << QList<int>{5};
        QTest::newRow("set event not there") << QList<int>{5, 1} << "-233" << QList<int>{5, 1};
        // Push then remove of the same item leaves the list as it was, unless the push first
        // dropped the oldest from a full list, which the removal does not bring back.
        QTest::newRow("link event passes through")
            << QList<int>{4, 3, 2, 1} << "link 461" << QList<int>{4, 3, 2, 1};
        QTest::newRow("link event on a full list drops the oldest")
            << QList<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0} << "link 462"
            << QList<int>{9, 8, 7, 6, 5, 4, 3, 2, 1};
    }

    void recentList()
    {
        QFETCH(QList<int>, start);
        QFETCH(QString, action);
        QFETCH(QList<int>, expected);
        // Pushing in reverse leaves the list newest first in the order of start, which the next
        // comparison confirms before the action.
        for (auto it = start.crbegin(); it != start.crend(); ++it)
            pushRecentEvent(item(*it));
        QCOMPARE(recentIds(), start);
        if (action.startsWith('+')) {
            pushRecentEvent(item(action.mid(1).toInt()));
        } else if (action.startsWith('-')) {
            removeRecentEvent(item(action.mid(1).toInt()));
        } else {
            // mid(5) skips "link " and leaves the id.
            const EventItem link = item(action.mid(5).toInt());
            pushRecentEvent(link);
            removeRecentEvent(link);
        }
        QCOMPARE(recentIds(), expected);
    }

    void pushEventCopiesIntoThreeQueues()
    {
        EventItem event = item(17);
        pushEvent(event);
        // The queues keep 17 after the local item changes, so each holds a copy of its own.
        event.id = 99; // the queues hold copies of their own
        for (const QList<EventItem> *queue : {&EventLogQueue, &EmailEventQueue, &SmsEventQueue}) {
            QCOMPARE(queue->size(), 1);
            QCOMPARE(queue->first().id, 17);
        }
        // Taking all from one queue leaves the other two untouched.
        QList<EventItem> taken = takeAllEvents(EmailEventQueue, EmailEventQueueLock);
        QCOMPARE(taken.size(), 1);
        QVERIFY(EmailEventQueue.isEmpty());
        QCOMPARE(EventLogQueue.size(), 1);
        QCOMPARE(SmsEventQueue.size(), 1);
    }

    // One producer, three consumers taking in turns: nothing lost, nothing duplicated, order kept.
    void oneProducerThreeConsumers()
    {
        constexpr int count = 20000;
        std::atomic<bool> produced{false};
        QThread *producer = QThread::create([&] {
            for (int i = 0; i < count; ++i) {
                const EventItem event{QString(), i};
                // The producer also writes the recent list, so the consumers' read locks on it
                // below run against real writes.
                if (i % 7 == 0)
                    pushRecentEvent(event);
                pushEvent(event);
                if (i % 7 == 3)
                    removeRecentEvent(event);
            }
            produced = true;
        });
        struct Consumer
        {
            QList<EventItem> *queue;
            QReadWriteLock *lock;
            QList<int> seen;
        };
        Consumer consumers[3] = {{&EventLogQueue, &EventLogQueueLock, {}},
                                 {&EmailEventQueue, &EmailEventQueueLock, {}},
                                 {&SmsEventQueue, &SmsEventQueueLock, {}}};
        QList<QThread *> threads;
        for (Consumer &c : consumers) {
            threads << QThread::create([&c, &produced] {
                for (;;) {
                    // produced is read before the take, so when it was already true no push can
                    // follow the take, and an empty queue afterwards means the consumer has
                    // everything.
                    const bool last = produced;
                    // Alternate taking one item and taking all, as the real consumers differ.
                    if (c.seen.size() % 2) {
                        QWriteLocker locker(c.lock);
                        if (!c.queue->isEmpty())
                            c.seen << c.queue->takeFirst().id;
                    } else {
                        for (const EventItem &e : takeAllEvents(*c.queue, *c.lock))
                            c.seen << e.id;
                    }
                    {
                        QReadLocker locker(&RecentEventListLock);
                        Q_UNUSED(RecentEventList.size());
                    }
                    if (last) {
                        QReadLocker locker(c.lock);
                        if (c.queue->isEmpty())
                            return;
                    }
                }
            });
        }
        // The consumers start first, so they run against a queue that is still growing.
        for (QThread *t : threads)
            t->start();
        producer->start();
        QVERIFY(producer->wait(60000));
        for (QThread *t : threads)
            QVERIFY(t->wait(60000));
        qDeleteAll(threads);
        delete producer;
        for (const Consumer &c : consumers) {
            // Each consumer has seen all 20000 ids exactly once, in order 0..19999.
            QCOMPARE(c.seen.size(), count);
            for (int i = 0; i < count; ++i)
                QCOMPARE(c.seen.at(i), i);
        }
        // The limit still holds after pushes and removals from another thread.
        QVERIFY(recentIds().size() <= recentEventLimit);
    }

    void commandQueue()
    {
        // Order kept, duplicates kept, value read back signed, staging record keeps its last command.
        queueCommand(paramSetTemp, 49, 1);
        // The staging record for this call is sciparamSetTemp, yet the command joins the same
        // queue in turn.
        queueCommand(sciparamSetTemp, 84, 65535);
        queueCommand(paramSetTemp, 16, 40000);
        queueCommand(paramSetTemp, 16, 40000);
        // The staging record keeps the address of the last command queued through it.
        QCOMPARE(paramSetTemp.address, 16);

        QList<QPair<int, int>> taken;
        DeviceCommand command;
        while (takeCommand(command))
            taken << qMakePair(command.address, command.signedValue());
        // Values read back as signed 16-bit: 65535 gives -1, and 40000 gives 40000 - 65536 =
        // -25536.
        QCOMPARE(taken, (QList<QPair<int, int>>{{49, 1}, {84, -1}, {16, -25536}, {16, -25536}}));
        QVERIFY(!takeCommand(command));

        queueCommand(paramSetTemp, 5, -1);
        QVERIFY(takeCommand(command));
        // Queued as -1, the stored unsigned value is 0xFFFF.
        QCOMPARE(command.value, uint16_t(0xFFFF)); // -1 and 65535 put the same bits on the wire
    }
};

QTEST_GUILESS_MAIN(TestQueues)
#include "tst_queues.moc"
