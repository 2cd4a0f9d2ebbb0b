#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTimer>
#include <QTranslator>
#include <QVBoxLayout>
#include <QtTest>

#include <limits>
#include <set>
#include <vector>

#include "comm/communication.h"
#include "factory/configurationdialog.h"
#include "tests/factory/factorytesting.h"
#include "comm/linkblocks.h"
#include "tests/support/modal.h"
#include "tests/support/textfit.h"
#include "ui_wtdialog.h"
#include "factory/wtdialog.h"

namespace {

const QString rangeMessage = "The set value is out of the given range,please input the right data!";

enum Place { TabT, TabW, Block };

// One row of the WT page as the form draws it and the device numbers it: T1..T20 are holding
// registers 329..348, W1..W20 352..371 (349..351 between them belong to no row), the lead-acid
// battery management switch 327, the WT item count 328, the SOC 326.
struct Row
{
    const char *key; // the stem of the fields' names: curr_<key>_edit, set_<key>_edit
    int address;
    Place place;
    int column; // on a tab: 0 left, 1 right
    const char *columnLayout;
    const char *rowLayout;
    const char *label;
    const char *text;
    const char *button;
    int high; // the largest value accepted
};

// In the order the form creates them.
const Row rows[] = {
    {"T1", 329, TabT, 0, "verticalLayout", "horizontalLayout", "label_4", "T1(0-65535)", "set_T1_button",
     65535},
    {"T2", 330, TabT, 0, "verticalLayout", "horizontalLayout_2", "label_5", "T2(0-65535)", "set_T2_button",
     65535},
    {"T3", 331, TabT, 0, "verticalLayout", "horizontalLayout_3", "label_6", "T3(0-65535)", "set_T3_button",
     65535},
    {"T4", 332, TabT, 0, "verticalLayout", "horizontalLayout_4", "label_7", "T4(0-65535)", "set_T4_button",
     65535},
    {"T5", 333, TabT, 0, "verticalLayout", "horizontalLayout_5", "label_8", "T5(0-65535)", "set_T5_button",
     65535},
    {"T6", 334, TabT, 0, "verticalLayout", "horizontalLayout_6", "label_9", "T6(0-65535)", "set_T6_button",
     65535},
    {"T7", 335, TabT, 0, "verticalLayout", "horizontalLayout_7", "label_10", "T7(0-65535)", "set_T7_button",
     65535},
    {"T8", 336, TabT, 0, "verticalLayout", "horizontalLayout_8", "label_11", "T8(0-65535)", "set_T8_button",
     65535},
    {"T9", 337, TabT, 0, "verticalLayout", "horizontalLayout_9", "label_12", "T9(0-65535)", "set_T9_button",
     65535},
    {"T10", 338, TabT, 0, "verticalLayout", "horizontalLayout_10", "label_13", "T10(0-65535)",
     "set_T10_button", 65535},
    {"T11", 339, TabT, 1, "verticalLayout_2", "horizontalLayout_11", "label_14", "T11(0-65535)",
     "set_T11_button", 65535},
    {"T12", 340, TabT, 1, "verticalLayout_2", "horizontalLayout_12", "label_15", "T12(0-65535)",
     "set_T12_button", 65535},
    {"T13", 341, TabT, 1, "verticalLayout_2", "horizontalLayout_13", "label_16", "T13(0-65535)",
     "set_T13_button", 65535},
    {"T14", 342, TabT, 1, "verticalLayout_2", "horizontalLayout_14", "label_17", "T14(0-65535)",
     "set_T14_button", 65535},
    {"T15", 343, TabT, 1, "verticalLayout_2", "horizontalLayout_15", "label_18", "T15(0-65535)",
     "set_T15_button", 65535},
    {"T16", 344, TabT, 1, "verticalLayout_2", "horizontalLayout_16", "label_19", "T16(0-65535)",
     "set_T16_button", 65535},
    {"T17", 345, TabT, 1, "verticalLayout_2", "horizontalLayout_17", "label_20", "T17(0-65535)",
     "set_T17_button", 65535},
    {"T18", 346, TabT, 1, "verticalLayout_2", "horizontalLayout_18", "label_21", "T18(0-65535)",
     "set_T18_button", 65535},
    {"T19", 347, TabT, 1, "verticalLayout_2", "horizontalLayout_19", "label_22", "T19(0-65535)",
     "set_T19_button", 65535},
    {"T20", 348, TabT, 1, "verticalLayout_2", "horizontalLayout_20", "label_23", "T20(0-65535)",
     "set_T20_button", 65535},
    {"W1", 352, TabW, 0, "verticalLayout_3", "horizontalLayout_21", "label_24", "W1(0-65535)",
     "set_W1_button", 65535},
    {"W2", 353, TabW, 0, "verticalLayout_3", "horizontalLayout_22", "label_25", "W2(0-65535)",
     "set_W2_button", 65535},
    {"W3", 354, TabW, 0, "verticalLayout_3", "horizontalLayout_23", "label_26", "W3(0-65535)",
     "set_W3_button", 65535},
    {"W4", 355, TabW, 0, "verticalLayout_3", "horizontalLayout_24", "label_27", "W4(0-65535)",
     "set_W4_button", 65535},
    {"W5", 356, TabW, 0, "verticalLayout_3", "horizontalLayout_25", "label_28", "W5(0-65535)",
     "set_W5_button", 65535},
    {"W6", 357, TabW, 0, "verticalLayout_3", "horizontalLayout_26", "label_29", "W6(0-65535)",
     "set_W6_button", 65535},
    {"W7", 358, TabW, 0, "verticalLayout_3", "horizontalLayout_27", "label_30", "W7(0-65535)",
     "set_W7_button", 65535},
    {"W8", 359, TabW, 0, "verticalLayout_3", "horizontalLayout_28", "label_31", "W8(0-65535)",
     "set_W8_button", 65535},
    {"W9", 360, TabW, 0, "verticalLayout_3", "horizontalLayout_29", "label_32", "W9(0-65535)",
     "set_W9_button", 65535},
    {"W10", 361, TabW, 0, "verticalLayout_3", "horizontalLayout_30", "label_33", "W10(0-65535)",
     "set_W10_button", 65535},
    {"W11", 362, TabW, 1, "verticalLayout_4", "horizontalLayout_31", "label_34", "W11(0-65535)",
     "set_W11_button", 65535},
    {"W12", 363, TabW, 1, "verticalLayout_4", "horizontalLayout_32", "label_35", "W12(0-65535)",
     "set_W12_button", 65535},
    {"W13", 364, TabW, 1, "verticalLayout_4", "horizontalLayout_33", "label_36", "W13(0-65535)",
     "set_W13_button", 65535},
    {"W14", 365, TabW, 1, "verticalLayout_4", "horizontalLayout_34", "label_37", "W14(0-65535)",
     "set_W14_button", 65535},
    {"W15", 366, TabW, 1, "verticalLayout_4", "horizontalLayout_35", "label_38", "W15(0-65535)",
     "set_W15_button", 65535},
    {"W16", 367, TabW, 1, "verticalLayout_4", "horizontalLayout_36", "label_39", "W16(0-65535)",
     "set_W16_button", 65535},
    {"W17", 368, TabW, 1, "verticalLayout_4", "horizontalLayout_37", "label_40", "W17(0-65535)",
     "set_W17_button", 65535},
    {"W18", 369, TabW, 1, "verticalLayout_4", "horizontalLayout_38", "label_41", "W18(0-65535)",
     "set_W18_button", 65535},
    {"W19", 370, TabW, 1, "verticalLayout_4", "horizontalLayout_39", "label_42", "W19(0-65535)",
     "set_W19_button", 65535},
    {"W20", 371, TabW, 1, "verticalLayout_4", "horizontalLayout_40", "label_43", "W20(0-65535)",
     "set_W20_button", 65535},
    {"wtenable", 327, Block, 0, "verticalLayout_5", "horizontalLayout_41", "label",
     "Lead acid battery management enable", "set_wtenable_button", 1},
    {"wtitems", 328, Block, 0, "verticalLayout_5", "horizontalLayout_42", "label_2", "WT Items(0-20)",
     "set_wtitems_button", 20},
    {"soc", 326, Block, 0, "verticalLayout_5", "horizontalLayout_43", "label_3", "SOC(0-100)(%)",
     "set_soc_enable", 100},
};

// In the tables of typed values: the range box, nothing sent.
constexpr int refused = std::numeric_limits<int>::min();

bool isSwitch(const Row &row)
{
    return qstrcmp(row.key, "wtenable") == 0;
}

QByteArray current(const Row &row)
{
    return "curr_" + QByteArray(row.key) + "_edit";
}

QByteArray preset(const Row &row)
{
    return isSwitch(row) ? QByteArray("set_wtenable_box") : "set_" + QByteArray(row.key) + "_edit";
}

const Row &rowOf(const char *key)
{
    for (const Row &row : rows) {
        if (qstrcmp(row.key, key) == 0)
            return row;
    }
    qFatal("no row %s", key);
}

void addRowColumn()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(rows)); ++i)
        QTest::newRow(rows[i].key) << i;
}

QTabWidget *tabs(QWidget &page)
{
    return child<QTabWidget>(page, "tabWidget");
}

QComboBox *switchBox(QWidget &page)
{
    return child<QComboBox>(page, "set_wtenable_box");
}

void store(int address, const QString &text)
{
    QWriteLocker locker(&tcpLock);
    tcp.setParam[std::size_t(address)] = text;
}

QStringList allTexts()
{
    QStringList sources = {"Dialog", "T", "W", "Set", "Disable", "Enable", "Tip", rangeMessage};
    for (const Row &row : rows)
        sources << row.text;
    return sources;
}

} // namespace

// The WT page, written from its form and the device's register list.
class TestWTDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { resetFactoryState(); }

    void formRows_data() { addRowColumn(); }

    // Each row's widgets: where they stand, in which order, with which widths, texts and access.
    void formRows()
    {
        QFETCH(int, index);
        const Row &row = rows[index];
        WTDialog page;
        auto *label = child<QLabel>(page, row.label);
        auto *currentField = child<QLineEdit>(page, current(row));
        QWidget *presetField = isSwitch(row) ? static_cast<QWidget *>(child<QComboBox>(page, preset(row)))
                                             : child<QLineEdit>(page, preset(row));
        auto *set = child<QPushButton>(page, row.button);
        const QString parent = row.place == TabT ? "tab" : row.place == TabW ? "tab_2" : "widget";
        const QList<QWidget *> widgets{label, currentField, presetField, set};
        for (QWidget *widget : widgets)
            QCOMPARE(widget->parentWidget()->objectName(), parent);

        // The row stands at its place in its column, the four widgets left to right, unstretched.
        auto *column = page.findChild<QVBoxLayout *>(row.columnLayout);
        auto *line = page.findChild<QHBoxLayout *>(row.rowLayout);
        QVERIFY(column && line);
        int place = 0;
        for (int i = 0; i < index; ++i)
            place += qstrcmp(rows[i].columnLayout, row.columnLayout) == 0 ? 1 : 0;
        QCOMPARE(column->count(), row.place == Block ? 3 : 10);
        QCOMPARE(column->itemAt(place)->layout(), line);
        QCOMPARE(column->stretch(place), 0);
        QCOMPARE(line->count(), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(line->itemAt(i)->widget(), widgets[i]);
            QCOMPARE(line->stretch(i), 0);
            QCOMPARE(line->itemAt(i)->alignment(), Qt::Alignment());
        }

        // Widths as drawn, widened where a text was cut in DejaVu Sans: "W10(0-65535)" needs 86,
        // "T10(0-65535)" 82, the block's longest label 234 and its combo box 74 for "Disable", the
        // preset fields below it as wide.
        QCOMPARE(label->text(), QString(row.text));
        const int labelWidth = row.place == Block ? 234 : row.place == TabT ? 82 : 86;
        QCOMPARE(label->minimumSize(), QSize(labelWidth, 0));
        QCOMPARE(label->maximumSize(), QSize(labelWidth, QWIDGETSIZE_MAX));
        for (QWidget *widget :
             {static_cast<QWidget *>(currentField), presetField, static_cast<QWidget *>(set)}) {
            const int width = row.place != Block ? 0 : widget == presetField ? 74 : 65;
            QCOMPARE(widget->minimumSize(), QSize(width, 0));
            QCOMPARE(widget->maximumSize(), QSize(width ? width : QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        }
        QCOMPARE(set->text(), QString("Set"));

        // The current field refuses typing, the preset takes it.
        QVERIFY(currentField->isReadOnly());
        QTest::keyClicks(currentField, "12");
        QCOMPARE(currentField->text(), QString());
        if (auto *edit = qobject_cast<QLineEdit *>(presetField)) {
            QVERIFY(!edit->isReadOnly());
            QTest::keyClicks(edit, "12");
            QCOMPARE(edit->text(), QString("12"));
        }
    }

    // The whole form: the window, the block above the tabs, the tabs and their grids, the switch's
    // items, creation order and unique names.
    void form()
    {
        WTDialog page;
        QCOMPARE(page.objectName(), QString("WTDialog"));
        QCOMPARE(page.size(), QSize(640, 496));
        QCOMPARE(page.windowTitle(), QString("Dialog"));

        auto *block = child<QWidget>(page, "widget");
        QCOMPARE(block->parentWidget(), &page);
        QCOMPARE(block->geometry(), QRect(11, 11, 460, 89)); // 437 as drawn, see formRows
        QCOMPARE(block->layout()->objectName(), QString("verticalLayout_5"));
        QCOMPARE(block->layout()->contentsMargins(), QMargins());

        QTabWidget *tabWidget = tabs(page);
        QCOMPARE(tabWidget->parentWidget(), &page);
        QCOMPARE(tabWidget->geometry(), QRect(10, 110, 621, 350));
        QVERIFY(block->geometry().bottom() < tabWidget->geometry().top());
        QCOMPARE(tabWidget->count(), 2);
        QCOMPARE(tabWidget->currentIndex(), 0);
        const char *const pages[] = {"tab", "tab_2"};
        const char *const titles[] = {"T", "W"};
        const char *const grids[] = {"gridLayout_2", "gridLayout"};
        const char *const columns[][2] = {{"verticalLayout", "verticalLayout_2"},
                                          {"verticalLayout_3", "verticalLayout_4"}};
        for (int tab = 0; tab < 2; ++tab) {
            QWidget *tabPage = tabWidget->widget(tab);
            QCOMPARE(tabPage->objectName(), QString(pages[tab]));
            QCOMPARE(tabWidget->tabText(tab), QString(titles[tab]));
            auto *grid = qobject_cast<QGridLayout *>(tabPage->layout());
            QVERIFY(grid);
            QCOMPARE(grid->objectName(), QString(grids[tab]));
            QCOMPARE(grid->count(), 2);
            for (int column = 0; column < 2; ++column) {
                QLayoutItem *item = grid->itemAtPosition(0, column);
                QVERIFY(item && item->layout());
                QCOMPARE(item->layout()->objectName(), QString(columns[tab][column]));
                int r, c, rowSpan, columnSpan;
                grid->getItemPosition(grid->indexOf(item->layout()), &r, &c, &rowSpan, &columnSpan);
                QCOMPARE(QList<int>({rowSpan, columnSpan}), QList<int>({1, 1}));
                QCOMPARE(item->alignment(), Qt::Alignment());
            }
        }

        QComboBox *box = switchBox(page);
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->itemText(0), QString("Disable"));
        QCOMPARE(box->itemText(1), QString("Enable"));
        QCOMPARE(box->currentIndex(), 0);

        // Creation order, which is also the order keyboard focus follows.
        for (const char *parent : {"tab", "tab_2", "widget"}) {
            QStringList created, expected;
            for (QObject *object : child<QWidget>(page, parent)->children()) {
                if (object->isWidgetType())
                    created << object->objectName();
            }
            for (const Row &row : rows) {
                const char *rowParent = row.place == TabT ? "tab" : row.place == TabW ? "tab_2" : "widget";
                if (qstrcmp(rowParent, parent) == 0)
                    expected << row.label << current(row) << preset(row) << row.button;
            }
            QCOMPARE(created, expected);
        }

        // 43 rows and nothing else: every name once.
        std::set<QString> names;
        int count = 0;
        for (QWidget *widget : page.findChildren<QWidget *>()) {
            if (qobject_cast<QLabel *>(widget) || qobject_cast<QLineEdit *>(widget) ||
                qobject_cast<QPushButton *>(widget) || qobject_cast<QComboBox *>(widget)) {
                ++count;
                QVERIFY2(names.insert(widget->objectName()).second, qPrintable(widget->objectName()));
            }
        }
        QCOMPARE(count, 43 * 4);
    }

    // The form class on a dialog of its own: a name given before is kept, the first tab is current,
    // and setting the texts again leaves the switch's two items.
    void formClass()
    {
        QDialog unnamed;
        Ui_WTDialog first;
        first.setupUi(&unnamed);
        QCOMPARE(unnamed.objectName(), QString("WTDialog"));

        QDialog named;
        named.setObjectName("kept");
        Ui_WTDialog form;
        form.setupUi(&named);
        QCOMPARE(named.objectName(), QString("kept"));
        QCOMPARE(form.tabWidget->currentIndex(), 0);
        form.retranslateUi(&named);
        QCOMPARE(form.set_wtenable_box->count(), 2);
        QCOMPARE(form.set_wtenable_box->itemText(0), QString("Disable"));
        QCOMPARE(form.set_wtenable_box->itemText(1), QString("Enable"));
        QCOMPARE(form.set_wtenable_box->currentText(), QString("Disable"));
    }

    // Every register of the page, and only those: each current field shows its own register, each
    // Set button writes it, and 349..351 are neither shown nor written.
    void everyRowShowsAndWritesItsRegister()
    {
        QMap<int, QString> table;
        for (int address = 0; address < setParamCount; ++address)
            table[address] = QString::number(address);
        setParams(table);
        WTDialog page;
        std::set<int> shown;
        for (QLineEdit *edit : page.findChildren<QLineEdit *>()) {
            if (edit->objectName().startsWith("curr_"))
                shown.insert(edit->text().toInt());
        }
        std::set<int> expected;
        for (int address = 326; address <= 371; ++address) {
            if (address < 349 || address > 351)
                expected.insert(address);
        }
        QCOMPARE(shown, expected);

        QList<Command> sent, wanted;
        for (const Row &row : rows) {
            // The switch shows a number that names no item as it is.
            QCOMPARE(textOf(page, current(row)), QString::number(row.address));
            if (!isSwitch(row))
                typeInto(page, preset(row), "1");
            press(page, row.button);
            sent << takeQueued();
            wanted << Command(row.address, isSwitch(row) ? 0 : 1);
        }
        QCOMPARE(sent, wanted);
    }

    void typedValues_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("sent"); // -1: nothing, no box

        const QList<QPair<QString, int>> words = {
            {"0", 0},         {"65535", 65535},   {"40000", 40000},  {"32768", 32768}, {"9", 9},
            {"05", 5},        {" 12 ", 12},       {"+7", 7},         {"5", -1},        {"65536", refused},
            {"-1", refused},  {"70000", refused}, {"abc", refused},  {"", refused},    {"1.5", refused},
            {"1e3", refused}, {"0x10", refused},  {"-0.0", refused},
        };
        for (const char *key : {"T7", "W13"}) {
            for (const auto &[typed, sent] : words)
                QTest::addRow("%s %s", key, qPrintable(typed)) << QByteArray(key) << "5" << typed << sent;
        }
        const QList<std::tuple<QByteArray, QString, int>> edges = {
            {"wtitems", "20", 20},
            {"wtitems", "0", 0},
            {"wtitems", "21", refused},
            {"wtitems", "-1", refused},
            {"wtitems", "", refused},
            {"soc", "100", 100},
            {"soc", "0", 0},
            {"soc", "101", refused},
            {"soc", "-1", refused},
            {"soc", "50%", refused},
        };
        for (const auto &[key, typed, sent] : edges)
            QTest::addRow("%s %s", key.constData(), qPrintable(typed)) << key << "5" << typed << sent;
        // Nothing read yet: an empty preset does nothing, a number is sent.
        QTest::newRow("none read, empty") << QByteArray("T1") << ""
                                          << "" << -1;
        QTest::newRow("none read, typed") << QByteArray("W1") << ""
                                          << "300" << 300;
    }

    // What a Set press sends for a typed value, or the range box, the current value back in the
    // preset and the staging record untouched.
    void typedValues()
    {
        QFETCH(QByteArray, key);
        QFETCH(QString, entry);
        QFETCH(QString, typed);
        QFETCH(int, sent);
        const Row &row = rowOf(key.constData());
        setParams({{row.address, entry}});
        WTDialog page;
        wtParamSetTemp = {7, 7};
        typeInto(page, preset(row), typed);
        BoxAnswerer boxes;
        press(page, row.button);
        if (sent == refused) {
            QCOMPARE(takeQueued(), QList<Command>{});
            QCOMPARE(boxes.seen.size(), 1);
            QCOMPARE(boxes.seen[0].title, QString("Tip"));
            QCOMPARE(boxes.seen[0].text, rangeMessage);
            QCOMPARE(boxes.seen[0].buttons, QStringList{"OK"});
            QCOMPARE(textOf(page, preset(row)), entry);
            QCOMPARE(wtParamSetTemp.address, 7);
        } else if (sent < 0) {
            QCOMPARE(takeQueued(), QList<Command>{});
            QCOMPARE(boxes.seen.size(), 0);
        } else {
            QCOMPARE(takeQueued(), (QList<Command>{{row.address, sent}}));
            QCOMPARE(boxes.seen.size(), 0);
            QCOMPARE(textOf(page, preset(row)), typed);
            QCOMPARE(wtParamSetTemp.address, row.address);
            QCOMPARE(int(wtParamSetTemp.value), sent);
        }
    }

    void shownValues_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("word"); // as a T or W row shows it
        QTest::newRow("bit pattern of 40000") << "-25536"
                                              << "40000";
        QTest::newRow("all ones") << "-1"
                                  << "65535";
        QTest::newRow("top bit alone") << "-32768"
                                       << "32768";
        QTest::newRow("largest signed") << "32767"
                                        << "32767";
        QTest::newRow("zero") << "0"
                              << "0";
        QTest::newRow("not read") << ""
                                  << "";
    }

    // The T and W fields show the register as the unsigned word their labels promise; the SOC and
    // the item count show the table's text as it is.
    void shownValues()
    {
        QFETCH(QString, entry);
        QFETCH(QString, word);
        setParams({{329, entry}, {352, entry}, {348, entry}, {371, entry}, {326, entry}, {328, entry}});
        WTDialog page;
        for (const char *key : {"T1", "W1", "T20", "W20"})
            QCOMPARE(textOf(page, current(rowOf(key))), word);
        QCOMPARE(textOf(page, "curr_soc_edit"), entry);
        QCOMPARE(textOf(page, "curr_wtitems_edit"), entry);
        QCOMPARE(tcp.setParam[352], entry);
    }

    // 40000 goes out as its bit pattern and comes back signed; the field shows 40000 again, so the
    // same value set a second time sends nothing.
    void wordAboveTheSignedRangeRoundTrip()
    {
        setParams({{371, "100"}});
        ConfigurationDialog window;
        readParamRequest = false;
        QWidget &page = *window.findChild<QStackedWidget *>("stackedWidget")->widget(6);
        typeInto(page, "set_W20_edit", "40000");
        press(page, "set_W20_button");
        QCOMPARE(takeQueued(), (QList<Command>{{371, 40000}}));
        QCOMPARE(textOf(page, "curr_W20_edit"), QString("100"));

        confirmWrite(window, 371, -25536);
        QCOMPARE(textOf(page, "curr_W20_edit"), QString("40000"));
        QCOMPARE(textOf(page, "set_W20_edit"), QString("40000"));
        BoxAnswerer boxes;
        press(page, "set_W20_button");
        QCOMPARE(takeQueued(), QList<Command>{});
        typeInto(page, "set_W20_edit", "40001");
        press(page, "set_W20_button");
        QCOMPARE(takeQueued(), (QList<Command>{{371, 40001}}));
        QCOMPARE(boxes.seen.size(), 0);
    }

    // The switch's field names a stored 0 or 1; any other text is shown as it is, never an earlier
    // word. The refresh never moves the combo box.
    void switchDisplay()
    {
        WTDialog page;
        const QList<QPair<QString, QString>> steps = {
            {"", ""},        {"1", "Enable"}, {"0", "Disable"}, {"2", "2"},
            {"1", "Enable"}, {"-1", "-1"},    {"0", "Disable"}, {"", ""},
        };
        for (const auto &[entry, shown] : steps) {
            setParams({{327, entry}});
            page.dealReadSuccess();
            QCOMPARE(textOf(page, "curr_wtenable_edit"), shown);
            QCOMPARE(switchBox(page)->currentText(), QString("Disable"));
        }
        choose(page, "set_wtenable_box", "Enable");
        setParams({{327, "0"}});
        page.dealReadSuccess();
        QCOMPARE(switchBox(page)->currentText(), QString("Enable"));
        QCOMPARE(textOf(page, "curr_wtenable_edit"), QString("Disable"));
    }

    // Every press of the switch's Set sends the chosen index, also when the device holds it already
    // and also before anything was chosen; choosing alone sends nothing.
    void switchWrites()
    {
        setParams({{327, "1"}});
        WTDialog page;
        BoxAnswerer boxes;
        press(page, "set_wtenable_button");
        press(page, "set_wtenable_button");
        QCOMPARE(takeQueued(), (QList<Command>{{327, 0}, {327, 0}}));
        choose(page, "set_wtenable_box", "Enable");
        QCOMPARE(takeQueued(), QList<Command>{});
        press(page, "set_wtenable_button");
        QCOMPARE(takeQueued(), (QList<Command>{{327, 1}}));
        QCOMPARE(wtParamSetTemp.address, 327);
        QCOMPARE(int(wtParamSetTemp.value), 1);
        QCOMPARE(boxes.seen.size(), 0);
    }

    // The page's own timer: every 1000 ms, for the page's whole life, whether or not it is shown.
    void refreshTimer()
    {
        setParams({{333, "4"}});
        WTDialog page;
        const auto timers = page.findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(timers.size(), 1);
        QCOMPARE(timers[0]->interval(), 1000);
        QVERIFY(timers[0]->isActive());
        QVERIFY(!timers[0]->isSingleShot());
        QVERIFY(!page.isVisible());
        store(333, "-7");
        QTRY_COMPARE_WITH_TIMEOUT(textOf(page, "curr_T5_edit"), QString("65529"), 10000);
        store(333, "8");
        QTRY_COMPARE_WITH_TIMEOUT(textOf(page, "curr_T5_edit"), QString("8"), 10000);
    }

    // A value being selected, to be copied, stays selected through ticks that bring no change; a
    // change still shows at the next tick.
    void selectionSurvivesAnUnchangedTick()
    {
        setParams({{333, "-7"}, {327, "1"}, {326, "55"}});
        WTDialog page;
        auto *timer = page.findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
        const QList<QPair<QByteArray, QString>> selected = {
            {"curr_T5_edit", "65529"}, {"curr_wtenable_edit", "Enable"}, {"curr_soc_edit", "55"}};
        for (const auto &[field, text] : selected)
            child<QLineEdit>(page, field.constData())->selectAll();
        QSignalSpy ticks(timer, &QTimer::timeout);
        QVERIFY(ticks.wait(10000));
        for (const auto &[field, text] : selected)
            QCOMPARE(child<QLineEdit>(page, field.constData())->selectedText(), text);
        store(333, "8");
        QTRY_COMPARE_WITH_TIMEOUT(textOf(page, "curr_T5_edit"), QString("8"), 10000);
        QCOMPARE(child<QLineEdit>(page, "curr_soc_edit")->selectedText(), QString("55"));
    }

    // What is typed stays through the timer, a read and every confirmation, of this page or another;
    // the current fields follow each of them at once.
    void presetsStay()
    {
        setParams({{332, "10"}, {326, "50"}, {327, "0"}});
        ConfigurationDialog window;
        readParamRequest = false;
        QWidget &page = *window.findChild<QStackedWidget *>("stackedWidget")->widget(6);
        typeInto(page, "set_T4_edit", "123");
        typeInto(page, "set_soc_edit", "9");
        choose(page, "set_wtenable_box", "Enable");
        auto typedStays = [&page] {
            QCOMPARE(textOf(page, "set_T4_edit"), QString("123"));
            QCOMPARE(textOf(page, "set_soc_edit"), QString("9"));
            QCOMPARE(switchBox(page)->currentText(), QString("Enable"));
        };

        store(332, "11");
        QTRY_COMPARE_WITH_TIMEOUT(textOf(page, "curr_T4_edit"), QString("11"), 10000);
        typedStays();

        store(332, "12");
        store(327, "1");
        window.dealReadSuccess();
        QCOMPARE(textOf(page, "curr_T4_edit"), QString("12"));
        QCOMPARE(textOf(page, "curr_wtenable_edit"), QString("Enable"));
        typedStays();

        confirmWrite(window, 332, 13);
        QCOMPARE(textOf(page, "curr_T4_edit"), QString("13"));
        typedStays();

        // A register of the calibration page: this page shows the table as it stands at once.
        store(326, "51");
        confirmWrite(window, 120, -3);
        QCOMPARE(textOf(page, "curr_soc_edit"), QString("51"));
        typedStays();
    }

    // The range box: a parentless modal information box with one "OK". The page keeps refreshing
    // while it is open, and the preset then takes the current value of the moment it closes.
    void rangeBoxWhileTheTimerRuns()
    {
        setParams({{331, "5"}});
        WTDialog page;
        typeInto(page, "set_T3_edit", "70000");
        bool seen = false;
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
            store(331, "6");
            QTRY_COMPARE_WITH_TIMEOUT(textOf(page, "curr_T3_edit"), QString("6"), 10000);
            QTest::keyClick(box, Qt::Key_Escape);
        });
        press(page, "set_T3_button");
        QVERIFY(seen);
        QCOMPARE(textOf(page, "set_T3_edit"), QString("6"));
        QCOMPARE(takeQueued(), QList<Command>{});
    }

    // Over USB the parameter read ends at register 356: W6..W20 keep what they held, and the page
    // shows that; the serial read covers them.
    void usbReadLeavesW6ToW20()
    {
        setParams({{356, "1"}, {357, "77"}, {371, "-2"}});
        WTDialog page;
        thread::Communication worker;
        for (std::size_t chunk = 5; chunk < usbChunks.size(); ++chunk) {
            const RegisterBlock &read = usbChunks[chunk];
            QCOMPARE(read.function, functionReadHolding);
            std::vector<uint16_t> registers(42, 0);
            for (int i = 0; i < read.count; ++i)
                registers[std::size_t(i)] = uint16_t(read.first + i + 1000);
            QVERIFY(worker.decodeUsbChunk(int(chunk), registers.data(), 42));
        }
        page.dealReadSuccess();
        QCOMPARE(textOf(page, "curr_T1_edit"), QString("1329"));
        QCOMPARE(textOf(page, "curr_W5_edit"), QString("1356"));
        QCOMPARE(textOf(page, "curr_W6_edit"), QString("77"));
        QCOMPARE(textOf(page, "curr_W7_edit"), QString());
        QCOMPARE(textOf(page, "curr_W20_edit"), QString("65534"));

        std::vector<uint16_t> registers(42);
        for (int i = 0; i < 42; ++i)
            registers[std::size_t(i)] = uint16_t(330 + i + 2000);
        QVERIFY(worker.decodeRegisterBlock(6, registers.data(), 42));
        page.dealReadSuccess();
        QCOMPARE(textOf(page, "curr_W6_edit"), QString("2357"));
        QCOMPARE(textOf(page, "curr_W20_edit"), QString("2371"));
    }

    // Every text of the page, its range box included, is looked up under "WTDialog"; only the range
    // box's button under "QObject".
    void textsComeFromThePagesContext()
    {
        setParams({{327, "1"}});
        RecordingTranslator translator;
        QVERIFY(QCoreApplication::installTranslator(&translator));
        {
            WTDialog page;
            QCOMPARE(page.windowTitle(), QString("WTDialog|Dialog"));
            QCOMPARE(tabs(page)->tabText(1), QString("WTDialog|W"));
            QCOMPARE(child<QLabel>(page, "label_3")->text(), QString("WTDialog|SOC(0-100)(%)"));
            QCOMPARE(textOf(page, "curr_wtenable_edit"), QString("WTDialog|Enable"));
            typeInto(page, "set_soc_edit", "101");
            BoxAnswerer boxes;
            press(page, "set_soc_enable");
            QCOMPARE(boxes.seen.size(), 1);
            QCOMPARE(boxes.seen[0].title, QString("WTDialog|Tip"));
            QCOMPARE(boxes.seen[0].text, "WTDialog|" + rangeMessage);
            QCOMPARE(boxes.seen[0].buttons, QStringList{"QObject|OK"});
        }
        QCoreApplication::removeTranslator(&translator);
        for (const QString &source : allTexts())
            QCOMPARE(translator.contextsOf(source), QStringList{"WTDialog"});
        QCOMPARE(translator.contextsOf("OK"), QStringList{"QObject"});
    }

    // The shipped catalogue has every text of the page in Chinese.
    void chineseCatalogueCoversThePage() { QCOMPARE(untranslated("WTDialog", allTexts()), QStringList()); }

    void textsFit_data() { addLanguageColumn(); }

    // In the fonts the program runs with, no text of the page is cut: labels, buttons, the switch's
    // items and the widest values the fields can hold.
    void textsFit()
    {
        QFETCH(bool, chinese);
        setParams({{327, "1"}});
        const std::unique_ptr<WTDialog> shown = pageInLanguage<WTDialog>(chinese);
        QVERIFY(shown);
        WTDialog &page = *shown;
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        for (int tab = 0; tab < 2; ++tab) {
            tabs(page)->setCurrentIndex(tab);
            QTRY_VERIFY_WITH_TIMEOUT(tabs(page)->widget(tab)->isVisible(), 5000);
            QCoreApplication::processEvents();
            for (QWidget *area : {tabs(page)->widget(tab), child<QWidget>(page, "widget")}) {
                for (QLabel *label : area->findChildren<QLabel *>())
                    QVERIFY2(labelFits(*label), qPrintable(label->objectName() + ": " + label->text()));
                for (QPushButton *set : area->findChildren<QPushButton *>()) {
                    QStyleOptionButton option;
                    option.initFrom(set);
                    const QRect text =
                        set->style()->subElementRect(QStyle::SE_PushButtonContents, &option, set);
                    QVERIFY2(set->fontMetrics().horizontalAdvance(set->text()) <= text.width(),
                             qPrintable(set->objectName()));
                    QVERIFY2(set->geometry().right() < area->width(), qPrintable(set->objectName()));
                }
                // The widest value each field can show: a 16-bit word, or the switch's longer word.
                for (QLineEdit *edit : area->findChildren<QLineEdit *>()) {
                    QStringList widest = {"65535", "-32768"};
                    if (edit->objectName() == "curr_wtenable_edit")
                        widest = QStringList{switchBox(page)->itemText(0), switchBox(page)->itemText(1)};
                    for (const QString &value : widest)
                        QVERIFY2(editFits(*edit, value), qPrintable(edit->objectName() + ": " + value));
                }
            }
        }
        // The combo box draws its item inside margins of its own: it is as wide as it asks to be.
        QComboBox *box = switchBox(page);
        QVERIFY2(box->width() >= box->minimumSizeHint().width(), qPrintable(box->currentText()));
    }
};

QTEST_MAIN(TestWTDialog)
#include "tst_wtdialog.moc"
