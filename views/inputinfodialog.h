#pragma once

#include <QDialog>
#include <QTimer>

#include <memory>

namespace Ui {
class InputInfoDialog;
}

/// The live value tables: PV, battery, inverter output, grid, load and other values, one row each.
class InputInfoDialog : public QDialog
{
    Q_OBJECT

public:
    explicit InputInfoDialog(QWidget *parent = nullptr);
    ~InputInfoDialog() override;

public Q_SLOTS:
    /// Shows the current live values, or empty cells while the link is not up; run once at
    /// construction and then every second.
    void refreshDialogInfo();

private:
    std::unique_ptr<Ui::InputInfoDialog> ui;
    QTimer refreshTimer;
};
