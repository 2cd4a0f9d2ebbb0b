#pragma once

#include <QDate>
#include <QReadWriteLock>
#include <QString>
#include <QVariantList>

#include <functional>

class QSqlError;
class QSqlQuery;

/// The dated SQLite history files: where they lie, how their tables are created, and the one way to
/// use them (register a named connection, open, run, close, remove). The logging worker writes them;
/// the history pages and the e-mail reports read them with connection names of their own. A file
/// another program holds locked fails a statement after a fraction of a second rather than making
/// its user wait for the lock to end.
namespace history {

/// Held for writing while the logging worker writes an event file and while the event log page
/// deletes event files, so that a file is never deleted under a write. Readers need not take it.
extern QReadWriteLock eventFileLock;

/// The kinds of history file; the numbers 0..5 are the table kinds of buildCreateTable.
enum Kind {
    AnalogData = 0,
    Event = 1,
    DayGen = 2,
    MonthGen = 3,
    YearGen = 4,
    TotalGen = 5,
    SmsLog = 6, ///< the SMS worker's month files, read by the SMS log page
};

/// One SQL statement with placeholders and the values bound to them, in order. Values are always
/// bound, never pasted into the text, so no stored text can change a statement.
struct Statement
{
    QString text;
    QVariantList values;
};

/// The file of a kind for a date, in its folder of pathParam: a day file takes "yyyyMMdd", a month
/// file "yyyyMM", a year file "yyyy"; the total file ignores the date. Empty for an unknown kind.
QString filePath(Kind kind, const QDate &date);

/// The table's CREATE text exactly as the files have always stored it, odd column names included
/// (the event table's first column is named "time varchar"; analogdata's fifth column has no
/// type). Empty for an unknown kind.
QString createTable(int kind);

/// Prepares the statement, binds its values and runs it. False, with the query's error, on failure.
bool exec(QSqlQuery &query, const Statement &statement);

/// The text of a generation sum as the month, year and total rows store it: six significant digits,
/// no trailing zeros (12.5, 0.1, 1.23457e+06).
QString generationText(float sum);

/// Writes into a history file: opens `path` under `connectionName` (creating the file when it is
/// missing), runs the table's CREATE (which fails harmlessly once the table exists) and `work` in
/// one transaction, and commits when `work` returns true. The connection is closed and removed in
/// every case. True only when the transaction committed; otherwise the file is as it was and a
/// warning names the file and the reason. A file SQLite reports as damaged (not a database, or
/// corrupt) is first renamed to "<file>.damaged-yyyyMMdd-hhmmss", with one warning naming both, and
/// the write is made once more in a fresh file; a file that is only locked or cannot be written
/// stays where it is. With `failure` given, the reason a write failed goes there instead of into a
/// warning, for a caller that reports a run of failures as one.
bool writeFile(const QString &connectionName, const QString &path, Kind kind,
               const std::function<bool(QSqlQuery &)> &work, QString *failure = nullptr);

/// How readFile opens a file.
enum class Access {
    ReadWrite, ///< the driver's default
    ReadOnly,  ///< nothing can be written through the connection, and no file can be created by it
};

/// Reads a history file: does nothing and returns false when `path` is not an existing file (so no
/// empty database is left behind); otherwise opens it under `connectionName`, runs `work`, closes
/// and removes the connection, and returns whether the file opened.
bool readFile(const QString &connectionName, const QString &path,
              const std::function<void(QSqlQuery &)> &work, Access access = Access::ReadWrite);

/// True when a statement failed because another connection held the file locked past the busy
/// limit: reading it again a little later may succeed.
bool isBusy(const QSqlError &error);

} // namespace history
