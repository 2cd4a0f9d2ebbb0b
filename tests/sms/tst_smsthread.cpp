#include <QElapsedTimer>
#include <QtTest>

#include "eventqueues.h"
#include "settings.h"
#include "smsthread.h"

// With no usable modem (the default port "None") the worker must still keep the queue from growing
// and report the modem as failed, and it must end promptly when asked.
class TestSmsThread : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void withoutModemEveryPassDropsTheQueue()
    {
        {
            QWriteLocker locker(&SmsEventQueueLock);
            smsSetParam.port = "None";
            smsSetParam.moduleType = "MG323";
            smsSetParam.signalQuality = 80;
        }
        smsSetParam.modemState = 3;
        thread::SMSThread worker;
        worker.start();
        pushEvent({"2026/12/14 08:00:00", 0});
        pushEvent({"2026/12/14 08:00:01", 230});
        QTRY_VERIFY_WITH_TIMEOUT(
            [] {
                QReadLocker locker(&SmsEventQueueLock);
                return SmsEventQueue.isEmpty();
            }(),
            10000);
        QTRY_COMPARE_WITH_TIMEOUT(smsSetParam.modemState.load(), 1, 10000);
        {
            QReadLocker locker(&SmsEventQueueLock);
            QVERIFY(smsSetParam.moduleType.isEmpty());
            QCOMPARE(smsSetParam.signalQuality, 0);
        }

        // A later event goes the same way on a later pass.
        pushEvent({"2026/12/14 08:00:05", 1});
        QTRY_VERIFY_WITH_TIMEOUT(
            [] {
                QReadLocker locker(&SmsEventQueueLock);
                return SmsEventQueue.isEmpty();
            }(),
            10000);
        worker.stop();
        QVERIFY(worker.wait(10000));
    }

    void stopEndsTheOneSecondWaitAtOnce()
    {
        thread::SMSThread worker;
        worker.start();
        QTRY_VERIFY_WITH_TIMEOUT(worker.isRunning(), 10000);
        QElapsedTimer stopping;
        stopping.start();
        worker.stop();
        QVERIFY(worker.wait(10000));
        // Well under the one-second pass: the wait was cut short, not run out.
        QVERIFY2(stopping.elapsed() < 900, qPrintable(QString::number(stopping.elapsed())));
    }

    void stopBeforeStartEndsTheLoopBeforeAnyPass()
    {
        {
            QWriteLocker locker(&SmsEventQueueLock);
            SmsEventQueue.append({"2026/12/14 08:00:00", 2});
        }
        thread::SMSThread worker;
        worker.stop();
        worker.start();
        QVERIFY(worker.wait(10000));
        QReadLocker locker(&SmsEventQueueLock);
        QCOMPARE(SmsEventQueue.size(), 1);
        SmsEventQueue.clear();
    }
};

QTEST_GUILESS_MAIN(TestSmsThread)
#include "tst_smsthread.moc"
