/*
 * Holds the program's event queues, each a global list paired with its own read-write lock,
 * together with the calls that fill and drain them. pushEvent fans one event out to the log, mail
 * and SMS queues, and each consumer empties its queue in one step through takeAllEvents.
 */
#include "eventqueues.h"

#include "core/eventtexts.h"

// Constructed in this order at program load and destroyed in reverse.
QList<EventItem> EventLogQueue;
QReadWriteLock EventLogQueueLock;
QList<EventItem> EmailEventQueue;
QReadWriteLock EmailEventQueueLock;
QList<EventItem> SmsEventQueue;
QReadWriteLock SmsEventQueueLock;
QList<EventItem> RecentEventList;
QReadWriteLock RecentEventListLock;

namespace {

void append(QList<EventItem> &queue, QReadWriteLock &lock, const EventItem &item)
{
    QWriteLocker locker(&lock);
    queue.append(item);
}

} // namespace

void pushEvent(const EventItem &item)
{
    append(EventLogQueue, EventLogQueueLock, item);
    append(EmailEventQueue, EmailEventQueueLock, item);
    append(SmsEventQueue, SmsEventQueueLock, item);
}

void pushRecentEvent(const EventItem &item)
{
    QWriteLocker locker(&RecentEventListLock);
    // Trims from the tail before prepending, so the list never exceeds recentEventLimit; at ten
    // entries the oldest goes.
    while (RecentEventList.size() >= recentEventLimit)
        RecentEventList.removeLast();
    RecentEventList.prepend(item);
}

void removeRecentEvent(const EventItem &item)
{
    QWriteLocker locker(&RecentEventListLock);
    RecentEventList.removeIf([&item](const EventItem &entry) {
        // An item with id 245 removes entries with id 245 and the set event 15 that it clears.
        return entry.id == item.id || entry.id + eventIdClearOffset == item.id;
    });
}

QList<EventItem> takeAllEvents(QList<EventItem> &queue, QReadWriteLock &lock)
{
    QWriteLocker locker(&lock);
    QList<EventItem> items;
    // Swapping empties the queue in one step under the lock, leaving it ready for new pushes.
    items.swap(queue);
    return items;
}
