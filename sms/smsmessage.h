#pragma once

#include <QString>

struct EventItem;

/// The text sent for one event: its time and its event text, "time,text". The SMS test (id 465)
/// carries "SMS test message"; an id without an event text carries "Event <id>".
QString smsMessageText(const EventItem &item);
