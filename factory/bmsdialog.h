#pragma once

#include <QDialog>

#include <memory>

class QTimer;
namespace Ui {
class BMSDialog;
}

/// The battery-management values page of the factory window: twelve live values the inverter reports
/// about its battery (state of charge, pack voltage and current, protection thresholds and current
/// limits), shown read-only and followed every second. The page writes nothing to the device.
class BMSDialog : public QDialog
{
    Q_OBJECT

public:
    explicit BMSDialog(QWidget *parent = nullptr);
    ~BMSDialog() override;

public Q_SLOTS:
    /// A write confirmed on any page (the worker has stored it in tcp.setParam): a refresh.
    void dealSetSuccess(int address, int value);
    /// The parameter table has been read: refreshes the page.
    void dealReadSuccess();
    /// Refreshes the page from the live values.
    void refreshDlg();

private:
    void refreshBMSParam();

    std::unique_ptr<Ui::BMSDialog> ui;
    QTimer *refreshTimer;
};
