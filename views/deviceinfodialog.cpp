#include "deviceinfodialog.h"

#include <QHeaderView>
#include <QReadLocker>

#include "comm/devicedata.h"
#include "ui_deviceinfodialog.h"
#include "views/valuetable.h"

namespace {

constexpr int rowCount = 6;

// The names are fixed-length fields padded with zero bytes, which would show as boxes.
QString upToFirstZero(const QString &name)
{
    return name.left(name.indexOf(QChar(0)));
}

} // namespace

DeviceInfoDialog::DeviceInfoDialog(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DeviceInfoDialog>())
{
    ui->setupUi(this);
    ui->tableWidget->setRowCount(rowCount);
    ui->tableWidget->setColumnCount(2);
    fillRowLabels();
    refreshDialogInfo();
}

DeviceInfoDialog::~DeviceInfoDialog() = default;

void DeviceInfoDialog::fillRowLabels()
{
    const QString labels[rowCount] = {tr("Protocol Version"), tr("Monitor Version"),
                                      tr("Control Version"),  tr("Device Model"),
                                      tr("Device Name"),      tr("Device Manufacture")};
    QTableWidget *table = ui->tableWidget;
    for (int row = 0; row < rowCount; ++row) {
        auto *item = new QTableWidgetItem(labels[row]);
        item->setTextAlignment(Qt::AlignCenter);
        table->setItem(row, 0, item);
    }
    fixValueTable(table);
    table->horizontalHeader()->setVisible(false);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->horizontalHeader()->setDefaultSectionSize(373);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    // The outline is drawn on the left and top only: the grid lines of the last column and the last
    // row close the table on the right and at the bottom, so no second line stands inside a frame.
    table->setStyleSheet(QStringLiteral("QTableWidget { border: none; border-left: 1px solid %1; "
                                        "border-top: 1px solid %1; gridline-color: %1; }")
                             .arg(QStringLiteral("rgb(199, 199, 199)")));
    // The rows share the inside of the outline, the first ones a pixel taller where it does not divide
    // evenly: the last row ends on the table's edge, with no sliver of an empty row below it.
    const int inside = table->contentsRect().height();
    for (int row = 0; row < rowCount; ++row)
        table->setRowHeight(row, inside / rowCount + (row < inside % rowCount ? 1 : 0));
}

void DeviceInfoDialog::refreshDialogInfo()
{
    ui->tableWidget->clearContents();
    fillRowLabels();
    if (tcp.linkStatus != linkSuccessful)
        return;
    QString values[rowCount];
    {
        QReadLocker locker(&tcpLock);
        values[0] = tcp.infoParam[28];
        values[1] = tcp.infoParam[29];
        values[2] = tcp.realParam[1];
        values[3] = upToFirstZero(tcp.deviceModel);
        values[4] = upToFirstZero(tcp.deviceName);
        values[5] = upToFirstZero(tcp.deviceManufacturer);
    }
    for (int row = 0; row < rowCount; ++row)
        ui->tableWidget->setItem(row, 1, new QTableWidgetItem(values[row]));
}
