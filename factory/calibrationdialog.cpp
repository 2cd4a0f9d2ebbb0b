#include "calibrationdialog.h"
#include "ui_calibrationdialog.h"

namespace {

// A gain is shown and typed in units with two decimals and kept in hundredths; every gain is
// accepted from 0.90 to 1.10.
constexpr ParamRow gainRow(int address, const char *current, const char *preset, const char *button)
{
    return editRow(address, current, preset, button).scaled(2).range(90, 110);
}

// An offset is shown and typed with one decimal and kept in tenths; `limit` is the largest
// accepted offset, in tenths, either way.
constexpr ParamRow offsetRow(int address, const char *current, const char *preset, const char *button,
                             int limit)
{
    return editRow(address, current, preset, button).scaled(1).range(-limit, limit);
}

// The registers are the device's calibration block, which is not in the order of the tabs. Each
// offset register follows its quantity's gain register.
const ParamRow rows[] = {
    // PV, load
    gainRow(105, "curr_lineEdit00", "pre_lineEdit00", "Btn00"),
    offsetRow(106, "curr_lineEdit01", "pre_lineEdit01", "Btn01", 200),
    gainRow(107, "curr_lineEdit02", "pre_lineEdit02", "Btn02"),
    offsetRow(108, "curr_lineEdit03", "pre_lineEdit03", "Btn03", 200),
    gainRow(109, "curr_lineEdit04", "pre_lineEdit04", "Btn04"),
    offsetRow(110, "curr_lineEdit05", "pre_lineEdit05", "Btn05", 20),
    gainRow(111, "curr_lineEdit06", "pre_lineEdit06", "Btn06"),
    offsetRow(112, "curr_lineEdit07", "pre_lineEdit07", "Btn07", 20),
    gainRow(125, "curr_lineEdit08", "pre_lineEdit08", "Btn08"),
    offsetRow(126, "curr_lineEdit09", "pre_lineEdit09", "Btn09", 200),
    gainRow(127, "curr_lineEdit010", "pre_lineEdit010", "Btn010"),
    offsetRow(128, "curr_lineEdit011", "pre_lineEdit011", "Btn011", 20),
    // Inverter and grid
    gainRow(113, "curr_lineEdit10", "pre_lineEdit10", "Btn10"),
    offsetRow(114, "curr_lineEdit11", "pre_lineEdit11", "Btn11", 20),
    gainRow(119, "curr_lineEdit16", "pre_lineEdit16", "Btn16"),
    offsetRow(120, "curr_lineEdit17", "pre_lineEdit17", "Btn17", 200),
    gainRow(129, "curr_lineEdit20", "pre_lineEdit20", "Btn20"),
    offsetRow(130, "curr_lineEdit21", "pre_lineEdit21", "Btn21", 200),
    gainRow(135, "curr_lineEdit26", "pre_lineEdit26", "Btn26"),
    offsetRow(136, "curr_lineEdit27", "pre_lineEdit27", "Btn27", 20),
    gainRow(141, "curr_lineEdit30", "pre_lineEdit30", "Btn30"),
    offsetRow(142, "curr_lineEdit31", "pre_lineEdit31", "Btn31", 200),
    gainRow(147, "curr_lineEdit36", "pre_lineEdit36", "Btn36"),
    offsetRow(148, "curr_lineEdit37", "pre_lineEdit37", "Btn37", 20),
    // Leakage, insulation, bus, ambient temperature, DC component, battery
    gainRow(153, "curr_lineEdit40", "pre_lineEdit40", "Btn40"),
    offsetRow(154, "curr_lineEdit41", "pre_lineEdit41", "Btn41", 3000),
    gainRow(155, "curr_lineEdit42", "pre_lineEdit42", "Btn42"),
    offsetRow(156, "curr_lineEdit43", "pre_lineEdit43", "Btn43", 200),
    gainRow(157, "curr_lineEdit44", "pre_lineEdit44", "Btn44"),
    offsetRow(158, "curr_lineEdit45", "pre_lineEdit45", "Btn45", 200),
    gainRow(167, "curr_lineEdit48", "pre_lineEdit48", "Btn48"),
    offsetRow(168, "curr_lineEdit49", "pre_lineEdit49", "Btn49", 50),
    gainRow(161, "curr_lineEdit50", "pre_lineEdit50", "Btn50"),
    offsetRow(162, "curr_lineEdit51", "pre_lineEdit51", "Btn51", 3000),
    gainRow(311, "curr_lineEdit52", "pre_lineEdit52", "Btn52"),
    offsetRow(312, "curr_lineEdit53", "pre_lineEdit53", "Btn53", 30),
    gainRow(313, "curr_lineEdit54", "pre_lineEdit54", "Btn54"),
    offsetRow(314, "curr_lineEdit55", "pre_lineEdit55", "Btn55", 30),
};

// The shared procedure's boxes speak in this page's context.
[[maybe_unused]] const char *const patternTexts[] = {
    QT_TRANSLATE_NOOP("CalibrationDialog", "Tip"),
    QT_TRANSLATE_NOOP("CalibrationDialog",
                      "The set value is out of the given range,please input the right data!"),
};

} // namespace

CalibrationDialog::CalibrationDialog(QWidget *parent)
    : ParamPage(parent, rows, calibrationParamSetTemp), ui(std::make_unique<Ui::CalibrationDialog>())
{
    ui->setupUi(this);
    // The form leaves its last tab in front; the page opens on the first.
    ui->tabWidget->setCurrentIndex(0);
    bindRows();
    refreshPage();
}

CalibrationDialog::~CalibrationDialog() = default;
