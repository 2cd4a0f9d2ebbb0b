#include "scisetdialog.h"
#include "ui_scisetdialog.h"

#include <QReadLocker>
#include <QTimer>

#include <cstdlib>

#include "core/clock.h"
#include "core/commandqueue.h"
#include "comm/devicedata.h"
#include "settings/pagegrid.h"
#include "comm/setparamstore.h"
#include "settings/tipbox.h"

namespace {

constexpr int addressRegister = 16;
constexpr int baudRateRegister = 17;
constexpr int parityRegister = 18;
constexpr int stopBitRegister = 19;
// Year (minus 2000), month, day, hour, minute, second.
constexpr int clockFirstRegister = 22;
constexpr int clockRegisterCount = 6;
// The device stores the year as an offset from 2000.
constexpr int yearBase = 2000;

// Modbus slave addresses; 0 is broadcast and would leave the inverter answering no one.
constexpr int addressLowest = 1;
constexpr int addressHighest = 247;

// Register 17 holds 1..4 for these rates, in this order.
const char *const baudRates[] = {"1200", "2400", "4800", "9600"};
// Register 19 holds the index here: 0 one stop bit, 1 two, for reading and writing alike; the
// program's own link setting counts its stop bits the same way.
const char *const stopBitCounts[] = {"1", "2"};
// Register 18: 0 none, 1 odd, 2 even. The choice list shows None, Even, Odd, so the list index and
// the code swap 1 and 2 (the mapping is its own inverse).
constexpr int parityCodeOfIndex[] = {0, 2, 1};
constexpr int parityCodeCount = 3;

// A device clock this far from the computer's is put right.
constexpr int64_t clockToleranceMs = 60 * 1000;
constexpr int clockCheckIntervalMs = 60 * 1000;

int numberOr0(const QString &text)
{
    return text.toInt();
}

} // namespace

SCISetDialog::SCISetDialog(QWidget *parent) : SCISetDialog(systemClock(), parent) {}

SCISetDialog::SCISetDialog(Clock &timeSource, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::SCISetDialog>()), clock(timeSource)
{
    ui->setupUi(this);
    setUpRowGrid(ui->communicationtable, 5);
    setUpRowGrid(ui->lcdtimetable, 1);

    checkTimer = new QTimer(this);
    connect(checkTimer, &QTimer::timeout, this, &SCISetDialog::checkTime);
    checkTimer->start(clockCheckIntervalMs);
    // Whatever the table holds was read at some time before now; taking it as read now is the best
    // this page knows until a read or a clock write arrives.
    clockReadAtMs = clock.monotonicMs();
    refreshSCIParam();
}

SCISetDialog::~SCISetDialog() = default;

void SCISetDialog::refreshSCIParam()
{
    QStringList clockBefore, clockNow;
    for (int i = 0; i < clockRegisterCount; ++i)
        clockBefore << tcpTemp.setParam[clockFirstRegister + i];
    bool clockRead = true;
    {
        QReadLocker locker(&tcpLock);
        for (int i = 0; i < clockRegisterCount; ++i)
            clockRead = clockRead && !tcp.setParam[clockFirstRegister + i].isEmpty();
        for (int address : {16, 17, 18, 19, 23, 24, 25, 26, 27})
            tcpTemp.setParam[address] = tcp.setParam[address];
        tcpTemp.setParam[clockFirstRegister] =
            QString::number(numberOr0(tcp.setParam[clockFirstRegister]) + yearBase);
    }
    const auto &snapshot = tcpTemp.setParam;
    for (int i = 0; i < clockRegisterCount; ++i)
        clockNow << snapshot[clockFirstRegister + i];
    // A read that failed leaves the table as it was: only new clock texts are a new reading.
    if (clockNow != clockBefore)
        clockReadAtMs = clock.monotonicMs();

    ui->addresscurr_Edit->setText(snapshot[addressRegister]);
    ui->addressset_Edit->setText(snapshot[addressRegister]);

    const int baudCode = numberOr0(snapshot[baudRateRegister]);
    if (baudCode >= 1 && baudCode <= 4) {
        ui->baudratecurr_Edit->setText(baudRates[baudCode - 1]);
        ui->baudrate_comboBox->setCurrentIndex(baudCode - 1);
    }

    ui->databitcurr_Edit->setText("8");

    const int parityCode = numberOr0(snapshot[parityRegister]);
    if (parityCode >= 0 && parityCode < parityCodeCount) {
        const int index = parityCodeOfIndex[parityCode];
        ui->paritybitcurr_Edit->setText(ui->paritybit_comboBox->itemText(index));
        ui->paritybit_comboBox->setCurrentIndex(index);
    }

    const int stopCode = numberOr0(snapshot[stopBitRegister]);
    if (stopCode >= 0 && stopCode < int(std::size(stopBitCounts))) {
        ui->stopbitcurr_Edit->setText(stopBitCounts[stopCode]);
        ui->stopbit_comboBox->setCurrentIndex(stopCode);
    }

    // A clock never read shows nothing: its separators alone would read as a broken date.
    QString deviceClock;
    if (clockRead)
        deviceClock =
            QStringLiteral("%1/%2/%3 %4:%5:%6")
                .arg(snapshot[22], snapshot[23], snapshot[24], snapshot[25], snapshot[26], snapshot[27]);
    ui->lcdtimecurr_Edit->setText(deviceClock);
    ui->lcdtimeset_Edit->setDateTime(clock.now());
}

QDateTime SCISetDialog::snapshotClock() const
{
    int parts[clockRegisterCount];
    for (int i = 0; i < clockRegisterCount; ++i) {
        bool ok = false;
        parts[i] = tcpTemp.setParam[clockFirstRegister + i].toInt(&ok);
        if (!ok)
            return {};
    }
    const QDate date(parts[0], parts[1], parts[2]);
    const QTime time(parts[3], parts[4], parts[5]);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

void SCISetDialog::refreshDlg()
{
    refreshSCIParam();
}

void SCISetDialog::dealReadSuccess()
{
    refreshSCIParam();
}

void SCISetDialog::dealSetSuccess(int address, int)
{
    // The worker has stored the value already; the page shows the table again.
    if (!isParameterAddress(address))
        return;
    refreshSCIParam();
    // The device clock was set just now, even when the written field equals the one it replaced.
    if (address >= clockFirstRegister && address < clockFirstRegister + clockRegisterCount)
        clockReadAtMs = clock.monotonicMs();
}

void SCISetDialog::on_addressset_Edit_editingFinished()
{
    bool ok = false;
    const int address = ui->addressset_Edit->text().trimmed().toInt(&ok);
    if (ok && address >= addressLowest && address <= addressHighest) {
        sciparamSetTemp.address = addressRegister;
        sciparamSetTemp.value = static_cast<uint16_t>(address);
    }
}

void SCISetDialog::on_baudrate_comboBox_currentIndexChanged(int index)
{
    sciparamSetTemp.address = baudRateRegister;
    sciparamSetTemp.value = static_cast<uint16_t>(index + 1);
}

void SCISetDialog::on_paritybit_comboBox_currentIndexChanged(int index)
{
    if (index < 0 || index >= parityCodeCount)
        return;
    sciparamSetTemp.address = parityRegister;
    sciparamSetTemp.value = static_cast<uint16_t>(parityCodeOfIndex[index]);
}

void SCISetDialog::on_stopbit_comboBox_currentIndexChanged(int index)
{
    sciparamSetTemp.address = stopBitRegister;
    sciparamSetTemp.value = static_cast<uint16_t>(index);
}

void SCISetDialog::on_addressBtn_clicked()
{
    int address = 0;
    if (TipBox::takeWholeNumber(ui->addressset_Edit, addressLowest, addressHighest,
                                ui->addresscurr_Edit->text(), address))
        queueCommand(sciparamSetTemp, addressRegister, address);
}

void SCISetDialog::on_baudrateBtn_clicked()
{
    queueCommand(sciparamSetTemp, baudRateRegister, ui->baudrate_comboBox->currentIndex() + 1);
}

void SCISetDialog::on_databitBtn_clicked()
{
    // Eight data bits are all the port offers; there is no register to write.
}

void SCISetDialog::on_paritybitBtn_clicked()
{
    const int index = ui->paritybit_comboBox->currentIndex();
    if (index >= 0 && index < parityCodeCount)
        queueCommand(sciparamSetTemp, parityRegister, parityCodeOfIndex[index]);
}

void SCISetDialog::on_stopbitBtn_clicked()
{
    queueCommand(sciparamSetTemp, stopBitRegister, ui->stopbit_comboBox->currentIndex());
}

void SCISetDialog::on_lcdtimeBtn_clicked()
{
    sendLcdTime(ui->lcdtimeset_Edit->dateTime());
}

void SCISetDialog::sendLcdTime(const QDateTime &time)
{
    const QDate date = time.date();
    const QTime hms = time.time();
    const int fields[clockRegisterCount] = {date.year() - yearBase, date.month(), date.day(), hms.hour(),
                                            hms.minute(),           hms.second()};
    for (int i = 0; i < clockRegisterCount; ++i)
        queueCommand(sciparamSetTemp, clockFirstRegister + i, fields[i]);
}

void SCISetDialog::checkTime()
{
    // Commands wait in the queue while the link is down and would set the clock to a time long
    // past when they finally go out; one more every minute would pile up besides.
    if (tcp.linkStatus != linkSuccessful)
        return;
    const QDateTime now = clock.now();
    const QDateTime device = snapshotClock();
    if (device.isValid()) {
        const QDateTime estimate = device.addMSecs(clock.monotonicMs() - clockReadAtMs);
        if (std::llabs(estimate.msecsTo(now)) < clockToleranceMs)
            return;
    }
    sendLcdTime(now);
}
