#pragma once

#include <QByteArray>

#include <cstdint>
#include <functional>

class StopFlag;

/// The replies a link still owes, and the wait for them that keeps a late reply from answering
/// another request. One rule for the serial and the USB link alike.
///
/// Replies carry no request number, and the blocks of the parameter read have replies of one shape:
/// a reply that comes after its request gave up, or that a request took for its own while it was
/// an earlier attempt's, answers whatever is asked next, its registers stored at that request's
/// addresses. So the link counts every request it sends and every reply it takes as that request's
/// own (answered or refused); a time-out, a reply that breaks a rule of the frame or comes from
/// another slave, and a retry that took an earlier attempt's reply all leave one owed. While any is
/// owed, the same request asked again goes at once, since a late reply to it carries what it asks
/// for; any other waits until the line has been quiet up to lateReplyLimits reply limits after the
/// owed request went, and for a part limit after anything that came, whatever came meanwhile
/// thrown away, and then owes nothing. However busy the line stays, the wait ends after
/// longestWaitLimits reply limits. So a reply up to three times too late never answers another
/// request; a later one is not told apart.
class OwedReplies
{
public:
    /// How long after its request a late reply is still looked for, in reply limits: a reply up to
    /// three times too late, and one more so that one at that limit has come before the next request.
    static constexpr int lateReplyLimits = 4;
    /// However busy the line stays, a wait ends after this many reply limits.
    static constexpr int longestWaitLimits = 4;
    /// How often a wait looks at the stop.
    static constexpr int stopSliceMs = 20;

    /// The link's time limits: for a reply to begin, and between two parts (bytes, reports) of it.
    struct Limits
    {
        int replyMs;
        int partMs;
    };
    /// Reads what the line brings within `waitMs` and throws it away: more than 0 when something
    /// came, 0 when nothing did, less than 0 when the line failed.
    using Discard = std::function<int(int waitMs)>;
    /// Milliseconds on a clock that only goes forward, the one the link's reads are timed on.
    using Now = std::function<int64_t()>;

    /// `stop`, when given, ends a wait and must outlive this.
    OwedReplies(Limits limits, Now now, const StopFlag *stop = nullptr);

    void setLimits(Limits linkLimits) { limits = linkLimits; }

    /// Before `request` goes: while a reply is owed to another request, waits for the quiet line
    /// (see above), reading it through `discard`. True when the request may go; false when the stop
    /// came first (the replies stay owed).
    bool readyToSend(const QByteArray &request, const Discard &discard);
    /// `request` went out: its reply is owed.
    void sent(const QByteArray &request);
    /// A reply was taken as the request's own: one fewer is owed.
    void taken();
    /// Replies owed to the request sent last.
    int owed() const { return count; }

private:
    Limits limits;
    Now now;
    const StopFlag *stop;
    QByteArray lastRequest;
    int count = 0;
    int64_t lateReplyDue = 0; // until when a reply to the request sent last may still come
};
