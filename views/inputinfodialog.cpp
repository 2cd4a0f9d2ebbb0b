/*
 * Fills six one-row tables with live device values. The constructor gives each table its titles
 * and sizing, then a one-second timer re-runs the refresh. Each refresh empties every cell and,
 * only while the link is up, copies the live array under the read lock and writes one entry per
 * column. Two negative entry numbers stand for cells computed from several entries.
 */
#include "inputinfodialog.h"

#include <QHeaderView>
#include <QReadLocker>

#include "views/batterystatus.h"
#include "comm/devicedata.h"
#include "ui_inputinfodialog.h"
#include "views/valuetable.h"

namespace {

// Entries of the live values that have no single register behind them in the tables.
constexpr int batteryStatusEntry = -1;
// Both are negative so they can never clash with a real index into the live array.
constexpr int stateOfChargeEntry = -2;

// The state of charge measured by the inverter; when it reads exactly 0 and a battery-management
// unit is present (entry 32 not "0"), the unit's own figure (entry 33) is the one to trust.
QString stateOfCharge(const std::array<QString, realParamCount> &live)
{
    // With live[95] "0" and live[32] "1" the result is live[33]; with live[95] "47" it stays "47"
    // whatever the unit reports.
    if (live[95] == "0" && live[32] != "0")
        return live[33];
    return live[95];
}

} // namespace

InputInfoDialog::InputInfoDialog(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::InputInfoDialog>())
{
    ui->setupUi(this);
    const struct
    {
        QTableWidget *table;
        QStringList titles;
    } tables[] = {
        {ui->tableWidget_1,
         {tr("Voltage(V)"), tr("Current(A)"), tr("Power(W)"), tr("Daily Generation(kWH)"),
          tr("Total Generation(kWH)")}},
        {ui->tableWidget_3, {tr("Voltage(V)"), tr("Current(A)"), tr("Status"), tr("SOC(%)")}},
        {ui->tableWidget_4, {tr("Voltage(V)"), tr("Current(A)"), tr("Frequency(Hz)"), tr("Active Power(W)")}},
        {ui->tableWidget_2, {tr("Voltage(V)"), tr("Frequency(Hz)"), tr("Active Power(W)"), tr("S(VA)")}},
        {ui->tableWidget_5,
         {tr("Voltage(V)"), tr("Current(A)"), tr("P(W)"), tr("S(VA)"), tr("Load percentage(%)")}},
        {ui->tableWidget_6, {tr("Bus Volt(V)"), tr("Amb Temp") + "(" + QString::fromUtf8("℃") + ")"}},
    };
    for (const auto &t : tables) {
        t.table->setRowCount(1);
        t.table->setColumnCount(int(t.titles.size()));
        t.table->setHorizontalHeaderLabels(t.titles);
        fixValueTable(t.table);
        t.table->setSelectionMode(t.table == ui->tableWidget_6 ? QAbstractItemView::SingleSelection
                                                               : QAbstractItemView::NoSelection);
        t.table->horizontalHeader()->setFixedHeight(24);
        // The single row fills the table below the 24-pixel header, less the frame on both sides:
        // a 100-pixel-high table with a 1-pixel frame gives a 74-pixel row.
        t.table->setRowHeight(0, t.table->height() - 24 - 2 * t.table->frameWidth());
    }
    refreshDialogInfo();
    connect(&refreshTimer, &QTimer::timeout, this, &InputInfoDialog::refreshDialogInfo);
    refreshTimer.start(1000);
}

InputInfoDialog::~InputInfoDialog() = default;

void InputInfoDialog::refreshDialogInfo()
{
    const struct
    {
        QTableWidget *table;
        std::initializer_list<int> entries;
    } cells[] = {
        {ui->tableWidget_1, {16, 17, 18, 21, 23}},
        {ui->tableWidget_3, {6, 7, batteryStatusEntry, stateOfChargeEntry}},
        {ui->tableWidget_4, {13, 14, 12, 15}},
        {ui->tableWidget_2, {9, 8, 11, 10}},
        {ui->tableWidget_5, {24, 25, 26, 27, 28}},
        {ui->tableWidget_6, {19, 0}},
    };
    // Cleared first, so a dropped link leaves blank cells rather than stale figures.
    for (const auto &c : cells)
        c.table->clearContents();
    if (tcp.linkStatus != linkSuccessful)
        return;

    // The whole array is copied while the lock is held, so every cell comes from the same moment
    // and no widget work runs under the lock.
    std::array<QString, realParamCount> live;
    {
        QReadLocker locker(&tcpLock);
        live = tcp.realParam;
    }
    for (const auto &c : cells) {
        int column = 0;
        // Each entry fills the next column in turn, so every entry list must match its table's
        // titles in the constructor, in order and in count.
        for (const int entry : c.entries) {
            const QString text = entry == batteryStatusEntry   ? batteryStatusWord("InputInfoDialog", live[5])
                                 : entry == stateOfChargeEntry ? stateOfCharge(live)
                                                               : live[entry];
            auto *item = new QTableWidgetItem(text);
            item->setTextAlignment(Qt::AlignCenter);
            c.table->setItem(0, column++, item);
        }
    }
}
