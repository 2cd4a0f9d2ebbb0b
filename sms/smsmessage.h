#pragma once

#include <QString>

struct EventItem;

/// The text sent for one event: its time and its alarm text (alarmText), "time,text". The SMS test
/// (id 465) carries "SMS test message".
QString smsMessageText(const EventItem &item);
