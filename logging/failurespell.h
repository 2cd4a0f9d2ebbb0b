#pragma once

#include <QString>
#include <QtGlobal>

namespace history {

/// The failed writes of one kind of history file, told to an administrator in two warnings: one when
/// the first write fails, with the file and the reason, and one when a write succeeds again (or the
/// worker stops first), with how long writing failed and how many rows that touched. The failures
/// in between are counted, not printed: a folder that cannot be written would otherwise print a
/// line or two every second.
class FailureSpell
{
public:
    /// `files` names the kind in the warnings ("event", "analog data", ...).
    explicit FailureSpell(const char *files = "");

    /// A write failed at `nowMs` (monotonic); `newRows` rows failed that had not failed before.
    void failed(qint64 nowMs, const QString &path, const QString &reason, qsizetype newRows);
    /// Rows of the spell given up for good. True for the first such loss of the spell, so that the
    /// caller says once that data is being lost; later losses only add to the closing count.
    bool lost(qsizetype rows);
    /// A write succeeded: a spell under way ends with its closing warning.
    void succeeded(qint64 nowMs);
    /// The worker stops while the spell lasts; `unwritten` kept rows are left unwritten. Without a
    /// spell nothing is said.
    void stopping(qint64 nowMs, qsizetype unwritten);

    bool active() const { return startMs >= 0; }

private:
    // The spell's length in whole seconds, rounded.
    qint64 seconds(qint64 nowMs) const;

    const char *files;
    qint64 startMs = -1;
    qsizetype rows = 0;
    qsizetype lostRows = 0;
};

} // namespace history
