#include "datarecorddialog.h"
#include "ui_datarecorddialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QTableWidget>
#include <QTextStream>
#include <QTimer>

#include "logging/analogcolumns.h"
#include "views/analogdayreader.h"
#include "views/cleardialog.h"
#include "core/clock.h"
#include "core/csvwriter.h"
#include "views/exportfile.h"
#include "shell/filedialogs.h"
#include "core/folders.h"
#include "logging/historyfiles.h"
#include "views/historyview.h"
#include "views/printing.h"

namespace {

// The day is reloaded slowly while the user only looks; once the user has acted on it (exported,
// printed or cleared), every second, so the result shows at once.
constexpr int lookingPeriod = 5000;
constexpr int afterActionPeriod = 1000;
constexpr int rowsPerPage = 15;

} // namespace

DataRecordDialog::DataRecordDialog(QWidget *parent) : DataRecordDialog(systemClock(), parent) {}

DataRecordDialog::DataRecordDialog(Clock &timeSource, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DataRecordDialog>()), clock(timeSource),
      refreshTimer(new QTimer(this)), reader(new AnalogDayReader(this))
{
    ui->setupUi(this);
    connect(reader, &AnalogDayReader::finished, this, &DataRecordDialog::showRead);
    for (const history::AnalogColumn &column : history::analogColumns)
        columnTitles << QCoreApplication::translate(history::analogTitleContext, column.title) +
                            QString::fromUtf8(column.unit);

    ui->clearButton->setEnabled(false);
    ui->printButton->setEnabled(false);
    ui->exportButton->setEnabled(true);

    ui->widget->setHeader(columnTitles);
    ui->widget->setRowsPerPage(rowsPerPage);
    QTableWidget *table = ui->widget->table();
    table->resizeColumnsToContents();
    ui->widget->setColumnWidth(0, 130);
    for (int column = 0; column < table->columnCount(); ++column)
        titleWidths << table->columnWidth(column);
    table->viewport()->installEventFilter(this);

    refreshTimer->setObjectName("refreshTimer");
    refreshTimer->start(lookingPeriod);
    connect(refreshTimer, &QTimer::timeout, this, &DataRecordDialog::refreshAnalogView);

    setUpHistoryDate(ui->dateEdit, clock.now().date());

    ui->label_2->setText(tr("Date:"));
    ui->clearButton->setText(tr("Clear"));
    ui->printButton->setText(tr("Print"));
    ui->exportButton->setText(tr("Export"));
    refreshAnalogView();
}

DataRecordDialog::~DataRecordDialog() = default;

bool DataRecordDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == ui->widget->table()->viewport())
        fillViewWithWholeColumns();
    return QDialog::eventFilter(watched, event);
}

void DataRecordDialog::fillViewWithWholeColumns()
{
    // Twenty-three columns are wider than the table: the first view would end in the middle of a
    // column, its title cut as if it were misspelt. The columns wholly in view share the room that
    // column would take, so the view ends on a column's edge; the time keeps its width.
    QTableWidget *table = ui->widget->table();
    const int room = table->viewport()->width();
    int whole = 0;
    int used = 0;
    while (whole < titleWidths.size() && used + titleWidths[whole] <= room)
        used += titleWidths[whole++];
    const bool allFit = whole == titleWidths.size();
    const int shared = whole > 1 && !allFit ? room - used : 0;
    for (int column = 0; column < titleWidths.size(); ++column) {
        const bool widened = column >= 1 && column < whole;
        const int share = widened ? shared / (whole - 1) + (column <= shared % (whole - 1) ? 1 : 0) : 0;
        table->setColumnWidth(column, titleWidths[column] + share);
    }
}

void DataRecordDialog::refreshAnalogView()
{
    // Without the folder there is nothing to compare with: what is shown stays.
    if (!QFileInfo(pathParam.dataDbDir).isDir())
        return;
    const QString file = history::filePath(history::AnalogData, ui->dateEdit->date());
    if (QFileInfo(file).isFile())
        loadAnalogData(file);
    else
        showNoRecords();
}

void DataRecordDialog::loadAnalogData(const QString &file)
{
    // A day at a one-second period is 86,400 rows: they are read on another thread (only those
    // written since the last reload, when nothing else changed), and the table keeps what it shows
    // until they are there.
    reader->read(file);
}

bool DataRecordDialog::isReading() const
{
    return reader->busy();
}

void DataRecordDialog::showRead(const AnalogDayRead &read)
{
    if (read.kind == AnalogDayRead::Whole)
        ui->widget->updata_data(read.rows);
    else if (read.kind == AnalogDayRead::Newer)
        ui->widget->addNewestRows(read.rows);
    if (ui->widget->rows().isEmpty()) {
        emptyTable();
    } else {
        for (QPushButton *button : {ui->clearButton, ui->printButton, ui->exportButton})
            button->setEnabled(true);
    }
}

void DataRecordDialog::showNoRecords()
{
    // A read still running belongs to what was shown before.
    reader->forget();
    emptyTable();
}

void DataRecordDialog::emptyTable()
{
    ui->widget->updata_data(TextRows());
    ui->clearButton->setEnabled(false);
    ui->printButton->setEnabled(false);
}

void DataRecordDialog::on_exportButton_clicked()
{
    refreshTimer->stop();
    const QString proposed = "analogData" + ui->dateEdit->date().toString("yyyyMMdd") + ".csv";
    const QString path =
        withDefaultSuffix(fileDialogs().saveFileName(this, tr("Save As"), QDir::current().filePath(proposed),
                                                     tr("CSV files(*.csv)"), QStringLiteral("csv")),
                          QStringLiteral("csv"));
    if (!path.isEmpty()) {
        // The whole day, all pages. The tab after the time and the grid voltage keeps a spreadsheet
        // from reading them as a date and a number of its own.
        const TextRows &rows = ui->widget->rows();
        writeExportFile(this, path, [&](QTextStream &out) {
            out << csvRow(columnTitles) << "\n";
            for (const QVector<QString> &row : rows) {
                QStringList cells(row.begin(), row.end());
                for (int column = 0; column < 2 && column < cells.size(); ++column)
                    cells[column] += QLatin1Char('\t');
                out << csvRow(cells) << "\n";
            }
        });
    }
    refreshTimer->start(afterActionPeriod);
}

PrintedTable DataRecordDialog::printedTable() const
{
    return {tr("Date/Time") + ":" + ui->dateEdit->date().toString("yyyy-MM-dd"), columnTitles,
            ui->widget->rows()};
}

void DataRecordDialog::on_printButton_clicked()
{
    refreshTimer->stop();
    printTable(printedTable(), this);
    refreshTimer->start(afterActionPeriod);
}

void DataRecordDialog::on_clearButton_clicked()
{
    const RecordFiles files{pathParam.dataDbDir, "AnalogData", 8, nullptr};
    deleteRecordFiles(
        *refreshTimer, ui->printButton, files, [this] { refreshAnalogView(); }, clock);
}
