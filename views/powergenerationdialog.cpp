#include "powergenerationdialog.h"
#include "ui_powergenerationdialog.h"

#include <QDateEdit>
#include <QSignalBlocker>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

#include "core/clock.h"
#include "views/generationreader.h"
#include "logging/historyfiles.h"

namespace {

const QColor chartColour(255, 131, 0);
const QColor backgroundColour(221, 244, 255);
// The years the total chart always spans, so a young installation does not get one fat bar.
constexpr int firstShownYear = 2014;
constexpr int lastShownYear = 2020;

// Whole steps only: a tick between two years, days or months would be labelled "2017.5".
class WholeStepTicker : public QCPAxisTicker
{
protected:
    double getTickStep(const QCPRange &range) override
    {
        return std::max(1.0, std::ceil(QCPAxisTicker::getTickStep(range)));
    }
};

// Every year: on the total chart each bar must carry its year, however few bars there are.
QSharedPointer<QCPAxisTicker> everyYear()
{
    auto ticker = QSharedPointer<QCPAxisTickerFixed>::create();
    ticker->setTickStep(1);
    ticker->setScaleStrategy(QCPAxisTickerFixed::ssNone);
    return ticker;
}

// Years side by side stay readable up to this many; more are written upright.
constexpr int yearsSideBySide = 16;

QPen chartPen()
{
    QPen pen(chartColour);
    pen.setWidthF(1.2);
    return pen;
}

} // namespace

PowerGenerationDialog::PowerGenerationDialog(QWidget *parent) : PowerGenerationDialog(systemClock(), parent)
{
}

PowerGenerationDialog::PowerGenerationDialog(Clock &clock, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::PowerGenerationDialog>()), labelFont(QFont()),
      dateEdit(new QDateEdit(this))
{
    ui->setupUi(this);
    labelFont.setPointSize(10);
    wholeSteps = QSharedPointer<WholeStepTicker>::create();

    dateEdit->setDisplayFormat("yyyy/MM/dd");
    dateEdit->setDate(clock.now().date());
    dateEdit->setGeometry(310, 520, 110, 22);
    dateEdit->show();
    connect(dateEdit, &QDateEdit::dateChanged, this, &PowerGenerationDialog::currDateChanged);

    showView(DayView);
}

PowerGenerationDialog::~PowerGenerationDialog() = default;

void PowerGenerationDialog::on_dayBtn_clicked()
{
    showView(DayView);
}

void PowerGenerationDialog::on_MonthBtn_clicked()
{
    showView(MonthView);
}

void PowerGenerationDialog::on_yearBtn_clicked()
{
    showView(YearView);
}

void PowerGenerationDialog::on_totalBtn_clicked()
{
    showView(TotalView);
}

void PowerGenerationDialog::currDateChanged()
{
    readAndDraw();
}

void PowerGenerationDialog::showView(View view)
{
    // The view comes first and the date edit is set up silently: raising its minimum may move the
    // date, and that move must not draw a chart of the view being left.
    viewMode = view;
    QPushButton *const buttons[] = {ui->dayBtn, ui->MonthBtn, ui->yearBtn, ui->totalBtn};
    for (int i = 0; i < 4; ++i)
        buttons[i]->setDown(i == view);
    setUpDateEdit();
    readAndDraw();
}

void PowerGenerationDialog::setUpDateEdit()
{
    const QSignalBlocker quiet(dateEdit);
    switch (viewMode) {
    case DayView:
        dateEdit->setDisplayFormat("yyyy/MM/dd");
        dateEdit->setCalendarPopup(true);
        break;
    case MonthView:
        dateEdit->setDisplayFormat("yyyy/MM");
        dateEdit->setCalendarPopup(false);
        dateEdit->setMinimumDate(QDate(2015, 1, 1));
        break;
    case YearView:
        dateEdit->setDisplayFormat("yyyy");
        dateEdit->setCalendarPopup(false);
        dateEdit->setMinimumDate(QDate(2014, 1, 1));
        break;
    default:
        dateEdit->hide();
        return;
    }
    dateEdit->show();
}

void PowerGenerationDialog::readAndDraw()
{
    const QDate date = dateEdit->date();
    switch (viewMode) {
    case DayView:
        readDayGen(date);
        drawDayChart();
        break;
    case MonthView:
        readMonthGen(date);
        drawMonthChart();
        break;
    case YearView:
        readYearGen(date);
        drawYearChart();
        break;
    default:
        readTotalGen();
        drawTotalChart();
        break;
    }
}

void PowerGenerationDialog::readDayGen(const QDate &day)
{
    setPoints(readDayGeneration(day));
}

void PowerGenerationDialog::readMonthGen(const QDate &month)
{
    setPoints(readGenerationBars(history::MonthGen, month, 2));
}

void PowerGenerationDialog::readYearGen(const QDate &year)
{
    setPoints(readGenerationBars(history::YearGen, year, 2));
}

void PowerGenerationDialog::readTotalGen()
{
    setPoints(readGenerationBars(history::TotalGen, QDate(), 1));
}

void PowerGenerationDialog::setPoints(const GenerationPoints &points)
{
    keys = points.keys;
    values = points.values;
}

double PowerGenerationDialog::maxValue(const QVector<double> &values)
{
    double largest = 0;
    for (double value : values)
        largest = std::max(largest, value);
    return largest;
}

// Every chart starts from an empty plot; the axes keep what earlier charts set until this one sets it.
void PowerGenerationDialog::startChart()
{
    QCustomPlot *plot = ui->customplot;
    plot->clearGraphs();
    plot->clearItems();
    plot->clearPlottables();
    plot->xAxis->setTicker(wholeSteps);
    plot->xAxis->setTickLabelRotation(0);
}

void PowerGenerationDialog::setPowerRange()
{
    const double top = maxValue(values);
    ui->customplot->yAxis->setRange(0, top == 0 ? 20 : top * 1.1);
}

void PowerGenerationDialog::finishChart()
{
    ui->customplot->setBackground(QBrush(backgroundColour));
    ui->customplot->replot();
}

void PowerGenerationDialog::drawDayChart()
{
    startChart();
    QCustomPlot *plot = ui->customplot;
    QCPGraph *graph = plot->addGraph();
    graph->setPen(chartPen());
    // A line needs two values: a day with one five-minute value would show nothing without its point.
    graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, 4));
    graph->setData(keys, values);

    plot->xAxis->setLabel(tr("Hour"));
    plot->xAxis->setLabelFont(labelFont);
    plot->xAxis->setRange(0, 24);
    plot->xAxis->ticker()->setTickCount(11);
    plot->yAxis->setLabel(tr("Power(W)"));
    plot->yAxis->setLabelFont(labelFont);
    setPowerRange();
    plot->yAxis->ticker()->setTickCount(11);
    // The top and right axes only close the frame.
    for (QCPAxis *axis : {plot->xAxis2, plot->yAxis2}) {
        axis->setVisible(true);
        axis->setTicks(false);
        axis->setTickLabels(false);
    }
    finishChart();
}

void PowerGenerationDialog::drawBars(double width, const QString &xLabel, const QCPRange &xRange,
                                     int xTickCount, const QSharedPointer<QCPAxisTicker> &xTicker,
                                     double xLabelRotation)
{
    startChart();
    QCustomPlot *plot = ui->customplot;
    if (xTicker)
        plot->xAxis->setTicker(xTicker);
    plot->xAxis->setTickLabelRotation(xLabelRotation);
    // The plot owns the bars from here on.
    auto *bars = new QCPBars(plot->xAxis, plot->yAxis);
    bars->setPen(chartPen());
    QColor fill = chartColour;
    fill.setAlpha(50);
    bars->setBrush(fill);
    bars->setWidth(width);
    bars->setData(keys, values);

    plot->xAxis->setLabel(xLabel);
    plot->xAxis->setLabelFont(labelFont);
    plot->xAxis->setRange(xRange);
    plot->xAxis->ticker()->setTickCount(xTickCount);
    plot->yAxis->setLabel(tr("Power(KW*H)"));
    setPowerRange();
    plot->yAxis->setPadding(20);
    QCPGrid *grid = plot->yAxis->grid();
    grid->setVisible(true);
    grid->setSubGridVisible(true);
    grid->setPen(QPen(QColor(0, 0, 0, 25), 0, Qt::SolidLine));
    grid->setSubGridPen(QPen(QColor(0, 0, 0, 25), 0, Qt::DotLine));
    finishChart();
}

void PowerGenerationDialog::drawMonthChart()
{
    drawBars(0.6, tr("Day"), QCPRange(0, 32), 31);
}

void PowerGenerationDialog::drawYearChart()
{
    drawBars(0.8, tr("Month"), QCPRange(0, 13), 12);
}

void PowerGenerationDialog::drawTotalChart()
{
    // Widened past the usual years so that every stored year, later ones included, has its bar.
    int first = firstShownYear, last = lastShownYear;
    if (!keys.isEmpty()) {
        const auto [low, high] = std::minmax_element(keys.cbegin(), keys.cend());
        first = std::min(first, int(std::floor(*low)) - 1);
        last = std::max(last, int(std::ceil(*high)) + 1);
    }
    drawBars(0.8, tr("Year"), QCPRange(first, last), 4, everyYear(), last - first > yearsSideBySide ? 90 : 0);
}
