#pragma once

// The parameter-page pattern of the factory window, shared by every page that shows holding registers
// beside a preset and a Set button.
//
// A page is a ParamPage subclass with its own form and a `static const ParamRow` table, one row per
// register, bound to the form's widgets by object name:
//
// clang-format off
//     namespace {
//     const ParamRow rows[] = {
//         comboTextRow(79, "curr_outputVlineEdit", "pre_outputVBox", "outputVBtn"),
//         editRow(80, "curr_outputClineEdit", "pre_outputClineEdit", "outputCBtn"),
//         editRow(72, "curr_ongrid_f_h_Edit", "pre_ongrid_f_h_Edit", "ongrid_f_h_Button")
//             .scaled(1).range(502, 650),                     // tenths: "50.25" sends 502
//         comboIndexRow(56, "currmodeEdit", "on_or_offgrid_mode_Box", "on_or_offgrid_mode_Button")
//             .always().guarded(),
//         editRow(352, "curr_W1_edit", "set_W1_edit", "set_W1_button")
//             .unsignedShown().presetKept().range(0, 65535),
//         displayRow(37, "curr_serialnumber1_Edit"),
//     };
//     }
//
//     MyPage::MyPage(QWidget *parent)
//         : ParamPage(parent, rows, myParamSetTemp), ui(std::make_unique<Ui::MyPage>())
//     {
//         ui->setupUi(this);
//         bindRows();      // finds the widgets, connects every row's Set button
//         refreshPage();   // the first fill from tcp.setParam
//     }
// clang-format on
//
// and the class carries Q_OBJECT, because its class name is the translation context of everything
// the shared code shows for it. A page's .cpp lists the pattern's texts it can show with
// QT_TRANSLATE_NOOP under its own class name (see patternTexts in rateinfodialog.cpp), so that
// scripts/update-translations puts them into that context of the catalogue: "Tip" and "The set value
// is out of the given range,please input the right data!" on every page with edit rows, and with
// guarded rows also "Please stop the inveter first,then do this operation!" and "Ok". The range
// box's button is "OK" of the context "QObject", in the catalogue once for all pages.
//
// What every row does:
// - Refresh (construction, every confirmation, every read, refreshDlg): the entry of tcp.setParam,
//   copied under the read lock of tcpLock, goes into the current-value field in the row's display
//   form (set only when its text changes, so a selection in it survives) and, unless the row says
//   presetKept(), into the preset (edit text, or the combo item).
// - Set (the row's button; one connection per button, made by bindRows, so never add a slot named
//   on_<button>_clicked for a table row - bindRows stops the program when one exists):
//   1. state guard (guarded()): unless tcp.inverterStateBit is 32 or 38, the guard box, nothing sent;
//   2. unchanged test (on unless always()): preset text equal to the current text sends nothing;
//      an empty preset beside an empty current value sends nothing on every row;
//   3. edit rows: the preset must be a plain decimal number (a whole number when not scaled) whose
//      exact value, in register units, lies in -32768..65535 and in the row's range; otherwise the
//      range box, the preset given the current text once the box is closed, nothing sent. No
//      mistyped or empty field can ever become a write of 0. Combo rows send the chosen item's
//      number (comboTextRow) or its index (comboIndexRow), and nothing while no item is chosen;
//   4. one command {register, value} staged in the page's staging record and appended to
//      paramSetQueue. 32768..65535 go out as the register's bit pattern and come back negative.
// - dealSetSuccess(address, value): the communication worker has stored the confirmed value in
//   tcp.setParam already (whether or not a page was open), so the page only refreshes; an address
//   outside 0..371 is ignored (no refresh).
//
// What is truly special on a page (multi-register handlers such as the serial number, bit-packed
// words) is its own small function beside the table: refreshSpecial() runs after the rows with the
// same copy of the table, passStateGuard(), showRangeBox() and queue() give it the pattern's boxes
// and queueing. A range that follows other registers comes from an override of rowRange(). A page
// that refreshes on a clock keeps a QTimer as its own child, connected to refreshDlg(), so the timer
// goes with the page and the window.

#include <QDialog>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/commandqueue.h"
#include "comm/devicedata.h"

class QAbstractButton;
class QComboBox;
class QLineEdit;

/// The widget a row's new value is taken from.
enum class PresetKind : uint8_t {
    None,       ///< display only: no preset, no Set button
    Edit,       ///< a QLineEdit holding a number
    ComboText,  ///< a QComboBox whose item texts are the numbers sent (the item equal to the entry is shown)
    ComboIndex, ///< a QComboBox; the chosen item's index is sent (item k is shown for entry "k")
};

/// What a combo-index row shows for an entry that is not the index of one of its items.
enum class OtherEntry : uint8_t {
    Keep, ///< current field and combo stay as they are
    Item, ///< the given item, in the current field and the combo
    Raw,  ///< the entry's own text in the current field; the combo stays
};

/// One register of a page: its widgets, how it is shown, how a preset becomes the value sent, and
/// the tests the Set button makes. Build rows with editRow(), comboTextRow(), comboIndexRow() or
/// displayRow() and refine them with the modifiers below; all of it is constexpr.
struct ParamRow
{
    int address = 0;               ///< holding register, 0..371
    const char *current = nullptr; ///< object name of the current-value QLineEdit
    const char *preset = nullptr;  ///< object name of the preset QLineEdit or QComboBox
    const char *button = nullptr;  ///< object name of the Set button
    PresetKind kind = PresetKind::None;
    int decimals = 0;           ///< edit rows: register = typed number × 10^decimals; shown ÷ 10^decimals
    bool showsUnsigned = false; ///< a negative entry is shown as its 16-bit pattern (-25536 as 40000)
    bool ranged = false;        ///< low..high (register units) is checked on Set
    int low = 0;
    int high = 0;
    bool unchangedTest = true; ///< a preset equal to the current text sends nothing
    bool stateGuard = false;   ///< allowed only while the inverter stands by or is stopped
    bool presetFollows = true; ///< the refresh writes the preset too
    OtherEntry other = OtherEntry::Keep;
    int otherItem = 0; ///< the item OtherEntry::Item shows

    /// The row's value is scaled: shown as entry ÷ 10^d with exactly d decimals (a text that is not
    /// a number shows as 0), typed as a decimal number, sent as typed × 10^d truncated toward zero.
    constexpr ParamRow scaled(int d) const
    {
        ParamRow r = *this;
        r.decimals = d;
        return r;
    }
    /// Set refuses values outside low..high, in register units (tenths for scaled(1)), compared
    /// with the exact typed number before truncation.
    constexpr ParamRow range(int lowest, int highest) const
    {
        ParamRow r = *this;
        r.ranged = true;
        r.low = lowest;
        r.high = highest;
        return r;
    }
    /// No unchanged test: every press sends, also when the preset equals the current value.
    constexpr ParamRow always() const
    {
        ParamRow r = *this;
        r.unchangedTest = false;
        return r;
    }
    /// The state guard: only while tcp.inverterStateBit is 32 (standby) or 38 (stopped).
    constexpr ParamRow guarded() const
    {
        ParamRow r = *this;
        r.stateGuard = true;
        return r;
    }
    /// Shown as the unsigned 16-bit value; the table keeps the signed text.
    constexpr ParamRow unsignedShown() const
    {
        ParamRow r = *this;
        r.showsUnsigned = true;
        return r;
    }
    /// The refresh leaves the preset (text or combo item) alone: what the user typed survives it.
    constexpr ParamRow presetKept() const
    {
        ParamRow r = *this;
        r.presetFollows = false;
        return r;
    }
    /// For combo-index rows: what an entry that names no item shows (default OtherEntry::Keep).
    constexpr ParamRow otherEntry(OtherEntry what, int item = 0) const
    {
        ParamRow r = *this;
        r.other = what;
        r.otherItem = item;
        return r;
    }
};

/// A row whose preset is a QLineEdit holding a whole number (see scaled() for decimals).
constexpr ParamRow editRow(int address, const char *current, const char *preset, const char *button)
{
    ParamRow r;
    r.address = address;
    r.current = current;
    r.preset = preset;
    r.button = button;
    r.kind = PresetKind::Edit;
    return r;
}

/// A row whose preset is a QComboBox of numbers; the chosen item's text is sent.
constexpr ParamRow comboTextRow(int address, const char *current, const char *preset, const char *button)
{
    ParamRow r = editRow(address, current, preset, button);
    r.kind = PresetKind::ComboText;
    return r;
}

/// A row whose preset is a QComboBox of choices; the chosen index is sent, and the current field
/// shows the text of the item the entry names.
constexpr ParamRow comboIndexRow(int address, const char *current, const char *preset, const char *button)
{
    ParamRow r = editRow(address, current, preset, button);
    r.kind = PresetKind::ComboIndex;
    return r;
}

/// A current-value field only (scaled() and unsignedShown() apply).
constexpr ParamRow displayRow(int address, const char *current)
{
    ParamRow r;
    r.address = address;
    r.current = current;
    return r;
}

/// The parameter table as one refresh copied it.
using ParamEntries = std::array<QString, setParamCount>;

/// The shared part of every parameter page of the factory window (see the top of this file).
class ParamPage : public QDialog
{
    Q_OBJECT

public:
    ~ParamPage() override;

    /// Text of `entry` as `row` shows it in its current-value field.
    static QString shownText(const ParamRow &row, const QString &entry);

public Q_SLOTS:
    /// The device confirmed a write, which the worker has stored: refreshes the page (addresses
    /// 0..371 only).
    void dealSetSuccess(int address, int value);
    /// The parameter table has been read: refreshes the page.
    void dealReadSuccess();
    /// Refreshes the page from tcp.setParam.
    void refreshDlg();

protected:
    /// `rows` and `staging` must outlive the page (a static table, a global staging record).
    template <std::size_t N>
    ParamPage(QWidget *parent, const ParamRow (&rows)[N], DeviceCommand &staging)
        : ParamPage(parent, rows, int(N), staging)
    {
    }
    ParamPage(QWidget *parent, const ParamRow *rows, int count, DeviceCommand &staging);

    /// Finds every row's widgets by object name and connects its Set button; run once, after the
    /// form is built. A missing widget, a row button that also has an on_<button>_clicked() slot,
    /// or a subclass without Q_OBJECT stops the program: each is a build fault that every test of
    /// the page shows at once.
    void bindRows();

    /// Copies tcp.setParam under the read lock of tcpLock and fills every row, then refreshSpecial().
    void refreshPage();

    /// The page's own displays beyond the rows, from the same copy of the table.
    virtual void refreshSpecial(const ParamEntries &entries);

    /// The range Set checks for `row`, in register units; false when the row has none. By default
    /// the row's own range().
    virtual bool rowRange(const ParamRow &row, int &low, int &high) const;

    /// True while the inverter stands by or is stopped; otherwise shows the guard box (false).
    bool passStateGuard();

    /// The range box: title "Tip" in this page's context, `message` (already translated), one "OK"
    /// button; returns when it has been closed.
    void showRangeBox(const QString &message);

    /// Stages {address, value} in the page's staging record and appends a copy to paramSetQueue.
    void queue(int address, int value);

    /// `source` translated in this page's context (its class name).
    QString pageText(const char *source) const;

private:
    struct BoundRow
    {
        const ParamRow *row = nullptr;
        QLineEdit *current = nullptr;
        QLineEdit *edit = nullptr;
        QComboBox *combo = nullptr;
    };

    void showRow(const BoundRow &bound, const QString &entry);
    void set(const BoundRow &bound);
    void refuse(const BoundRow &bound);

    const ParamRow *rowTable;
    int rowTableSize;
    DeviceCommand &stagingRecord;
    std::vector<BoundRow> bound;
};
