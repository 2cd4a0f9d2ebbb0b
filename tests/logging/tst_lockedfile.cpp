#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "tests/support/fakeclock.h"
#include "logging/dataandeventthread.h"
#include "tests/support/heldlock.h"
#include "logging/historyfiles.h"
#include "tests/support/historytest.h"
#include "core/settings.h"

namespace {

int rowCount(const QString &file, const QString &table)
{
    return sqlite3Shell(file, "select count(*) from " + table).toInt();
}

QString stored(const QList<EventItem> &events)
{
    QStringList rows;
    for (const EventItem &item : events)
        rows << item.time + "|" + QString::number(item.id);
    return rows.join('\n');
}

} // namespace

// The running worker while another program holds the day's event file locked: nothing else waits
// for that file, and nothing queued is lost.
class TestLockedFile : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> tmp;

private Q_SLOTS:
    void init()
    {
        tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(tmp->isValid());
        useHistoryFolders(tmp->path());
        {
            QWriteLocker locker(&settingsLock);
            publicParam.dataSaveTime = 1;
        }
        tcp.linkStatus = linkSuccessful;
        setEventLogQueue({});
        EmailEventQueue.clear();
        SmsEventQueue.clear();
    }

    // A reader holding the day's analog file longer than the busy limit (a page reading a whole day
    // of rows) does not cost the rows due meanwhile: they go in once the file is free.
    void lockedAnalogFile()
    {
        const QDate day(2026, 6, 2);
        // Real time and real sleeps, on a day the test chose, so that a run across midnight does not
        // split the files.
        FakeClock clock(QDateTime(day, QTime(10, 0)), FakeClock::Sleeps::Real);
        const QString analogFile = history::filePath(history::AnalogData, day);
        thread::DataAndEventThread worker(clock);
        worker.start();
        const auto stopWorker = qScopeGuard([&] {
            worker.stop();
            worker.wait();
        });
        QTRY_VERIFY_WITH_TIMEOUT(rowCount(analogFile, "analogdata") >= 1, 30000);
        const auto timeText = [](const QDateTime &time) { return time.toString("yyyyMMdd hh:mm:ss"); };
        QString lockedFrom;
        QString lockedUntil;
        {
            HeldLock lock(analogFile, "BEGIN; SELECT count(*) FROM analogdata");
            QVERIFY2(lock.held(), qPrintable(lock.errors()));
            lockedFrom = timeText(clock.now());
            QTest::qWait(3500);
            lockedUntil = timeText(clock.now());
        }
        const QString rowsWhileLocked =
            QString("select count(*) from analogdata where time > '%1' and time < '%2'")
                .arg(lockedFrom, lockedUntil);
        QTRY_VERIFY_WITH_TIMEOUT(sqlite3Shell(analogFile, rowsWhileLocked).toInt() >= 2, 30000);
    }

    void lockedEventFile_data()
    {
        QTest::addColumn<QString>("begin");
        QTest::newRow("write lock") << "BEGIN EXCLUSIVE";
        QTest::newRow("reserved for writing") << "BEGIN IMMEDIATE";
        QTest::newRow("a backup's read transaction") << "BEGIN; SELECT count(*) FROM event";
    }

    void lockedEventFile()
    {
        QFETCH(QString, begin);
        const QDate day(2026, 6, 1);
        // Real time and real sleeps, on a day the test chose, so that a run across midnight does not
        // split the files.
        FakeClock clock(QDateTime(day, QTime(10, 0)), FakeClock::Sleeps::Real);
        const QString eventFile = history::filePath(history::Event, day);
        const QString analogFile = history::filePath(history::AnalogData, day);
        thread::DataAndEventThread worker(clock);
        worker.start();
        const auto stopWorker = qScopeGuard([&] {
            worker.stop();
            worker.wait();
        });

        QList<EventItem> events{{"2026/06/01 10:00:00", 100}};
        pushEvent(events.first());
        QTRY_COMPARE_WITH_TIMEOUT(rowCount(eventFile, "event"), 1, 30000);
        {
            HeldLock lock(eventFile, begin);
            QVERIFY2(lock.held(), qPrintable(lock.errors()));
            for (int i = 1; i <= 5; ++i) {
                events.append({QString("2026/06/01 10:00:%1").arg(i, 2, 10, QChar('0')), 100 + i});
                pushEvent(events.last());
            }
            // Analog rows go on, and the queue's lock stays free for the producers, while every
            // write of the event file fails.
            int queueHeld = 0;
            const auto queueFree = [&] {
                if (!EventLogQueueLock.tryLockForWrite(1000)) {
                    ++queueHeld;
                    return;
                }
                EventLogQueueLock.unlock();
            };
            const int analogBefore = rowCount(analogFile, "analogdata");
            QTRY_VERIFY_WITH_TIMEOUT((queueFree(), rowCount(analogFile, "analogdata") >= analogBefore + 3),
                                     30000);
            QCOMPARE(queueHeld, 0);
            QCOMPARE(eventLogQueue(), events.mid(1));
        }
        // Once the file is free, every event is in it, in order.
        QTRY_COMPARE_WITH_TIMEOUT(sqlite3Shell(eventFile, "select * from event"), stored(events), 30000);
        QCOMPARE(eventLogQueue(), QList<EventItem>());

        // Stopping does not wait for the file; the event it could not write stays queued.
        HeldLock lock(eventFile, begin);
        QVERIFY2(lock.held(), qPrintable(lock.errors()));
        const EventItem last{"2026/06/01 10:01:00", 110};
        pushEvent(last);
        QElapsedTimer stopping;
        stopping.start();
        worker.stop();
        QVERIFY(worker.wait(30000));
        const qint64 stopMs = stopping.elapsed();
        qInfo("stopped in %lld ms while the event file was locked", static_cast<long long>(stopMs));
        QVERIFY2(stopMs < 2000, qPrintable(QString("stop took %1 ms").arg(stopMs)));
        QCOMPARE(eventLogQueue(), QList<EventItem>{last});
    }
};

QTEST_GUILESS_MAIN(TestLockedFile)
#include "tst_lockedfile.moc"
