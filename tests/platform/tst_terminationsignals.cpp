#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <csignal>

#include "platform/terminationsignals.h"

namespace {

std::atomic<int> seenByOwnHandler{0};

void ownHandler(int number)
{
    seenByOwnHandler = number;
}

} // namespace

// The requests to end reach the event loop as Qt signals while a watcher exists, and whatever handled
// them before gets them back once it is gone.
class TestTerminationSignals : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requestsReachTheLoopAndAreGivenBack()
    {
        std::signal(SIGTERM, ownHandler);
        std::signal(SIGINT, ownHandler);
        std::signal(SIGHUP, ownHandler);
        {
            TerminationSignals watcher;
            QVERIFY(watcher.isWatching());
            // Only one at a time: a second would take the signals from the first.
            QTest::ignoreMessage(QtWarningMsg, "The termination signals are watched already");
            TerminationSignals second;
            QVERIFY(!second.isWatching());

            QSignalSpy received(&watcher, &TerminationSignals::received);
            // Raised before the loop runs: reported, in order, once it does.
            for (int number : {SIGTERM, SIGINT, SIGHUP})
                QCOMPARE(std::raise(number), 0);
            QCOMPARE(received.size(), 0);
            QTRY_COMPARE_WITH_TIMEOUT(received.size(), 3, 10000);
            QCOMPARE(received[0].at(0).toInt(), SIGTERM);
            QCOMPARE(received[1].at(0).toInt(), SIGINT);
            QCOMPARE(received[2].at(0).toInt(), SIGHUP);
            QCOMPARE(seenByOwnHandler.load(), 0);
        }
        for (int number : {SIGTERM, SIGINT, SIGHUP}) {
            QCOMPARE(std::raise(number), 0);
            QCOMPARE(seenByOwnHandler.load(), number);
        }
        // A new watcher after the first has gone takes them over again.
        TerminationSignals again;
        QVERIFY(again.isWatching());
        QSignalSpy received(&again, &TerminationSignals::received);
        QCOMPARE(std::raise(SIGTERM), 0);
        QVERIFY(received.wait(10000));
    }
};

QTEST_GUILESS_MAIN(TestTerminationSignals)
#include "tst_terminationsignals.moc"
