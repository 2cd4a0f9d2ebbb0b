#pragma once

#include <QString>
#include <QStringList>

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
