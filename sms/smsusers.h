#pragma once

#include <QString>
#include <QStringList>

/// The recipient file smsUser.db in the SMS folder: table `smsUser`, one text column `User`, one row
/// per number slot of the last confirmed SMS settings ("none" for an empty slot), in slot order.
/// Nothing in the program reads it back; it records who was to receive alarms.
QString smsUsersPath();

/// Rewrites the recipient file with `numberList`, in one transaction, under the connection name
/// "smsList": the table is dropped (when it exists), created afresh and filled, each number bound
/// as a value. A file that cannot be opened or written keeps what it held, with a warning naming
/// the file and the reason (never a number); false then.
bool writeSmsUsers(const QStringList &numberList);
