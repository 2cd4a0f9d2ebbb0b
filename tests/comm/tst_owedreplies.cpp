#include <QtTest>

#include <algorithm>

#include "comm/owedreplies.h"
#include "comm/stopslice.h"
#include "core/stopflag.h"

// The rule both links keep for the replies they still owe, on a scripted line whose time is the
// test's: what arrives when, and when each request may go.

namespace {

constexpr int replyLimitMs = 500;
constexpr int partLimitMs = 300;

// Bytes on the line at a time of its clock; a count below 0 is the line failing. A reply passes
// every check as the reply to the request about to go.
struct Arrival
{
    int64_t at;
    int count;
    bool reply = false;
};

// The line as the wait reads it: a read that waits moves the clock on by what it waited, or to the
// arrival it returns. A babbling line has a byte whenever it is read, and each read takes a
// millisecond.
class ScriptedLine
{
public:
    int64_t nowMs = 0;
    QList<Arrival> arrivals;
    /// The line babbles from, and up to, these times (never when below 0).
    int64_t babbleFrom = -1;
    int64_t babbleUntil = -1;
    /// The stop is set once the clock reaches this (never when below 0).
    int64_t stopAt = -1;
    StopFlag stop;
    /// Set when the line was read over and over with its clock standing still: a wait that would
    /// never end. The line fails then, so the test ends and says so.
    bool stalled = false;

    int discard(int waitMs)
    {
        const int got = read(waitMs);
        if (stopAt >= 0 && nowMs >= stopAt)
            stop.set();
        return got;
    }

    // A look at what is on the line now, as one reply.
    OwedReplies::Found take()
    {
        if (stopAt >= 0 && nowMs >= stopAt)
            stop.set();
        if (arrivals.isEmpty() || arrivals.first().at > nowMs)
            return OwedReplies::Found::Nothing;
        const Arrival next = arrivals.takeFirst();
        if (next.count < 0)
            return OwedReplies::Found::LineFailed;
        return next.reply ? OwedReplies::Found::Own : OwedReplies::Found::Other;
    }

private:
    int read(int waitMs)
    {
        if (nowMs == lastReadAt && ++readsStandingStill > 10000) {
            stalled = true;
            return -1;
        }
        if (nowMs != lastReadAt) {
            lastReadAt = nowMs;
            readsStandingStill = 0;
        }
        if (babbleFrom >= 0 && nowMs < babbleUntil && babbleFrom <= nowMs + waitMs) {
            nowMs = std::max(nowMs, babbleFrom) + 1;
            return 1;
        }
        if (!arrivals.isEmpty() && arrivals.first().at <= nowMs + waitMs) {
            const Arrival next = arrivals.takeFirst();
            nowMs = std::max(nowMs, next.at);
            return next.count;
        }
        nowMs += waitMs;
        return 0;
    }

    int64_t lastReadAt = -1;
    int readsStandingStill = 0;
};

} // namespace

class TestOwedReplies : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each script is played in order: "send X" asks whether request X may go and sends it, "take"
    // takes a reply as the last request's own, "at T" moves the clock on to T, "bytes T N" puts N
    // bytes on the line at T, "reply T" a reply to the request about to go, "busy FROM TO" a byte
    // every 100 ms from FROM to TO, "babble FROM TO" a byte at every read from FROM to TO, "fail T"
    // the line failing at T, "stop T" the stop at T, "moved" the link moved to another line. What
    // comes out is "X@T" for every request when it went, "X answered@T" for one that a reply on the
    // line answered, "X stopped@T" for one the stop held back, "X line failed@T" for one held back
    // by a line that failed, the replies owed at the end and the arrivals left on the line.
    void rule_data()
    {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<int>("owed");
        QTest::addColumn<int>("left");

        QTest::newRow("nothing owed: each request goes at once")
            << QStringList{"send A", "take", "at 100", "send B", "take"} << QStringList{"A@0", "B@100"} << 0
            << 0;
        QTest::newRow("nothing owed: what waits on the line answers nothing and is thrown away")
            << QStringList{"send A", "take", "reply 300", "bytes 400 8", "at 500", "send A"}
            << QStringList{"A@0", "A@500"} << 1 << 0;
        QTest::newRow("nothing owed: a line that never falls quiet is read four reply limits at most")
            << QStringList{"babble 0 60000", "send A"} << QStringList{"A@2000"} << 1 << 0;
        QTest::newRow("nothing owed: the stop ends the reading of a line that never falls quiet")
            << QStringList{"babble 0 60000", "stop 300", "send A"} << QStringList{"A stopped@300"} << 0 << 0;

        // The same request again.
        QTest::newRow("after a time-out the same request goes at once")
            << QStringList{"send A", "at 500", "send A"} << QStringList{"A@0", "A@500"} << 2 << 0;
        QTest::newRow("the reply owed to the same request, on the line, answers it")
            << QStringList{"send A", "at 500", "reply 700", "at 1000", "send A"}
            << QStringList{"A@0", "A answered@1000"} << 0 << 0;
        QTest::newRow("of two owed replies on the line the first answers, the second stays")
            << QStringList{"send A", "at 500", "send A", "reply 1200", "reply 1600", "at 2000", "send A"}
            << QStringList{"A@0", "A@500", "A answered@2000"} << 1 << 1;
        QTest::newRow("a broken reply is thrown away with the rest of it, then the request goes")
            << QStringList{"send A", "at 500", "bytes 700 8", "bytes 1050 4", "at 1000", "send A"}
            << QStringList{"A@0", "A@1350"} << 2 << 0;
        QTest::newRow("the stop while the line falls quiet holds the request back")
            << QStringList{"send A", "at 500", "bytes 700 8", "stop 1100", "at 1000", "send A"}
            << QStringList{"A@0", "A stopped@1100"} << 1 << 0;
        QTest::newRow("the stop before the look at the line: it finds nothing, and the request stays")
            << QStringList{"send A", "at 500", "stop 500", "send A"} << QStringList{"A@0", "A stopped@500"}
            << 1 << 0;
        QTest::newRow("a line that failed: the request stays, and the reply owed answers it once back")
            << QStringList{"send A", "at 500",    "fail 600", "at 700",
                           "send A", "reply 900", "at 1000",  "send A"}
            << QStringList{"A@0", "A line failed@700", "A answered@1000"} << 0 << 0;

        // Another request.
        QTest::newRow("after a time-out another waits until the late reply can no longer come")
            << QStringList{"send A", "at 500", "send B"} << QStringList{"A@0", "B@2000"} << 1 << 0;
        QTest::newRow("the late reply come and the line quiet after it, another goes")
            << QStringList{"send A", "at 500", "reply 700", "send B"} << QStringList{"A@0", "B@1000"} << 1
            << 0;
        QTest::newRow("two replies owed: another goes once both came")
            << QStringList{"send A", "at 500", "send A", "reply 1100", "reply 1600", "send B"}
            << QStringList{"A@0", "A@500", "B@1900"} << 1 << 0;
        QTest::newRow("two replies owed, one came: another waits until the other can no longer come")
            << QStringList{"send A", "at 500", "send A", "reply 1100", "send B"}
            << QStringList{"A@0", "A@500", "B@2500"} << 1 << 0;
        QTest::newRow("a late reply is thrown away and the line left quiet a part limit after it")
            << QStringList{"send A", "at 500", "bytes 1900 8", "send B"} << QStringList{"A@0", "B@2200"} << 1
            << 0;
        QTest::newRow("what came before the wait began is read first")
            << QStringList{"send A", "at 500", "bytes 600 8", "at 2100", "send B"}
            << QStringList{"A@0", "B@2400"} << 1 << 0;
        QTest::newRow("bytes still coming at the end of the wait stretch it")
            << QStringList{"send A", "at 500", "bytes 1950 1", "bytes 2200 7", "send B"}
            << QStringList{"A@0", "B@2500"} << 1 << 0;
        QTest::newRow("a line that never falls quiet: the wait ends four reply limits after it began")
            << QStringList{"send A", "at 500", "busy 600 6000", "send B"} << QStringList{"A@0", "B@2500"} << 1
            << 35;
        QTest::newRow("a line that babbles: the wait ends four reply limits after it began")
            << QStringList{"send A", "at 500", "babble 600 60000", "send B"} << QStringList{"A@0", "B@2500"}
            << 1 << 0;
        QTest::newRow("a retry that took the earlier attempt's reply leaves its own owed")
            << QStringList{"send A", "at 1000", "send A", "take", "at 1100", "send B"}
            << QStringList{"A@0", "A@1000", "B@3000"} << 1 << 0;
        QTest::newRow("a reply that failed its checks leaves the request's own owed")
            << QStringList{"send A", "at 200", "send B"} << QStringList{"A@0", "B@2000"} << 1 << 0;
        QTest::newRow("after the wait nothing older is owed")
            << QStringList{"send A", "at 500", "send B", "take", "at 2100", "send C"}
            << QStringList{"A@0", "B@2000", "C@2100"} << 1 << 0;
        QTest::newRow("a line that fails ends the wait; the reply stays owed and nothing goes")
            << QStringList{"send A", "at 500", "fail 700", "send B"}
            << QStringList{"A@0", "B line failed@700"} << 1 << 0;
        QTest::newRow("the line back after it failed: another request still waits for the owed reply")
            << QStringList{"send A", "at 500", "fail 700", "send B", "at 800", "send B"}
            << QStringList{"A@0", "B line failed@700", "B@2000"} << 1 << 0;
        QTest::newRow("the stop ends the wait and the reply stays owed")
            << QStringList{"send A", "at 500", "stop 900", "send B"} << QStringList{"A@0", "B stopped@900"}
            << 1 << 0;
        QTest::newRow("another line owes nothing")
            << QStringList{"send A", "at 500", "moved", "send B"} << QStringList{"A@0", "B@500"} << 1 << 0;
        QTest::newRow("nor is the same request answered by what waits there")
            << QStringList{"send A", "at 500", "moved", "reply 600", "at 700", "send A"}
            << QStringList{"A@0", "A@700"} << 1 << 0;
    }

    void rule()
    {
        QFETCH(QStringList, script);
        QFETCH(QStringList, sent);
        QFETCH(int, owed);
        QFETCH(int, left);
        ScriptedLine line;
        OwedReplies replies(
            {replyLimitMs, partLimitMs}, [&line] { return line.nowMs; }, &line.stop);
        const auto discard = [&line](int waitMs) { return line.discard(waitMs); };
        const auto take = [&line] { return line.take(); };
        QStringList went;
        for (const QString &step : script) {
            const QStringList words = step.split(QLatin1Char(' '));
            const QString verb = words[0];
            if (verb == QLatin1String("send")) {
                const QByteArray request = words[1].toLatin1();
                switch (replies.beforeSending(request, discard, take)) {
                case OwedReplies::Turn::Send:
                    replies.sent(request);
                    went << QStringLiteral("%1@%2").arg(words[1]).arg(line.nowMs);
                    break;
                case OwedReplies::Turn::Answered:
                    went << QStringLiteral("%1 answered@%2").arg(words[1]).arg(line.nowMs);
                    break;
                case OwedReplies::Turn::Stopped:
                    went << QStringLiteral("%1 stopped@%2").arg(words[1]).arg(line.nowMs);
                    break;
                case OwedReplies::Turn::LineFailed:
                    went << QStringLiteral("%1 line failed@%2").arg(words[1]).arg(line.nowMs);
                    break;
                }
            } else if (verb == QLatin1String("take")) {
                replies.taken();
            } else if (verb == QLatin1String("at")) {
                line.nowMs = words[1].toLongLong();
            } else if (verb == QLatin1String("bytes")) {
                line.arrivals << Arrival{words[1].toLongLong(), words[2].toInt()};
            } else if (verb == QLatin1String("reply")) {
                line.arrivals << Arrival{words[1].toLongLong(), 8, true};
            } else if (verb == QLatin1String("babble")) {
                line.babbleFrom = words[1].toLongLong();
                line.babbleUntil = words[2].toLongLong();
            } else if (verb == QLatin1String("moved")) {
                replies.forget();
            } else if (verb == QLatin1String("busy")) {
                for (int64_t at = words[1].toLongLong(); at <= words[2].toLongLong(); at += 100)
                    line.arrivals << Arrival{at, 1};
            } else if (verb == QLatin1String("fail")) {
                line.arrivals << Arrival{words[1].toLongLong(), -1};
            } else if (verb == QLatin1String("stop")) {
                line.stopAt = words[1].toLongLong();
            } else {
                QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
            }
        }
        QVERIFY2(!line.stalled, "a wait kept reading the line with its clock standing still");
        QCOMPARE(went, sent);
        QCOMPARE(replies.owed(), owed);
        QCOMPARE(line.arrivals.size(), left);
    }

    // Without a stop the wait reads the line in one piece up to where it may end; with one, in
    // slices short enough for the stop to be seen at once.
    void slicesUnderTheStop()
    {
        for (const bool withStop : {false, true}) {
            ScriptedLine line;
            OwedReplies replies(
                {replyLimitMs, partLimitMs}, [&line] { return line.nowMs; }, withStop ? &line.stop : nullptr);
            QList<int> waits;
            const auto discard = [&](int waitMs) {
                waits << waitMs;
                return line.discard(waitMs);
            };
            replies.sent("A");
            line.nowMs = 500;
            QVERIFY(replies.beforeSending("B", discard, [] { return OwedReplies::Found::Nothing; }) ==
                    OwedReplies::Turn::Send);
            QCOMPARE(line.nowMs, 2000);
            // The line is looked at first, then waited on.
            if (withStop) {
                QCOMPARE(waits.size(), 1 + 1500 / linkStopSliceMs);
                QCOMPARE(waits.first(), 0);
                QCOMPARE(*std::max_element(waits.begin(), waits.end()), linkStopSliceMs);
            } else {
                QCOMPARE(waits, (QList<int>{0, 1500}));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestOwedReplies)
#include "tst_owedreplies.moc"
