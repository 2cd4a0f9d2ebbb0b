#pragma once

#include <memory>

#include "factory/parampage.h"

namespace Ui {
class RateInfoDialog;
}

/// The rated values page of the factory window: rated output voltage, current, frequency and power,
/// the battery voltage, and the five-part serial number. The five rated rows follow the parameter-page
/// pattern; the serial number is written as a whole, five registers at once.
class RateInfoDialog : public ParamPage
{
    Q_OBJECT

public:
    explicit RateInfoDialog(QWidget *parent = nullptr);
    ~RateInfoDialog() override;

private Q_SLOTS:
    void on_serialnumberBtn_clicked();

private:
    std::unique_ptr<Ui::RateInfoDialog> ui;
};
