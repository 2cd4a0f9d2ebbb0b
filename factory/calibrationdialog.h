#pragma once

#include <memory>

#include "factory/parampage.h"

namespace Ui {
class CalibrationDialog;
}

/// The calibration page of the factory window: a gain and an offset for each of 19 measured
/// quantities, on three tabs. A gain register holds hundredths (100 is a gain of 1.00), an offset
/// register tenths of the unit the page shows.
class CalibrationDialog : public ParamPage
{
    Q_OBJECT

public:
    explicit CalibrationDialog(QWidget *parent = nullptr);
    ~CalibrationDialog() override;

private:
    std::unique_ptr<Ui::CalibrationDialog> ui;
};
