#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "views/textrows.h"

class QDate;
class QDateEdit;

/// The date chooser of a history page: a calendar popup on `today` in which one day is chosen.
void setUpHistoryDate(QDateEdit *edit, const QDate &today);

/// The cells of a printed table's title row, title i `widths[i]` wide.
QString printedTitleCells(const QStringList &titles, const QStringList &widths);

/// The top of a printed history day: `dateLine` in bold, then a bordered table with a bold title
/// row of `titles`, title i `widths[i]` wide.
QString printedDayHeader(const QString &dateLine, const QStringList &titles, const QStringList &widths);

/// The rows of a printed history table, every cell as plain text, and the end of the table.
QString printedRows(const TextRows &rows);
