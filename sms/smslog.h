#pragma once

#include <QString>

#include "logging/failurespell.h"
#include "logging/keptrows.h"

class Clock;

/// The SMS worker's log of delivery attempts, one month file each (smsdatadb<yyyyMM>.db, table
/// `data`): per attempt the time the attempts ended, the number as configured, the event id and 1
/// when the modem confirmed the message, else 0. Only ids with an event text get a row (the SMS test
/// does not), but the month's file and table are created either way. Values are bound, never pasted
/// into the statement.
///
/// A row that cannot be written (the folder unusable, the disk full) is kept and written, in its
/// order and in its own month's file, with the next row or at the next retry. The failures are told
/// as one spell: a warning when the writes start failing and one when they work again (or at stop),
/// with how long that lasted and how many rows it touched.
class SmsLog
{
public:
    /// `clock` times the rows and the spell.
    explicit SmsLog(const Clock &clock);

    /// Records one attempt, after the rows kept from failed writes; true when nothing is left
    /// unwritten.
    bool logSms(const QString &number, int id, bool delivered);
    /// Writes the rows kept from failed writes, oldest first; true when none is left.
    bool writeKept() { return keptRows.write(); }
    /// Rows kept from failed writes, not yet written.
    qsizetype kept() const { return keptRows.size(); }
    /// The worker stops: the kept rows get one more try, and a spell still under way is told with
    /// how many rows are left unwritten.
    void stop() { keptRows.stop(); }

    /// Most rows kept while the log cannot be written; older ones are dropped.
    static constexpr int keptRowLimit = 10000;

private:
    const Clock &clock;
    history::FailureSpell spell{"SMS log"};
    // Each row for the file of its own month.
    history::KeptRows keptRows;
};
