#include "generationreader.h"

#include <QSqlQuery>
#include <QStringList>
#include <QTime>
#include <QVariant>

namespace {

// Five-minute slots: the logging worker writes one day row in each fifth minute.
constexpr int slotMinutes = 5;

// Column texts that are not numbers count 0, as they always have.
double number(const QVariant &cell)
{
    return cell.toString().toDouble();
}

} // namespace

GenerationPoints readDayGeneration(const QDate &day)
{
    GenerationPoints points;
    history::readFile("readdaygen", history::filePath(history::DayGen, day), [&points](QSqlQuery &query) {
        if (!query.exec("select * from daygen"))
            return;
        bool first = true;
        int previousMinute = 0;
        double previousHour = 0;
        while (query.next()) {
            const QStringList parts = query.value(1).toString().split(':');
            bool hourOk = false, minuteOk = false;
            const int h = parts.value(0).toInt(&hourOk);
            const int m = parts.value(1).toInt(&minuteOk);
            // The worker writes "hh:mm"; anything else is a damaged row and has no place on the axis. A
            // time past the end of the day would also ask for millions of missing slots.
            if (parts.size() != 2 || !hourOk || !minuteOk || !QTime::isValid(h, m, 0))
                continue;
            const double hour = h + m / 60.0;
            const int minute = h * 60 + m;
            if (!first) {
                // The link was down for the missing slots: show them as no power rather than drawing
                // a straight line across them.
                const int gap = minute - previousMinute;
                const int steps = gap / slotMinutes;
                if (gap > slotMinutes && steps >= 2) {
                    for (int k = 1; k < steps; ++k) {
                        points.keys.append(previousHour + slotMinutes * k / 60.0);
                        points.values.append(0);
                    }
                }
            }
            points.keys.append(hour);
            points.values.append(number(query.value(2)));
            first = false;
            previousMinute = minute;
            previousHour = hour;
        }
    });
    return points;
}

GenerationPoints readGenerationBars(history::Kind kind, const QDate &date, int valueColumn)
{
    GenerationPoints points;
    const QString table = kind == history::MonthGen  ? "monthgen"
                          : kind == history::YearGen ? "yeargen"
                                                     : "totalgen";
    history::readFile("read" + table, history::filePath(kind, date), [&](QSqlQuery &query) {
        if (!query.exec("select * from " + table))
            return;
        while (query.next()) {
            points.keys.append(number(query.value(0)));
            points.values.append(number(query.value(valueColumn)));
        }
    });
    return points;
}
