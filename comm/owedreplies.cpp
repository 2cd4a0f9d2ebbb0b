#include "owedreplies.h"

#include <algorithm>
#include <utility>

#include "comm/stopslice.h"
#include "core/stopflag.h"

OwedReplies::OwedReplies(Limits linkLimits, Now clock, const StopFlag *stopRequest)
    : limits(linkLimits), now(std::move(clock)), stop(stopRequest)
{
}

OwedReplies::Turn OwedReplies::beforeSending(const QByteArray &request, const Discard &discard,
                                             const Take &take)
{
    if (count > 0 && request == lastRequest) {
        switch (take()) {
        case Found::Own:
            --count;
            return Turn::Answered;
        case Found::Other: {
            // No reply to this request, or a broken one: the rest of it is no reply either.
            const Turn quiet = waitForQuietLine(discard, 0, 0, true);
            if (quiet != Turn::Send)
                return quiet;
            break;
        }
        case Found::Nothing:
            break;
        case Found::LineFailed:
            return Turn::LineFailed;
        }
        return sendUnlessStopped();
    }
    if (count > 0) {
        const Turn quiet = waitForQuietLine(discard, lateReplyDue, count, false);
        if (quiet != Turn::Send)
            return quiet;
        count = 0;
        return sendUnlessStopped();
    }
    return drain(discard);
}

OwedReplies::Turn OwedReplies::waitForQuietLine(const Discard &discard, int64_t dueUntil, int expected,
                                                bool justCame)
{
    const int64_t giveUp = now() + int64_t(longestWaitLimits) * limits.replyMs;
    // A reply has come once the line has been quiet for a part limit after its bytes. What waits on
    // the line already is read first: it may be a reply still under way.
    int64_t lastBytes = justCame ? now() : -1;
    bool looked = justCame;
    bool underWay = false;
    int came = 0;
    for (;;) {
        if (stopped())
            return Turn::Stopped;
        const int64_t t = now();
        const bool quiet = lastBytes < 0 || t - lastBytes >= limits.partMs;
        if (quiet && underWay) {
            underWay = false;
            ++came;
        }
        if (looked && (t >= giveUp || (quiet && (t >= dueUntil || came >= expected))))
            return Turn::Send;
        const int64_t until = std::min(quiet ? dueUntil : lastBytes + limits.partMs, giveUp);
        const int64_t left = looked ? std::max<int64_t>(until - t, 0) : 0;
        const int got = discard(int(stop ? std::min<int64_t>(left, linkStopSliceMs) : left));
        looked = true;
        // The replies still owed may come once the line is back.
        if (got < 0)
            return Turn::LineFailed;
        if (got > 0) {
            lastBytes = now();
            underWay = true;
        }
    }
}

OwedReplies::Turn OwedReplies::drain(const Discard &discard)
{
    // Nothing is owed: whatever waits on the line came too late for any rule to place it. A line
    // that failed here owes nothing either; the request goes, and its send tells whether the line
    // is there.
    const int64_t giveUp = now() + int64_t(longestWaitLimits) * limits.replyMs;
    while (!stopped() && discard(0) > 0 && now() < giveUp) {
    }
    return sendUnlessStopped();
}

OwedReplies::Turn OwedReplies::sendUnlessStopped() const
{
    return stopped() ? Turn::Stopped : Turn::Send;
}

bool OwedReplies::stopped() const
{
    return stop && stop->isSet();
}

void OwedReplies::sent(const QByteArray &request)
{
    lastRequest = request;
    ++count;
    lateReplyDue = now() + int64_t(lateReplyLimits) * limits.replyMs;
}

void OwedReplies::taken()
{
    if (count > 0)
        --count;
}

void OwedReplies::forget()
{
    count = 0;
    lastRequest.clear();
}
