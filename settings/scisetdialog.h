#pragma once

#include <QDateTime>
#include <QDialog>

#include <cstdint>
#include <memory>

class Clock;
class QTimer;
namespace Ui {
class SCISetDialog;
}

/// The inverter's own RS485 port (address, baud rate, parity, stop bits) and its clock. Shows what
/// the last parameter read and the confirmed writes left in the parameter table, and once a minute
/// puts the computer's time into the device when the device clock has drifted.
class SCISetDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SCISetDialog(QWidget *parent = nullptr);
    /// `clock` gives the computer's time and the time elapsed since the device clock was read.
    explicit SCISetDialog(Clock &clock, QWidget *parent = nullptr);
    ~SCISetDialog() override;

public Q_SLOTS:
    /// The communication worker has read the parameter table.
    void dealReadSuccess();
    /// The communication worker has written one register (address, value as signed 16 bits) and
    /// stored it in tcp.setParam: the page shows the table again.
    void dealSetSuccess(int address, int value);

private Q_SLOTS:
    void on_addressset_Edit_editingFinished();
    void on_baudrate_comboBox_currentIndexChanged(int index);
    void on_paritybit_comboBox_currentIndexChanged(int index);
    void on_stopbit_comboBox_currentIndexChanged(int index);
    void on_addressBtn_clicked();
    void on_baudrateBtn_clicked();
    void on_databitBtn_clicked();
    void on_paritybitBtn_clicked();
    void on_stopbitBtn_clicked();
    void on_lcdtimeBtn_clicked();
    void refreshDlg();
    void checkTime();

private:
    void refreshSCIParam();
    void sendLcdTime(const QDateTime &time);
    /// The device clock as last read into the snapshot; invalid when it has not been read.
    QDateTime snapshotClock() const;

    std::unique_ptr<Ui::SCISetDialog> ui;
    Clock &clock;
    QTimer *checkTimer = nullptr;
    /// Monotonic milliseconds at which the snapshot's clock was last taken from the device.
    int64_t clockReadAtMs = 0;
};
