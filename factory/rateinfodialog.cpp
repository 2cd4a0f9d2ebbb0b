#include "rateinfodialog.h"
#include "ui_rateinfodialog.h"

#include <QLineEdit>

#include "factory/presetnumber.h"

namespace {

// The rated values are whole numbers, written as they are typed. The tips beside them tell the
// usual spans; the device decides, so no range is checked here.
const ParamRow rows[] = {
    comboTextRow(79, "curr_outputVlineEdit", "pre_outputVBox", "outputVBtn"),
    editRow(80, "curr_outputClineEdit", "pre_outputClineEdit", "outputCBtn"),
    comboTextRow(81, "curr_outputFlineEdit", "pre_outputFBox", "outputFBtn"),
    editRow(82, "curr_outputPlineEdit", "pre_outputPlineEdit", "outputPBtn"),
    editRow(75, "curr_battVlineEdit", "pre_battVlineEdit", "battVBtn"),
    displayRow(37, "curr_serialnumber1_Edit"),
    displayRow(38, "curr_serialnumber2_Edit"),
    displayRow(39, "curr_serialnumber3_Edit"),
    displayRow(40, "curr_serialnumber4_Edit"),
    displayRow(41, "curr_serialnumber5_Edit"),
};

// The shared procedure's boxes speak in this page's context.
[[maybe_unused]] const char *const patternTexts[] = {
    QT_TRANSLATE_NOOP("RateInfoDialog", "Tip"),
    QT_TRANSLATE_NOOP("RateInfoDialog",
                      "The set value is out of the given range,please input the right data!"),
};

// The serial number's parts: registers 37..41, each with its accepted span.
struct SerialPart
{
    int address;
    int low;
    int high;
};
constexpr SerialPart serialParts[] = {{37, 0, 99}, {38, 0, 999}, {39, 15, 99}, {40, 0, 1231}, {41, 0, 9999}};

} // namespace

RateInfoDialog::RateInfoDialog(QWidget *parent)
    : ParamPage(parent, rows, paramSetTemp), ui(std::make_unique<Ui::RateInfoDialog>())
{
    ui->setupUi(this);
    bindRows();
    refreshPage();
    // A serial number is typed once per unit: these are the parts a new one usually starts from,
    // and no later refresh overwrites what was typed.
    ui->serialnumber1_Edit->setText("00");
    ui->serialnumber2_Edit->setText("3");
    ui->serialnumber3_Edit->setText("16");
    ui->serialnumber4_Edit->setText("0000");
    ui->serialnumber5_Edit->setText("0001");
}

RateInfoDialog::~RateInfoDialog() = default;

void RateInfoDialog::on_serialnumberBtn_clicked()
{
    const QLineEdit *presets[] = {ui->serialnumber1_Edit, ui->serialnumber2_Edit, ui->serialnumber3_Edit,
                                  ui->serialnumber4_Edit, ui->serialnumber5_Edit};
    for (const QLineEdit *preset : presets) {
        if (preset->text().isEmpty()) {
            showRangeBox(tr("The serial number is not complete,please complete it!"));
            return;
        }
    }
    const QString outside[] = {
        tr("The serial number1 is out of the given range,please input the right data!"),
        tr("The serial number2 is out of the given range,please input the right data!"),
        tr("The serial number3 is out of the given range,please input the right data!"),
        tr("The serial number4 is out of the given range,please input the right data!"),
        tr("The serial number5 is out of the given range,please input the right data!"),
    };
    int values[5] = {};
    for (int part = 0; part < 5; ++part) {
        // A part that is not a whole number is refused like one out of range, never sent as 0.
        PresetNumber number;
        if (!readPresetNumber(presets[part]->text(), 0, number) ||
            !number.within(serialParts[part].low, serialParts[part].high)) {
            showRangeBox(outside[part]);
            return;
        }
        values[part] = int(number.whole);
    }
    for (int part = 0; part < 5; ++part)
        queue(serialParts[part].address, values[part]);
}
