/*
 * Drives the power generation dialog against generation history files and reads back what its
 * QCustomPlot drew. Each test first writes day, month, year or total files into a fresh temporary
 * data folder through writeGenFile, or through the logging worker itself. It then opens the page
 * on a fake clock, clicks one of the four view buttons and compares graph or bar points, axis
 * ranges, labels and the date edit with data-driven expectations. init must run before every test,
 * because it replaces the folder and resets the clock that one test moves back to 2013.
 */
#include <QDateEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QWriteLocker>
#include <QtTest>

#include <qcustomplot.h>

#include <memory>

#include "logging/dataandeventthread.h"
#include "comm/devicedata.h"
#include "tests/support/fakeclock.h"
#include "core/folders.h"
#include "logging/historyfiles.h"
#include "views/powergenerationdialog.h"

namespace {

// The date the fake clock is reset to in init; files written for this date are the ones the page
// shows when it opens.
const QDate today(2021, 3, 15);

using Rows = QList<QVariantList>;
using Points = QList<QPointF>;

// Indexed by the view number used in every test (0 day, 1 month, 2 year, 3 total), which the tests
// also cast straight to PowerGenerationDialog::View; the strings must match the buttons' object
// names exactly, case included.
const char *const viewButtons[] = {"dayBtn", "MonthBtn", "yearBtn", "totalBtn"};

// A generation file holding exactly these rows, written with the logging worker's own inserts.
bool writeGenFile(history::Kind kind, const QDate &date, const Rows &rows)
{
    // Any kind other than the first three falls through to totalgen.
    const QString table = kind == history::DayGen     ? "daygen"
                          : kind == history::MonthGen ? "monthgen"
                          : kind == history::YearGen  ? "yeargen"
                                                      : "totalgen";
    // Total rows have two columns (year, value) and the other tables three (index, time or date
    // text, value), so each row passed in must have the matching number of fields.
    const QString insert = kind == history::TotalGen ? "insert into totalgen values(?,?)"
                                                     : QString("insert into %1 values(?,?,?)").arg(table);
    // The callback stops at the first insert that fails and returns false, so a bad fixture row
    // fails the QVERIFY around writeGenFile instead of leaving a partial chart to compare.
    return history::writeFile("fixture", history::filePath(kind, date), kind, [&](QSqlQuery &query) {
        for (const QVariantList &row : rows)
            if (!history::exec(query, {insert, row}))
                return false;
        return true;
    });
}

// Day rows from "hh:mm" and power texts; the slot number is not what the chart reads.
Rows dayRows(const QStringList &timesAndPowers)
{
    Rows rows;
    // Reads the list in pairs and drops a trailing odd entry; {"08:00","500","08:20","700"}
    // becomes {0,"08:00","500"} and {1,"08:20","700"}.
    for (int i = 0; i + 1 < timesAndPowers.size(); i += 2)
        rows.append({i / 2, timesAndPowers[i], timesAndPowers[i + 1]});
    return rows;
}

QPointF at(int hour, int minute, double value)
{
    // The day chart's x axis is in fractional hours, so at(8, 20, 700) is (8.333..., 700).
    return {hour + minute / 60.0, value};
}

QCustomPlot *plotOf(QWidget &page)
{
    return page.findChild<QCustomPlot *>("customplot");
}

Points linePoints(QCustomPlot *plot)
{
    Points points;
    // Returns the sentinel (-1,-1) unless the plot holds exactly one line graph and nothing else,
    // so leftover bars or a second graph make the comparison fail visibly.
    if (plot->graphCount() != 1 || plot->plottableCount() != 1)
        return {QPointF(-1, -1)};
    const auto data = plot->graph(0)->data();
    for (auto it = data->constBegin(); it != data->constEnd(); ++it)
        points.append({it->key, it->value});
    return points;
}

QCPBars *barsOf(QCustomPlot *plot)
{
    // Bars count only when no graph remains and they are the single plottable; otherwise the
    // result is null.
    return plot->graphCount() == 0 && plot->plottableCount() == 1
               ? qobject_cast<QCPBars *>(plot->plottable(0))
               : nullptr;
}

Points barPoints(QCustomPlot *plot)
{
    QCPBars *bars = barsOf(plot);
    // Same sentinel as linePoints when the plot is not exactly one bar chart.
    if (!bars)
        return {QPointF(-1, -1)};
    Points points;
    for (auto it = bars->data()->constBegin(); it != bars->data()->constEnd(); ++it)
        points.append({it->key, it->value});
    return points;
}

} // namespace

class TestPowerGeneration : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so that init can replace it for every test; replacing it deletes the
    // previous directory and the files in it.
    std::unique_ptr<QTemporaryDir> root;
    // Handed to the dialog and to the logging worker; every page opens on whatever date this clock
    // shows.
    FakeClock clock{QDateTime(today, QTime(16, 30))};

    // Waits until the window is exposed so that widget sizes and pixel coordinates are real;
    // returns null otherwise, which each caller turns into a failed QVERIFY.
    std::unique_ptr<PowerGenerationDialog> openPage()
    {
        auto page = std::make_unique<PowerGenerationDialog>(clock);
        page->show();
        if (!QTest::qWaitForWindowExposed(page.get()))
            return nullptr;
        return page;
    }

    static void click(QWidget &page, int view)
    {
        // view must be 0 to 3, since it indexes viewButtons directly.
        QTest::mouseClick(page.findChild<QPushButton *>(viewButtons[view]), Qt::LeftButton);
    }

private Q_SLOTS:
    void init()
    {
        // A new temporary directory per test, so no file written by one data row is seen by the
        // next.
        root = std::make_unique<QTemporaryDir>();
        QVERIFY(root->isValid());
        QDir().mkpath(root->filePath("program"));
        // Sets up the data and program folders under the temporary root; the tests then write into
        // them through history::filePath.
        initDirectoriesIn(root->filePath("data"), root->filePath("program"));
        // dateEditFollowsTheView moves the clock back to 2013, so every test starts again from
        // today at 16:30.
        clock.setTime(QDateTime(today, QTime(16, 30)));
    }

    // The expected rule is one zero for each whole five-minute step after the last good row, minus
    // the step that reaches the next row: a 20-minute gap gives 20/5 - 1 = 3 zeros, while an
    // 8-minute gap gives 8/5 - 1 = 0 even though 08:05 lies between.
    void dayCurveFillsMissingSlots_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<Points>("points");
        QTest::newRow("20 minutes apart: a zero in each of the three missing slots")
            << QStringList{"08:00", "500", "08:20", "700"}
            << Points{at(8, 0, 500), at(8, 5, 0), at(8, 10, 0), at(8, 15, 0), at(8, 20, 700)};
        QTest::newRow("10 minutes apart: one zero at 08:05")
            << QStringList{"08:00", "500", "08:10", "700"}
            << Points{at(8, 0, 500), at(8, 5, 0), at(8, 10, 700)};
        QTest::newRow("8 minutes apart: no whole slot missing")
            << QStringList{"08:00", "500", "08:08", "700"} << Points{at(8, 0, 500), at(8, 8, 700)};
        QTest::newRow("5 minutes apart: nothing missing")
            << QStringList{"08:00", "500", "08:05", "700", "08:10", "650"}
            << Points{at(8, 0, 500), at(8, 5, 700), at(8, 10, 650)};
        // 09:50 to 10:05 is three steps, so two zeros, at 09:55 and 10:00, with the hour carried
        // over.
        QTest::newRow("a gap across the hour")
            << QStringList{"09:50", "1200", "10:05", "1300"}
            << Points{at(9, 50, 1200), at(9, 55, 0), at(10, 0, 0), at(10, 5, 1300)};
        QTest::newRow("one row: nothing before or after it")
            << QStringList{"12:30", "2500"} << Points{at(12, 30, 2500)};
        // "0805", "ab:cd", "08:10:00" and the empty time are all dropped, so 08:10 is measured
        // from 08:00 and gets one zero between.
        QTest::newRow("damaged times are skipped, the gap counts from the last good row")
            << QStringList{"08:00",    "500", "0805", "900", "ab:cd", "900",
                           "08:10:00", "900", "",     "900", "08:10", "700"}
            << Points{at(8, 0, 500), at(8, 5, 0), at(8, 10, 700)};
        // Out-of-range hours and minutes are expected to be dropped like malformed text, so only
        // the 08:00 and 08:10 rows and one zero remain.
        QTest::newRow("a time outside the day is a damaged row")
            << QStringList{"08:00", "500",   "40000000:00", "900",   "3000000:00", "900",   "24:00",
                           "900",   "08:60", "900",         "-1:00", "900",        "08:10", "700"}
            << Points{at(8, 0, 500), at(8, 5, 0), at(8, 10, 700)};
        // The row is kept at its time with a value of 0, not dropped.
        QTest::newRow("a power that is not a number counts 0")
            << QStringList{"08:00", "n/a", "08:05", "700"} << Points{at(8, 0, 0), at(8, 5, 700)};
    }

    void dayCurveFillsMissingSlots()
    {
        QFETCH(QStringList, rows);
        QFETCH(Points, points);
        // The file is written for today, the date the page opens on.
        QVERIFY(writeGenFile(history::DayGen, today, dayRows(rows)));
        // The page opens on today's day chart.
        auto page = openPage();
        QVERIFY(page);
        QCOMPARE(page->view(), PowerGenerationDialog::DayView);
        QCOMPARE(linePoints(plotOf(*page)), points);
    }

    // A day with a single five-minute value shows it: the point is drawn with the line, and stands
    // where its time and power put it.
    void aSingleValueIsDrawn()
    {
        QVERIFY(writeGenFile(history::DayGen, today, dayRows({"12:30", "2500"})));
        auto page = openPage();
        QVERIFY(page);
        QCustomPlot *plot = plotOf(*page);
        // Renders the chart at its on-screen size, so pixel positions match the axes' coordToPixel
        // mapping.
        const QImage image = plot->toPixmap(plot->width(), plot->height()).toImage();
        // The pixel where 12:30 and 2500 W should be drawn.
        const QPoint point(int(plot->xAxis->coordToPixel(12.5)), int(plot->yAxis->coordToPixel(2500)));
        int drawn = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor colour = image.pixelColor(x, y);
                // Pixels in this colour band are taken as chart drawing.
                if (colour.red() > 200 && colour.green() > 90 && colour.green() < 170 && colour.blue() < 80) {
                    ++drawn;
                    // Every chart-coloured pixel must be within a Manhattan distance of 8 of the
                    // point, so nothing of that colour, such as a line down to zero, appears
                    // elsewhere.
                    QVERIFY2((QPoint(x, y) - point).manhattanLength() <= 8,
                             qPrintable(QString("chart colour at %1,%2").arg(x).arg(y)));
                }
            }
        // At least four such pixels must exist, so the lone value is actually visible and not
        // merely absent.
        QVERIFY2(drawn >= 4, qPrintable(QString::number(drawn)));
    }

    // Expected top is the largest value plus 10% (1000 → 1100, 12.5 → 13.75, 300 → 330, 5000 →
    // 5500); with no file, only zeros or only negative values, it is 20.
    void powerAxisTopsTheLargestValue_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<QStringList>("values"); // empty: no file at all
        QTest::addColumn<double>("top");
        QTest::newRow("day peaking at 1000 W") << 0 << QStringList{"250", "1000", "400"} << 1100.0;
        QTest::newRow("day without a file") << 0 << QStringList{} << 20.0;
        QTest::newRow("day of zeros") << 0 << QStringList{"0", "0"} << 20.0;
        QTest::newRow("day below zero") << 0 << QStringList{"-30", "-5"} << 20.0;
        QTest::newRow("month") << 1 << QStringList{"12.5", "3"} << 13.75;
        QTest::newRow("month without a file") << 1 << QStringList{} << 20.0;
        QTest::newRow("year") << 2 << QStringList{"300"} << 330.0;
        QTest::newRow("total") << 3 << QStringList{"5000", "4000"} << 5500.0;
    }

    void powerAxisTopsTheLargestValue()
    {
        QFETCH(int, view);
        QFETCH(QStringList, values);
        QFETCH(double, top);
        Rows rows;
        // Builds rows in the shape of each view: day rows five minutes apart from 08:00, month
        // rows from 1 March (today minus 14 days) as yyyyMMdd, year rows as months of 2021, total
        // rows as years from 2016; month row i=1 is {2, "20210302", value}.
        for (int i = 0; i < values.size(); ++i) {
            switch (view) {
            case 0:
                rows.append({i, QTime(8, 0).addSecs(300 * i).toString("hh:mm"), values[i]});
                break;
            case 1:
                rows.append({i + 1, today.addDays(i - 14).toString("yyyyMMdd"), values[i]});
                break;
            case 2:
                rows.append({i + 1, QDate(2021, i + 1, 1).toString("yyyyMM"), values[i]});
                break;
            default:
                rows.append({QString::number(2016 + i), values[i]});
            }
        }
        const history::Kind kinds[] = {history::DayGen, history::MonthGen, history::YearGen,
                                       history::TotalGen};
        // No values means no file, which is what the "without a file" rows test.
        if (!rows.isEmpty())
            QVERIFY(writeGenFile(kinds[view], today, rows));

        auto page = openPage();
        QVERIFY(page);
        // Clicked even for the day view, so the view under test is the one chosen.
        click(*page, view);
        QCOMPARE(page->view(), PowerGenerationDialog::View(view));
        const QCPRange range = plotOf(*page)->yAxis->range();
        QCOMPARE(range.lower, 0.0);
        QCOMPARE(range.upper, top);
        // A missing file must not have been created by looking for it.
        if (rows.isEmpty())
            QVERIFY(!QFile::exists(history::filePath(kinds[view], today)));
    }

    // Bar widths are 0.6 for months and 0.8 for years and totals. The total axis is expected to
    // span from the earlier of 2014 and the first year minus one to the later of 2020 and the last
    // year plus one: 2025 widens the top to 2026, and 2011 lowers the bottom to 2010.
    void barsPerView_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<Points>("bars");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("xLower");
        QTest::addColumn<double>("xUpper");
        QTest::addColumn<QString>("xLabel");
        QTest::newRow("month: days 1 to 3")
            << 1 << Rows{{1, "20210301", "10.5"}, {2, "20210302", "12"}, {3, "20210303", "0"}}
            << Points{{1, 10.5}, {2, 12}, {3, 0}} << 0.6 << 0.0 << 32.0 << "Day";
        QTest::newRow("month: the last day of a long month")
            << 1 << Rows{{31, "20210331", "9.25"}} << Points{{31, 9.25}} << 0.6 << 0.0 << 32.0 << "Day";
        QTest::newRow("year: January and March")
            << 2 << Rows{{1, "202101", "300.5"}, {3, "202103", "410"}} << Points{{1, 300.5}, {3, 410}} << 0.8
            << 0.0 << 13.0 << "Month";
        QTest::newRow("total: 2016 and 2017")
            << 3 << Rows{{"2016", "3500"}, {"2017", "4100"}} << Points{{2016, 3500}, {2017, 4100}} << 0.8
            << 2014.0 << 2020.0 << "Year";
        QTest::newRow("total: a year after 2020 stays in view")
            << 3 << Rows{{"2016", "3500"}, {"2025", "4100"}} << Points{{2016, 3500}, {2025, 4100}} << 0.8
            << 2014.0 << 2026.0 << "Year";
        QTest::newRow("total: a year before 2014 stays in view")
            << 3 << Rows{{"2011", "1200"}, {"2012", "1300"}} << Points{{2011, 1200}, {2012, 1300}} << 0.8
            << 2010.0 << 2020.0 << "Year";
        QTest::newRow("total: ten years are labelled in whole years")
            << 3 << Rows{{"2016", "3500"}, {"2023", "4100"}} << Points{{2016, 3500}, {2023, 4100}} << 0.8
            << 2014.0 << 2024.0 << "Year";
        QTest::newRow("total: a single year")
            << 3 << Rows{{"2026", "762.5"}} << Points{{2026, 762.5}} << 0.8 << 2014.0 << 2027.0 << "Year";
        QTest::newRow("total: no file") << 3 << Rows{} << Points{} << 0.8 << 2014.0 << 2020.0 << "Year";
    }

    void barsPerView()
    {
        QFETCH(int, view);
        QFETCH(Rows, rows);
        QFETCH(Points, bars);
        QFETCH(double, width);
        QFETCH(double, xLower);
        QFETCH(double, xUpper);
        QFETCH(QString, xLabel);
        // view 0 has no bar rows in the data, so any other value falls to TotalGen.
        const history::Kind kind = view == 1   ? history::MonthGen
                                   : view == 2 ? history::YearGen
                                               : history::TotalGen;
        if (!rows.isEmpty())
            QVERIFY(writeGenFile(kind, today, rows));

        auto page = openPage();
        QVERIFY(page);
        click(*page, view);
        QCustomPlot *plot = plotOf(*page);
        QCOMPARE(barPoints(plot), bars);
        QCOMPARE(barsOf(plot)->width(), width);
        QCOMPARE(plot->xAxis->range().lower, xLower);
        QCOMPARE(plot->xAxis->range().upper, xUpper);
        QCOMPARE(plot->xAxis->label(), xLabel);
        QCOMPARE(plot->yAxis->label(), QString("Power(KW*H)"));
        // Every tick must be a whole number, so no label falls between two days, months or years,
        // even over ten years.
        const QVector<double> ticks = plot->xAxis->tickVector();
        QVERIFY(!ticks.isEmpty());
        for (double tick : ticks)
            QVERIFY2(tick == std::floor(tick), qPrintable(QString("tick at %1").arg(tick)));
        // Every year has its label, a lone one included.
        if (view == 3)
            for (const QPointF &bar : bars)
                QVERIFY2(ticks.contains(bar.x()), qPrintable(QString("no label for %1").arg(bar.x())));
    }

    // The four charts of files the logging worker itself wrote over two days.
    void drawsWhatTheLoggingWorkerWrote()
    {
        thread::DataAndEventThread worker(clock);
        // Writes a live value under the write lock; each store call below records whatever value
        // is live at that moment, so every live call has to come before the store it feeds.
        auto live = [](int entry, const QString &value) {
            QWriteLocker locker(&tcpLock);
            tcp.realParam[entry] = value;
        };
        const QDate yesterday = today.addDays(-1);
        // Yesterday's month row gets 12.5 and today's gets 10, so the year and total rows are
        // expected to sum to 22.5.
        live(21, "12.5");
        QVERIFY(worker.storeMonthGen(yesterday));
        live(18, "1500");
        // Day rows at 10:00 and 10:15 give the expected zeros at 10:05 and 10:10.
        QVERIFY(worker.storeDayGen(QDateTime(today, QTime(10, 0))));
        live(18, "1800");
        QVERIFY(worker.storeDayGen(QDateTime(today, QTime(10, 15))));
        live(21, "10");
        QVERIFY(worker.storeMonthGen(today));
        QVERIFY(worker.storeYearGen(today));
        QVERIFY(worker.storeTotalGen(today));

        auto page = openPage();
        QVERIFY(page);
        QCustomPlot *plot = plotOf(*page);
        QCOMPARE(linePoints(plot), (Points{at(10, 0, 1500), at(10, 5, 0), at(10, 10, 0), at(10, 15, 1800)}));
        QCOMPARE(plot->xAxis->label(), QString("Hour"));
        QCOMPARE(plot->yAxis->label(), QString("Power(W)"));
        QCOMPARE(plot->xAxis->range().upper, 24.0);
        // 1800 W plus 10% gives 1980.
        QCOMPARE(plot->yAxis->range().upper, 1980.0);
        click(*page, 1);
        // Month bars sit on days 14 and 15, yesterday and today.
        QCOMPARE(barPoints(plot), (Points{{14, 12.5}, {15, 10}}));
        click(*page, 2);
        QCOMPARE(barPoints(plot), (Points{{3, 22.5}}));
        click(*page, 3);
        QCOMPARE(barPoints(plot), (Points{{2021, 22.5}}));
        // The single year 2021 moves the axis top to 2022.
        QCOMPARE(plot->xAxis->range().upper, 2022.0);
        // Going back to the day view must redraw the four day points.
        click(*page, 0);
        QCOMPARE(linePoints(plot).size(), 4);
    }

    // Before the switch the date edit shows the opening date, which lies before the month and year
    // files. The month view is expected to move it to January 2015 and the year view to 2014. The
    // total view hides it, leaves the date unchanged and keeps the day format and calendar popup.
    void dateEditFollowsTheView_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("popup");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<Points>("chart");
        // The page opens on 2013-06-01, before the month and year views' first dates.
        QTest::newRow("day, after the year view moved the date")
            << 0 << true << "yyyy/MM/dd" << true << QDate(2014, 1, 1) << Points{at(9, 0, 800)};
        QTest::newRow("month: moved up to January 2015")
            << 1 << true << "yyyy/MM" << false << QDate(2015, 1, 1) << Points{{5, 7.5}};
        QTest::newRow("year: moved up to 2014")
            << 2 << true << "yyyy" << false << QDate(2014, 1, 1) << Points{{2, 140}};
        QTest::newRow("total: hidden")
            << 3 << false << "yyyy/MM/dd" << true << QDate(2013, 6, 1) << Points{{2016, 3500}};
    }

    void dateEditFollowsTheView()
    {
        QFETCH(int, view);
        QFETCH(bool, shown);
        QFETCH(QString, format);
        QFETCH(bool, popup);
        QFETCH(QDate, date);
        QFETCH(Points, chart);
        // Earlier than every file below, so any later date seen in the date edit was set by the
        // view switch.
        const QDate opening(2013, 6, 1);
        QVERIFY(writeGenFile(history::DayGen, QDate(2014, 1, 1), dayRows({"09:00", "800"})));
        QVERIFY(writeGenFile(history::MonthGen, QDate(2015, 1, 1), {{5, "20150105", "7.5"}}));
        QVERIFY(writeGenFile(history::YearGen, QDate(2014, 1, 1), {{2, "201402", "140"}}));
        QVERIFY(writeGenFile(history::TotalGen, QDate(), {{"2016", "3500"}}));
        clock.setTime(QDateTime(opening, QTime(12, 0)));

        auto page = openPage();
        QVERIFY(page);
        // The year view first moves the date to 2014-01-01, which the day view then keeps; this is
        // why the day row expects the 09:00 point.
        if (view == 0)
            click(*page, 2); // so that the day view is chosen, not merely the one the page opened on
        auto *dateEdit = page->findChild<QDateEdit *>();
        // Attached after the page opened, so only redraws caused by the click are counted.
        QSignalSpy replots(plotOf(*page), &QCustomPlot::afterReplot);
        click(*page, view);

        QCOMPARE(page->view(), PowerGenerationDialog::View(view));
        // Only the chosen view's button stays pressed.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(page->findChild<QPushButton *>(viewButtons[i])->isDown(), i == view);
        QCOMPARE(dateEdit->isVisible(), shown);
        QCOMPARE(dateEdit->displayFormat(), format);
        QCOMPARE(dateEdit->calendarPopup(), popup);
        QCOMPARE(dateEdit->date(), date);
        QCOMPARE(view == 0 ? linePoints(plotOf(*page)) : barPoints(plotOf(*page)), chart);
        // One chart per choice: moving the date up while switching draws nothing of its own.
        QCOMPARE(replots.count(), 1);
    }

    // Each new date lies in a file other than today's, so the chart can only match if the date
    // change loaded it.
    void dateChangeRedrawsTheView_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<QDate>("newDate");
        QTest::addColumn<Points>("chart");
        QTest::newRow("day") << 0 << today.addDays(1) << Points{at(7, 0, 300)};
        QTest::newRow("month") << 1 << QDate(2021, 4, 10) << Points{{10, 6.5}};
        QTest::newRow("year") << 2 << QDate(2022, 2, 1) << Points{{2, 99}};
    }

    void dateChangeRedrawsTheView()
    {
        QFETCH(int, view);
        QFETCH(QDate, newDate);
        QFETCH(Points, chart);
        QVERIFY(writeGenFile(history::DayGen, today, dayRows({"09:00", "800"})));
        QVERIFY(writeGenFile(history::DayGen, today.addDays(1), dayRows({"07:00", "300"})));
        QVERIFY(writeGenFile(history::MonthGen, today, {{15, "20210315", "7.5"}}));
        QVERIFY(writeGenFile(history::MonthGen, QDate(2021, 4, 1), {{10, "20210410", "6.5"}}));
        QVERIFY(writeGenFile(history::YearGen, today, {{3, "202103", "140"}}));
        QVERIFY(writeGenFile(history::YearGen, QDate(2022, 1, 1), {{2, "202202", "99"}}));

        auto page = openPage();
        QVERIFY(page);
        click(*page, view);
        // Checks first that the expected point is not already shown, so a pass proves the date
        // change redrew the chart.
        QVERIFY(!(view == 0 ? linePoints(plotOf(*page)) : barPoints(plotOf(*page))).contains(chart.first()));
        // Changing the date alone must redraw the chart and leave the view as it is.
        page->findChild<QDateEdit *>()->setDate(newDate);
        QCOMPARE(page->view(), PowerGenerationDialog::View(view));
        QCOMPARE(view == 0 ? linePoints(plotOf(*page)) : barPoints(plotOf(*page)), chart);
    }
};

QTEST_MAIN(TestPowerGeneration)
#include "tst_powergeneration.moc"
