#include "reportschedule.h"

#include <QRegularExpression>

namespace {

// How far back a month or year setting is looked for: day 31 comes back within two months, and
// 29 February within eight years (2096 to 2104 skips 2100).
constexpr int monthsLookedBack = 12;
constexpr int yearsLookedBack = 8;

// The moment the local clock reads `time` on `date`; invalid when the date is. A time the clock skips
// (summer time beginning) has no moment: it stands for the first minute the clock reads after the
// skip, so the first check after the step finds it due.
QDateTime localMoment(const QDate &date, const QTime &time)
{
    if (!date.isValid())
        return {};
    const QDateTime moment(date, time);
    if (moment.isValid())
        return moment;
    constexpr int secondsADay = 24 * 60 * 60;
    for (int second = time.msecsSinceStartOfDay() / 1000 + 60; second < secondsADay; second += 60) {
        const QDateTime later(date, QTime(0, 0).addSecs(second));
        if (later.isValid())
            return later;
    }
    return date.addDays(1).startOfDay();
}

} // namespace

bool ReportSchedule::readSetting(Period period, const QString &setting, int &month, int &day, QTime &time)
{
    static const QRegularExpression formats[] = {
        QRegularExpression(QStringLiteral("^()()(\\d\\d):(\\d\\d)$")),
        QRegularExpression(QStringLiteral("^()(\\d\\d) (\\d\\d):(\\d\\d)$")),
        QRegularExpression(QStringLiteral("^(\\d\\d)-(\\d\\d) (\\d\\d):(\\d\\d)$")),
    };
    const QRegularExpressionMatch match = formats[period].match(setting);
    if (!match.hasMatch())
        return false;
    auto field = [&](int i, int absent) {
        return match.capturedLength(i) ? match.captured(i).toInt() : absent;
    };
    month = field(1, 1);
    day = field(2, 1);
    time = QTime(field(3, -1), field(4, -1));
    return time.isValid();
}

QDateTime ReportSchedule::latestTime(const QString &setting, const QDateTime &now) const
{
    int month, day;
    QTime time;
    if (!readSetting(period, setting, month, day, time))
        return {};
    const QDate today = now.date();
    switch (period) {
    case Day: {
        const QDateTime moment = localMoment(today, time);
        return moment <= now ? moment : localMoment(today.addDays(-1), time);
    }
    case Month:
        for (int back = 0; back <= monthsLookedBack; ++back) {
            const QDate inMonth = today.addMonths(-back);
            const QDateTime moment = localMoment(QDate(inMonth.year(), inMonth.month(), day), time);
            if (moment.isValid() && moment <= now)
                return moment;
        }
        return {};
    case Year:
        for (int back = 0; back <= yearsLookedBack; ++back) {
            const QDateTime moment = localMoment(QDate(today.year() - back, month, day), time);
            if (moment.isValid() && moment <= now)
                return moment;
        }
        return {};
    }
    return {};
}

QDateTime ReportSchedule::take(const QString &setting, const QDateTime &previous, const QDateTime &now,
                               bool on)
{
    const QDateTime minute = latestTime(setting, now);
    // A minute that was over by the previous check was that check's to take, or lies before the
    // setting was made; either way it is not sent late.
    if (!minute.isValid() || minute == handled || minute.addSecs(60) <= previous)
        return {};
    handled = minute;
    // A period reported already comes round again only with the clock set back. Any other period
    // goes, an earlier one included: a clock that ran ahead, sent the report of a day to come and
    // was then corrected must not silence the reports until it gets to that day again.
    const QDate date = minute.date();
    const QDate first = period == Day ? date : QDate(date.year(), period == Month ? date.month() : 1, 1);
    if (!on || reported.contains(first))
        return {};
    // A clock set back returns to the periods reported lately; the one reported longest ago is the
    // one it is least likely to reach.
    if (reported.size() >= periodsRemembered)
        reported.removeFirst();
    reported.append(first);
    return minute;
}
