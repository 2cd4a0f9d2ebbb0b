#pragma once

#include <QDate>
#include <QDialog>
#include <QFont>
#include <QSharedPointer>
#include <QVector>

#include <memory>

class Clock;
class QCPAxisTicker;
class QCPRange;
class QDateEdit;
namespace Ui {
class PowerGenerationDialog;
}

/// PV generation as charts: the power of one day as a line over its hours, and the energy of each day
/// of a month, of each month of a year and of each year as bars. It has no timer: it reads the file of
/// the view when it is built, when a view button is pressed and when the chosen date changes, so a
/// chart shows what the logging worker had written at that moment.
class PowerGenerationDialog : public QDialog
{
    Q_OBJECT

public:
    /// The views, in the order of their buttons.
    enum View {
        DayView = 0,
        MonthView = 1,
        YearView = 2,
        TotalView = 3,
    };

    /// `clock` gives the date first shown (today).
    explicit PowerGenerationDialog(QWidget *parent = nullptr);
    explicit PowerGenerationDialog(Clock &clock, QWidget *parent = nullptr);
    ~PowerGenerationDialog() override;

    /// The view shown.
    View view() const { return static_cast<View>(viewMode); }

    /// Fill the chart's points from one generation file; a missing or unreadable file gives none.
    /// The day's points are its 5-minute slots over the hours, with a zero in every slot missing
    /// between two rows; the bars are keyed by day of the month, month, and year.
    void readDayGen(const QDate &day);
    void readMonthGen(const QDate &month);
    void readYearGen(const QDate &year);
    void readTotalGen();

    /// Draw the points last read as the chart of a view.
    void drawDayChart();
    void drawMonthChart();
    void drawYearChart();
    void drawTotalChart();

    /// The largest value, never below 0 (0 for none): the top of the power axis is 10 % above it.
    static double maxValue(const QVector<double> &values);

private Q_SLOTS:
    void on_dayBtn_clicked();
    void on_MonthBtn_clicked();
    void on_yearBtn_clicked();
    void on_totalBtn_clicked();
    void currDateChanged();

private:
    void showView(View view);
    void readAndDraw();
    void setUpDateEdit();
    void startChart();
    /// Bars of `values` at `keys`; `xTicker` replaces the whole-step ticks when given.
    void drawBars(double width, const QString &xLabel, const QCPRange &xRange, int xTickCount,
                  const QSharedPointer<QCPAxisTicker> &xTicker = {}, double xLabelRotation = 0);
    void setPowerRange();
    void finishChart();

    std::unique_ptr<Ui::PowerGenerationDialog> ui;
    QVector<double> keys;
    QVector<double> values;
    QFont labelFont;
    /// The x axis's ticks on the day, month and year charts.
    QSharedPointer<QCPAxisTicker> wholeSteps;
    QDateEdit *dateEdit;
    int viewMode = DayView;
};
