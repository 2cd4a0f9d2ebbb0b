#pragma once

#include <QDate>
#include <QDateTime>
#include <QThread>

#include <array>
#include <functional>

#include "comm/devicedata.h"
#include "logging/failurespell.h"
#include "logging/historyfiles.h"
#include "logging/keptrows.h"
#include "core/stopflag.h"

class Clock;
class QSqlQuery;

namespace thread {

/// The worker that keeps the history files: once a second it writes the queued events, every
/// DataSaveTime seconds one analog row, and once in each fifth minute the generation records (the
/// last two only while the link is up). Each write opens its file under its own connection name and
/// closes it again.
class DataAndEventThread : public QThread
{
    Q_OBJECT

public:
    /// `clock` gives the wall time that names the files and slots, the monotonic time that spaces the
    /// writes, and the tick's sleep.
    explicit DataAndEventThread(Clock &clock, QObject *parent = nullptr);
    /// The system clock.
    explicit DataAndEventThread(QObject *parent = nullptr);

    /// Ends run(): a tick's sleep ends at once, the writes of a pass under way complete first, and the
    /// events still queued get one more try.
    void stop();

    /// The CREATE text of a table: 0 analogdata, 1 event, 2 daygen, 3 monthgen, 4 yeargen, 5 totalgen;
    /// empty for any other kind.
    static QString buildCreateTable(int kind);
    /// The insert of one analogdata row: the time as "yyyyMMdd hh:mm:ss" and the 22 live values in the
    /// table's column order.
    static history::Statement buildAnalogInsert(const QDateTime &time,
                                                const std::array<QString, realParamCount> &realParam);
    /// The insert of one event row: its time text and id.
    static history::Statement buildEventInsert(const QString &time, int id);

    /// Appends one analog row, with the live values as they are now, to the day file of `now`. A row
    /// that cannot be written (another program holds the file, say) is kept and written, in its
    /// place in time, with the next row or at the next second's retry; true when every kept row is
    /// written.
    bool storeAnalogData(const QDateTime &now);
    /// Writes every queued event that has a text into the event file of `day`, in queue order, in one
    /// transaction, and takes those items out of the queue only once that committed; events queued
    /// meanwhile stay. EventLogQueueLock is held only to copy the batch and to take it out, never
    /// while the file is used; history::eventFileLock is held for writing while it is. On failure
    /// the queue keeps its items, the oldest beyond keptEventLimit dropped.
    bool writeEvents(const QDate &day);
    /// Appends the PV power of the slot of `tick` to that day's generation file.
    bool storeDayGen(const QDateTime &tick);
    /// Replaces the month file's row of `date` with the PV energy of the day.
    bool storeMonthGen(const QDate &date);
    /// Replaces the year file's row of the month of `date` with the sum over that month's file; keeps
    /// the row as it is while the month file is locked.
    bool storeYearGen(const QDate &date);
    /// Replaces the total file's row of the year of `date` with the sum over that year's file; keeps
    /// the row as it is while the year file is locked.
    bool storeTotalGen(const QDate &date);
    /// The sum of the gen column of the month file (kind 3) or the year file (kind 4) of `date`, in
    /// single precision; text that is not a number counts 0, a missing file or any other kind gives 0.
    /// `read`, when given, is set false (and 0 returned) when another program held the file locked.
    float sumGenerationDb(int kind, const QDate &date, bool *read = nullptr) const;

    /// Most events the queue keeps while the event file cannot be written; older ones are dropped.
    static constexpr int keptEventLimit = 10000;
    /// Most analog rows kept while their day file cannot be written (an hour at the shortest
    /// period); older ones are dropped.
    static constexpr int keptAnalogLimit = 3600;

public Q_SLOTS:
    /// Writes the queued events of this tick's day when there are any.
    void refreshEventThread();
    /// Writes the generation records of this tick: day, month, year and total, in that order, since
    /// each roll-up sums the file the step before has just written.
    void refreshPowerGenThread();

protected:
    void run() override;

private:
    // Writes one history file of `kind` and keeps that kind's spell of failures: a failure counts
    // `newRows` rows that had not failed before, and counts them lost unless they are `kept` for
    // another try.
    bool writeTo(history::Kind kind, const QString &connectionName, const QDate &date,
                 const std::function<bool(QSqlQuery &)> &work, qsizetype newRows, bool kept);
    bool replaceRow(const QString &table, history::Kind kind, const QDate &date, const QString &key,
                    const QVariantList &row);

    Clock &clock;
    StopFlag stopFlag;
    // Monotonic milliseconds: a wall clock set back must not hold the writes back.
    qint64 lastEventCheck = 0;
    // The start of the period of the last analog row on the schedule (not when it was written).
    qint64 analogSlot = 0;
    QDateTime tickTime;
    QDate generationDate;
    bool generationArmed = true;
    // One spell per kind of file: a folder that fails for an hour is told twice per kind, and a kind
    // that works does not end the spell of one that does not.
    std::array<history::FailureSpell, history::TotalGen + 1> spells{
        history::FailureSpell("analog data"),     history::FailureSpell("event"),
        history::FailureSpell("day generation"),  history::FailureSpell("month generation"),
        history::FailureSpell("year generation"), history::FailureSpell("total generation")};
    // Analog rows whose write failed, each for its own day's file; counted in the analog spell.
    history::KeptRows keptAnalogRows;
    // The events at the head of the queue (those with a text) already counted in the event spell.
    qsizetype countedEvents = 0;
};

} // namespace thread
