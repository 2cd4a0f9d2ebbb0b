#pragma once

#include <QDateTime>
#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

#include "views/textrows.h"

/// What a table filled from an analog day file holds of it, so that the next read can bring only the
/// rows written since.
struct AnalogDaySnapshot
{
    QString file;
    QDateTime born;          ///< the file's creation time: a file made anew is read whole
    qint64 lastRowid = -1;   ///< the highest row id read; -1: nothing known, the next read is whole
    qint64 rowCount = 0;     ///< rows in the table
    qint64 newestRowid = -1; ///< the row shown first, and its time as read
    QString newestTime;

    bool known() const { return lastRowid >= 0; }
};

/// One read of an analog day file for the table.
struct AnalogDayRead
{
    enum Kind {
        Whole,     ///< `rows` are every row of the file, newest first (none when it did not open or
                   ///< the query failed)
        Newer,     ///< `rows` were written since the snapshot read from and go before all of its rows
        Unchanged, ///< nothing was written since
    };
    Kind kind = Whole;
    TextRows rows;
    AnalogDaySnapshot snapshot; ///< what the table holds once it has taken this read
};

/// Reads the analog records of the day file `file` for a table that holds `shown` (read whole when
/// `shown` is of another file or unknown): newest first, each value as the text Qt's driver gives.
/// The rows written since `shown` are read alone when they all come after its newest row and nothing
/// else changed; then the table with them put first is exactly the whole file read in order: the
/// order is by time, newest first, and SQLite's sort keeps rows of the same time in the order they
/// were written. Gives up early, with no rows, once `cancelled` is set. Runs on any thread, one
/// call at a time (the connection has one name).
AnalogDayRead readAnalogDay(const QString &file, const AnalogDaySnapshot &shown,
                            const std::atomic_bool &cancelled);

/// Reads analog day files on a thread of its own, so that the window never waits for a day of rows,
/// and hands each read to its owner on the owner's thread. It keeps the snapshot of what it handed
/// over, so that reads of the same file bring only what is new. One read runs at a time; a request
/// made meanwhile is served when it ends, and a read nobody wants any more (the owner asked for
/// another file, or forgot what it was given) is dropped.
class AnalogDayReader : public QObject
{
    Q_OBJECT

public:
    explicit AnalogDayReader(QObject *parent = nullptr);
    /// Lets a running read stop early; its result goes nowhere.
    ~AnalogDayReader() override;

    /// Reads `file`, now or once the running read ends.
    void read(const QString &file);
    /// The owner's table no longer holds what was handed over: drops a running read and any waiting
    /// request, and makes the next read whole.
    void forget();
    /// True from a request until its read is handed over (or dropped).
    bool busy() const { return reading; }

Q_SIGNALS:
    /// A read of the file last asked for.
    void finished(const AnalogDayRead &read);

private:
    void start(const QString &file);
    void readEnded();

    QFutureWatcher<AnalogDayRead> watcher;
    std::shared_ptr<std::atomic_bool> cancelled = std::make_shared<std::atomic_bool>(false);
    AnalogDaySnapshot handedOver;
    QString wanted;
    QString running;
    bool reading = false;
    bool again = false;
    bool discard = false;
};
