#include "owedreplies.h"

#include <algorithm>
#include <utility>

#include "core/stopflag.h"

OwedReplies::OwedReplies(Limits linkLimits, Now clock, const StopFlag *stopRequest)
    : limits(linkLimits), now(std::move(clock)), stop(stopRequest)
{
}

bool OwedReplies::readyToSend(const QByteArray &request, const Discard &discard)
{
    if (count == 0 || request == lastRequest)
        return true;
    const int64_t giveUp = now() + int64_t(longestWaitLimits) * limits.replyMs;
    int64_t quietUntil = lateReplyDue;
    for (;;) {
        if (stop && stop->isSet())
            return false;
        const int64_t left = std::min(quietUntil, giveUp) - now();
        if (left <= 0)
            break;
        const int got = discard(int(stop ? std::min<int64_t>(left, stopSliceMs) : left));
        if (got < 0)
            break;
        // A reply under way: the line is quiet only once no more of it can follow.
        if (got > 0)
            quietUntil = std::max(quietUntil, now() + limits.partMs);
    }
    count = 0;
    return true;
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
