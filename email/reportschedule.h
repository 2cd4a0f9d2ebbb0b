#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

/// When a generation report of one kind is due. A report time names one minute of every day, month or
/// year; the report is due at the first check whose span since the check before it reaches into that
/// minute, and only once for each such minute. A worker that was busy sending through the whole minute
/// therefore still sends the report when it comes back, and a report time that a month or a year does
/// not have (day 31, 29 February) simply passes that period by. A time the local clock skips (the hour
/// lost when summer time begins) stands for the first moment after the skip, so that period is still
/// reported. Each period is reported once: a clock set back repeats no report. A period that was not
/// reported still goes when the clock comes to it, so a clock that ran ahead and was corrected goes
/// on reporting from the corrected day.
class ReportSchedule
{
public:
    /// How many of the latest periods reported are remembered; the oldest is forgotten first.
    static constexpr int periodsRemembered = 400;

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

    /// The start of the latest minute at or before `now` that `setting` names (for a time the clock
    /// skipped, the end of the skip); invalid when the setting does not read in the period's format
    /// (an empty one included) or names no day in the periods looked back on.
    QDateTime latestTime(const QString &setting, const QDateTime &now) const;

    /// The minute whose report is to be sent at a check made at `now` whose previous check was made
    /// at `previous`; invalid when none is due, when its period was reported already, or when the
    /// report's switch is off (`on` false). The report covers the day, month or year of
    /// that minute, not of `now`: a report sent late may go out in the next period. A minute once
    /// due is never due again, whatever the switch; a period whose report the switch held back is
    /// not counted as reported, so a time set later in it still sends it.
    QDateTime take(const QString &setting, const QDateTime &previous, const QDateTime &now, bool on);

private:
    Period period;
    QDateTime handled;
    /// The first day of each period reported, the latest last.
    QList<QDate> reported;
};
