#pragma once

#include <QDialog>
#include <QStringList>

#include <array>
#include <memory>

class FieldTips;
class QComboBox;
class QLabel;
class QLineEdit;
class QTimer;
namespace Ui {
class SMSSet;
}

/// The SMS settings page: the modem's port and line, the seven phone numbers that receive alarms,
/// a test message, and the modem's state and module information as the SMS worker reports them.
///
/// The line combos change the live settings at once; the port and the numbers take effect, and
/// param.ini and the recipient file are written, only on OK. The page shows the live settings as
/// soon as it is built (building it changes none of them) and refreshes itself every 2000 ms, but a
/// field the user has changed since the last refresh or OK keeps what the user made of it.
class SMSSet : public QDialog
{
    Q_OBJECT

public:
    explicit SMSSet(QWidget *parent = nullptr);
    ~SMSSet() override;

private Q_SLOTS:
    void on_parity_currentIndexChanged(int index);
    void on_phoneNumer_1_editingFinished();
    void on_phoneNumer_2_editingFinished();
    void on_phoneNumer_3_editingFinished();
    void on_phoneNumer_4_editingFinished();
    void on_phoneNumer_5_editingFinished();
    void on_phoneNumer_6_editingFinished();
    void on_phoneNumer_7_editingFinished();
    /// Makes the port, the line and the numbers live, writes them to param.ini and the recipient
    /// file. A combo that shows no item (a stored value it does not offer) keeps the live value.
    void on_okButton_clicked();
    /// Queues the SMS test for the number in the test field; an empty field only shows a tip.
    void on_sendTestButton_clicked();
    /// The periodic refresh from the live settings and the worker's state.
    void rSMSSetIni();
    /// The status tab from the modem state and the module information.
    void refreshConnectStateInfo();

private:
    // Qt 6 combos signal only the new index: these get the chosen text from connections made in the
    // constructor (so they are no slots, which would be connected by name to no signal).
    void on_port_comboBox_currentIndexChanged(const QString &text);
    void on_baudrate_currentIndexChanged(const QString &text);
    void on_databits_currentIndexChanged(const QString &text);
    void on_stopbits_currentIndexChanged(const QString &text);

    void initTexts();
    /// The fixed labels of the four grids.
    void fillTableLabels();
    /// The test tip and the port list: "None" and the serial ports.
    void fillPortCombo();
    void connectTextSlots();
    QList<QLineEdit *> phoneEdits() const;
    /// The tick or the error text beside phone edit `slot` (0-6); an empty edit keeps its tip.
    void checkPhoneNumber(int slot);
    /// The red text beside the port combo while the stored modem port is the inverter's serial port.
    void testPortClash();
    void saveSmsUsers(const QStringList &numberList);
    /// Notes what every field shows now, as the refresh or OK left it.
    void rememberShownValues();
    /// Selects `index` (-1: no item) without running the combo's change slot.
    static void selectQuietly(QComboBox *combo, int index);

    std::unique_ptr<Ui::SMSSet> ui;
    FieldTips *phoneTip;
    QLabel *portTip = nullptr;
    QLabel *testTip = nullptr;
    QTimer *refreshTimer;
    QStringList tabTitles;
    QStringList settingsTexts;
    QStringList numberTexts;
    QStringList testTexts;
    QStringList statusTexts;

    // What the last refresh or OK left in each field. A field showing something else has been
    // changed by the user since, and the refresh leaves it alone.
    struct ShownValues
    {
        int port = -1;
        int baudRate = -1;
        int dataBit = -1;
        int parity = -1;
        int stopBit = -1;
        std::array<QString, 7> numbers;
    } shown;
};
