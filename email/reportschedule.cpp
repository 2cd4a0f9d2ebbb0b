#include "reportschedule.h"

#include <QRegularExpression>

namespace {

// How far back a month or year setting is looked for: day 31 comes back within two months, and
// 29 February within eight years (2096 to 2104 skips 2100).
constexpr int monthsLookedBack = 12;
constexpr int yearsLookedBack = 8;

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
        const QDateTime moment(today, time);
        return moment <= now ? moment : QDateTime(today.addDays(-1), time);
    }
    case Month:
        for (int back = 0; back <= monthsLookedBack; ++back) {
            const QDate inMonth = today.addMonths(-back);
            const QDateTime moment(QDate(inMonth.year(), inMonth.month(), day), time);
            if (moment.isValid() && moment <= now)
                return moment;
        }
        return {};
    case Year:
        for (int back = 0; back <= yearsLookedBack; ++back) {
            const QDateTime moment(QDate(today.year() - back, month, day), time);
            if (moment.isValid() && moment <= now)
                return moment;
        }
        return {};
    }
    return {};
}

QDateTime ReportSchedule::take(const QString &setting, const QDateTime &previous, const QDateTime &now)
{
    const QDateTime minute = latestTime(setting, now);
    // A minute that was over by the previous check was that check's to take, or lies before the
    // setting was made; either way it is not sent late.
    if (!minute.isValid() || minute == handled || minute.addSecs(60) <= previous)
        return {};
    handled = minute;
    return minute;
}
