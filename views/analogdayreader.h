#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

#include "textrows.h"

/// The analog records of a day file, newest first, each value as the text the page shows; no rows
/// when the file does not open or the query fails. Gives up early, with no rows, once `cancelled` is
/// set. Runs on any thread, but only one call at a time (the connection has one name).
TextRows readAnalogRows(const QString &file, const std::atomic_bool &cancelled);

/// Reads analog day files on a thread of its own, so that the window never waits for a day of rows,
/// and hands each result to its owner on the owner's thread. One read runs at a time; a request made
/// meanwhile is served when it ends, and a result nobody wants any more (the owner asked for another
/// file, or for none) is dropped.
class AnalogDayReader : public QObject
{
    Q_OBJECT

public:
    explicit AnalogDayReader(QObject *parent = nullptr);
    /// Lets a running read stop early; its result goes nowhere.
    ~AnalogDayReader() override;

    /// Reads `file`, now or once the running read ends.
    void read(const QString &file);
    /// Drops the result of a running read and any waiting request.
    void forget();
    /// True from a request until its rows are handed over (or dropped).
    bool busy() const { return reading; }

Q_SIGNALS:
    /// The rows of the file last asked for.
    void finished(const TextRows &rows);

private:
    void start(const QString &file);
    void readEnded();

    QFutureWatcher<TextRows> watcher;
    std::shared_ptr<std::atomic_bool> cancelled = std::make_shared<std::atomic_bool>(false);
    QString wanted;
    QString running;
    bool reading = false;
    bool again = false;
    bool discard = false;
};
