/*
 * Checks the factory calibration page against a table of its 38 rows, one gain or offset each,
 * spread over three tabs. Each test builds a fresh CalibrationDialog from the values seeded by
 * setParams and drives it with typeInto and press. It then compares the field texts, the commands
 * taken from the queue, the staging record calibrationParamSetTemp and any message box with what
 * the row's kind and register predict. Further cases cover the form's layout and names, the range
 * box, refreshes through ConfigurationDialog, translation contexts and whether the texts fit in
 * both languages.
 */
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTranslator>
#include <QtTest>

#include <limits>
#include <set>

#include "factory/calibrationdialog.h"
#include "factory/configurationdialog.h"
#include "tests/factory/factorytesting.h"
#include "tests/support/modal.h"
#include "tests/support/textfit.h"
#include "ui_calibrationdialog.h"

namespace {

// Compared character for character with the range box's text, and also used as a translation
// source, so its punctuation must match the page exactly.
const QString rangeMessage = "The set value is out of the given range,please input the right data!";

// Chooses how a row's register value is shown and typed: Gain in hundredths with two decimals,
// Offset in tenths with one.
enum Kind { Gain, Offset };

// One row of the calibration page as the form draws it and the device numbers it: the device keeps
// a gain in hundredths and an offset in tenths, an offset's register following its gain's.
struct Row
{
    // Appended to "curr_lineEdit", "pre_lineEdit", "tip_label" and "Btn" to name the row's
    // widgets; rowOf also looks rows up by it, and it need not match the label's name (suffix
    // "010" has label "label10").
    const char *suffix;
    // Index into tabPages, from 0 to 2.
    int tab;
    const char *container;
    // The layout that the container holds.
    const char *layout;
    // The container's top-left corner within its tab; every container is expected to be 601 by 25.
    int x, y;
    const char *label; // the name label's object name
    const char *name;  // its text
    // The range hint shown right of the preset field; gain rows share gainTip.
    const char *tip;
    int tipMin, tipMax; // 0: no maximum set
    // The register that the row's Set button writes and whose confirmation updates the row.
    int address;
    Kind kind;
    int limit; // offsets: the largest accepted offset either way, in tenths
};

// Shared by every gain row; formRows checks that a row has this tip exactly when it is a gain.
const char *const gainTip = "(0.9-1.1)";

// In creation order; on the second tab that is not the order on screen.
const Row rows[] = {
    {"00", 0, "layoutWidget", "horizontalLayout_12", 9, 30, "label00", "Vpv1_Cali_A", gainTip, 70, 0, 105,
     Gain, 0},
    {"01", 0, "layoutWidget1", "horizontalLayout_11", 9, 60, "label01", "Vpv1_Cali_B", "(-20.0-20.0)", 60, 71,
     106, Offset, 200},
    {"02", 0, "layoutWidget2", "horizontalLayout_10", 9, 90, "label02", "Vpv2_Cali_A", gainTip, 70, 0, 107,
     Gain, 0},
    {"03", 0, "layoutWidget3", "horizontalLayout_9", 9, 120, "label03", "Vpv2_Cali_B", "(-20.0-20.0)", 60, 71,
     108, Offset, 200},
    {"04", 0, "layoutWidget4", "horizontalLayout_8", 9, 150, "label04", "Ipv1_Cali_A", gainTip, 70, 60, 109,
     Gain, 0},
    {"05", 0, "layoutWidget5", "horizontalLayout_7", 9, 180, "label05", "Ipv1_Cali_B", "(-2.0-2.0)", 70, 70,
     110, Offset, 20},
    {"06", 0, "layoutWidget6", "horizontalLayout_6", 9, 210, "label06", "Ipv2_Cali_A", gainTip, 70, 60, 111,
     Gain, 0},
    {"07", 0, "layoutWidget7", "horizontalLayout_5", 9, 240, "label07", "Ipv2_Cali_B", "(-2.0-2.0)", 70, 70,
     112, Offset, 20},
    {"08", 0, "layoutWidget8", "horizontalLayout_4", 9, 270, "label08", "Vload_Cali_A", gainTip, 70, 60, 125,
     Gain, 0},
    {"09", 0, "layoutWidget9", "horizontalLayout_3", 9, 300, "label09", "Vload_Cali_B", "(-20.0-20.0)", 60,
     71, 126, Offset, 200},
    {"010", 0, "layoutWidget10", "horizontalLayout_2", 9, 330, "label10", "Iload_Cali_A", gainTip, 70, 60,
     127, Gain, 0},
    {"011", 0, "layoutWidget11", "horizontalLayout", 9, 360, "label11", "Iload_Cali_B", "(-2.0-2.0)", 70, 70,
     128, Offset, 20},
    {"10", 1, "layoutWidget12", "horizontalLayout_13", 9, 30, "label10_2", "Iinv_RMS_Cali_A", gainTip, 70, 60,
     113, Gain, 0},
    {"11", 1, "layoutWidget13", "horizontalLayout_14", 9, 60, "label11_2", "Iinv_RMS_Cali_B", "(-2.0-2.0)",
     70, 60, 114, Offset, 20},
    {"16", 1, "layoutWidget14", "horizontalLayout_19", 9, 90, "label16", "Vgrid_RMS_Cali_A", gainTip, 70, 70,
     119, Gain, 0},
    {"17", 1, "layoutWidget15", "horizontalLayout_20", 9, 120, "label17", "Vgrid_RMS_Cali_B", "(-20.0-20.0)",
     70, 71, 120, Offset, 200},
    {"27", 1, "layoutWidget_2", "horizontalLayout_57", 10, 240, "label27", "Iinv_Cali_B", "(-2.0-2.0)", 70,
     70, 136, Offset, 20},
    {"26", 1, "layoutWidget_3", "horizontalLayout_56", 10, 210, "label26", "Iinv_Cali_A", gainTip, 70, 70,
     135, Gain, 0},
    {"21", 1, "layoutWidget_4", "horizontalLayout_51", 10, 180, "label21", "Vinv_Cali_B", "(-20.0-20.0)", 70,
     71, 130, Offset, 200},
    {"20", 1, "layoutWidget_5", "horizontalLayout_25", 10, 150, "label20", "Vinv_Cali_A", gainTip, 70, 70,
     129, Gain, 0},
    {"30", 1, "layoutWidget_6", "horizontalLayout_26", 10, 270, "label30", "Vgrid_Cali_A", gainTip, 70, 70,
     141, Gain, 0},
    {"37", 1, "layoutWidget_7", "horizontalLayout_33", 10, 360, "label37", "Igrid_Cali_B", "(-2.0-2.0)", 70,
     70, 148, Offset, 20},
    {"36", 1, "layoutWidget_8", "horizontalLayout_32", 10, 330, "label36", "Igrid_Cali_A", gainTip, 70, 70,
     147, Gain, 0},
    {"31", 1, "layoutWidget_9", "horizontalLayout_27", 10, 300, "label31", "Vgrid_Cali_B", "(-20.0-20.0)", 70,
     71, 142, Offset, 200},
    {"40", 2, "layoutWidget16", "horizontalLayout_38", 9, 30, "label40", "Ileak_Cali_A", gainTip, 70, 70, 153,
     Gain, 0},
    {"41", 2, "layoutWidget17", "horizontalLayout_39", 9, 60, "label41", "Ileak_Cali_B", "(-300-300)", 70, 70,
     154, Offset, 3000},
    {"42", 2, "layoutWidget18", "horizontalLayout_40", 9, 90, "label42", "Viso_Cali_A", gainTip, 70, 70, 155,
     Gain, 0},
    {"43", 2, "layoutWidget19", "horizontalLayout_41", 9, 120, "label43", "Viso_Cali_B", "(-20.0-20.0)", 70,
     71, 156, Offset, 200},
    {"44", 2, "layoutWidget20", "horizontalLayout_42", 9, 150, "label44", "Vbus_Cali_A", gainTip, 70, 70, 157,
     Gain, 0},
    {"45", 2, "layoutWidget21", "horizontalLayout_43", 9, 180, "label45", "Vbus_Cali_B", "(-20.0-20.0)", 70,
     71, 158, Offset, 200},
    {"48", 2, "layoutWidget22", "horizontalLayout_46", 9, 210, "label48", "Tamb_Cali_A", gainTip, 70, 70, 167,
     Gain, 0},
    {"49", 2, "layoutWidget23", "horizontalLayout_47", 9, 240, "label49", "Tamb_Cali_B", "(-5.0-5.0)", 70, 70,
     168, Offset, 50},
    {"50", 2, "layoutWidget_10", "horizontalLayout_48", 10, 270, "label50", "Idc_comp_Cali_A", gainTip, 70,
     70, 161, Gain, 0},
    {"51", 2, "layoutWidget_11", "horizontalLayout_49", 10, 300, "label51", "Idc_comp_Cali_B", "(-300-300)",
     70, 70, 162, Offset, 3000},
    {"52", 2, "layoutWidget24", "horizontalLayout_15", 10, 330, "label52", "Vbatt_Cali_A", gainTip, 70, 70,
     311, Gain, 0},
    {"53", 2, "layoutWidget25", "horizontalLayout_16", 10, 360, "label53", "Vbatt_Cali_B", "(-3.0-3.0)", 70,
     70, 312, Offset, 30},
    {"54", 2, "layoutWidget26", "horizontalLayout_17", 10, 390, "label54", "Ibatt_Cali_A", gainTip, 70, 70,
     313, Gain, 0},
    {"55", 2, "layoutWidget27", "horizontalLayout_18", 10, 420, "label55", "Ibatt_Cali_B", "(-3.0-3.0)", 70,
     70, 314, Offset, 30},
};

// In the tables of typed values: the range box, nothing sent.
constexpr int refused = std::numeric_limits<int>::min();

// Object names and tab texts in tab order, indexed by Row::tab; the titles are also translation
// sources.
const char *const tabPages[] = {"tab", "tab_2", "tab_5"};
const char *const tabTitles[] = {"Calibrated Param1", "Calibrated Param2", "Calibrated Param3"};

// Object name of the row's read-only current-value field.
QByteArray current(const Row &row)
{
    return QByteArray("curr_lineEdit") + row.suffix;
}

// Object name of the row's editable preset field.
QByteArray preset(const Row &row)
{
    return QByteArray("pre_lineEdit") + row.suffix;
}

// Object name of the row's Set button.
QByteArray button(const Row &row)
{
    return QByteArray("Btn") + row.suffix;
}

// Linear search by suffix; an unknown suffix stops the run with qFatal, so a mistyped suffix in a
// data table fails loudly instead of testing some other row.
const Row &rowOf(const QByteArray &suffix)
{
    for (const Row &row : rows) {
        if (suffix == row.suffix)
            return row;
    }
    qFatal("no row %s", suffix.constData());
}

// One data row per table row, named by its label text and carrying its index into rows.
void addRowColumn()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(rows)); ++i)
        QTest::newRow(rows[i].name) << i;
}

// The page's single QTabWidget, found by object name.
QTabWidget *tabs(QWidget &page)
{
    return child<QTabWidget>(page, "tabWidget");
}

} // namespace

// The calibration page, written from its form and the device's register list.
class TestCalibrationDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before every test function and every data row, so each case starts from
    // resetFactoryState rather than from what an earlier case's setParams, presses or staging
    // writes left behind.
    void init() { resetFactoryState(); }

    void formRows_data() { addRowColumn(); }

    // Each row's widgets: where they stand, in which order, with which limits and texts.
    void formRows()
    {
        QFETCH(int, index);
        const Row &row = rows[index];
        CalibrationDialog page;
        auto *container = child<QWidget>(page, row.container);
        QCOMPARE(container->parentWidget()->objectName(), QString(tabPages[row.tab]));
        // Every row container has the same 601 by 25 size; only its position differs.
        QCOMPARE(container->geometry(), QRect(row.x, row.y, 601, 25));
        auto *layout = qobject_cast<QHBoxLayout *>(container->layout());
        QVERIFY(layout);
        QCOMPARE(layout->objectName(), QString(row.layout));
        QCOMPARE(layout->contentsMargins(), QMargins());

        auto *label = child<QLabel>(page, row.label);
        auto *currentField = child<QLineEdit>(page, current(row));
        auto *presetField = child<QLineEdit>(page, preset(row));
        auto *tip = child<QLabel>(page, QByteArray("tip_label") + row.suffix);
        auto *set = child<QPushButton>(page, button(row));
        QList<QLayoutItem *> items;
        for (int i = 0; i < layout->count(); ++i)
            items << layout->itemAt(i);
        // Only rows on the first tab have a spacer, between the label and the current field, so
        // they hold six layout items instead of five.
        const bool spacer = row.tab == 0;
        QCOMPARE(items.size(), spacer ? 6 : 5);
        QList<QWidget *> widgets;
        for (QLayoutItem *item : items) {
            if (item->widget())
                widgets << item->widget();
        }
        // Left-to-right widget order in the row; the spacer is skipped because it has no widget.
        QCOMPARE(widgets, (QList<QWidget *>{label, currentField, presetField, tip, set}));
        if (spacer) {
            // The spacer sits at item 1, just after the label.
            QSpacerItem *gap = items[1]->spacerItem();
            QVERIFY(gap);
            QCOMPARE(gap->sizeHint(), QSize(40, 20));
            QCOMPARE(gap->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
            QCOMPARE(gap->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
        }

        QCOMPARE(label->text(), QString(row.name));
        // Label minimum width depends on the tab: 114 on the first, 140 on the second, 150 on the
        // third.
        QCOMPARE(label->minimumSize(), QSize(row.tab == 0 ? 114 : row.tab == 1 ? 140 : 150, 0));
        QVERIFY(currentField->isReadOnly());
        QVERIFY(!presetField->isReadOnly());
        QCOMPARE(currentField->alignment(), Qt::AlignCenter);
        QCOMPARE(presetField->alignment(), Qt::AlignCenter);
        QCOMPARE(tip->text(), QString(row.tip));
        QCOMPARE(tip->minimumSize(), QSize(row.tipMin, 0));
        // A tipMax of 0 in the table means the tip label keeps Qt's default maximum width.
        QCOMPARE(tip->maximumSize(), QSize(row.tipMax ? row.tipMax : QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        QCOMPARE(set->text(), QString("Set"));
        // Keeps the table consistent: a row is a gain exactly when its name ends in "_Cali_A" and
        // its tip is gainTip.
        QCOMPARE(QByteArray(row.name).endsWith("_Cali_A"), row.kind == Gain);
        QCOMPARE(QString(row.tip) == gainTip, row.kind == Gain);
    }

    // The whole form: the window, the tabs and their headers, creation order, unique names.
    void form()
    {
        CalibrationDialog page;
        QCOMPARE(page.objectName(), QString("CalibrationDialog"));
        QCOMPARE(page.size(), QSize(641, 496));
        QCOMPARE(page.windowTitle(), QString("Dialog"));
        QTabWidget *tabWidget = tabs(page);
        QCOMPARE(tabWidget->geometry(), QRect(10, 10, 621, 481));
        QCOMPARE(tabWidget->iconSize(), QSize(16, 16));
        QVERIFY(!tabWidget->documentMode());
        QCOMPARE(tabWidget->count(), 3);
        // formClassAlone shows that the generated form alone leaves the last tab current, so the
        // page itself must select the first one.
        QCOMPARE(tabWidget->currentIndex(), 0); // the page opens on the first tab

        // Header positions differ per tab; the second tab's preset header is also wider and
        // taller.
        const QRect currentHeaders[] = {{220, 10, 82, 16}, {190, 10, 82, 16}, {200, 10, 82, 16}};
        const QRect presetHeaders[] = {{350, 10, 81, 16}, {335, 10, 91, 20}, {350, 10, 81, 16}};
        // Header object names carry the same suffix as their tab page's name.
        const char *const headerSuffixes[] = {"", "_2", "_5"};
        for (int tab = 0; tab < 3; ++tab) {
            QWidget *tabPage = tabWidget->widget(tab);
            QCOMPARE(tabPage->objectName(), QString(tabPages[tab]));
            QCOMPARE(tabWidget->tabText(tab), QString(tabTitles[tab]));
            auto *currentHeader = child<QLabel>(page, QByteArray("curr_label") + headerSuffixes[tab]);
            auto *presetHeader = child<QLabel>(page, QByteArray("pre_label") + headerSuffixes[tab]);
            QCOMPARE(currentHeader->parentWidget(), tabPage);
            QCOMPARE(currentHeader->geometry(), currentHeaders[tab]);
            QCOMPARE(currentHeader->text(), QString("Current Value"));
            QCOMPARE(presetHeader->parentWidget(), tabPage);
            QCOMPARE(presetHeader->geometry(), presetHeaders[tab]);
            QCOMPARE(presetHeader->text(), QString("Preset Value"));

            // Creation order, which is also the order keyboard focus follows.
            QStringList created, expected{currentHeader->objectName(), presetHeader->objectName()};
            // Children are listed in creation order; the expected list starts with the two headers
            // and then follows the table, which on the second tab is not top-to-bottom order.
            for (QObject *object : tabPage->children()) {
                if (object->isWidgetType())
                    created << object->objectName();
            }
            for (const Row &row : rows) {
                if (row.tab == tab)
                    expected << row.container;
            }
            QCOMPARE(created, expected);
        }

        std::set<QString> names;
        int buttons = 0;
        for (QObject *object : page.findChildren<QObject *>()) {
            // Unnamed objects and Qt's own "qt_" helpers may repeat, so they are left out of the
            // uniqueness check.
            if (object->objectName().isEmpty() || object->objectName().startsWith("qt_"))
                continue;
            // insert reports false for a name already seen, and the failure message names the
            // duplicate.
            QVERIFY2(names.insert(object->objectName()).second, qPrintable(object->objectName()));
            buttons += qobject_cast<QPushButton *>(object) ? 1 : 0;
        }
        // One Set button per table row and no other buttons on the page.
        QCOMPARE(buttons, 38);
    }

    // The form alone leaves its last tab in front and names only a dialog without a name.
    void formClassAlone()
    {
        QDialog unnamed, named;
        named.setObjectName("somePage");
        Ui_CalibrationDialog a, b;
        a.setupUi(&unnamed);
        b.setupUi(&named);
        // setupUi names the dialog only when it has no name yet; a dialog that already has one
        // keeps it.
        QCOMPARE(unnamed.objectName(), QString("CalibrationDialog"));
        QCOMPARE(named.objectName(), QString("somePage"));
        // Index 2 is the last tab, unlike the page's 0.
        QCOMPARE(a.tabWidget->currentIndex(), 2);
        QCOMPARE(a.tabWidget->tabText(2), QString("Calibrated Param3"));
    }

    void mapping_data() { addRowColumn(); }

    // Each row shows its register, sends nothing while unchanged, sends exactly one command to its
    // register when changed, and shows the new value once the device confirms it.
    void mapping()
    {
        QFETCH(int, index);
        const Row &row = rows[index];
        // An entry of "105" reads as 1.05 for a gain and 10.5 for an offset.
        setParams({{row.address, "105"}});
        CalibrationDialog page;
        const QString shown = row.kind == Gain ? "1.05" : "10.5";
        QCOMPARE(textOf(page, current(row)), shown);
        QCOMPARE(textOf(page, preset(row)), shown);
        BoxAnswerer boxes;
        // Pressing Set while the preset still equals the current value is expected to queue
        // nothing.
        press(page, button(row));
        QCOMPARE(takeQueued(), QList<Command>{});

        const QString typed = row.kind == Gain ? "0.95" : "-1.5";
        const int value = row.kind == Gain ? 95 : -15;
        typeInto(page, preset(row), typed);
        press(page, button(row));
        // The value goes out as 16 bits: -15 becomes 65536 - 15 = 65521, and 95 stays 95.
        QCOMPARE(takeQueued(), (QList<Command>{{row.address, value & 0xFFFF}}));
        QCOMPARE(calibrationParamSetTemp.address, row.address);
        // signedValue reads the staged 16-bit value back as signed, so the -15 case compares as
        // -15 again.
        QCOMPARE(calibrationParamSetTemp.signedValue(), value);
        QCOMPARE(boxes.seen.size(), 0);
        // Sending alone leaves the current field as it was; only confirmWrite below changes it.
        QCOMPARE(textOf(page, current(row)), shown); // only the confirmation changes it
        QCOMPARE(textOf(page, preset(row)), typed);

        // Once the device confirms the write, both fields show the typed text.
        confirmWrite(page, row.address, value);
        QCOMPARE(textOf(page, current(row)), typed);
        QCOMPARE(textOf(page, preset(row)), typed);
    }

    void conversions_data()
    {
        QTest::addColumn<QByteArray>("suffix");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("sent");

        // A gain is typed with up to two decimals and sent in hundredths; what lies beyond is cut
        // off, and the range is checked on the exact number typed.
        const QList<QPair<QString, int>> hundredths = {
            {"0.9", 90},        {"0.90", 90},      {"1.1", 110},        {"1.10", 110},      {"0.94", 94},
            {"0.95", 95},       {"0.99", 99},      {"1.005", 100},      {"1.099", 109},     {"1", 100},
            {"1.0", 100},       {" 1.05 ", 105},   {"1.", 100},         {"+1.02", 102},     {"0.89", refused},
            {"0.899", refused}, {"1.11", refused}, {"1.1001", refused}, {"1.13", refused},  {"-1", refused},
            {"0", refused},     {"", refused},     {"abc", refused},    {"1.2.3", refused}, {"1,05", refused},
            {"1e0", refused},   {"nan", refused},  {"inf", refused},
        };
        // Suffix "54" is the gain Ibatt_Cali_A. Digits past the second decimal are cut off, so
        // "1.099" sends 109 and "1.005" sends 100, yet "1.1001" is refused because 1.1001 exceeds
        // 1.1 even though cutting it would give 110.
        for (const auto &[typed, sent] : hundredths)
            QTest::addRow("Ibatt_Cali_A %s", qPrintable(typed)) << QByteArray("54") << typed << sent;

        // Tenths: the point moves in the text, so no binary fraction loses a tenth.
        const QList<QPair<QString, int>> tenths = {
            {"1.5", 15},      {"-1.25", -12},     {"1.50", 15},         {"0.7", 7},         {"-0.7", -7},
            {".5", 5},        {"-.5", -5},        {"-0.05", 0},         {"0.07", 0},        {"19.99", 199},
            {"20.0", 200},    {"2", 20},          {"-20", -200},        {"1.", 10},         {"20", 200},
            {"20.000", 200},  {"20.01", refused}, {"-20.001", refused}, {"20.09", refused}, {"", refused},
            {"abc", refused}, {"1.2.3", refused}, {"1,5", refused},     {"nan", refused},   {"inf", refused},
            {"1e1", refused}, {".", refused},     {"0x10", refused},
        };
        // Suffix "01" is the offset Vpv1_Cali_B with range ±20.0. Cutting goes toward zero:
        // "-1.25" sends -12 and "-0.05" sends 0, while "20.01" is refused although it would cut to
        // 200; exponents, hex, commas and a lone "." are refused as well.
        for (const auto &[typed, sent] : tenths)
            QTest::addRow("Vpv1_Cali_B %s", qPrintable(typed)) << QByteArray("01") << typed << sent;

        // Each range of the page at its edges.
        const QList<std::tuple<QByteArray, QString, int>> edges = {
            {"41", "300", 3000},      {"41", "-300", -3000},    {"41", "300.5", refused},
            {"51", "300", 3000},      {"51", "-300", -3000},    {"51", "-300.01", refused},
            {"53", "3", 30},          {"53", "-3.0", -30},      {"53", "3.05", refused},
            {"55", "3", 30},          {"55", "-3.01", refused}, {"05", "2", 20},
            {"05", "-2", -20},        {"05", "2.5", refused},   {"05", "-2.1", refused},
            {"37", "2.0", 20},        {"37", "2.01", refused},  {"49", "5", 50},
            {"49", "-5", -50},        {"49", "5.1", refused},   {"31", "-20", -200},
            {"31", "20.05", refused},
        };
        // Offsets at their limits: "41" and "51" accept ±300, sent as ±3000 tenths, while "53" and
        // "55" accept ±3 and "05" and "37" accept ±2.
        for (const auto &[suffix, typed, sent] : edges)
            QTest::addRow("%s %s", rowOf(suffix).name, qPrintable(typed)) << suffix << typed << sent;
    }

    // What a Set press sends for a typed value, or the range box, the current value back in the
    // preset and the staging record untouched. Gains stand at 1.00, offsets at 0.3.
    void conversions()
    {
        QFETCH(QByteArray, suffix);
        QFETCH(QString, typed);
        QFETCH(int, sent);
        const Row &row = rowOf(suffix);
        // Seeds gains at 1.00 and offsets at 0.3, so the current value is known when a refused
        // input resets the preset.
        setParams({{row.address, row.kind == Gain ? "100" : "3"}});
        CalibrationDialog page;
        // A sentinel of 7 and 7 shows whether a refused press touched the staging record.
        calibrationParamSetTemp = {7, 7};
        typeInto(page, preset(row), typed);
        BoxAnswerer boxes;
        press(page, button(row));
        if (sent == refused) {
            QCOMPARE(takeQueued(), QList<Command>{});
            QCOMPARE(boxes.seen.size(), 1);
            QCOMPARE(boxes.seen[0].text, rangeMessage);
            // After a refusal the preset shows the current value again.
            QCOMPARE(textOf(page, preset(row)), textOf(page, current(row)));
            QCOMPARE(calibrationParamSetTemp.address, 7);
            // The raw value field is unsigned 16-bit, hence the cast in the comparison.
            QCOMPARE(calibrationParamSetTemp.value, uint16_t(7));
        } else {
            QCOMPARE(takeQueued(), (QList<Command>{{row.address, sent & 0xFFFF}}));
            QCOMPARE(boxes.seen.size(), 0);
            QCOMPARE(textOf(page, preset(row)), typed);
            QCOMPARE(calibrationParamSetTemp.address, row.address);
            QCOMPARE(calibrationParamSetTemp.signedValue(), sent);
        }
    }

    void rangeBoxClosing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("its button") << "button";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("closing the window") << "close";
    }

    // The range box: a parentless modal information box with one "OK"; however it is closed, the
    // preset then shows the current value of that moment, and nothing is sent.
    void rangeBoxClosing()
    {
        QFETCH(QString, how);
        // Vgrid_RMS_Cali_B: range ±20.0, shown as -1.2 from the entry -12, so "25" is out of
        // range.
        const Row &row = rowOf("17");
        setParams({{row.address, "-12"}});
        CalibrationDialog page;
        typeInto(page, preset(row), "25");
        bool seen = false;
        // The callback runs while the box is open modally, before press returns.
        whenModal<QMessageBox>([&](QMessageBox *box) {
            seen = true;
            QCOMPARE(box->parentWidget(), nullptr);
            QVERIFY(box->isModal());
            QCOMPARE(box->icon(), QMessageBox::Information);
            QCOMPARE(box->windowTitle(), QString("Tip"));
            QCOMPARE(box->text(), rangeMessage);
            QCOMPARE(box->buttons().size(), 1);
            QCOMPARE(box->buttons().first()->text(), QString("OK"));
            QCOMPARE(box->buttonRole(box->buttons().first()), QMessageBox::AcceptRole);
            // A confirmation arriving while the box is open: the reset takes the newest value.
            confirmWrite(page, row.address, -31);
            // The three ways of closing the box given by the data column.
            if (how == "button")
                QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
            else if (how == "escape")
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->close();
        });
        press(page, button(row));
        // Fails the case if no modal box appeared at all.
        QVERIFY(seen);
        QCOMPARE(textOf(page, preset(row)), QString("-3.1"));
        QCOMPARE(textOf(page, current(row)), QString("-3.1"));
        QCOMPARE(takeQueued(), QList<Command>{});
    }

    void shownValues_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("gain");
        QTest::addColumn<QString>("offset");
        // A gain shows the entry divided by 100 with two decimals, an offset divided by 10 with
        // one, and the sign is kept below one: "-5" shows as -0.05 and -0.5.
        QTest::newRow("105") << "105"
                             << "1.05"
                             << "10.5";
        QTest::newRow("90") << "90"
                            << "0.90"
                            << "9.0";
        QTest::newRow("12") << "12"
                            << "0.12"
                            << "1.2";
        QTest::newRow("5") << "5"
                           << "0.05"
                           << "0.5";
        QTest::newRow("-5") << "-5"
                            << "-0.05"
                            << "-0.5";
        QTest::newRow("-15") << "-15"
                             << "-0.15"
                             << "-1.5";
        QTest::newRow("0") << "0"
                           << "0.00"
                           << "0.0";
        QTest::newRow("-3000") << "-3000"
                               << "-30.00"
                               << "-300.0";
        // The extremes of a signed 16-bit value still show exactly.
        QTest::newRow("32767") << "32767"
                               << "327.67"
                               << "3276.7";
        QTest::newRow("-32768") << "-32768"
                                << "-327.68"
                                << "-3276.8";
        // An empty entry and a non-number both show as zero.
        QTest::newRow("not read") << ""
                                  << "0.00"
                                  << "0.0";
        QTest::newRow("not a number") << "abc"
                                      << "0.00"
                                      << "0.0";
    }

    // How a table entry shows, in the current field and the preset alike.
    void shownValues()
    {
        QFETCH(QString, entry);
        QFETCH(QString, gain);
        QFETCH(QString, offset);
        // Tamb_Cali_A and Tamb_Cali_B, a gain and an offset, get the same entry so that both
        // formats are checked at once.
        const Row &gainRow = rowOf("48"), &offsetRow = rowOf("49");
        setParams({{gainRow.address, entry}, {offsetRow.address, entry}});
        CalibrationDialog page;
        QCOMPARE(textOf(page, current(gainRow)), gain);
        QCOMPARE(textOf(page, preset(gainRow)), gain);
        QCOMPARE(textOf(page, current(offsetRow)), offset);
        QCOMPARE(textOf(page, preset(offsetRow)), offset);
    }

    // Before the first read all 76 fields show zero in their row's form; typed and refreshed, they
    // go back to it.
    void beforeTheFirstRead()
    {
        // With nothing seeded, each of the 76 fields shows zero in its row's format.
        CalibrationDialog page;
        for (const Row &row : rows) {
            const QString zero = row.kind == Gain ? "0.00" : "0.0";
            QCOMPARE(textOf(page, current(row)), zero);
            QCOMPARE(textOf(page, preset(row)), zero);
        }
        typeInto(page, preset(rowOf("00")), "1.01");
        // A read with nothing seeded puts the typed preset back to the zero text.
        page.dealReadSuccess();
        QCOMPARE(textOf(page, preset(rowOf("00"))), QString("0.00"));
    }

    void twoPressesQueueTwoCommands()
    {
        // Iload_Cali_B, register 128; "1.2" is 12 tenths.
        const Row &row = rowOf("011");
        setParams({{row.address, "0"}});
        CalibrationDialog page;
        typeInto(page, preset(row), "1.2");
        press(page, button(row));
        press(page, button(row));
        // Each press queues its own command; a repeated value is not merged.
        QCOMPARE(takeQueued(), (QList<Command>{{128, 12}, {128, 12}}));
    }

    // Through the factory window: a write confirmed for another page refreshes this one too, and
    // one of its own shows on its row while every typed preset goes back to its current value.
    void confirmationsThroughTheWindow()
    {
        setParams({{105, "100"}, {154, "-25"}});
        ConfigurationDialog window;
        auto *stack = window.findChild<QStackedWidget *>("stackedWidget");
        // The calibration page is expected at index 3 of the window's stack.
        QWidget &page = *stack->widget(3);
        QCOMPARE(page.metaObject()->className(), "CalibrationDialog");
        typeInto(page, "pre_lineEdit00", "1.08");
        typeInto(page, "pre_lineEdit41", "12");

        // Register 170 belongs to no row here, yet every typed preset is expected to return to its
        // current value: "1.08" back to 1.00 from the entry "100", and "12" back to -2.5 from
        // "-25".
        confirmWrite(window, 170, 5); // a fault-protection register
        QCOMPARE(textOf(page, "pre_lineEdit00"), QString("1.00"));
        QCOMPARE(textOf(page, "pre_lineEdit41"), QString("-2.5"));

        typeInto(page, "pre_lineEdit41", "12");
        // A confirmation for the row's own register updates both of its fields, here to 0.95.
        confirmWrite(window, 105, 95);
        QCOMPARE(textOf(page, "curr_lineEdit00"), QString("0.95"));
        QCOMPARE(textOf(page, "pre_lineEdit00"), QString("0.95"));
        QCOMPARE(textOf(page, "pre_lineEdit41"), QString("-2.5"));

        // After this second setParams and a read through the window, row 00 is expected to show
        // 0.00, like an entry never read.
        setParams({{154, "300"}});
        window.dealReadSuccess();
        QCOMPARE(textOf(page, "curr_lineEdit41"), QString("30.0"));
        QCOMPARE(textOf(page, "curr_lineEdit00"), QString("0.00"));
    }

    // Every text of the page, its range box included, is looked up under "CalibrationDialog"; only
    // the range box's button under "QObject".
    void textsComeFromThePagesContext()
    {
        // RecordingTranslator is expected to return "context|source", so each shown text reveals
        // the context it was looked up under.
        RecordingTranslator translator;
        QVERIFY(QCoreApplication::installTranslator(&translator));
        {
            CalibrationDialog page;
            QCOMPARE(page.windowTitle(), QString("CalibrationDialog|Dialog"));
            QCOMPARE(tabs(page)->tabText(1), QString("CalibrationDialog|Calibrated Param2"));
            QCOMPARE(child<QLabel>(page, "label10_2")->text(), QString("CalibrationDialog|Iinv_RMS_Cali_A"));
            typeInto(page, "pre_lineEdit53", "9");
            BoxAnswerer boxes;
            click(page, "Btn53");
            QCOMPARE(boxes.seen.size(), 1);
            QCOMPARE(boxes.seen[0].title, QString("CalibrationDialog|Tip"));
            QCOMPARE(boxes.seen[0].text, "CalibrationDialog|" + rangeMessage);
            // Only the box's button text is looked up under "QObject".
            QCOMPARE(boxes.seen[0].buttons, QStringList{"QObject|OK"});
        }
        QCoreApplication::removeTranslator(&translator);
        QStringList sources = {"Tip", rangeMessage, "Dialog", "Current Value", "Preset Value", "Set"};
        for (const char *title : tabTitles)
            sources << title;
        for (const Row &row : rows)
            sources << row.name << row.tip;
        // Each page text is expected to have been looked up under "CalibrationDialog" and no other
        // context.
        for (const QString &source : sources)
            QCOMPARE(translator.contextsOf(source), QStringList{"CalibrationDialog"});
        QCOMPARE(translator.contextsOf("OK"), QStringList{"QObject"});
    }

    // The shipped catalogue has every text of the page in Chinese.
    void chineseCatalogueCoversThePage()
    {
        QTranslator chinese;
        // Loads the catalogue from the program's resources.
        QVERIFY(chinese.load(":/language/ch.qm"));
        QStringList sources = {"Tip", rangeMessage, "Dialog", "Current Value", "Preset Value", "Set"};
        for (const char *title : tabTitles)
            sources << title;
        for (const Row &row : rows)
            sources << row.name << row.tip;
        // untranslated is expected to list the sources the loaded catalogue lacks under
        // "CalibrationDialog"; an empty list means every text is covered.
        QCOMPARE(untranslated("CalibrationDialog", sources), QStringList{});
        // The box's button is translated under the "QObject" context, not the page's.
        QCOMPARE(chinese.translate("QObject", "OK"), QString("确定"));
    }

    void textsFit_data() { addLanguageColumn(); }

    // In the fonts the program runs with, no text of the page is cut: every label and button is
    // as wide as its text, and every row's widgets stay inside the row.
    void textsFit()
    {
        // The data column chooses the English or the Chinese texts.
        QFETCH(bool, chinese);
        const std::unique_ptr<CalibrationDialog> shown = pageInLanguage<CalibrationDialog>(chinese);
        QVERIFY(shown);
        CalibrationDialog &page = *shown;
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        for (int tab = 0; tab < 3; ++tab) {
            // Each tab is made current in turn so that its widgets are shown and laid out before
            // they are measured.
            tabs(page)->setCurrentIndex(tab);
            QWidget *tabPage = tabs(page)->widget(tab);
            // Waits up to five seconds for the tab to become visible.
            QTRY_VERIFY_WITH_TIMEOUT(tabPage->isVisible(), 5000);
            // Lets pending layout and resize events run before widths are read.
            QCoreApplication::processEvents();
            for (QLabel *label : tabPage->findChildren<QLabel *>()) {
                QVERIFY2(labelFits(*label), qPrintable(label->objectName() + ": " + label->text()));
            }
            for (QPushButton *set : tabPage->findChildren<QPushButton *>()) {
                // A button narrower than its size hint would cut its text.
                QVERIFY2(set->width() >= set->sizeHint().width(), qPrintable(set->objectName()));
                // The button's right edge must lie inside its row container.
                QVERIFY2(set->geometry().right() < set->parentWidget()->width(),
                         qPrintable(set->objectName()));
            }
        }
    }
};

// Creates the application object and runs every test slot of the class.
QTEST_MAIN(TestCalibrationDialog)
#include "tst_calibrationdialog.moc"
