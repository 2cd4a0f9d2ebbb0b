#include "keptrows.h"

#include <QSqlQuery>

#include <algorithm>
#include <utility>

#include "core/clock.h"

namespace history {

KeptRows::KeptRows(Kind fileKind, const QString &connection, qsizetype rowLimit, FailureSpell &failures,
                   const Clock &timeSource, DropWarning dropWarning)
    : kind(fileKind), connectionName(connection), limit(rowLimit), spell(failures), clock(timeSource),
      firstDrop(std::move(dropWarning))
{
}

bool KeptRows::add(const QDate &date, const Statement &row)
{
    rows.append({date, row});
    ++freshRows;
    const qsizetype excess = rows.size() - limit;
    if (excess > 0) {
        forget(excess);
        if (spell.lost(excess))
            firstDrop(excess);
    }
    return write();
}

bool KeptRows::write()
{
    // A spell across the turn of a day or a month leaves each row in the file of the period it was
    // made in.
    while (!rows.isEmpty()) {
        const QString path = filePath(kind, rows.first().first);
        const qsizetype count = rowsFor(path);
        if (!writeHead(path, count))
            return false;
        forget(count);
    }
    return true;
}

bool KeptRows::touch(const QDate &date)
{
    return writeHead(filePath(kind, date), 0);
}

void KeptRows::stop()
{
    write();
    spell.stopping(clock.monotonicMs(), rows.size());
}

qsizetype KeptRows::rowsFor(const QString &path) const
{
    // Rows come in runs of one date: a file's name is made once per date, not once per row.
    QDate runDate = rows.first().first;
    qsizetype count = 1;
    for (; count < rows.size(); ++count) {
        const QDate date = rows.at(count).first;
        if (date != runDate) {
            if (filePath(kind, date) != path)
                break;
            runDate = date;
        }
    }
    return count;
}

bool KeptRows::writeHead(const QString &path, qsizetype count)
{
    QString failure;
    const bool written = writeFile(
        connectionName, path, kind,
        [this, count](QSqlQuery &query) {
            for (qsizetype i = 0; i < count; ++i) {
                if (!exec(query, rows.at(i).second))
                    return false;
            }
            return true;
        },
        &failure);
    if (written) {
        spell.succeeded(clock.monotonicMs());
    } else {
        spell.failed(clock.monotonicMs(), path, failure, freshRows);
        freshRows = 0;
    }
    return written;
}

void KeptRows::forget(qsizetype count)
{
    rows.remove(0, count);
    freshRows = std::min(freshRows, rows.size());
}

} // namespace history
