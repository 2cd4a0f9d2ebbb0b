#include "faultparamdialog.h"
#include "ui_faultparamdialog.h"

namespace {

// Four blocks of the device's protection registers, each protection four of them in the order ID,
// threshold, delay time, enable bit. The values are raw whole numbers with no range of their own:
// the shared procedure still refuses anything that is not a whole number a register can carry, so a
// mistyped field never becomes a write of 0 and 70000 never goes out as 4464.
const ParamRow rows[] = {
    // Grid voltage ("Vgrid_RM"): 1st and 2nd over-voltage, 1st and 2nd under-voltage
    editRow(169, "curr_lineEdit00", "pre_lineEdit00", "Btn00"),
    editRow(170, "curr_lineEdit01", "pre_lineEdit01", "Btn01"),
    editRow(171, "curr_lineEdit02", "pre_lineEdit02", "Btn02"),
    editRow(172, "curr_lineEdit03", "pre_lineEdit03", "Btn03"),
    editRow(173, "curr_lineEdit04", "pre_lineEdit04", "Btn04"),
    editRow(174, "curr_lineEdit05", "pre_lineEdit05", "Btn05"),
    editRow(175, "curr_lineEdit06", "pre_lineEdit06", "Btn06"),
    editRow(176, "curr_lineEdit07", "pre_lineEdit07", "Btn07"),
    editRow(177, "curr_lineEdit08", "pre_lineEdit08", "Btn08"),
    editRow(178, "curr_lineEdit09", "pre_lineEdit09", "Btn09"),
    editRow(179, "curr_lineEdit010", "pre_lineEdit010", "Btn010"),
    editRow(180, "curr_lineEdit011", "pre_lineEdit011", "Btn011"),
    editRow(181, "curr_lineEdit012", "pre_lineEdit012", "Btn012"),
    editRow(182, "curr_lineEdit013", "pre_lineEdit013", "Btn013"),
    editRow(183, "curr_lineEdit014", "pre_lineEdit014", "Btn014"),
    editRow(184, "curr_lineEdit015", "pre_lineEdit015", "Btn015"),
    // DC component ("Idc_comp")
    editRow(217, "curr_lineEdit30", "pre_lineEdit30", "Btn30"),
    editRow(218, "curr_lineEdit31", "pre_lineEdit31", "Btn31"),
    editRow(219, "curr_lineEdit32", "pre_lineEdit32", "Btn32"),
    editRow(220, "curr_lineEdit33", "pre_lineEdit33", "Btn33"),
    // Grid frequency ("Fgrid"): 1st and 2nd over-frequency, 1st and 2nd under-frequency
    editRow(229, "curr_lineEdit40", "pre_lineEdit40", "Btn40"),
    editRow(230, "curr_lineEdit41", "pre_lineEdit41", "Btn41"),
    editRow(231, "curr_lineEdit42", "pre_lineEdit42", "Btn42"),
    editRow(232, "curr_lineEdit43", "pre_lineEdit43", "Btn43"),
    editRow(233, "curr_lineEdit44", "pre_lineEdit44", "Btn44"),
    editRow(234, "curr_lineEdit45", "pre_lineEdit45", "Btn45"),
    editRow(235, "curr_lineEdit46", "pre_lineEdit46", "Btn46"),
    editRow(236, "curr_lineEdit47", "pre_lineEdit47", "Btn47"),
    editRow(237, "curr_lineEdit48", "pre_lineEdit48", "Btn48"),
    editRow(238, "curr_lineEdit49", "pre_lineEdit49", "Btn49"),
    editRow(239, "curr_lineEdit410", "pre_lineEdit410", "Btn410"),
    editRow(240, "curr_lineEdit411", "pre_lineEdit411", "Btn411"),
    editRow(241, "curr_lineEdit412", "pre_lineEdit412", "Btn412"),
    editRow(242, "curr_lineEdit413", "pre_lineEdit413", "Btn413"),
    editRow(243, "curr_lineEdit414", "pre_lineEdit414", "Btn414"),
    editRow(244, "curr_lineEdit415", "pre_lineEdit415", "Btn415"),
    // Leakage current ("Ileak"): 30, 60, 150 and 300 mA
    editRow(281, "curr_lineEdit70", "pre_lineEdit70", "Btn70"),
    editRow(282, "curr_lineEdit71", "pre_lineEdit71", "Btn71"),
    editRow(283, "curr_lineEdit72", "pre_lineEdit72", "Btn72"),
    editRow(284, "curr_lineEdit73", "pre_lineEdit73", "Btn73"),
    editRow(285, "curr_lineEdit74", "pre_lineEdit74", "Btn74"),
    editRow(286, "curr_lineEdit75", "pre_lineEdit75", "Btn75"),
    editRow(287, "curr_lineEdit76", "pre_lineEdit76", "Btn76"),
    editRow(288, "curr_lineEdit77", "pre_lineEdit77", "Btn77"),
    editRow(289, "curr_lineEdit78", "pre_lineEdit78", "Btn78"),
    editRow(290, "curr_lineEdit79", "pre_lineEdit79", "Btn79"),
    editRow(291, "curr_lineEdit710", "pre_lineEdit710", "Btn710"),
    editRow(292, "curr_lineEdit711", "pre_lineEdit711", "Btn711"),
    editRow(293, "curr_lineEdit712", "pre_lineEdit712", "Btn712"),
    editRow(294, "curr_lineEdit713", "pre_lineEdit713", "Btn713"),
    editRow(295, "curr_lineEdit714", "pre_lineEdit714", "Btn714"),
    editRow(296, "curr_lineEdit715", "pre_lineEdit715", "Btn715"),
};

// The shared procedure's boxes speak in this page's context.
[[maybe_unused]] const char *const patternTexts[] = {
    QT_TRANSLATE_NOOP("FaultParamDialog", "Tip"),
    QT_TRANSLATE_NOOP("FaultParamDialog",
                      "The set value is out of the given range,please input the right data!"),
};

} // namespace

FaultParamDialog::FaultParamDialog(QWidget *parent)
    : ParamPage(parent, rows, faultParamSetTemp), ui(std::make_unique<Ui::FaultParamDialog>())
{
    ui->setupUi(this);
    // The form leaves its last tab in front; the page opens on the first.
    ui->tabWidget->setCurrentIndex(0);
    bindRows();
    refreshPage();
}

FaultParamDialog::~FaultParamDialog() = default;
