#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QThread>

#include <atomic>

#include "sms/modemdialogue.h"
#include "sms/modemtimings.h"
#include "sms/smslog.h"
#include "core/stopflag.h"

class Clock;
class QTimer;
struct EventItem;

namespace thread {

/// The worker that owns the GSM modem. Once a second it makes sure the modem port is open with the
/// settings of smsSetParam (opening it afresh when they changed or after a failure), initialises the
/// modem and reads the module information, and then sends every queued event as one SMS to each
/// configured number (the SMS test to its own number alone), logging each number's result in the
/// month's SMS log (rows that cannot be written are kept and tried again each pass). While the
/// modem cannot be used every pass drops the queue; standard error gets the count and the ids of
/// the events dropped. The modem state and the module information go to smsSetParam, where the
/// status line and the SMS page read them.
///
/// stop() is honoured at once: no event is taken from the queue after it, and every wait of the
/// dialogue under way ends within one poll.
class SMSThread : public QThread
{
    Q_OBJECT

public:
    /// `timings` are the modem's waits (tests shorten them); `clock` times the log rows.
    explicit SMSThread(const ModemTimings &timings = ModemTimings());
    SMSThread(const ModemTimings &timings, const Clock &clock);
    ~SMSThread() override;

    /// Asks the loop to end; every wait under way ends at once. Any thread.
    void stop();

Q_SIGNALS:
    /// A modem reply read begins (its time-out in milliseconds) and ends; emitted in the worker
    /// thread. They drive readTimer in the GUI thread, which only notes the time-out: the read
    /// itself ends on its own deadline, so a busy GUI thread never stalls the modem.
    void time_start(int milliseconds);
    void time_stop();

public Q_SLOTS:
    /// The read timer fired: the reply read under way has timed out.
    void threadTimer();

protected:
    void run() override;

private:
    /// Waits up to `milliseconds`; false when stop() ended the wait (or had been called before).
    bool waitWithStop(int milliseconds);
    /// One pass after the wait; false when the loop must end.
    bool runPass();
    /// Sends every queued event, one at a time, until the queue is empty or stop() is called.
    void drainQueue();
    /// Sends one event's text to its numbers and logs each result.
    void sendEvent(const EventItem &item);
    /// Delivers one text to one number: up to the timings' number of attempts, the module
    /// restarted and initialised again after each failed one; none once the modem's line has gone.
    /// True when the modem confirmed it; otherwise `failure` (may be null) says how it ended, or is
    /// empty when that was told already.
    bool sendSms(const QString &number, const QString &text, QString *failure = nullptr);
    /// Restarts the module after a failed attempt and initialises it again (modem state 3 or 2).
    void restartAfterFailure();
    /// The modem cannot be used: drop the queue, publish the failure, forget the module.
    void dropQueueAsModemFailed();
    /// The state the pass rules go by, published as the modem state.
    void setState(int newState);
    /// The modem's line has gone: state 1, so the next pass opens the port afresh.
    void lineWentAway();
    /// Tells standard error when the modem becomes unusable or usable again, once per change.
    void noteInitialisation(bool passed);
    void notePortUnusable(const QString &why);
    /// False for no port or "None": no modem is set up, so nothing is warned of.
    bool modemConfigured() const;
    /// Counts the events the failure handling dropped; the first drop of a spell is told at once.
    void noteDropped(const QList<EventItem> &items);
    QString droppedIdsText() const;
    /// What was dropped since the modem became unusable, for the warning that ends the spell;
    /// empty when nothing was. The count starts again.
    QString takeDroppedSummary();

    // Declared first: the dialogue holds a reference to it.
    StopFlag stopFlag;
    const Clock &clock;
    SmsLog smsLog;
    ModemDialogue modem;
    // The line settings of the last opening, also of a failed one.
    ModemLineSettings cached;
    // The modem state as the pass rules go by it. The state shown differs only while a modem that
    // passed its initialisation since the port was opened fails it now: shown as not initialised
    // (2), its messages are still tried.
    int state = 0;
    // What standard error was last told about the modem.
    enum class Told {
        Nothing,    ///< nothing, or that it is ready
        NotPassing, ///< it does not pass its initialisation
        Unusable,   ///< its port cannot be opened, or its line went away
    };
    Told told = Told::Nothing;
    // The ids of the events dropped unsent since the modem became unusable, with how often each
    // came, in the order of their first drop (ids are few, so this stays small however long that
    // lasts).
    QList<QPair<int, int>> droppedIds;
    QTimer *readTimer;
    std::atomic<bool> timeoutFlag{false};
};

} // namespace thread
