/*
 * Binds a page's row table to its form's widgets once, then drives two paths. A refresh copies
 * tcp.setParam under the read lock and shows each entry in its row's display form. A Set press
 * runs the row's guard, its unchanged test and the parse before queueing one command through the
 * page's staging record. Subclasses hook in through refreshSpecial and rowRange. The confirmation
 * and read slots only refresh, and rows are filled only after bindRows has run.
 */
#include "parampage.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QReadLocker>

#include "factory/presetnumber.h"
#include "comm/registertext.h"
#include "comm/setparamstore.h"

namespace {

// What a register can carry: its signed reading, or the 16-bit pattern of an unsigned one.
constexpr qint64 registerLowest = -32768;
// Together with registerLowest this spans both readings of a 16-bit register, so one check accepts
// a value typed either signed or unsigned.
constexpr qint64 registerHighest = 65535;

// The pattern's own texts; every page lists them under its own context for the catalogue.
constexpr const char *tipTitle = "Tip";
constexpr const char *rangeMessage = "The set value is out of the given range,please input the right data!";
// These strings are the translation sources that pageText looks up in each page's context, so a
// change here must match the catalogue entries listed under every page.
constexpr const char *guardMessage = "Please stop the inveter first,then do this operation!";
constexpr const char *guardButton = "Ok";

// The entry as a number; the empty entry of a table not read yet (or any other text) counts as 0.
int entryNumber(const QString &entry)
{
    return entry.toInt();
}

// Setting a text drops the field's selection: a value being selected for copying survives a
// refresh that brings no change (the WT page refreshes every second).
void showCurrent(QLineEdit *field, const QString &text)
{
    if (field->text() != text)
        field->setText(text);
}

} // namespace

// Keeps the table pointer, its count and a reference to the staging record; no widget is looked up
// until bindRows runs.
ParamPage::ParamPage(QWidget *parent, const ParamRow *rows, int count, DeviceCommand &staging)
    : QDialog(parent), rowTable(rows), rowTableSize(count), stagingRecord(staging)
{
}

ParamPage::~ParamPage() = default;

void ParamPage::bindRows()
{
    // Without Q_OBJECT a subclass reports ParamPage's class name, so pageText would translate in
    // the wrong context.
    if (qstrcmp(metaObject()->className(), ParamPage::staticMetaObject.className()) == 0)
        qFatal("a parameter page needs Q_OBJECT: its class name is its translation context");
    if (!bound.empty())
        qFatal("%s: bindRows() runs once, else each press would queue more than one command",
               metaObject()->className());
    bound.reserve(std::size_t(rowTableSize));
    for (int i = 0; i < rowTableSize; ++i) {
        const ParamRow &row = rowTable[i];
        BoundRow b;
        b.row = &row;
        b.current = findChild<QLineEdit *>(row.current);
        if (!b.current)
            qFatal("%s has no line edit %s", metaObject()->className(), row.current);
        // The kind decides which widget type the preset name is looked up as; a widget of another
        // type under that name gives null and stops the program below.
        if (row.kind == PresetKind::Edit)
            b.edit = findChild<QLineEdit *>(row.preset);
        else if (row.kind != PresetKind::None)
            b.combo = findChild<QComboBox *>(row.preset);
        if (row.kind != PresetKind::None && !b.edit && !b.combo)
            qFatal("%s has no preset %s", metaObject()->className(), row.preset);
        bound.push_back(b);
    }
    // Connected once the vector no longer moves: each button reaches its row by index.
    for (std::size_t i = 0; i < bound.size(); ++i) {
        const ParamRow &row = *bound[i].row;
        // Display rows have no button and get no connection.
        if (!row.button)
            continue;
        auto *button = findChild<QAbstractButton *>(row.button);
        if (!button)
            qFatal("%s has no button %s", metaObject()->className(), row.button);
        // This is the slot name that by-name auto-connection would also pick up, so a press would
        // set twice.
        const QByteArray byName = QByteArray("on_") + row.button + "_clicked()";
        if (metaObject()->indexOfSlot(byName.constData()) >= 0)
            qFatal("%s: %s is connected by name and by the row table", metaObject()->className(),
                   byName.constData());
        // The lambda captures the index and reads bound[i] when clicked; bound never grows after
        // this loop.
        connect(button, &QAbstractButton::clicked, this, [this, i] { set(bound[i]); });
    }
}

void ParamPage::refreshPage()
{
    // The lock guards only the copy; the widgets are filled afterwards, and the rows and
    // refreshSpecial all see the same snapshot.
    ParamEntries entries;
    {
        QReadLocker locker(&tcpLock);
        entries = tcp.setParam;
    }
    for (const BoundRow &b : bound)
        showRow(b, entries[std::size_t(b.row->address)]);
    refreshSpecial(entries);
}

void ParamPage::refreshSpecial(const ParamEntries &) {}

QString ParamPage::shownText(const ParamRow &row, const QString &entry)
{
    // The cast passes a negative entry as its 16-bit pattern: "-1" becomes 65535 before scaling.
    if (row.decimals > 0)
        return fixedText(static_cast<uint16_t>(entryNumber(entry)), row.decimals);
    if (row.showsUnsigned) {
        bool ok = false;
        const int value = entry.toInt(&ok);
        // Only readings in the signed 16-bit span are mapped: -25536 + 65536 gives 40000. Any
        // other text is shown as it is.
        if (ok && value < 0 && value >= registerLowest)
            return QString::number(value + 65536);
    }
    return entry;
}

void ParamPage::showRow(const BoundRow &b, const QString &entry)
{
    const ParamRow &row = *b.row;
    switch (row.kind) {
    case PresetKind::None:
    case PresetKind::Edit: {
        const QString shown = shownText(row, entry);
        showCurrent(b.current, shown);
        if (b.edit && row.presetFollows)
            b.edit->setText(shown);
        break;
    }
    case PresetKind::ComboText: {
        showCurrent(b.current, entry);
        // An entry that matches no item leaves the combo on its previous choice, while the current
        // field still shows the raw entry.
        const int item = b.combo->findText(entry, Qt::MatchExactly);
        if (item >= 0 && row.presetFollows)
            b.combo->setCurrentIndex(item);
        break;
    }
    case PresetKind::ComboIndex: {
        bool ok = false;
        int item = entry.toInt(&ok);
        if (!ok || item < 0 || item >= b.combo->count()) {
            if (row.other == OtherEntry::Keep)
                break;
            if (row.other == OtherEntry::Raw) {
                showCurrent(b.current, entry);
                break;
            }
            // OtherEntry::Item falls through and shows the row's chosen item in both widgets.
            item = row.otherItem;
        }
        showCurrent(b.current, b.combo->itemText(item));
        if (row.presetFollows)
            b.combo->setCurrentIndex(item);
        break;
    }
    }
}

void ParamPage::set(const BoundRow &b)
{
    const ParamRow &row = *b.row;
    // The guard comes first, so it refuses even a press that would send nothing.
    if (row.stateGuard && !passStateGuard())
        return;
    const QString current = b.current->text();
    if (b.combo) {
        // For a ComboIndex row the current field also shows item text, so picking the shown item
        // sends nothing.
        if (row.unchangedTest && b.combo->currentText() == current)
            return;
        // A combo that shows no item sends nothing rather than a value nobody chose.
        if (b.combo->currentIndex() < 0)
            return;
        if (row.kind == PresetKind::ComboIndex) {
            queue(row.address, b.combo->currentIndex());
            return;
        }
        PresetNumber item;
        // An item text that is not a whole number in -32768..65535 is dropped silently, with no
        // box.
        if (readPresetNumber(b.combo->currentText(), 0, item) && item.within(registerLowest, registerHighest))
            queue(row.address, int(item.whole));
        return;
    }

    const QString typed = b.edit->text();
    if (row.unchangedTest && typed == current)
        return;
    // This matters for always() rows: an empty preset beside an empty value sends nothing instead
    // of being refused.
    if (typed.isEmpty() && current.isEmpty())
        return;
    PresetNumber number;
    int low = 0, high = 0;
    const bool ranged = rowRange(row, low, high);
    // For scaled(1).range(502, 650), "65.01" gives whole 650 and rest +1, so the upper test needs
    // 650 < 650 and the value is refused; "50.25" gives 502, rest +1, and passes.
    if (!readPresetNumber(typed, row.decimals, number) || !number.within(registerLowest, registerHighest) ||
        (ranged && !number.within(low, high))) {
        refuse(b);
        return;
    }
    queue(row.address, int(number.whole));
}

void ParamPage::refuse(const BoundRow &b)
{
    showRangeBox(pageText(rangeMessage));
    // The current value of the moment the box closes: a refresh may have come while it was open.
    b.edit->setText(b.current->text());
}

bool ParamPage::rowRange(const ParamRow &row, int &low, int &high) const
{
    low = row.low;
    high = row.high;
    return row.ranged;
}

bool ParamPage::passStateGuard()
{
    if (inverterIdle(tcp.inverterStateBit))
        return true;
    QMessageBox box(QMessageBox::Information, pageText(tipTitle), pageText(guardMessage), QMessageBox::Ok,
                    nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.button(QMessageBox::Ok)->setText(pageText(guardButton));
    box.exec();
    return false;
}

void ParamPage::showRangeBox(const QString &message)
{
    QMessageBox box(QMessageBox::Information, pageText(tipTitle), message);
    // The button is translated in the QObject context once for all pages; the title and message
    // use the page's own context.
    box.addButton(QCoreApplication::translate("QObject", "OK"), QMessageBox::AcceptRole);
    box.exec();
}

void ParamPage::queue(int address, int value)
{
    // Table rows and a page's own handlers both send through here, so every command goes through
    // the page's one staging record.
    queueCommand(stagingRecord, address, value);
}

QString ParamPage::pageText(const char *source) const
{
    // metaObject is virtual, so the context is the most derived class's name.
    return QCoreApplication::translate(metaObject()->className(), source);
}

void ParamPage::dealSetSuccess(int address, int)
{
    // The worker has stored the value already; the page shows the table again.
    if (isParameterAddress(address))
        refreshPage();
}

void ParamPage::dealReadSuccess()
{
    refreshPage();
}

// The slot for a page's clock or any other caller: the same refresh as after a read.
void ParamPage::refreshDlg()
{
    refreshPage();
}
