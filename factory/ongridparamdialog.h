#pragma once

#include <array>
#include <memory>

#include "factory/parampage.h"

class QComboBox;
namespace Ui {
class OnGridParamDialog;
}

/// The on-grid parameter page of the factory window. Its first tab holds the grid-connection rows:
/// AC input type, maximum on-grid current, the voltage limits (whose accepted spans follow the rated
/// voltage, register 79), the frequency limits in tenths of a hertz and the grid code. Its second tab
/// switches between on-grid and back-flow mode and edits the hourly priority schedule of the mode the
/// device reports: eight hours per register, two bits per hour.
class OnGridParamDialog : public ParamPage
{
    Q_OBJECT

public:
    explicit OnGridParamDialog(QWidget *parent = nullptr);
    ~OnGridParamDialog() override;

protected:
    void refreshSpecial(const ParamEntries &entries) override;
    bool rowRange(const ParamRow &row, int &low, int &high) const override;

private Q_SLOTS:
    void on_setButton_1_clicked();
    void on_setButton_2_clicked();
    void on_setButton_3_clicked();
    void on_set_alltimepriority_button_clicked();

private:
    void showRatedVoltageLimits(const QString &ratedVoltage);
    void showSchedule(const ParamEntries &entries);
    void setScheduleColumn(int column);

    std::unique_ptr<Ui::OnGridParamDialog> ui;
    std::array<QComboBox *, 24> hourBoxes{};

    // The spans the voltage rows accept. Until a rated voltage has been read they are the widest the
    // rated voltages allow, the spans the form's tips show.
    int ongridVoltHighMax = 300;
    int ongridVoltHighMin = 220;
    int ongridVoltLowMax = 230;
    int ongridVoltLowMin = 160;
};
