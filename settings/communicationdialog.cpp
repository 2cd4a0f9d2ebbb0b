#include "communicationdialog.h"

#include <QMessageBox>
#include <QPushButton>
#include <QReadLocker>
#include <QWriteLocker>

#include "shell/loadinganimation.h"
#include "platform/serialports.h"
#include "core/settings.h"
#include "ui_communicationdialog.h"

namespace {

const QStringList baudRates = {"1200", "2400", "4800", "9600"};

// The parity combo lists "None", "Even", "Odd"; the stored value is 0 none, 1 odd, 2 even.
constexpr int parityOfIndex[] = {0, 2, 1};
constexpr int indexOfParity[] = {0, 2, 1};

// The port stored for "no port", whatever the list shows for it in the user's language.
const QString noPort = QStringLiteral("None");

} // namespace

CommunicationDialog::CommunicationDialog(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::CommunicationDialog>())
{
    ui->setupUi(this);
    loadWorkingCopy();
    fillForm();
}

CommunicationDialog::~CommunicationDialog() = default;

void CommunicationDialog::loadWorkingCopy()
{
    QReadLocker locker(&settingsLock);
    communicationtemp.protocol = communicationSetParam.protocol;
    communicationtemp.port = communicationSetParam.port;
    communicationtemp.baudrate = communicationSetParam.baudrate;
    communicationtemp.parityBit = communicationSetParam.parityBit;
    communicationtemp.stopBit = communicationSetParam.stopBit;
    communicationtemp.deviceAddress = communicationSetParam.deviceAddress;
}

// The slots are connected by now, so each index set here also writes its value back into the
// working copy; values the combos cannot show are left untouched in the copy.
void CommunicationDialog::fillForm()
{
    if (communicationtemp.protocol == 0 || communicationtemp.protocol == 1)
        ui->protocolSelectioncomboBox->setCurrentIndex(communicationtemp.protocol);

    // The port is stored untranslated, so the list matches and stores item data, not the shown text.
    ui->portcomboBox->setItemData(0, noPort);
    const int count = serialCommCount();
    for (int i = 0; i < count; ++i) {
        const QString name = readSerialComm(i, QStringLiteral("value"));
        ui->portcomboBox->addItem(name, name);
    }
    ui->portcomboBox->setEditable(false);
    for (int i = 0; i < ui->portcomboBox->count(); ++i)
        if (ui->portcomboBox->itemData(i).toString() == communicationtemp.port)
            ui->portcomboBox->setCurrentIndex(i);

    const int baud = baudRates.indexOf(communicationtemp.baudrate);
    if (baud >= 0)
        ui->baudratecomboBox->setCurrentIndex(baud);

    if (communicationtemp.parityBit >= 0 && communicationtemp.parityBit <= 2)
        ui->paritybitcomboBox->setCurrentIndex(indexOfParity[communicationtemp.parityBit]);

    if (communicationtemp.stopBit == 0 || communicationtemp.stopBit == 1)
        ui->stopbitcomboBox->setCurrentIndex(communicationtemp.stopBit);

    ui->deviceaddresslineEdit->setText(QString::number(communicationtemp.deviceAddress));
}

void CommunicationDialog::on_protocolSelectioncomboBox_currentIndexChanged(int index)
{
    communicationtemp.protocol = index;
    if (index != 0 && index != 1)
        return;
    // The address stays editable for USB too: the frames inside the HID reports carry it.
    const bool serial = index == 0;
    const QList<QComboBox *> lineCombos = {ui->portcomboBox, ui->baudratecomboBox, ui->databitcomboBox,
                                           ui->paritybitcomboBox, ui->stopbitcomboBox};
    for (QComboBox *combo : lineCombos)
        combo->setEnabled(serial);
}

void CommunicationDialog::on_portcomboBox_currentIndexChanged(int index)
{
    if (index >= 0)
        communicationtemp.port = ui->portcomboBox->itemData(index).toString();
}

void CommunicationDialog::on_baudratecomboBox_currentIndexChanged(int index)
{
    if (index >= 0 && index < baudRates.size())
        communicationtemp.baudrate = baudRates[index];
}

void CommunicationDialog::on_paritybitcomboBox_currentIndexChanged(int index)
{
    if (index >= 0 && index <= 2)
        communicationtemp.parityBit = parityOfIndex[index];
}

void CommunicationDialog::on_stopbitcomboBox_currentIndexChanged(int index)
{
    if (index >= 0)
        communicationtemp.stopBit = index;
}

void CommunicationDialog::on_deviceaddresslineEdit_editingFinished()
{
    bool ok = false;
    const int address = ui->deviceaddresslineEdit->text().toInt(&ok, 10);
    communicationtemp.deviceAddress = ok ? address : 0;
}

void CommunicationDialog::on_startBtn_clicked()
{
    if (communicationtemp.deviceAddress < 1 || communicationtemp.deviceAddress > 247) {
        QMessageBox box(QMessageBox::Information, tr("Tip"),
                        tr("The device address is beyond the given scope,\n please change it!"),
                        QMessageBox::Ok);
        box.button(QMessageBox::Ok)->setText(tr("Ok"));
        box.exec();
        return;
    }
    // A second Connect within the second is impossible: the whole page stays disabled until the
    // animation ends.
    showLoadingAnimation(this);
    {
        QWriteLocker locker(&settingsLock);
        commEnabled = true;
        communicationSetParam.protocol = communicationtemp.protocol;
        communicationSetParam.port = communicationtemp.port;
        communicationSetParam.baudrate = communicationtemp.baudrate;
        communicationSetParam.parityBit = communicationtemp.parityBit;
        communicationSetParam.stopBit = communicationtemp.stopBit;
        communicationSetParam.deviceAddress = communicationtemp.deviceAddress;
    }
    writeCommunicationSet();
}

void CommunicationDialog::on_stopBtn_clicked()
{
    QWriteLocker locker(&settingsLock);
    commEnabled = false;
}
