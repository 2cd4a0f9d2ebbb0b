#include "eventlogdialog.h"
#include "ui_eventlogdialog.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QSqlQuery>
#include <QTextStream>
#include <QTimer>
#include <QVariant>

#include "views/cleardialog.h"
#include "core/clock.h"
#include "core/csvwriter.h"
#include "core/eventtexts.h"
#include "views/exportfile.h"
#include "shell/filedialogs.h"
#include "core/folders.h"
#include "logging/historyfiles.h"
#include "views/historyview.h"
#include "views/printing.h"

namespace {

constexpr int refreshPeriod = 1000;
constexpr int rowsPerPage = 15;

} // namespace

EventLogDialog::EventLogDialog(QWidget *parent) : EventLogDialog(systemClock(), parent) {}

EventLogDialog::EventLogDialog(Clock &timeSource, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::EventLogDialog>()), clock(timeSource),
      refreshTimer(new QTimer(this))
{
    ui->setupUi(this);
    ui->label_2->setText(tr("Date:"));
    ui->clearButton->setText(tr("Clear"));
    ui->printButton->setText(tr("Print"));
    ui->exportButton->setText(tr("Export"));
    columnTitles = {tr("Time"), tr("Event")};

    ui->widget->setHeader(columnTitles);
    ui->widget->setRowsPerPage(rowsPerPage);
    ui->widget->setColumnWidth(0, 150);

    refreshTimer->setObjectName("refreshTimer");
    refreshTimer->start(refreshPeriod);
    connect(refreshTimer, &QTimer::timeout, this, &EventLogDialog::refreshEventView);

    setUpHistoryDate(ui->dateEdit, clock.now().date());

    for (QPushButton *button : {ui->clearButton, ui->printButton, ui->exportButton})
        button->setEnabled(false);
    refreshEventView();
}

EventLogDialog::~EventLogDialog() = default;

void EventLogDialog::refreshEventView()
{
    loadEventLog(ui->dateEdit->date());
    const bool any = !ui->widget->rows().isEmpty();
    for (QPushButton *button : {ui->clearButton, ui->exportButton, ui->printButton})
        button->setEnabled(any);
}

void EventLogDialog::loadEventLog(const QDate &day)
{
    // Each event's time and the row of its text, in the order the file holds them.
    QVector<std::pair<QString, int>> events;
    // No lock of the program's own: SQLite never shows a write half done, and a file another program
    // holds locked fails the read within a fraction of a second instead of freezing the window.
    history::readFile("readevent", history::filePath(history::Event, day), [&events](QSqlQuery &query) {
        if (!query.exec("select * from event"))
            return;
        while (query.next()) {
            const int row = eventTextRow(query.value(1).toInt());
            if (row >= 0 && row < EventTextTable.size())
                events.append({query.value(0).toString(), row});
        }
    });
    // The file holds the events in the order they were written: newest first on screen.
    TextRows rows;
    for (auto event = events.crbegin(); event != events.crend(); ++event) {
        rows.addRow();
        rows.addCell(event->first);
        rows.addCell(EventTextTable.at(event->second));
    }
    ui->widget->updata_data(std::move(rows));
}

void EventLogDialog::on_exportButton_clicked()
{
    refreshTimer->stop();
    const QString path = withDefaultSuffix(
        fileDialogs().saveFileName(this, tr("Export file"), QCoreApplication::applicationDirPath(),
                                   tr("Files (*.csv)"), QStringLiteral("csv")),
        QStringLiteral("csv"));
    if (!path.isEmpty()) {
        // Only the page shown, in the table's newest-first order.
        const QVector<QVector<QString>> shown = ui->widget->pageRows();
        // The title texts carry their own separators; only the cells, read from the file, need quoting.
        const QString header = tr("Time:,") + "," + tr("Event:,") + ",\n";
        const bool written = writeExportFile(this, path, [&](QTextStream &out) {
            out << header;
            for (const QVector<QString> &row : shown)
                out << csvRow({row.value(0), row.value(1), QString()}) << "\n";
        });
        if (written) {
            QMessageBox box(QMessageBox::Information, tr("Tip"), tr("Export File Successfully!"),
                            QMessageBox::NoButton, this);
            box.addButton(tr("OK"), QMessageBox::AcceptRole);
            box.exec();
        }
    }
    refreshTimer->start(refreshPeriod);
}

PrintedTable EventLogDialog::printedTable() const
{
    return {tr("Date/Time") + ":" + ui->dateEdit->date().toString("yyyy-MM-dd"), columnTitles,
            ui->widget->rows()};
}

void EventLogDialog::on_printButton_clicked()
{
    refreshTimer->stop();
    printTable(printedTable(), this);
    refreshTimer->start(refreshPeriod);
}

void EventLogDialog::on_clearButton_clicked()
{
    const RecordFiles files{pathParam.eventDbDir, "event", 8, &history::eventFileLock};
    deleteRecordFiles(
        *refreshTimer, ui->printButton, files, [this] { refreshEventView(); }, clock);
}
