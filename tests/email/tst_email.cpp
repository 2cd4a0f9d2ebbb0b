#include <QtTest>

#include "email.h"
#include "eventqueues.h"

// With no mail server set up the worker still takes every queued event, so the queue cannot grow,
// and it ends after the pass under way when asked.
class TestEmail : public QObject
{
    Q_OBJECT

    static int queued()
    {
        QReadLocker locker(&EmailEventQueueLock);
        return int(EmailEventQueue.size());
    }

private Q_SLOTS:
    void queuedEventsAreTakenWhileItRuns()
    {
        thread::Email worker;
        worker.start();
        for (int id : {0, 230, 461})
            pushEvent({"2026/12/14 08:00:00", id});
        QTRY_COMPARE_WITH_TIMEOUT(queued(), 0, 10000);
        pushEvent({"2026/12/14 08:00:03", 5});
        QTRY_COMPARE_WITH_TIMEOUT(queued(), 0, 10000);

        worker.stop();
        QVERIFY(worker.wait(10000));
        // Nothing is taken once it has ended.
        pushEvent({"2026/12/14 08:00:04", 6});
        QCOMPARE(queued(), 1);
        QWriteLocker locker(&EmailEventQueueLock);
        EmailEventQueue.clear();
    }
};

QTEST_GUILESS_MAIN(TestEmail)
#include "tst_email.moc"
