#pragma once

#include <QList>
#include <QReadWriteLock>
#include <QString>

/// How an event's time is written, in the queues, the event files and the messages.
inline const QString eventTimeFormat = QStringLiteral("yyyy/MM/dd hh:mm:ss");

/// One event: when it was noticed (eventTimeFormat) and its id.
struct EventItem
{
    QString time;
    int id = 0;
    /// The SMS test's own recipient, the number typed when it was asked for, so that two tests
    /// queued one after the other each reach their number; empty for every other event.
    QString number{};
};

inline bool operator==(const EventItem &a, const EventItem &b)
{
    return a.id == b.id && a.time == b.time && a.number == b.number;
}

/// Events waiting for the logging worker, which takes them out once they are in the event file.
extern QList<EventItem> EventLogQueue;
extern QReadWriteLock EventLogQueueLock;
/// Events waiting to be mailed.
extern QList<EventItem> EmailEventQueue;
extern QReadWriteLock EmailEventQueueLock;
/// Events waiting to go out by SMS. The lock also guards smsSetParam.
extern QList<EventItem> SmsEventQueue;
extern QReadWriteLock SmsEventQueueLock;
/// The ten most recent active events, newest first.
extern QList<EventItem> RecentEventList;
extern QReadWriteLock RecentEventListLock;

constexpr int recentEventLimit = 10;

/// Appends a copy of the item to the log, mail and SMS queues, in that order, one lock at a time.
void pushEvent(const EventItem &item);
/// Puts the item at the head of RecentEventList, dropping the oldest beyond ten.
void pushRecentEvent(const EventItem &item);
/// Removes every entry with the item's id, and every set event whose clearing id the item is.
void removeRecentEvent(const EventItem &item);

/// Takes every queued item out of a queue under its write lock (for the workers that consume all).
QList<EventItem> takeAllEvents(QList<EventItem> &queue, QReadWriteLock &lock);
