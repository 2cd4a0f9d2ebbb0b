#include "ongridparamdialog.h"
#include "ui_ongridparamdialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QReadLocker>
#include <QTabWidget>

#include <cstdint>

namespace {

constexpr int voltHighRegister = 70;
constexpr int voltLowRegister = 71;
constexpr int ratedVoltageRegister = 79;
constexpr int modeRegister = 56;
constexpr int priorityRegister = 57;

// The grid-connection rows and the mode. The combo rows send their index on every press, the stored
// choice too, so a setting can be pushed again after the device lost it. The voltage rows have no
// unchanged test for the same reason; their spans come from rowRange(). Frequencies are kept in
// tenths of a hertz: "50.25" sends 502, and 50.19 lies below 50.2 although nothing is cut from it.
const ParamRow rows[] = {
    comboIndexRow(54, "ACtypeEdit", "ACtypeBox", "ACtypeBtn").always(),
    comboIndexRow(modeRegister, "currmodeEdit", "on_or_offgrid_mode_Box", "on_or_offgrid_mode_Button")
        .always()
        .guarded(),
    editRow(74, "curr_max_ongrid_curr_Edit", "pre_max_ongrid_curr_Edit", "max_ongrid_curr_Button")
        .range(10, 25),
    editRow(voltHighRegister, "curr_ongrid_v_h_Edit", "pre_ongrid_v_h_Edit", "ongrid_v_h_Button").always(),
    editRow(voltLowRegister, "curr_ongrid_v_l_Edit", "pre_ongrid_v_l_Edit", "ongrid_v_l_Button").always(),
    editRow(72, "curr_ongrid_f_h_Edit", "pre_ongrid_f_h_Edit", "ongrid_f_h_Button").scaled(1).range(502, 650),
    editRow(73, "curr_ongrid_f_l_Edit", "pre_ongrid_f_l_Edit", "ongrid_f_l_Button").scaled(1).range(450, 595),
    // Every grid code but 0 is one the page knows as Europe.
    comboIndexRow(48, "grid_code_Edit", "grid_code_Box", "grid_code_Button")
        .always()
        .otherEntry(OtherEntry::Item, 1),
};

// The shared procedure's boxes speak in this page's context.
[[maybe_unused]] const char *const patternTexts[] = {
    QT_TRANSLATE_NOOP("OnGridParamDialog", "Tip"),
    QT_TRANSLATE_NOOP("OnGridParamDialog",
                      "The set value is out of the given range,please input the right data!"),
    QT_TRANSLATE_NOOP("OnGridParamDialog", "Please stop the inveter first,then do this operation!"),
    QT_TRANSLATE_NOOP("OnGridParamDialog", "Ok"),
};

// The voltage spans of each rated voltage, with the tips that tell them.
struct VoltageLimits
{
    const char *rated;
    const char *highTip;
    int highMin, highMax;
    const char *lowTip;
    int lowMin, lowMax;
};
constexpr VoltageLimits voltageLimits[] = {
    {"208", "[220-280]", 220, 280, "[160-200]", 160, 200},
    {"220", "[230-300]", 230, 300, "[170-210]", 170, 210},
    {"230", "[240-300]", 240, 300, "[170-220]", 170, 220},
    {"240", "[250-300]", 250, 300, "[170-230]", 170, 230},
};

// The hourly schedule. Each mode keeps its 24 hours in three registers of eight hours; hour k of a
// register's block sits in bits 2k and 2k+1 and holds its priority, the index of the hour's combo.
constexpr int hoursPerWord = 8;
constexpr int scheduleWords = 3;
constexpr int ongridSchedule = 31;   // mode 0: registers 31, 32, 33
constexpr int backFlowSchedule = 34; // mode 1: registers 34, 35, 36
constexpr uint16_t everyHourOnce = 0x5555;

// The first register of the stored mode's schedule; -1 while the mode is neither (not read yet).
int scheduleOf(const QString &mode)
{
    if (mode == QLatin1String("0"))
        return ongridSchedule;
    if (mode == QLatin1String("1"))
        return backFlowSchedule;
    return -1;
}

// The table keeps the signed reading of a register: "-21846" is the word 43690.
uint16_t wordOf(const QString &entry)
{
    return static_cast<uint16_t>(entry.toInt());
}

int hourOf(uint16_t word, int k)
{
    return (word >> (2 * k)) & 3;
}

uint16_t withHour(uint16_t word, int k, int priority)
{
    const int shift = 2 * k;
    return static_cast<uint16_t>((word & ~(3u << shift)) | (unsigned(priority) << shift));
}

} // namespace

OnGridParamDialog::OnGridParamDialog(QWidget *parent)
    : ParamPage(parent, rows, onGridParamSetTemp), ui(std::make_unique<Ui::OnGridParamDialog>())
{
    ui->setupUi(this);
    ui->tabWidget->setCurrentIndex(0);
    hourBoxes = {ui->comboBox_00, ui->comboBox_01, ui->comboBox_02, ui->comboBox_03, ui->comboBox_04,
                 ui->comboBox_05, ui->comboBox_06, ui->comboBox_07, ui->comboBox_08, ui->comboBox_09,
                 ui->comboBox_10, ui->comboBox_11, ui->comboBox_12, ui->comboBox_13, ui->comboBox_14,
                 ui->comboBox_15, ui->comboBox_16, ui->comboBox_17, ui->comboBox_18, ui->comboBox_19,
                 ui->comboBox_20, ui->comboBox_21, ui->comboBox_22, ui->comboBox_23};
    bindRows();
    refreshPage();
}

OnGridParamDialog::~OnGridParamDialog() = default;

void OnGridParamDialog::refreshSpecial(const ParamEntries &entries)
{
    const QString priorities[] = {tr("Power priority"), tr("Storage priority"), tr("AC charging off")};
    bool ok = false;
    const int priority = entries[priorityRegister].toInt(&ok);
    if (ok && priority >= 0 && priority < 3)
        ui->currpriorityEdit->setText(priorities[priority]);
    showRatedVoltageLimits(entries[ratedVoltageRegister]);
    showSchedule(entries);
}

void OnGridParamDialog::showRatedVoltageLimits(const QString &ratedVoltage)
{
    // Another rated voltage keeps the spans last shown: the page has no rule for it.
    for (const VoltageLimits &limits : voltageLimits) {
        if (ratedVoltage != QLatin1String(limits.rated))
            continue;
        ui->ongrid_volt_h_tip->setText(QString::fromLatin1(limits.highTip));
        ui->ongrid_volt_l_tip->setText(QString::fromLatin1(limits.lowTip));
        ongridVoltHighMin = limits.highMin;
        ongridVoltHighMax = limits.highMax;
        ongridVoltLowMin = limits.lowMin;
        ongridVoltLowMax = limits.lowMax;
        return;
    }
}

bool OnGridParamDialog::rowRange(const ParamRow &row, int &low, int &high) const
{
    if (row.address == voltHighRegister) {
        low = ongridVoltHighMin;
        high = ongridVoltHighMax;
        return true;
    }
    if (row.address == voltLowRegister) {
        low = ongridVoltLowMin;
        high = ongridVoltLowMax;
        return true;
    }
    return ParamPage::rowRange(row, low, high);
}

void OnGridParamDialog::showSchedule(const ParamEntries &entries)
{
    const int first = scheduleOf(entries[modeRegister]);
    for (int column = 0; column < scheduleWords; ++column) {
        const uint16_t word = first < 0 ? 0 : wordOf(entries[std::size_t(first + column)]);
        for (int k = 0; k < hoursPerWord; ++k) {
            // A field of 3 names no priority: the hour shows none rather than a wrong one.
            const int priority = hourOf(word, k);
            hourBoxes[std::size_t(column * hoursPerWord + k)]->setCurrentIndex(priority < 3 ? priority : -1);
        }
    }
}

void OnGridParamDialog::setScheduleColumn(int column)
{
    if (!passStateGuard())
        return;
    int address = -1;
    uint16_t word = 0;
    {
        QReadLocker locker(&tcpLock);
        const int first = scheduleOf(tcp.setParam[modeRegister]);
        if (first >= 0) {
            address = first + column;
            word = wordOf(tcp.setParam[std::size_t(address)]);
        }
    }
    // Written to the schedule of the mode the device reported, not the one chosen in the combo.
    if (address < 0)
        return;
    // An hour whose combo shows no priority keeps what the device holds for it.
    for (int k = 0; k < hoursPerWord; ++k) {
        const int priority = hourBoxes[std::size_t(column * hoursPerWord + k)]->currentIndex();
        if (priority >= 0)
            word = withHour(word, k, priority);
    }
    queue(address, word);
}

void OnGridParamDialog::on_setButton_1_clicked()
{
    setScheduleColumn(0);
}

void OnGridParamDialog::on_setButton_2_clicked()
{
    setScheduleColumn(1);
}

void OnGridParamDialog::on_setButton_3_clicked()
{
    setScheduleColumn(2);
}

void OnGridParamDialog::on_set_alltimepriority_button_clicked()
{
    if (!passStateGuard())
        return;
    const int priority = ui->set_alltimepriority_box->currentIndex();
    int first = -1;
    {
        QReadLocker locker(&tcpLock);
        first = scheduleOf(tcp.setParam[modeRegister]);
    }
    if (first < 0 || priority < 0)
        return;
    const uint16_t word = static_cast<uint16_t>(priority * everyHourOnce);
    for (int column = 0; column < scheduleWords; ++column)
        queue(first + column, word);
}
