/*
 * Tracks one kind of file's spell of write failures. The first failed() opens the spell with a
 * single warning, and later failures only add to its row count. lost() counts rows given up for
 * good, and succeeded() or stopping() print the closing totals and reset the spell. A startMs of
 * -1 means no spell is under way.
 */
#include "failurespell.h"

#include <QtDebug>

namespace history {

namespace {

const char *rowsWord(qsizetype count)
{
    return count == 1 ? "row" : "rows";
}

} // namespace

FailureSpell::FailureSpell(const char *kind) : files(kind) {}

qint64 FailureSpell::seconds(qint64 nowMs) const
{
    // Adding 500 ms rounds to the nearest second, so 1499 ms gives 1 and 1500 gives 2.
    return (nowMs - startMs + 500) / 1000;
}

void FailureSpell::failed(qint64 nowMs, const QString &path, const QString &reason, qsizetype newRows)
{
    if (!active()) {
        startMs = nowMs;
        qWarning("history: could not write %s: %s; until the %s files can be written again, their failures "
                 "are counted, not printed",
                 qPrintable(path), qPrintable(reason), files);
    }
    // The rows of the opening failure count too, not only the later ones.
    rows += newRows;
}

bool FailureSpell::lost(qsizetype count)
{
    // A zero or negative count changes nothing and never reports a first loss.
    if (count <= 0)
        return false;
    const bool first = lostRows == 0;
    lostRows += count;
    return first;
}

void FailureSpell::succeeded(qint64 nowMs)
{
    if (!active())
        return;
    // After this warning the spell is replaced by a fresh one with the same name, so startMs is
    // back to -1 and the counts to 0.
    qWarning("history: the %s files are written again, after failing for %lld s, %lld %s (%lld of them lost)",
             files, static_cast<long long>(seconds(nowMs)), static_cast<long long>(rows), rowsWord(rows),
             static_cast<long long>(lostRows));
    *this = FailureSpell(files);
}

void FailureSpell::stopping(qint64 nowMs, qsizetype unwritten)
{
    if (!active())
        return;
    qWarning("history: stopping while the %s files still fail, for %lld s, %lld %s (%lld of them lost, "
             "%lld not written)",
             files, static_cast<long long>(seconds(nowMs)), static_cast<long long>(rows), rowsWord(rows),
             static_cast<long long>(lostRows), static_cast<long long>(unwritten));
    *this = FailureSpell(files);
}

} // namespace history
