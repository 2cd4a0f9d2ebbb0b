#include "smsmessage.h"

#include <QCoreApplication>

#include "eventqueues.h"
#include "eventtexts.h"

QString smsMessageText(const EventItem &item)
{
    QString text;
    if (item.id == eventIdSmsTest)
        text = QCoreApplication::translate("thread::SMSThread", "SMS test message");
    else if (eventTextRow(item.id) >= 0)
        text = eventText(item.id);
    else
        text = QCoreApplication::translate("thread::SMSThread", "Event %1").arg(item.id);
    return QStringLiteral("%1,%2").arg(item.time, text);
}
