#pragma once

#include <memory>

#include "shell/framelessdialog.h"

class BMSDialog;
class CalibrationDialog;
class ControlParamDialog;
class FaultParamDialog;
class OnGridParamDialog;
class QListWidgetItem;
class RateInfoDialog;
class WTDialog;
namespace Ui {
class ConfigurationDialog;
}

/// The factory configuration window: a list of seven page names beside a stack of the seven
/// parameter pages. Building it asks the communication worker for one read of the parameter table;
/// the worker's two results reach every page, in stack order, through its two relays, and only while
/// the window exists. It opens behind the factory password and closes with its close button; the
/// pages belong to the stack and go with the window.
class ConfigurationDialog : public FramelessDialog
{
    Q_OBJECT

public:
    explicit ConfigurationDialog(QWidget *parent = nullptr);
    ~ConfigurationDialog() override;

Q_SIGNALS:
    /// The list row that was clicked; the stack shows the page of that index.
    void currentItemChanged(int row);
    /// A confirmed write, for every page: address and value as a signed 16-bit number.
    void Success(int address, int value);
    /// The parameter table has been read into tcp.setParam.
    void readSuccess();

public Q_SLOTS:
    void itemClickedSlot(QListWidgetItem *item);
    void dealSetSuccess(int address, int value);
    void dealReadSuccess();

protected:
    void changeEvent(QEvent *event) override;

private:
    template <class... Pages> void relayTo(Pages *...pages);

    std::unique_ptr<Ui::ConfigurationDialog> ui;
    CalibrationDialog *calibrationDialog = nullptr;
    ControlParamDialog *controlParamDialog = nullptr;
    FaultParamDialog *faultParamDialog = nullptr;
    RateInfoDialog *rateInfoDialog = nullptr;
    OnGridParamDialog *onGridParamDialog = nullptr;
    BMSDialog *bmsDialog = nullptr;
    WTDialog *wtDialog = nullptr;
};
