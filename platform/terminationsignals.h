#pragma once

#include <QObject>

class QSocketNotifier;

/// Turns the system's requests to end the process (SIGTERM from a service stop or a logout, SIGINT
/// from Ctrl+C, SIGHUP from a closed terminal or session; the console's close events on Windows)
/// into a Qt signal of the event loop, so that the program can end in order instead of at once.
/// One instance at a time: it takes the signals over while it exists and gives them back after.
/// A request that comes before the event loop runs is reported once it does.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

    /// False when the requests could not be taken over; they then end the process as before.
    bool isWatching() const { return watching; }

Q_SIGNALS:
    /// One request to end, in the thread of this object; `number` is the signal's number.
    void received(int number);

private:
    QSocketNotifier *notifier = nullptr;
    bool watching = false;
};
