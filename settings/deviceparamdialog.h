#pragma once

#include <QDialog>
#include <QString>

#include <array>
#include <memory>

class LoginDialog;
class QComboBox;
class QLineEdit;
namespace Ui {
class DeviceParamDialog;
}

/// The maintenance page: power derating, sleep, the five protection and detection enables, and the
/// one-shot commands (clear energy, clear log, buzzer, restore factory settings). Behind the
/// maintenance password; it asks for a fresh read of the parameter table each time it is built.
class DeviceParamDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DeviceParamDialog(QWidget *parent = nullptr);
    ~DeviceParamDialog() override;

    /// 16 characters, character i "1" when bit i of `value` is set (bit 0 first).
    static QString toBitString(int value);

public Q_SLOTS:
    /// The communication worker has read the parameter table.
    void dealReadSuccess();
    /// The communication worker has written one register (address, value as signed 16 bits) and
    /// stored it in tcp.setParam: the page shows the table again.
    void dealSetSuccess(int address, int value);

private Q_SLOTS:
    void on_powerderateBtn_clicked();
    void on_controlenableBtn_clicked();
    void refreshDialog();
    void on_clearpowerBtn_clicked();
    void on_clearlogBtn_clicked();
    void on_buzzerswitchBtn_clicked();
    void on_sleepBtn_clicked();
    void on_resetfactorysetBtn_clicked();

private:
    /// Runs the password dialog for the maintenance password; true when it was accepted.
    bool askPassword();
    /// True while the inverter is in standby or stopped; otherwise says so and gives false.
    bool inverterStopped();
    void sendStopped(int address, int value, const QString &question = QString());
    std::array<QLineEdit *, 5> enableFields() const;
    std::array<QComboBox *, 5> enableChoices() const;

    std::unique_ptr<Ui::DeviceParamDialog> ui;
    std::unique_ptr<LoginDialog> loginDialog;
    /// The password was accepted: only then does the page show and send anything.
    bool unlocked = false;
};
