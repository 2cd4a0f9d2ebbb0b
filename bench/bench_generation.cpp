// Times the generation charts page drawing each view from its file: a full day (288 five-minute slots),
// a 31-day month, a full year and a 20-year total. Prints figures; decides nothing.
//
// Usage: bench_generation [repeats]
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cmath>

#include "tests/support/fakeclock.h"
#include "core/folders.h"
#include "logging/historyfiles.h"
#include "views/powergenerationdialog.h"

namespace {

// Each row is judged by its maximum against this, not its median: a view counts as under only when
// its slowest repeat stays below 100 ms.
constexpr double goalMs = 100.0;
const QDate benchDay(2026, 1, 31); // the last day of a 31-day month

QTextStream out(stdout);

// Writes all rows into the benchDay file of the given kind through one writeFile call; the
// callback returns false at the first insert that fails, and the rows after it are not written.
void fill(history::Kind kind, const QString &insert, const QList<QVariantList> &rows)
{
    history::writeFile("bench", history::filePath(kind, benchDay), kind, [&](QSqlQuery &query) {
        for (const QVariantList &row : rows)
            if (!history::exec(query, {insert, row}))
                return false;
        return true;
    });
}

void fillHistory()
{
    QList<QVariantList> day, month, year, total;
    // 288 slots of 300 s cover the day, from slot 0 at 00:00 to slot 287 at 23:55. The power is a
    // half sine clipped at zero: slot 72 (06:00) gives 0, slot 144 (12:00) gives the peak of 3500,
    // slot 216 (18:00) gives 0 again, and every slot outside those gives 0.
    for (int slot = 0; slot < 288; ++slot)
        day.append({slot, QTime(0, 0).addSecs(slot * 300).toString("hh:mm"),
                    QString::number(std::max(0.0, 3500 * std::sin(M_PI * (slot - 72) / 144.0)), 'f', 0)});
    // Daily values cycle with d % 7: day 7 gives 8 and day 6 gives 17.
    for (int d = 1; d <= 31; ++d)
        month.append({d, QDate(2026, 1, d).toString("yyyyMMdd"), QString::number(8 + d % 7 * 1.5)});
    for (int m = 1; m <= 12; ++m)
        year.append({m, QDate(2026, m, 1).toString("yyyyMM"), QString::number(250 + m * 12.5)});
    // Twenty years, 2007 to 2026, in a table of two columns with no running number.
    for (int y = 2007; y <= 2026; ++y)
        total.append({QString::number(y), QString::number(3000 + y % 5 * 120.5)});
    fill(history::DayGen, "insert into daygen values(?,?,?)", day);
    fill(history::MonthGen, "insert into monthgen values(?,?,?)", month);
    fill(history::YearGen, "insert into yeargen values(?,?,?)", year);
    fill(history::TotalGen, "insert into totalgen values(?,?)", total);
}

struct Figures
{
    double median;
    double max;
};

// The list arrives as a copy and is sorted in place. The median is the element at size / 2, so
// with the default 30 repeats it is the 16th smallest. Repeats is at least 1, so the list is never
// empty.
Figures summarise(QList<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms.at(ms.size() / 2), ms.last()};
}

QString row(const QString &what, const Figures &f)
{
    return QString("| %1 | %2 ms | %3 ms | %4 |")
        .arg(what)
        .arg(f.median, 0, 'f', 2)
        .arg(f.max, 0, 'f', 2)
        .arg(f.max < goalMs ? "under" : "OVER");
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A non-numeric or non-positive argument becomes 1 repeat; with no argument, 30.
    const int repeats = argc > 1 ? std::max(1, QString(argv[1]).toInt()) : 30;

    QTemporaryDir root;
    QDir().mkpath(root.filePath("program"));
    initDirectoriesIn(root.filePath("data"), root.filePath("program"));
    fillHistory();

    FakeClock clock(QDateTime(benchDay, QTime(20, 0)));
    PowerGenerationDialog page(clock);
    page.show();
    // Lets the shown page settle before anything is timed.
    QCoreApplication::processEvents();

    const char *const buttons[] = {"dayBtn", "MonthBtn", "yearBtn", "totalBtn"};
    const char *const names[] = {"day, 288 slots", "month, 31 days", "year, 12 months", "total, 20 years"};
    QList<double> read[4], drawn[4], painted[4];
    for (int r = 0; r < repeats; ++r) {
        for (int view = 0; view < 4; ++view) {
            QPushButton *button = page.findChild<QPushButton *>(buttons[view]);
            QElapsedTimer timer;
            timer.start();
            // The file alone, for comparison.
            switch (view) {
            case 0:
                page.readDayGen(benchDay);
                break;
            case 1:
                page.readMonthGen(benchDay);
                break;
            case 2:
                page.readYearGen(benchDay);
                break;
            default:
                page.readTotalGen();
            }
            read[view] << timer.nsecsElapsed() / 1e6;
            // Restarted here so that the drawn figure counts the click alone. It is not restarted
            // before the grab, so the painted figure is the click plus the grab.
            timer.start();
            button->click(); // reads the file, draws the chart and replots it
            drawn[view] << timer.nsecsElapsed() / 1e6;
            page.grab(); // and what reaching the screen costs on top: painting the whole page
            painted[view] << timer.nsecsElapsed() / 1e6;
        }
    }

    out << "Generation charts, " << repeats << " repeats per view, goal " << goalMs << " ms per view\n\n";
    out << "| view | median | max | against the goal |\n|---|---|---|---|\n";
    for (int view = 0; view < 4; ++view)
        out << row(QString("%1: read only").arg(names[view]), summarise(read[view])) << "\n"
            << row(QString("%1: read and draw").arg(names[view]), summarise(drawn[view])) << "\n"
            << row(QString("%1: read, draw and paint").arg(names[view]), summarise(painted[view])) << "\n";
    return 0;
}
