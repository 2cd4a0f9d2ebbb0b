#include "smslogdialog.h"
#include "ui_smslogdialog.h"

#include <QCoreApplication>
#include <QFileInfo>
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
#include "views/textrows.h"

namespace {

constexpr int refreshPeriod = 1000;

} // namespace

SMSLogDialog::SMSLogDialog(QWidget *parent) : SMSLogDialog(systemClock(), parent) {}

SMSLogDialog::SMSLogDialog(Clock &timeSource, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::SMSLogDialog>()), clock(timeSource),
      refreshTimer(new QTimer(this))
{
    ui->setupUi(this);
    ui->widget->setHeader({tr("Time"), tr("Phone Number"), tr("Event"), tr("Status")});
    ui->widget->setColumnWidth(0, 150);
    ui->widget->setColumnWidth(1, 150);
    ui->widget->setColumnWidth(2, 250);

    setUpHistoryDate(ui->dateEdit, clock.now().date());

    setActionsEnabled(false);
    ui->label_2->setText(tr("Date:"));
    ui->clearButton->setText(tr("Clear"));
    ui->printButton->setText(tr("Print"));
    ui->exportButton->setText(tr("Export"));
    for (QPushButton *button : {ui->clearButton, ui->printButton, ui->exportButton})
        button->setStyleSheet(
            "QPushButton{background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #e5effd,stop:1 #acccfd);"
            "border:1px solid blue;font:9pt \"微软雅黑\";}"
            "QPushButton:hover{background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #e5effd,stop:1 "
            "#3284fd);}"
            "QPushButton:pressed{background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #e5effd,"
            "stop:1 #0066fd);padding-top:5px;}");

    // The first rows come with the first tick, a second after the page opens.
    refreshTimer->setObjectName("refreshTimer");
    connect(refreshTimer, &QTimer::timeout, this, &SMSLogDialog::refreshSMSEventView);
    refreshTimer->start(refreshPeriod);
}

SMSLogDialog::~SMSLogDialog() = default;

void SMSLogDialog::setActionsEnabled(bool enabled)
{
    for (QPushButton *button : {ui->printButton, ui->exportButton, ui->clearButton})
        button->setEnabled(enabled);
}

void SMSLogDialog::refreshSMSEventView()
{
    showMonth(ui->dateEdit->date());
}

void SMSLogDialog::showMonth(const QDate &date)
{
    if (!QFileInfo(pathParam.smsDbDir).isDir())
        return;
    const QString path = history::filePath(history::SmsLog, date);
    if (QFileInfo(path).isFile())
        loadSmsLog(path);
    else
        clearView();
}

void SMSLogDialog::loadSmsLog(const QString &path)
{
    // The rows replace the old ones in one step: emptying the table first would send the user back
    // to page 1 at every reload.
    TextRows rows;
    const QString successful = tr("Successful");
    const QString failed = tr("Failed");
    // The worker writes under a connection name of its own ("smsdatadb").
    history::readFile("readsmslog", path, [&](QSqlQuery &query) {
        query.setForwardOnly(true);
        if (!query.exec(QString("SELECT %1,%2,%3,%4 from data ").arg("time", "user", "event", "flag")))
            return;
        while (query.next())
            rows.append({query.value(0).toString(), query.value(1).toString(),
                         eventText(query.value(2).toInt()),
                         query.value(3).toInt() == 1 ? successful : failed});
    });
    if (rows.isEmpty()) {
        clearView();
        return;
    }
    ui->widget->updata_data(std::move(rows));
    setActionsEnabled(true);
}

void SMSLogDialog::clearView()
{
    // The paging table disables its page buttons itself when it has no rows.
    ui->widget->updata_data(TextRows());
    setActionsEnabled(false);
}

void SMSLogDialog::on_exportButton_clicked()
{
    const QString path = withDefaultSuffix(
        fileDialogs().saveFileName(this, tr("Export file"), QCoreApplication::applicationDirPath(),
                                   tr("Files(*.CSV)"), QStringLiteral("csv")),
        QStringLiteral("csv"));
    if (path.isEmpty())
        return;
    // The whole month, in the table's order.
    const TextRows &rows = ui->widget->rows();
    writeExportFile(this, path, [&](QTextStream &out) {
        // The title texts carry their own separators; only the cells, read from the file, need quoting.
        out << tr("Time:,") << tr("User:,") << tr("Event:,") << tr("Status:,") << "\n";
        // Each row ends in two empty cells, as the title line does in one.
        for (const QVector<QString> &row : rows)
            out << csvRow(QStringList(row.begin(), row.end()) << QString() << QString()) << "\n";
    });
}

PrintedTable SMSLogDialog::printedTable() const
{
    return {tr("Date:") + ui->dateEdit->date().toString("yyyy-MM-dd"),
            {tr("Time"), tr("User"), tr("Event"), tr("Status")},
            ui->widget->rows()};
}

void SMSLogDialog::on_printButton_clicked()
{
    refreshTimer->stop();
    printTable(printedTable(), this, QPrinter::ScreenResolution);
    refreshTimer->start(refreshPeriod);
}

void SMSLogDialog::on_clearButton_clicked()
{
    const RecordFiles files{pathParam.smsDbDir, "smsdatadb", 6, nullptr};
    deleteRecordFiles(
        *refreshTimer, ui->printButton, files, [this] { refreshSMSEventView(); }, clock);
}
