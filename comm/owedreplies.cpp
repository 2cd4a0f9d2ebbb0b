#include "owedreplies.h"

#include <algorithm>
#include <utility>

#include "core/stopflag.h"

OwedReplies::OwedReplies(Limits linkLimits, Now clock, const StopFlag *stopRequest)
    : limits(linkLimits), now(std::move(clock)), stop(stopRequest)
{
}

OwedReplies::Turn OwedReplies::beforeSending(const QByteArray &request, const Discard &discard,
                                             const Take &take)
{
    // Only a wait looks at the stop: a request that needs none goes as it would without one.
    if (count > 0 && request == lastRequest) {
        switch (take()) {
        case Found::Own:
            --count;
            return Turn::Answered;
        case Found::Other:
            // No reply to this request, or a broken one: the rest of it is no reply either.
            if (!waitForQuietLine(discard, 0, 0, true))
                return Turn::Stopped;
            break;
        case Found::Nothing:
        case Found::LineFailed:
            break;
        }
        return Turn::Send;
    }
    if (count > 0) {
        if (!waitForQuietLine(discard, lateReplyDue, count, false))
            return Turn::Stopped;
        count = 0;
        return Turn::Send;
    }
    // Nothing is owed: whatever waits on the line came too late for any rule to place it.
    const int64_t giveUp = now() + int64_t(longestWaitLimits) * limits.replyMs;
    while (discard(0) > 0 && now() < giveUp) {
    }
    return Turn::Send;
}

bool OwedReplies::waitForQuietLine(const Discard &discard, int64_t dueUntil, int expected, bool justCame)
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
            return false;
        const int64_t t = now();
        const bool quiet = lastBytes < 0 || t - lastBytes >= limits.partMs;
        if (quiet && underWay) {
            underWay = false;
            ++came;
        }
        if (looked && (t >= giveUp || (quiet && (t >= dueUntil || came >= expected))))
            return true;
        const int64_t until = std::min(quiet ? dueUntil : lastBytes + limits.partMs, giveUp);
        const int64_t left = looked ? std::max<int64_t>(until - t, 0) : 0;
        const int got = discard(int(stop ? std::min<int64_t>(left, stopSliceMs) : left));
        looked = true;
        if (got < 0)
            return true;
        if (got > 0) {
            lastBytes = now();
            underWay = true;
        }
    }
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
