#pragma once

#include <memory>

#include "factory/parampage.h"

namespace Ui {
class ControlParamDialog;
}

/// The control parameter page of the factory window: the control settings of the inverter stage,
/// the gains of the boost and off-grid loops, and the battery settings, 30 registers on three tabs.
/// Every row is a whole number written as typed; the tips tell the usual spans, the device decides.
class ControlParamDialog : public ParamPage
{
    Q_OBJECT

public:
    explicit ControlParamDialog(QWidget *parent = nullptr);
    ~ControlParamDialog() override;

private:
    std::unique_ptr<Ui::ControlParamDialog> ui;
};
