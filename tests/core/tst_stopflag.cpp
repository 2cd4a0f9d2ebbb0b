#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

#include <memory>

#include "core/clock.h"
#include "tests/support/fakeclock.h"
#include "core/stopflag.h"

namespace {

// Far longer than any test may take: a wait that ends before it was ended by the stop.
constexpr int minuteMs = 60000;

// Sets `stop` from another thread once the wait under test has begun.
std::unique_ptr<QThread> setLater(StopFlag &stop)
{
    std::unique_ptr<QThread> setter(QThread::create([&stop] {
        QThread::msleep(50);
        stop.set();
    }));
    setter->start();
    return setter;
}

} // namespace

class TestStopFlag : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The stop flag itself and the system clock's sleep of a worker: both wait their time out when
    // nobody stops them, and end at once, whatever was left, when the flag is set before or during.
    void waitsEndOnTheStop_data()
    {
        QTest::addColumn<bool>("throughClock");
        QTest::newRow("flag") << false;
        QTest::newRow("system clock") << true;
    }

    void waitsEndOnTheStop()
    {
        QFETCH(bool, throughClock);
        const auto wait = [throughClock](StopFlag &stop, int milliseconds) {
            return throughClock ? systemClock().sleepUnlessStopped(milliseconds, stop)
                                : stop.waitWithStop(milliseconds);
        };

        StopFlag unset;
        QElapsedTimer timer;
        timer.start();
        QVERIFY(wait(unset, 100));
        QVERIFY2(timer.elapsed() >= 95, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(!unset.isSet());

        StopFlag during;
        timer.restart();
        const std::unique_ptr<QThread> setter = setLater(during);
        QVERIFY(!wait(during, minuteMs));
        QVERIFY2(timer.elapsed() < minuteMs / 2, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(setter->wait(minuteMs));
        QVERIFY(during.isSet());

        // Set once, it stays set: every later wait ends at once.
        timer.restart();
        QVERIFY(!wait(during, minuteMs));
        QVERIFY(!wait(during, 0));
        QVERIFY2(timer.elapsed() < minuteMs / 2, qPrintable(QString::number(timer.elapsed())));
    }

    // A clock of the caller's own keeps its time: a worker's sleep on it is its whole sleep, and
    // then tells the stop.
    void anotherClockSleepsItsOwnWay()
    {
        // Its sleeps only count and move its time.
        FakeClock clock;
        StopFlag stop;
        QVERIFY(clock.sleepUnlessStopped(100, stop));
        QCOMPARE(clock.pauses().size(), 1);
        QCOMPARE(clock.monotonicMs(), 100);
        stop.set();
        QVERIFY(!clock.sleepUnlessStopped(100, stop));
        QCOMPARE(clock.pauses().size(), 2);
        QCOMPARE(clock.monotonicMs(), 200);
    }
};

QTEST_GUILESS_MAIN(TestStopFlag)
#include "tst_stopflag.moc"
