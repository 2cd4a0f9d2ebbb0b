#include "bmsdialog.h"
#include "ui_bmsdialog.h"

#include <QLineEdit>
#include <QReadLocker>
#include <QTimer>

#include <array>

#include "comm/devicedata.h"
#include "comm/setparamstore.h"

namespace {

// Input registers 33..44, top to bottom; the worker has already scaled them into display texts.
constexpr int firstEntry = 33;
constexpr int entryCount = 12;

// The worker decodes the live values once a second; the page follows them as often.
constexpr int refreshIntervalMs = 1000;

} // namespace

BMSDialog::BMSDialog(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::BMSDialog>())
{
    ui->setupUi(this);
    refreshBMSParam();
    // A child of the page, so it stops and goes with the page and the factory window.
    refreshTimer = new QTimer(this);
    connect(refreshTimer, &QTimer::timeout, this, &BMSDialog::refreshDlg);
    refreshTimer->start(refreshIntervalMs);
}

BMSDialog::~BMSDialog() = default;

void BMSDialog::refreshBMSParam()
{
    std::array<QString, entryCount> entries;
    {
        // The worker rewrites the live values under the same lock from its own thread.
        QReadLocker locker(&tcpLock);
        for (int i = 0; i < entryCount; ++i)
            entries[std::size_t(i)] = tcp.realParam[std::size_t(firstEntry + i)];
    }
    QLineEdit *const fields[entryCount] = {
        ui->SOClineEdit,
        ui->curr_voltEdit,
        ui->curr_currentEdit,
        ui->curr_LCVPEdit,
        ui->curr_LVPEdit,
        ui->curr_OCVPEdit,
        ui->curr_OVPEdit,
        ui->curr_maxchargecurrEdit,
        ui->curr_maxdiscurrEdit,
        ui->curr_SCPEdit,
        ui->curr_ProtectchargecurrEdit,
        ui->curr_protectdiscurrEdit,
    };
    for (int i = 0; i < entryCount; ++i) {
        // Setting a text drops the selection: a value being selected for copying survives the tick
        // that brings no change.
        if (fields[i]->text() != entries[std::size_t(i)])
            fields[i]->setText(entries[std::size_t(i)]);
    }
}

void BMSDialog::dealSetSuccess(int address, int)
{
    if (isParameterAddress(address))
        refreshBMSParam();
}

void BMSDialog::dealReadSuccess()
{
    refreshBMSParam();
}

void BMSDialog::refreshDlg()
{
    refreshBMSParam();
}
