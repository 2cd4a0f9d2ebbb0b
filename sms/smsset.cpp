#include "smsset.h"

#include <QDateTime>
#include <QLabel>
#include <QReadLocker>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>
#include <QWriteLocker>

#include "core/eventqueues.h"
#include "core/eventtexts.h"
#include "shell/fieldtips.h"
#include "shell/loadinganimation.h"
#include "platform/serialports.h"
#include "core/settings.h"
#include "sms/smsusers.h"
#include "ui_smsset.h"

namespace {

// The port stored for "no port", whatever the list shows for it in the user's language.
const QString noPort = QStringLiteral("None");

constexpr int refreshPeriodMs = 2000;
constexpr int numberCount = 7;

// The tip beside a phone edit sits in the numbers grid, right of its edit (placed from the edit, so
// that each row's tip stays beside its own number); the error text stands three pixels higher than
// the tick.
constexpr int phoneTipX = 460;
constexpr int phoneTickAboveEdit = 4;
constexpr int phoneMessageAboveEdit = 7;

// The port clash text below the port combo: under the port grid's lower edge (its last line is y 110)
// and above the numbers' title (y 130), so that no line of the grid runs through the text.
const QRect portTipGeometry(40, 112, 300, 18);
// The empty-number text in the test grid: in its third cell (from x 490), clear of the divider and of
// the Send button (x 630); 110 pixels wide, where 100 cut off the end of the English text in the
// grid's font (DejaVu Sans here).
const QRect testTipGeometry(495, 5, 110, 20);

// The live values the page shows, copied under the lock and shown after it is released: the lock
// is never held while widgets change, since a change slot takes it itself.
struct LiveSms
{
    QString port;
    QString baudRate;
    int dataBit = 0;
    int parity = 0;
    int stopBit = 0;
    QStringList numberList;
};

LiveSms liveSms()
{
    QReadLocker locker(&SmsEventQueueLock);
    return {smsSetParam.port,   smsSetParam.baudRate, smsSetParam.dataBit,
            smsSetParam.parity, smsSetParam.stopBit,  smsSetParam.numberList};
}

void centreLabel(QTableWidget *grid, int row, int column, const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    item->setForeground(Qt::black);
    grid->setItem(row, column, item);
}

} // namespace

SMSSet::SMSSet(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::SMSSet>()), phoneTip(new FieldTips(this)),
      refreshTimer(new QTimer(this))
{
    ui->setupUi(this);
    initTexts();
    for (QLineEdit *edit : phoneEdits())
        phoneTip->watch(edit, ui->tableWidget_2,
                        QPoint(phoneTipX, edit->y() - ui->tableWidget_2->y() - phoneTickAboveEdit));
    fillPortCombo();
    connectTextSlots();

    // The combos are filled without running their change slots; the first refresh shows the live
    // values now, so an OK pressed at once stores what was live, not the form's first items.
    rememberShownValues();
    rSMSSetIni();
    connect(refreshTimer, &QTimer::timeout, this, &SMSSet::rSMSSetIni);
    refreshTimer->start(refreshPeriodMs);
}

SMSSet::~SMSSet() = default;

void SMSSet::initTexts()
{
    tabTitles = QStringList{tr("SMS Setting"), tr("SMS Status")};
    settingsTexts = QStringList{tr("SMS Settings"), tr("Communicate Port"), tr("Baudrate"), tr("DataBits"),
                                tr("Parity"),       tr("StopBits"),         tr("None"),     tr("Odd"),
                                tr("Even")};
    numberTexts = QStringList{tr("Phone Number To Receive( Phone Number: Country Code + Phone Number)"),
                              tr("Telephone Number 1"),
                              tr("Telephone Number 2"),
                              tr("Telephone Number 3"),
                              tr("Telephone Number 4"),
                              tr("Telephone Number 5"),
                              tr("Telephone Number 6"),
                              tr("Telephone Number 7")};
    testTexts = QStringList{tr("Test Settings"), tr("Test Telephone Number"), tr("Send"), tr("OK")};
    statusTexts = QStringList{tr("SMS Status"),         tr("Communicating Status"),
                              tr("Module Type"),        tr("Operator"),
                              tr("Module Manufacture"), tr("Signal Quality"),
                              tr("Software Version"),   tr("Short Message Center Address"),
                              tr("Open Failed"),        tr("Connect Failed"),
                              tr("Successful")};

    ui->tabWidget->setTabText(0, tabTitles.at(0));
    ui->tabWidget->setTabText(1, tabTitles.at(1));
    ui->label->setText(settingsTexts.at(0));
    ui->label_2->setText(numberTexts.at(0));
    ui->label_4->setText(testTexts.at(0));
    ui->label_7->setText(statusTexts.at(0));
    ui->sendTestButton->setText(testTexts.at(2));
    ui->okButton->setText(testTexts.at(3));
    fillTableLabels();

    const QSignalBlocker blocker(ui->parity);
    ui->parity->insertItems(0, settingsTexts.mid(6, 3));
}

void SMSSet::fillTableLabels()
{
    for (int column = 0; column < 5; ++column)
        centreLabel(ui->tableWidget_1, 0, column, settingsTexts.at(column + 1));
    for (int row = 0; row < numberCount; ++row)
        centreLabel(ui->tableWidget_2, row, 0, numberTexts.at(row + 1));
    centreLabel(ui->tableWidget_3, 0, 0, testTexts.at(1));
    for (int row = 0; row < 7; ++row)
        centreLabel(ui->tableWidget_7, row, 0, statusTexts.at(row + 1));
}

void SMSSet::fillPortCombo()
{
    testTip = new QLabel(ui->tableWidget_3);
    testTip->setObjectName(QStringLiteral("testTip"));
    testTip->setGeometry(testTipGeometry);
    testTip->hide();
    ui->tabWidget->setCurrentIndex(0);

    // Items carry the port name to store: "None" stays "None" in every language.
    const QSignalBlocker blocker(ui->port_comboBox);
    ui->port_comboBox->clear();
    ui->port_comboBox->addItem(settingsTexts.at(6), noPort);
    const int count = serialCommCount();
    for (int i = 0; i < count; ++i) {
        const QString name = readSerialComm(i, QStringLiteral("value"));
        ui->port_comboBox->addItem(name, name);
    }
    ui->port_comboBox->setEditable(false);
}

void SMSSet::connectTextSlots()
{
    const auto withText = [this](QComboBox *combo, void (SMSSet::*slot)(const QString &)) {
        connect(combo, &QComboBox::currentIndexChanged, this,
                [this, combo, slot](int index) { (this->*slot)(combo->itemText(index)); });
    };
    withText(ui->port_comboBox, &SMSSet::on_port_comboBox_currentIndexChanged);
    withText(ui->baudrate, &SMSSet::on_baudrate_currentIndexChanged);
    withText(ui->databits, &SMSSet::on_databits_currentIndexChanged);
    withText(ui->stopbits, &SMSSet::on_stopbits_currentIndexChanged);
}

QList<QLineEdit *> SMSSet::phoneEdits() const
{
    return {ui->phoneNumer_1, ui->phoneNumer_2, ui->phoneNumer_3, ui->phoneNumer_4,
            ui->phoneNumer_5, ui->phoneNumer_6, ui->phoneNumer_7};
}

void SMSSet::selectQuietly(QComboBox *combo, int index)
{
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(index);
}

void SMSSet::rememberShownValues()
{
    shown.port = ui->port_comboBox->currentIndex();
    shown.baudRate = ui->baudrate->currentIndex();
    shown.dataBit = ui->databits->currentIndex();
    shown.parity = ui->parity->currentIndex();
    shown.stopBit = ui->stopbits->currentIndex();
    const QList<QLineEdit *> edits = phoneEdits();
    for (int k = 0; k < numberCount; ++k)
        shown.numbers[k] = edits.at(k)->text();
}

void SMSSet::rSMSSetIni()
{
    const LiveSms live = liveSms();

    // A value the combo does not offer (a port unplugged, a hand-edited file) shows no item, and OK
    // then keeps it.
    const auto follow = [](QComboBox *combo, int &shownIndex, int liveIndex) {
        if (combo->currentIndex() != shownIndex)
            return; // the user's choice since the last refresh stands until OK
        selectQuietly(combo, liveIndex);
        shownIndex = liveIndex;
    };
    follow(ui->port_comboBox, shown.port, ui->port_comboBox->findData(live.port));
    follow(ui->baudrate, shown.baudRate, ui->baudrate->findText(QString::number(live.baudRate.toInt())));
    follow(ui->databits, shown.dataBit, ui->databits->findText(QString::number(live.dataBit)));
    follow(ui->parity, shown.parity, live.parity >= 0 && live.parity <= 2 ? live.parity : -1);
    follow(ui->stopbits, shown.stopBit, ui->stopbits->findText(QString::number(live.stopBit)));

    if (!live.numberList.isEmpty()) {
        const QList<QLineEdit *> edits = phoneEdits();
        for (int k = 0; k < numberCount; ++k) {
            const QString slot = live.numberList.value(k, SmsSettings::emptySlot);
            const QString number = slot == SmsSettings::emptySlot ? QString() : slot;
            if (edits.at(k)->text() != shown.numbers[k])
                continue; // being typed, or typed and not yet confirmed
            if (edits.at(k)->text() != number)
                edits.at(k)->setText(number);
            shown.numbers[k] = number;
        }
    }

    testPortClash();
    refreshConnectStateInfo();
}

void SMSSet::refreshConnectStateInfo()
{
    int state;
    QStringList details;
    {
        QReadLocker locker(&SmsEventQueueLock);
        state = smsSetParam.modemState;
        details = QStringList{smsSetParam.moduleType,      smsSetParam.operatorName,
                              smsSetParam.manufacturer,    QString::number(smsSetParam.signalQuality),
                              smsSetParam.softwareVersion, smsSetParam.centerAddress};
    }
    // State 0: the worker has not tried the modem yet, and there is nothing to say.
    if (state < 1 || state > 3)
        return;
    ui->communicateStatus->setText(statusTexts.at(7 + state));
    const QList<QLineEdit *> edits = {ui->moudleType,    ui->operators,     ui->manufacture,
                                      ui->signalQuality, ui->softerVersion, ui->centerAddress};
    for (int i = 0; i < edits.size(); ++i)
        edits.at(i)->setText(state == 3 ? details.at(i) : QString());
}

void SMSSet::testPortClash()
{
    QString modemPort;
    {
        QReadLocker locker(&SmsEventQueueLock);
        modemPort = smsSetParam.port;
    }
    int linkKind;
    QString linkPort;
    {
        QReadLocker locker(&settingsLock);
        linkKind = communicationSetParam.protocol;
        linkPort = communicationSetParam.port;
    }
    if (modemPort == noPort || linkKind == 1 || modemPort != linkPort) {
        delete portTip;
        portTip = nullptr;
        return;
    }
    if (!portTip) {
        portTip = new QLabel(ui->tab);
        portTip->setObjectName(QStringLiteral("portTip"));
    }
    portTip->setGeometry(portTipGeometry);
    portTip->setStyleSheet(QStringLiteral("margin-left:2px"));
    portTip->setText(tr("<font color=red>(SMS and Data communication port can't be same!)</font>"));
    portTip->show();
}

void SMSSet::on_port_comboBox_currentIndexChanged(const QString &)
{
    // The chosen port is not live before OK; the test is on the stored one.
    testPortClash();
}

void SMSSet::on_baudrate_currentIndexChanged(const QString &text)
{
    if (text.isEmpty())
        return;
    QWriteLocker locker(&SmsEventQueueLock);
    smsSetParam.baudRate = text;
}

void SMSSet::on_databits_currentIndexChanged(const QString &text)
{
    if (text.isEmpty())
        return;
    QWriteLocker locker(&SmsEventQueueLock);
    smsSetParam.dataBit = text.toInt();
}

void SMSSet::on_stopbits_currentIndexChanged(const QString &text)
{
    if (text.isEmpty())
        return;
    QWriteLocker locker(&SmsEventQueueLock);
    smsSetParam.stopBit = text.toInt();
}

void SMSSet::on_parity_currentIndexChanged(int index)
{
    if (index < 0 || index > 2)
        return;
    QWriteLocker locker(&SmsEventQueueLock);
    smsSetParam.parity = index;
}

void SMSSet::checkPhoneNumber(int slot)
{
    QLineEdit *edit = phoneEdits().at(slot);
    const QString text = edit->text();
    if (text.isEmpty())
        return;
    // Four to twenty ASCII digits; no plus sign, blank or dash. It only informs: OK stores any text.
    static const QRegularExpression phonePattern(QStringLiteral("^(\\d){4,20}$"));
    if (phonePattern.match(text).hasMatch()) {
        phoneTip->showTick(edit);
    } else {
        phoneTip->showMessage(edit, tr("<font color=red>(The form of phone is error!)</font>"));
        QLabel *tip = phoneTip->tip(edit);
        tip->move(phoneTipX, edit->y() - ui->tableWidget_2->y() - phoneMessageAboveEdit);
    }
    phoneTip->tip(edit)->setObjectName(QStringLiteral("phoneTip_%1").arg(slot + 1));
}

void SMSSet::on_phoneNumer_1_editingFinished()
{
    checkPhoneNumber(0);
}

void SMSSet::on_phoneNumer_2_editingFinished()
{
    checkPhoneNumber(1);
}

void SMSSet::on_phoneNumer_3_editingFinished()
{
    checkPhoneNumber(2);
}

void SMSSet::on_phoneNumer_4_editingFinished()
{
    checkPhoneNumber(3);
}

void SMSSet::on_phoneNumer_5_editingFinished()
{
    checkPhoneNumber(4);
}

void SMSSet::on_phoneNumer_6_editingFinished()
{
    checkPhoneNumber(5);
}

void SMSSet::on_phoneNumer_7_editingFinished()
{
    checkPhoneNumber(6);
}

void SMSSet::on_okButton_clicked()
{
    std::array<QString, numberCount> typed;
    QStringList numberList;
    const QList<QLineEdit *> edits = phoneEdits();
    for (int k = 0; k < numberCount; ++k) {
        typed[k] = edits.at(k)->text();
        numberList << (typed[k].isEmpty() ? SmsSettings::emptySlot : typed[k]);
    }
    {
        // One section: the worker never sees the new line with the old numbers.
        QWriteLocker locker(&SmsEventQueueLock);
        if (ui->port_comboBox->currentIndex() >= 0)
            smsSetParam.port = ui->port_comboBox->currentData().toString();
        if (ui->baudrate->currentIndex() >= 0)
            smsSetParam.baudRate = QString::number(ui->baudrate->currentText().toInt());
        if (ui->databits->currentIndex() >= 0)
            smsSetParam.dataBit = ui->databits->currentText().toInt();
        if (ui->stopbits->currentIndex() >= 0)
            smsSetParam.stopBit = ui->stopbits->currentText().toInt();
        if (ui->parity->currentIndex() >= 0)
            smsSetParam.parity = ui->parity->currentIndex();
        smsSetParam.number = typed;
        smsSetParam.numberList = numberList;
    }
    writeSMSSet();
    saveSmsUsers(numberList);
    rememberShownValues();
    testPortClash();
    showLoadingAnimation(this);
}

void SMSSet::saveSmsUsers(const QStringList &numberList)
{
    writeSmsUsers(numberList);
}

void SMSSet::on_sendTestButton_clicked()
{
    const QString number = ui->test_phoneNumer->text();
    if (number.isEmpty()) {
        testTip->setText(tr("<font color=red>Number is empty</font>"));
        testTip->show();
        return;
    }
    testTip->hide();
    {
        // The test carries its own number too: a second Send before the worker takes the first
        // must not redirect it.
        QWriteLocker locker(&SmsEventQueueLock);
        smsSetParam.testNumber = number;
        SmsEventQueue.append(
            {QDateTime::currentDateTime().toString(eventTimeFormat), eventIdSmsTest, number});
    }
    showLoadingAnimation(this);
}
