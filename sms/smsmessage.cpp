/*
 * Builds one event's SMS text as the event time, a comma, then either the fixed test message or
 * the event's alarm text.
 */
#include "smsmessage.h"

#include <QCoreApplication>

#include "core/eventqueues.h"
#include "core/eventtexts.h"

QString smsMessageText(const EventItem &item)
{
    const QString text = item.id == eventIdSmsTest
                             ? QCoreApplication::translate("thread::SMSThread", "SMS test message")
                             : alarmText(item);
    return QStringLiteral("%1,%2").arg(item.time, text);
}
