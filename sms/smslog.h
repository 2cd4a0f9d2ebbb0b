#pragma once

#include <QString>

class Clock;

/// Records one delivery attempt of the SMS worker in the month's SMS log (smsdatadb<yyyyMM>.db,
/// table `data`): the time the attempts ended, the number as configured, the event id and 1 when
/// the modem confirmed the message, else 0. Only ids with an event text get a row (the SMS test
/// does not), but the month's file and table are created either way. Values are bound, never
/// pasted into the statement. A row that cannot be written is lost with a warning; nothing is
/// reported back.
void logSms(const QString &number, int id, bool delivered, const Clock &clock);
