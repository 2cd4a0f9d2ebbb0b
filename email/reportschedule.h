#pragma once

#include <QDateTime>
#include <QString>

/// When a generation report of one kind is due. A report time names one minute of every day, month or
/// year; the report is due at the first check whose span since the check before it reaches into that
/// minute, and only once for each such minute. A worker that was busy sending through the whole minute
/// therefore still sends the report when it comes back, and a report time that a month or a year does
/// not have (day 31, 29 February) simply passes that period by.
class ReportSchedule
{
public:
    enum Period {
        Day,   ///< setting "hh:mm"
        Month, ///< setting "dd hh:mm"
        Year,  ///< setting "MM-dd hh:mm"
    };

    explicit ReportSchedule(Period schedulePeriod) : period(schedulePeriod) {}

    /// Reads a setting of `period`, two digits a field: `month` and `day` (1 where the format has
    /// none) and the time. False when the text is not in the format or the time does not exist;
    /// whether the day exists in a given year and month is the caller's to judge.
    static bool readSetting(Period period, const QString &setting, int &month, int &day, QTime &time);

    /// The start of the latest minute at or before `now` that `setting` names; invalid when the
    /// setting does not read in the period's format (an empty one included) or names no day in the
    /// periods looked back on.
    QDateTime latestTime(const QString &setting, const QDateTime &now) const;

    /// The minute whose report is due at a check made at `now` whose previous check was made at
    /// `previous`; invalid when none is. The report covers the day, month or year of that minute,
    /// not of `now`: a report sent late may go out in the next period. A minute once returned is
    /// remembered and never due again.
    QDateTime take(const QString &setting, const QDateTime &previous, const QDateTime &now);

private:
    Period period;
    QDateTime handled;
};
