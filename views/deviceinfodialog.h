#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class DeviceInfoDialog;
}

/// What the inverter says about itself: versions, model, name and manufacturer. Filled once when
/// the page is built; opening the page again shows the current values.
class DeviceInfoDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DeviceInfoDialog(QWidget *parent = nullptr);
    ~DeviceInfoDialog() override;

public Q_SLOTS:
    void refreshDialogInfo();

private:
    void fillRowLabels();

    std::unique_ptr<Ui::DeviceInfoDialog> ui;
};
