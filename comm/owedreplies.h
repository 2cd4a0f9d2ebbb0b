#pragma once

#include <QByteArray>

#include <cstdint>
#include <functional>

class StopFlag;

/// The replies a link still owes, and the one rule for what is on the line before a request goes.
/// The serial and the USB link keep it alike.
///
/// Replies carry no request number, and the blocks of the parameter read have replies of one shape:
/// a reply that comes after its request gave up, or that a request took for its own while it was
/// an earlier attempt's, answers whatever is asked next, its registers stored at that request's
/// addresses. So the link counts every request it sends and every reply it takes as that request's
/// own (answered or refused); a time-out, a reply that breaks a rule of the frame or comes from
/// another slave, and a retry that took an earlier attempt's reply all leave one owed.
///
/// Before a request goes, while a reply is owed to that same request, what is on the line (or still
/// arriving) is taken as its reply when it passes every check a reply passes: the request is
/// answered without going again, and one fewer is owed. Nothing there, it goes at once (a late
/// reply to it carries what it asks for). Before any other request the line is left to fall quiet:
/// up to lateReplyLimits reply limits after the owed request went, or until as many replies as are
/// owed have come, and for a part limit after anything that came, whatever came thrown away and
/// counted; however busy the line stays, that wait ends after longestWaitLimits reply limits, and
/// then nothing is owed. With nothing owed, what is on the line answers nothing and is thrown away.
/// Nothing else empties the line. So a device that answers late is still heard, and a reply up to
/// three times too late never answers another request; a later one is not told apart.
///
/// The owed replies belong to the line, not to the port opened on it: a line that fails and comes
/// back (the port opened anew on it) still brings what the device owes, so a line that fails while
/// replies are owed leaves them owed and nothing goes on it. Only another line forgets them.
///
/// Once the stop is set nothing goes: every wait and every look at the line ends on it.
class OwedReplies
{
public:
    /// How long after its request a late reply is still looked for, in reply limits: a reply up to
    /// three times too late, and one more so that one at that limit has come before the next request.
    static constexpr int lateReplyLimits = 4;
    /// However busy the line stays, a wait ends after this many reply limits.
    static constexpr int longestWaitLimits = 4;

    /// The link's time limits: for a reply to begin, and between two parts (bytes, reports) of it.
    struct Limits
    {
        int replyMs;
        int partMs;
    };
    /// Reads what the line brings within `waitMs` and throws it away: more than 0 when something
    /// came, 0 when nothing did, less than 0 when the line failed.
    using Discard = std::function<int(int waitMs)>;
    /// What a look at the line found for the request about to go.
    enum class Found {
        Nothing,   ///< the line was empty
        Own,       ///< a reply that passed every check: the request's answer or its refusal
        Other,     ///< something that failed a check
        LineFailed ///< the line itself failed
    };
    /// Reads what is on the line as one reply, without waiting for its first part (each later part
    /// within the part limit), and checks it as the reply to the request about to go.
    using Take = std::function<Found()>;
    /// What to do with the request.
    enum class Turn {
        Send,      ///< send it: nothing that answers it was on the line
        Answered,  ///< what the look took (see Take) is its reply; it is not sent
        Stopped,   ///< the stop came first; the replies stay owed
        LineFailed ///< the line failed while replies were owed; they stay owed, and it is not sent
    };
    /// Milliseconds on a clock that only goes forward, the one the link's reads are timed on.
    using Now = std::function<int64_t()>;

    /// `stop`, when given, ends a wait and must outlive this.
    OwedReplies(Limits limits, Now now, const StopFlag *stop = nullptr);

    void setLimits(Limits linkLimits) { limits = linkLimits; }

    /// Before `request` goes: takes the reply owed to it from the line, waits for the quiet line, or
    /// throws away what answers nothing, as the rule above says. Never Send once the stop is set.
    Turn beforeSending(const QByteArray &request, const Discard &discard, const Take &take);
    /// `request` went out: its reply is owed.
    void sent(const QByteArray &request);
    /// A reply was taken as the request's own: one fewer is owed.
    void taken();
    /// The link moved to another line (another port, another device, another protocol): what the
    /// old one owes will not come on it.
    void forget();
    /// Replies owed to the request sent last.
    int owed() const { return count; }

private:
    /// Reads and throws away what comes until the line has been quiet for a part limit, and until
    /// `expected` replies have come or `dueUntil` (whichever is first), at most longestWaitLimits
    /// reply limits. `justCame`: bytes came just now. Send when the line fell quiet, else why not.
    Turn waitForQuietLine(const Discard &discard, int64_t dueUntil, int expected, bool justCame);
    /// Throws away what waits on the line, at most longestWaitLimits reply limits of it.
    Turn drain(const Discard &discard);
    /// Send, unless the stop has come.
    Turn sendUnlessStopped() const;
    bool stopped() const;

    Limits limits;
    Now now;
    const StopFlag *stop;
    QByteArray lastRequest;
    int count = 0;
    int64_t lateReplyDue = 0; // until when a reply to the request sent last may still come
};
