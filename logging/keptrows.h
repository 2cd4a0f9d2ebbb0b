#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

#include "logging/failurespell.h"
#include "logging/historyfiles.h"

class Clock;

namespace history {

/// Rows of one kind of history file, each written into the file of its own date in the order the
/// rows were made, and kept through a spell of failed writes (another program holding the file, a
/// folder that cannot be written, a full disk) rather than lost. The rows that go into one file (a
/// day's, a month's, as the kind's files are laid out) go in one transaction, the oldest file first;
/// a file that fails holds back the rows after it, so that no file receives rows out of their
/// order. Up to a limit: beyond it the oldest rows are dropped.
///
/// The failures are told through the caller's spell: a row counts in it once, when a write of it
/// first fails; a dropped row counts as lost. The first drop of a spell is told in the caller's own
/// words, later ones only in the spell's closing count.
class KeptRows
{
public:
    /// Says that `dropped` rows were just dropped for the limit.
    using DropWarning = std::function<void(qsizetype dropped)>;

    /// Rows for the files of `kind`, written under `connectionName`; at most `limit` (at least 1)
    /// kept. `clock` times the spell.
    KeptRows(Kind kind, const QString &connectionName, qsizetype limit, FailureSpell &spell,
             const Clock &clock, DropWarning firstDrop);

    /// Keeps `row` for the file of `date` behind the rows kept so far, drops the oldest beyond the
    /// limit, and writes; true when no row is left unwritten.
    bool add(const QDate &date, const Statement &row);
    /// Writes the kept rows, oldest first, one file at a time until a file fails; true when none is
    /// left.
    bool write();
    /// Creates the file of `date` with its table and no row, a write like any other for the spell;
    /// meant for when no row is kept. True when it was written.
    bool touch(const QDate &date);
    /// One more try for the kept rows; then a spell still under way is told, with how many rows are
    /// left unwritten.
    void stop();

    qsizetype size() const { return rows.size(); }
    bool isEmpty() const { return rows.isEmpty(); }

private:
    // How many of the first kept rows go into the file of `path`, the first row's.
    qsizetype rowsFor(const QString &path) const;
    // Writes the first `count` kept rows (none: only makes the file) into the file at `path`.
    bool writeHead(const QString &path, qsizetype count);
    // Takes the first `count` rows out: written, or dropped for the limit.
    void forget(qsizetype count);

    const Kind kind;
    const QString connectionName;
    const qsizetype limit;
    FailureSpell &spell;
    const Clock &clock;
    const DropWarning firstDrop;
    // Oldest first, each with the date that names its file.
    QList<QPair<QDate, Statement>> rows;
    // The newest kept rows, not yet counted in the spell because no write of them failed yet.
    qsizetype freshRows = 0;
};

} // namespace history
