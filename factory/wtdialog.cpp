#include "wtdialog.h"
#include "ui_wtdialog.h"

#include <QTimer>

namespace {

// The T and W values are plain 16-bit words, 0..65535. The table keeps the signed reading of a
// register, so the field shows the unsigned one: what was typed is what comes back, and setting
// the same value twice sends nothing the second time.
#define WT_TABLE_ROW(key, address)                                                                           \
    editRow(address, "curr_" #key "_edit", "set_" #key "_edit", "set_" #key "_button")                       \
        .unsignedShown()                                                                                     \
        .presetKept()                                                                                        \
        .range(0, 65535)

// In the order the page fills its fields. The refresh runs every second while the page lives, so no
// preset follows it. Registers 349..351 lie between the tables and are neither shown nor written.
const ParamRow rows[] = {
    WT_TABLE_ROW(T1, 329),
    WT_TABLE_ROW(T2, 330),
    WT_TABLE_ROW(T3, 331),
    WT_TABLE_ROW(T4, 332),
    WT_TABLE_ROW(T5, 333),
    WT_TABLE_ROW(T6, 334),
    WT_TABLE_ROW(T7, 335),
    WT_TABLE_ROW(T8, 336),
    WT_TABLE_ROW(T9, 337),
    WT_TABLE_ROW(T10, 338),
    WT_TABLE_ROW(T11, 339),
    WT_TABLE_ROW(T12, 340),
    WT_TABLE_ROW(T13, 341),
    WT_TABLE_ROW(T14, 342),
    WT_TABLE_ROW(T15, 343),
    WT_TABLE_ROW(T16, 344),
    WT_TABLE_ROW(T17, 345),
    WT_TABLE_ROW(T18, 346),
    WT_TABLE_ROW(T19, 347),
    WT_TABLE_ROW(T20, 348),
    WT_TABLE_ROW(W1, 352),
    WT_TABLE_ROW(W2, 353),
    WT_TABLE_ROW(W3, 354),
    WT_TABLE_ROW(W4, 355),
    WT_TABLE_ROW(W5, 356),
    WT_TABLE_ROW(W6, 357),
    WT_TABLE_ROW(W7, 358),
    WT_TABLE_ROW(W8, 359),
    WT_TABLE_ROW(W9, 360),
    WT_TABLE_ROW(W10, 361),
    WT_TABLE_ROW(W11, 362),
    WT_TABLE_ROW(W12, 363),
    WT_TABLE_ROW(W13, 364),
    WT_TABLE_ROW(W14, 365),
    WT_TABLE_ROW(W15, 366),
    WT_TABLE_ROW(W16, 367),
    WT_TABLE_ROW(W17, 368),
    WT_TABLE_ROW(W18, 369),
    WT_TABLE_ROW(W19, 370),
    WT_TABLE_ROW(W20, 371),
    // The switch sends the chosen item's index (0 off, 1 on) on every press. Its field names a
    // stored 0 or 1; any other stored number is shown as it is rather than leaving an old word.
    comboIndexRow(327, "curr_wtenable_edit", "set_wtenable_box", "set_wtenable_button")
        .always()
        .presetKept()
        .otherEntry(OtherEntry::Raw),
    editRow(326, "curr_soc_edit", "set_soc_edit", "set_soc_enable").presetKept().range(0, 100),
    editRow(328, "curr_wtitems_edit", "set_wtitems_edit", "set_wtitems_button").presetKept().range(0, 20),
};

#undef WT_TABLE_ROW

// The shared procedure's boxes speak in this page's context.
[[maybe_unused]] const char *const patternTexts[] = {
    QT_TRANSLATE_NOOP("WTDialog", "Tip"),
    QT_TRANSLATE_NOOP("WTDialog", "The set value is out of the given range,please input the right data!"),
};

// The table changes under the page (reads, confirmations from any page): it is shown again this often.
constexpr int refreshIntervalMs = 1000;

} // namespace

WTDialog::WTDialog(QWidget *parent)
    : ParamPage(parent, rows, wtParamSetTemp), ui(std::make_unique<Ui::WTDialog>())
{
    ui->setupUi(this);
    ui->tabWidget->setCurrentIndex(0);
    bindRows();
    refreshPage();
    // A child of the page, so it stops and goes with the page and the factory window.
    refreshTimer = new QTimer(this);
    connect(refreshTimer, &QTimer::timeout, this, &WTDialog::refreshDlg);
    refreshTimer->start(refreshIntervalMs);
}

WTDialog::~WTDialog() = default;
