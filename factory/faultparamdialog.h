#pragma once

#include <memory>

#include "factory/parampage.h"

namespace Ui {
class FaultParamDialog;
}

/// The fault-protection page of the factory window: ID, threshold, delay time and enable bit of
/// each grid-voltage, DC-component, grid-frequency and leakage-current protection, on four tabs.
/// The registers hold raw whole numbers; the page neither scales them nor has ranges of its own.
class FaultParamDialog : public ParamPage
{
    Q_OBJECT

public:
    explicit FaultParamDialog(QWidget *parent = nullptr);
    ~FaultParamDialog() override;

private:
    std::unique_ptr<Ui::FaultParamDialog> ui;
};
