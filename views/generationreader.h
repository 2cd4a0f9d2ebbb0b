#pragma once

#include <QDate>
#include <QString>
#include <QVector>

#include "logging/historyfiles.h"

/// The points of a generation chart as the generation page reads them from the history files:
/// x-axis keys and the energies or powers that go with them. Widget-free, so that the readers can be
/// tried on any file without a window.
struct GenerationPoints
{
    QVector<double> keys;
    QVector<double> values;
};

/// The day curve from the day-generation file of `day`: one point per row at its time ("hh:mm" as
/// hours) with its power, and a zero-power point in each five-minute slot missing between two rows
/// (the link was down then). Rows whose time is no "hh:mm" are passed over. No file, no points.
GenerationPoints readDayGeneration(const QDate &day);

/// One bar per row of the month, year or total generation file of `date`: the first column as key,
/// column `valueColumn` as value; texts that are not numbers count 0.
GenerationPoints readGenerationBars(history::Kind kind, const QDate &date, int valueColumn);
