/*
 * Maintenance page logic. The constructor clears the editable fields and asks for a fresh
 * parameter read. Only after the password is accepted does it unlock and fill the page from
 * tcp.setParam. The worker's read and write notifications redraw the page from that same table,
 * which is read under tcpLock. The buttons queue single-register writes through queueCommand with
 * paramSetTemp. Every write except derating and sleep goes through sendStopped, so it needs a
 * stopped inverter. The five enables travel as bits 0 to 4 of one register.
 */
#include "deviceparamdialog.h"
#include "ui_deviceparamdialog.h"

#include <QReadLocker>

#include "core/commandqueue.h"
#include "comm/devicedata.h"
#include "settings/pagegrid.h"
#include "shell/logindialog.h"
#include "core/settings.h"
#include "comm/setparamstore.h"
#include "settings/tipbox.h"

namespace {

// Holding registers of the maintenance commands.
constexpr int buzzerRegister = 1;
constexpr int clearPowerRegister = 2;
constexpr int clearLogRegister = 3;
constexpr int factoryResetRegister = 52;
constexpr int sleepRegister = 55;
constexpr int powerDerateRegister = 84;
// Bits 0 to 4 of this register are the five enables, in the order of enableFields() and
// enableChoices().
constexpr int controlEnableRegister = 297;
// The one-shot commands are triggered by writing all bits; the device reports the value back as -1.
constexpr int triggerValue = 0xFFFF;

// Derating is a percentage of rated power; the device allows a 10 % overload.
constexpr int derateLowest = 0;
// Bounds handed to TipBox::takeWholeNumber for the derating entry.
constexpr int derateHighest = 110;

} // namespace

DeviceParamDialog::DeviceParamDialog(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DeviceParamDialog>())
{
    ui->setupUi(this);
    setUpRowGrid(ui->powerderatetable, 1);
    setUpRowGrid(ui->sleeptable, 1);
    // Five rows, one per enable bit.
    setUpRowGrid(ui->controlenabletable, 5);

    // The page stays disabled unless the password is accepted below.
    setEnabled(false);
    // The page shows what the device holds now, not what an earlier visit left in the table.
    readParamRequest = true;
    // These defaults stay until a read arrives, and stay in place if the password is refused.
    ui->pre_powerderate->setText("0");
    for (QComboBox *choice : enableChoices())
        choice->setCurrentIndex(0);

    if (askPassword()) {
        unlocked = true;
        setEnabled(true);
        refreshDialog();
    }
}

DeviceParamDialog::~DeviceParamDialog() = default;

bool DeviceParamDialog::askPassword()
{
    loginDialog = std::make_unique<LoginDialog>();
    tcp.loginMode = 0;
    return loginDialog->exec() == QDialog::Accepted;
}

QString DeviceParamDialog::toBitString(int value)
{
    // Example: 5 (binary 101) gives "1010000000000000". The string starts at the lowest bit, so it
    // reads reversed compared with a binary numeral.
    QString bits(16, QLatin1Char('0'));
    for (int i = 0; i < 16; ++i) {
        if (value & (1 << i))
            bits[i] = QLatin1Char('1');
    }
    return bits;
}

std::array<QLineEdit *, 5> DeviceParamDialog::enableFields() const
{
    return {ui->curr_activeisland, ui->curr_leakcurrent, ui->curr_dccomponent, ui->curr_insulationimpedence,
            ui->curr_relaydetect};
}

std::array<QComboBox *, 5> DeviceParamDialog::enableChoices() const
{
    return {ui->pre_activeisland, ui->pre_leakcurrent, ui->pre_dccomponent, ui->pre_insulationimpedence,
            ui->pre_relaydectect};
}

void DeviceParamDialog::refreshDialog()
{
    QString derate, enables, sleep;
    {
        QReadLocker locker(&tcpLock);
        derate = tcp.setParam[powerDerateRegister];
        enables = tcp.setParam[controlEnableRegister];
        sleep = tcp.setParam[sleepRegister];
    }
    ui->curr_powerderate->setText(derate);
    ui->pre_powerderate->setText(derate);

    // An unreadable register text converts to 0, so every enable shows as Disable.
    const QString bits = toBitString(enables.toInt());
    const auto fields = enableFields();
    const auto choices = enableChoices();
    for (int bit = 0; bit < 5; ++bit) {
        const bool on = bits[bit] == QLatin1Char('1');
        fields[bit]->setText(on ? tr("Enable") : tr("Disable"));
        choices[bit]->setCurrentIndex(on ? 1 : 0);
    }

    // Any other sleep value leaves the sleep fields as they were.
    if (sleep == QLatin1String("0") || sleep == QLatin1String("1")) {
        const int index = sleep.toInt();
        ui->sleepEdit->setText(index ? tr("Open") : tr("Close"));
        ui->sleepBox->setCurrentIndex(index);
    }
}

void DeviceParamDialog::dealReadSuccess()
{
    // The page is not redrawn until the password has been accepted.
    if (unlocked)
        refreshDialog();
}

void DeviceParamDialog::dealSetSuccess(int address, int)
{
    // The worker has stored the value already; the page shows the table again.
    if (!isParameterAddress(address))
        return;
    if (unlocked)
        refreshDialog();
    if (address == factoryResetRegister)
        TipBox::inform(tr("Please restart the inveter!"));
}

bool DeviceParamDialog::inverterStopped()
{
    if (inverterIdle(tcp.inverterStateBit))
        return true;
    TipBox::inform(tr("Please stop the inveter first,then do this operation!"));
    return false;
}

void DeviceParamDialog::sendStopped(int address, int value, const QString &question)
{
    if (!inverterStopped())
        return;
    // An empty question sends without asking. A declined question sends nothing.
    if (!question.isEmpty() && !TipBox::ask(question))
        return;
    queueCommand(paramSetTemp, address, value);
}

void DeviceParamDialog::on_powerderateBtn_clicked()
{
    int percent = 0;
    // Nothing is sent unless takeWholeNumber accepts the entry within 0 to 110 and stores it in
    // percent.
    if (TipBox::takeWholeNumber(ui->pre_powerderate, derateLowest, derateHighest,
                                ui->curr_powerderate->text(), percent))
        queueCommand(paramSetTemp, powerDerateRegister, percent);
}

void DeviceParamDialog::on_sleepBtn_clicked()
{
    // Sleep is sent at once, without the stopped-inverter check. The combo index is the value, 0
    // or 1, matching what refreshDialog shows.
    queueCommand(paramSetTemp, sleepRegister, ui->sleepBox->currentIndex());
}

void DeviceParamDialog::on_controlenableBtn_clicked()
{
    int mask = 0;
    const auto choices = enableChoices();
    for (int bit = 0; bit < 5; ++bit) {
        if (choices[bit]->currentIndex() == 1)
            mask |= 1 << bit;
    }
    sendStopped(controlEnableRegister, mask);
}

void DeviceParamDialog::on_clearpowerBtn_clicked()
{
    sendStopped(clearPowerRegister, triggerValue, tr("Are you sure to clear the power?"));
}

void DeviceParamDialog::on_clearlogBtn_clicked()
{
    sendStopped(clearLogRegister, triggerValue, tr("Are you sure to clear the log?"));
}

void DeviceParamDialog::on_buzzerswitchBtn_clicked()
{
    // Buzzer and factory reset go out without a confirmation question.
    sendStopped(buzzerRegister, triggerValue);
}

void DeviceParamDialog::on_resetfactorysetBtn_clicked()
{
    sendStopped(factoryResetRegister, triggerValue);
}
