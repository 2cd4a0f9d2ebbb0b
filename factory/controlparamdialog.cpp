#include "controlparamdialog.h"
#include "ui_controlparamdialog.h"

#include <QTabWidget>

namespace {

// In the order the page fills them. The battery registers do not follow the rows (58, 60, 64, 65,
// 59, ...); 68, 87 and 88 lie among them but belong to no row of this page. No row checks a range:
// the tips are the usual spans, and a factory engineer may need a value beyond them.
const ParamRow rows[] = {
    // Inverter stage: derating, power factor, reactive power, on-grid loop gains, MPPT.
    editRow(84, "curr_lineEdit00", "pre_lineEdit00", "derateBtn"),
    editRow(85, "curr_lineEdit01", "pre_lineEdit01", "powerFactorBtn"),
    editRow(86, "curr_lineEdit02", "pre_lineEdit02", "reactiveIBtn"),
    editRow(89, "curr_lineEdit05", "pre_lineEdit05", "invVoltKpBtn"),
    editRow(90, "curr_lineEdit06", "pre_lineEdit06", "invVoltKiBtn"),
    editRow(91, "curr_lineEdit07", "pre_lineEdit07", "invCurrKpBtn"),
    editRow(92, "curr_lineEdit08", "pre_lineEdit08", "invCurrentKiBtn"),
    editRow(93, "curr_lineEdit09", "pre_lineEdit09", "MppRateBtn"),
    editRow(94, "curr_lineEdit010", "pre_lineEdit010", "MPPTStepBtn"),
    // Boost loops and off-grid loops.
    editRow(95, "curr_lineEdit10", "pre_lineEdit10", "Btn10"),
    editRow(96, "curr_lineEdit11", "pre_lineEdit11", "Btn11"),
    editRow(97, "curr_lineEdit12", "pre_lineEdit12", "Btn12"),
    editRow(98, "curr_lineEdit13", "pre_lineEdit13", "Btn13"),
    editRow(99, "curr_lineEdit14", "pre_lineEdit14", "Btn14"),
    editRow(100, "curr_lineEdit15", "pre_lineEdit15", "Btn15"),
    editRow(101, "curr_lineEdit16", "pre_lineEdit16", "Btn16"),
    editRow(102, "curr_lineEdit17", "pre_lineEdit17", "Btn17"),
    editRow(103, "curr_lineEdit18", "pre_lineEdit18", "Btn18"),
    editRow(104, "curr_lineEdit19", "pre_lineEdit19", "Btn19"),
    // Battery.
    editRow(58, "curr_lineEdit20", "pre_lineEdit20", "Btn20"),
    editRow(60, "curr_lineEdit21", "pre_lineEdit21", "Btn21"),
    editRow(64, "curr_lineEdit22", "pre_lineEdit22", "Btn22"),
    editRow(65, "curr_lineEdit23", "pre_lineEdit23", "Btn23"),
    editRow(59, "curr_lineEdit24", "pre_lineEdit24", "Btn24"),
    editRow(63, "curr_lineEdit25", "pre_lineEdit25", "Btn25"),
    editRow(61, "curr_lineEdit26", "pre_lineEdit26", "Btn26"),
    editRow(62, "curr_lineEdit27", "pre_lineEdit27", "Btn27"),
    editRow(66, "curr_lineEdit28", "pre_lineEdit28", "Btn28"),
    editRow(67, "curr_lineEdit29", "pre_lineEdit29", "Btn29"),
    editRow(69, "curr_lineEdit210", "pre_lineEdit210", "Btn210"),
};

// The shared procedure's boxes speak in this page's context.
[[maybe_unused]] const char *const patternTexts[] = {
    QT_TRANSLATE_NOOP("ControlParamDialog", "Tip"),
    QT_TRANSLATE_NOOP("ControlParamDialog",
                      "The set value is out of the given range,please input the right data!"),
};

} // namespace

ControlParamDialog::ControlParamDialog(QWidget *parent)
    : ParamPage(parent, rows, controlParamSetTemp), ui(std::make_unique<Ui::ControlParamDialog>())
{
    ui->setupUi(this);
    ui->tabWidget->setCurrentIndex(0);
    bindRows();
    refreshPage();
}

ControlParamDialog::~ControlParamDialog() = default;
