#pragma once

#include <QString>
#include <QStringList>

struct EventItem;

/// Event ids: status bit i set -> i, cleared -> i + 230, link status s -> 460 + s.
constexpr int eventIdClearOffset = 230;
constexpr int eventIdLinkBase = 460;
constexpr int eventIdEmailTest = 464;
constexpr int eventIdSmsTest = 465;
constexpr int eventTextRowCount = 402;

/// The 402 English event texts (built before any translation is installed).
extern QStringList EventTextTable;

/// Fills EventTextTable; run once at start-up before any worker exists.
void initEventTexts();

/// The row of an event id's text, or -1 when the id has no text.
int eventTextRow(int id);

/// The text of an event id, or an empty text when it has no row.
QString eventText(int id);

/// The text an alarm carries for an event, by SMS and by mail alike: the event's text, or, for an id
/// without one, "Event <id>" in the program's language (so that the reader still learns that
/// something happened, and which bit it was). Each message puts its own framing around it.
QString alarmText(const EventItem &item);
