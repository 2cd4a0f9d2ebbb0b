#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTranslator>
#include <QVBoxLayout>
#include <QtTest>

#include <limits>
#include <set>

#include "factory/configurationdialog.h"
#include "tests/factory/factorytesting.h"
#include "factory/faultparamdialog.h"
#include "tests/support/modal.h"
#include "tests/support/textfit.h"
#include "ui_faultparamdialog.h"

namespace {

const QString rangeMessage = "The set value is out of the given range,please input the right data!";

// One row of the fault-protection page as the form draws it and the device numbers it.
struct Row
{
    const char *suffix;
    int tab;
    const char *container;
    const char *layout; // the row's own horizontal layout
    const char *name;
    int address;
};

// In form order: four protections of four registers on "Vgrid_RM" and "Fgrid" and "Ileak", one on
// "Idc_comp"; each protection is ID, threshold, delay time, enable bit.
const Row rows[] = {
    {"00", 0, "layoutWidget", "horizontalLayout", "1st OV ID", 169},
    {"01", 0, "layoutWidget", "horizontalLayout_2", "1st OV Threshold", 170},
    {"02", 0, "layoutWidget", "horizontalLayout_3", "1st OV delay time", 171},
    {"03", 0, "layoutWidget", "horizontalLayout_4", "1st OV enable bit", 172},
    {"04", 0, "layoutWidget", "horizontalLayout_5", "2nd OV ID", 173},
    {"05", 0, "layoutWidget", "horizontalLayout_6", "2nd OV Threshold", 174},
    {"06", 0, "layoutWidget", "horizontalLayout_7", "2nd OV delay time", 175},
    {"07", 0, "layoutWidget", "horizontalLayout_8", "2nd OV enable bit", 176},
    {"08", 0, "layoutWidget1", "horizontalLayout_9", "1st UV ID", 177},
    {"09", 0, "layoutWidget1", "horizontalLayout_10", "1st UV Threshold", 178},
    {"010", 0, "layoutWidget1", "horizontalLayout_11", "1st UV delay time", 179},
    {"011", 0, "layoutWidget1", "horizontalLayout_12", "1st UV enable bit", 180},
    {"012", 0, "layoutWidget1", "horizontalLayout_13", "2nd UV ID", 181},
    {"013", 0, "layoutWidget1", "horizontalLayout_14", "2nd UV Threshold", 182},
    {"014", 0, "layoutWidget1", "horizontalLayout_15", "2nd UV delay time", 183},
    {"015", 0, "layoutWidget1", "horizontalLayout_16", "2nd UV enable bit", 184},
    {"30", 1, "layoutWidget2", "horizontalLayout_97", "Idc_Comp Protection ID", 217},
    {"31", 1, "layoutWidget3", "horizontalLayout_98", "Idc_Comp Protection_Threshold", 218},
    {"32", 1, "layoutWidget4", "horizontalLayout_99", "Idc_Comp Protection_Time", 219},
    {"33", 1, "layoutWidget5", "horizontalLayout_100", "Idc_Comp Protection Enable Bit", 220},
    {"40", 2, "layoutWidget_5", "horizontalLayout_49", "1st OF ID", 229},
    {"41", 2, "layoutWidget_5", "horizontalLayout_50", "1st OF Threshold", 230},
    {"42", 2, "layoutWidget_5", "horizontalLayout_51", "1st OF delay time", 231},
    {"43", 2, "layoutWidget_5", "horizontalLayout_52", "1st OF enable bit", 232},
    {"44", 2, "layoutWidget_5", "horizontalLayout_53", "2nd OF ID", 233},
    {"45", 2, "layoutWidget_5", "horizontalLayout_54", "2nd OF Threshold", 234},
    {"46", 2, "layoutWidget_5", "horizontalLayout_55", "2nd OF delay time", 235},
    {"47", 2, "layoutWidget_5", "horizontalLayout_56", "2nd OF enable bit", 236},
    {"48", 2, "layoutWidget_6", "horizontalLayout_57", "1st UF ID", 237},
    {"49", 2, "layoutWidget_6", "horizontalLayout_58", "1st UF Threshold", 238},
    {"410", 2, "layoutWidget_6", "horizontalLayout_59", "1st UF delay time", 239},
    {"411", 2, "layoutWidget_6", "horizontalLayout_60", "1st UF enable bit", 240},
    {"412", 2, "layoutWidget_6", "horizontalLayout_61", "2nd UF ID", 241},
    {"413", 2, "layoutWidget_6", "horizontalLayout_62", "2nd UF Threshold", 242},
    {"414", 2, "layoutWidget_6", "horizontalLayout_63", "2nd UF delay time", 243},
    {"415", 2, "layoutWidget_6", "horizontalLayout_64", "2nd UF enable bit", 244},
    {"70", 3, "layoutWidget_11", "horizontalLayout_109", "30mA Protection_ID", 281},
    {"71", 3, "layoutWidget_11", "horizontalLayout_110", "30mA Protection_Threshold", 282},
    {"72", 3, "layoutWidget_11", "horizontalLayout_111", "30mA Protection_Time", 283},
    {"73", 3, "layoutWidget_11", "horizontalLayout_112", "30mA Protection_Enable_bit", 284},
    {"74", 3, "layoutWidget_11", "horizontalLayout_113", "60mA Protection_ID", 285},
    {"75", 3, "layoutWidget_11", "horizontalLayout_114", "60mA Protection_Threshold", 286},
    {"76", 3, "layoutWidget_11", "horizontalLayout_115", "60mA Protection_Time", 287},
    {"77", 3, "layoutWidget_11", "horizontalLayout_116", "60mA Protection_Enable_bit", 288},
    {"78", 3, "layoutWidget_12", "horizontalLayout_117", "150mA Protection_ID", 289},
    {"79", 3, "layoutWidget_12", "horizontalLayout_118", "150mA Protection_Threshold", 290},
    {"710", 3, "layoutWidget_12", "horizontalLayout_119", "150mA Protection_Time", 291},
    {"711", 3, "layoutWidget_12", "horizontalLayout_120", "150mA Protection_Enable_bit", 292},
    {"712", 3, "layoutWidget_12", "horizontalLayout_121", "300mA Protection_ID", 293},
    {"713", 3, "layoutWidget_12", "horizontalLayout_122", "300mA Protection_Threshold", 294},
    {"714", 3, "layoutWidget_12", "horizontalLayout_123", "300mA Protection_Time", 295},
    {"715", 3, "layoutWidget_12", "horizontalLayout_124", "300mA Protection_Enable_bit", 296},
};

// The registers between the page's four blocks, which it never shows nor writes.
bool inAGap(int address)
{
    return (address >= 185 && address <= 216) || (address >= 221 && address <= 228) ||
           (address >= 245 && address <= 280);
}

struct Container
{
    const char *name;
    QRect geometry;
    const char *layout;
    int labelMin, labelMax; // labelMax 0: none set
};

// The containers of each tab as drawn here: the names of the page need more room in DejaVu Sans
// than the page was first drawn with (see factory/make-faultparamdialog).
const QList<Container> containers[] = {
    {{"layoutWidget", {11, 30, 301, 244}, "verticalLayout", 112, 0},
     {"layoutWidget1", {320, 30, 281, 244}, "verticalLayout_2", 112, 0}},
    {{"layoutWidget2", {11, 31, 591, 25}, "horizontalLayout_97", 189, 0},
     {"layoutWidget3", {11, 62, 591, 25}, "horizontalLayout_98", 189, 0},
     {"layoutWidget4", {11, 93, 591, 25}, "horizontalLayout_99", 189, 0},
     {"layoutWidget5", {11, 124, 591, 25}, "horizontalLayout_100", 189, 0}},
    {{"layoutWidget_5", {11, 30, 301, 244}, "verticalLayout_7", 112, 0},
     {"layoutWidget_6", {320, 30, 281, 244}, "verticalLayout_8", 112, 0}},
    {{"layoutWidget_11", {6, 30, 295, 244}, "verticalLayout_14", 171, 171},
     {"layoutWidget_12", {310, 30, 302, 244}, "verticalLayout_15", 178, 178}},
};

struct Header
{
    const char *name;
    const char *text;
    QRect geometry;
};

// In creation order.
const QList<Header> headers[] = {
    {{"curr_label00", "Current", {140, 6, 51, 20}},
     {"pre_label00", "Preset", {210, 6, 41, 20}},
     {"curr_label01", "Current", {435, 6, 51, 20}},
     {"pre_label01", "Preset", {500, 6, 41, 20}}},
    {{"curr_label", "Current Value", {230, 10, 91, 20}}, {"pre_label", "Preset Value", {400, 10, 81, 20}}},
    {{"curr_label41", "Current", {440, 10, 51, 16}},
     {"pre_label40", "Preset", {210, 10, 41, 16}},
     {"pre_label41", "Preset", {500, 10, 41, 16}},
     {"curr_label40", "Current", {130, 10, 51, 16}}},
    {{"curr_label71", "Current", {488, 10, 46, 16}},
     {"pre_label70", "Preset", {229, 10, 41, 16}},
     {"pre_label71", "Preset", {540, 10, 41, 16}},
     {"curr_label70", "Current", {177, 10, 46, 16}}},
};

const char *const tabPages[] = {"tab_1", "tab_4", "tab_5", "tab_8"};
const char *const tabTitles[] = {"Vgrid_RM", "Idc_comp", "Fgrid", "Ileak"};

// In the tables of typed values: the range box, nothing sent.
constexpr int refused = std::numeric_limits<int>::min();

QByteArray current(const Row &row)
{
    return QByteArray("curr_lineEdit") + row.suffix;
}

QByteArray preset(const Row &row)
{
    return QByteArray("pre_lineEdit") + row.suffix;
}

QByteArray button(const Row &row)
{
    return QByteArray("Btn") + row.suffix;
}

const Row &rowOf(const QByteArray &suffix)
{
    for (const Row &row : rows) {
        if (suffix == row.suffix)
            return row;
    }
    qFatal("no row %s", suffix.constData());
}

// What a widget shows on `tab`: a label its text's ink, any other widget itself.
QRect shownOn(const QWidget &tab, const QWidget &widget)
{
    QRect shown(widget.mapTo(&tab, QPoint(0, 0)), widget.size());
    if (auto *label = qobject_cast<const QLabel *>(&widget)) {
        const QRect ink = label->fontMetrics().tightBoundingRect(label->text());
        shown.setLeft(shown.left() + label->contentsRect().left() + ink.left());
        shown.setWidth(ink.width());
    }
    return shown;
}

// Names, edits and buttons of one line of `tab` that stand closer than 4 pixels side by side (a name
// that runs into its field, a button into the next column's name); empty when none do.
QString touchingNeighbours(const QWidget &tab)
{
    constexpr int gap = 4;
    QList<const QWidget *> shown;
    for (const QWidget *widget : tab.findChildren<QWidget *>()) {
        if (widget->isVisible() &&
            (qobject_cast<const QLabel *>(widget) || qobject_cast<const QLineEdit *>(widget) ||
             qobject_cast<const QPushButton *>(widget)))
            shown << widget;
    }
    QStringList touching;
    for (const QWidget *left : shown) {
        const QRect a = shownOn(tab, *left);
        for (const QWidget *right : shown) {
            const QRect b = shownOn(tab, *right);
            const bool sameLine = a.top() <= b.bottom() && b.top() <= a.bottom();
            if (left != right && sameLine && a.left() <= b.left() && b.left() - a.right() - 1 < gap)
                touching << QString("%1 (to x %2) and %3 (from x %4)")
                                .arg(left->objectName())
                                .arg(a.right())
                                .arg(right->objectName())
                                .arg(b.left());
        }
    }
    return touching.join("; ");
}

void addRowColumn()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(rows)); ++i)
        QTest::addRow("%s %s", rows[i].suffix, rows[i].name) << i;
}

QTabWidget *tabs(QWidget &page)
{
    return child<QTabWidget>(page, "tabWidget");
}

// A table where every register holds a text of its own.
void fillEveryRegister()
{
    QMap<int, QString> entries;
    for (int address = 0; address < int(setParamCount); ++address)
        entries[address] = QString::number(address % 2 ? 1000 + address : -1000 - address);
    setParams(entries);
}

QString entryOf(int address)
{
    QReadLocker locker(&tcpLock);
    return tcp.setParam[std::size_t(address)];
}

QStringList sourceTexts()
{
    QStringList sources = {"Tip",    rangeMessage,    "Dialog",       "Current",
                           "Preset", "Current Value", "Preset Value", "Set"};
    for (const char *title : tabTitles)
        sources << title;
    for (const Row &row : rows)
        sources << row.name;
    return sources;
}

} // namespace

// The fault-protection page, written from its form and the device's register list.
class TestFaultParamDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { resetFactoryState(); }

    void formRows_data() { addRowColumn(); }

    // Each row's widgets: in which container and layout, in which order, with which limits and
    // texts.
    void formRows()
    {
        QFETCH(int, index);
        const Row &row = rows[index];
        FaultParamDialog page;
        auto *container = child<QWidget>(page, row.container);
        QCOMPARE(container->parentWidget()->objectName(), QString(tabPages[row.tab]));
        const Container *drawn = nullptr;
        for (const Container &c : containers[row.tab]) {
            if (QByteArray(c.name) == row.container)
                drawn = &c;
        }
        QVERIFY(drawn);
        QCOMPARE(container->geometry(), drawn->geometry);
        QCOMPARE(container->layout()->objectName(), QString(drawn->layout));
        QCOMPARE(container->layout()->contentsMargins(), QMargins());

        auto *layout = container->findChild<QHBoxLayout *>(row.layout);
        QVERIFY(layout);
        if (row.tab == 1) {
            QCOMPARE(container->layout(), layout);
        } else {
            auto *column = qobject_cast<QVBoxLayout *>(container->layout());
            QVERIFY(column);
            QCOMPARE(layout->parent(), column);
            QCOMPARE(column->count(), 8);
        }
        const int defaultSpacing = page.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
        QCOMPARE(layout->spacing(), row.tab == 3 ? 4 : defaultSpacing);

        auto *label = child<QLabel>(page, QByteArray("label") + row.suffix);
        auto *currentField = child<QLineEdit>(page, current(row));
        auto *presetField = child<QLineEdit>(page, preset(row));
        auto *set = child<QPushButton>(page, button(row));
        QCOMPARE(layout->count(), 4);
        const QList<QWidget *> widgets = {layout->itemAt(0)->widget(), layout->itemAt(1)->widget(),
                                          layout->itemAt(2)->widget(), layout->itemAt(3)->widget()};
        QCOMPARE(widgets, (QList<QWidget *>{label, currentField, presetField, set}));
        for (QWidget *widget : widgets)
            QCOMPARE(widget->parentWidget(), container);

        QCOMPARE(label->text(), QString(row.name));
        QCOMPARE(label->minimumSize(), QSize(drawn->labelMin, 0));
        QCOMPARE(label->maximumWidth(), drawn->labelMax ? drawn->labelMax : QWIDGETSIZE_MAX);
        QVERIFY(currentField->isReadOnly());
        QVERIFY(!presetField->isReadOnly());
        for (QLineEdit *field : {currentField, presetField}) {
            QCOMPARE(field->alignment(), Qt::AlignCenter);
            QCOMPARE(field->minimumWidth(), row.tab == 3 ? 40 : 0);
            QCOMPARE(field->maximumWidth(), row.tab == 3 ? 40 : QWIDGETSIZE_MAX);
            QCOMPARE(field->maxLength(), 32767);
            QVERIFY(!field->validator());
        }
        QCOMPARE(set->text(), QString("Set"));
        QCOMPARE(set->maximumSize(), QSize(row.tab == 1   ? QWIDGETSIZE_MAX
                                           : row.tab == 3 ? 32
                                                          : 40,
                                           QWIDGETSIZE_MAX));
    }

    // The whole form: the window, the tab widget, the tabs, their headers, creation order, unique
    // names and the number of each kind of object.
    void form()
    {
        FaultParamDialog page;
        QCOMPARE(page.objectName(), QString("FaultParamDialog"));
        QCOMPARE(page.size(), QSize(640, 496));
        QCOMPARE(page.windowTitle(), QString("Dialog"));
        QTabWidget *tabWidget = tabs(page);
        QCOMPARE(tabWidget->parentWidget(), &page);
        QCOMPARE(tabWidget->geometry(), QRect(10, 10, 621, 461));
        QCOMPARE(tabWidget->styleSheet(), QString("QTabBar::tab{height:40px;}"));
        QVERIFY(tabWidget->usesScrollButtons());
        QVERIFY(!tabWidget->documentMode());
        QVERIFY(!tabWidget->tabsClosable());
        QVERIFY(!tabWidget->isMovable());
        QCOMPARE(tabWidget->count(), 4);
        QCOMPARE(tabWidget->currentIndex(), 0); // the page opens on "Vgrid_RM"

        for (int tab = 0; tab < 4; ++tab) {
            QWidget *tabPage = tabWidget->widget(tab);
            QCOMPARE(tabPage->objectName(), QString(tabPages[tab]));
            QCOMPARE(tabWidget->tabText(tab), QString(tabTitles[tab]));
            QStringList created, expected;
            for (QObject *object : tabPage->children()) {
                if (object->isWidgetType())
                    created << object->objectName();
            }
            for (const Header &header : headers[tab]) {
                auto *label = child<QLabel>(page, header.name);
                QCOMPARE(label->parentWidget(), tabPage);
                QCOMPARE(label->geometry(), header.geometry);
                QCOMPARE(label->text(), QString(header.text));
                expected << header.name;
            }
            for (const Container &container : containers[tab])
                expected << container.name;
            QCOMPARE(created, expected);
        }

        std::set<QString> names;
        for (QObject *object : page.findChildren<QObject *>()) {
            if (object->objectName().isEmpty() || object->objectName().startsWith("qt_"))
                continue;
            QVERIFY2(names.insert(object->objectName()).second, qPrintable(object->objectName()));
        }
        auto onTabs = [&page](auto *kind) {
            int n = 0;
            for (auto *object : page.findChildren<std::remove_pointer_t<decltype(kind)> *>())
                n += object->objectName().startsWith("qt_") ? 0 : 1;
            return n;
        };
        QCOMPARE(onTabs(static_cast<QPushButton *>(nullptr)), 52);
        QCOMPARE(onTabs(static_cast<QLineEdit *>(nullptr)), 104);
        QCOMPARE(onTabs(static_cast<QLabel *>(nullptr)), 52 + 14);
        QCOMPARE(onTabs(static_cast<QHBoxLayout *>(nullptr)), 52);
        QCOMPARE(onTabs(static_cast<QVBoxLayout *>(nullptr)), 6);
    }

    // The form alone leaves its last tab in front, names only a dialog without a name, and starts
    // with every field empty.
    void formClassAlone()
    {
        QDialog unnamed, named;
        named.setObjectName("somePage");
        Ui_FaultParamDialog a, b;
        a.setupUi(&unnamed);
        b.setupUi(&named);
        QCOMPARE(unnamed.objectName(), QString("FaultParamDialog"));
        QCOMPARE(named.objectName(), QString("somePage"));
        QCOMPARE(a.tabWidget->currentIndex(), 3);
        QCOMPARE(a.tabWidget->tabText(3), QString("Ileak"));
        const QList<QLineEdit *> fields = unnamed.findChildren<QLineEdit *>();
        QCOMPARE(fields.size(), 104);
        for (QLineEdit *field : fields)
            QVERIFY2(field->text().isEmpty(), qPrintable(field->objectName()));
    }

    void mapping_data() { addRowColumn(); }

    // Each row shows its register, sends nothing while unchanged, sends exactly one command to its
    // register when changed, and shows the new value once the device confirms it.
    void mapping()
    {
        QFETCH(int, index);
        const Row &row = rows[index];
        fillEveryRegister();
        FaultParamDialog page;
        const QString stored = entryOf(row.address);
        QCOMPARE(textOf(page, current(row)), stored);
        QCOMPARE(textOf(page, preset(row)), stored);
        BoxAnswerer boxes;
        press(page, button(row));
        QCOMPARE(takeQueued(), QList<Command>{});

        typeInto(page, preset(row), "-7");
        press(page, button(row));
        QCOMPARE(takeQueued(), (QList<Command>{{row.address, 0xFFF9}}));
        QCOMPARE(faultParamSetTemp.address, row.address);
        QCOMPARE(faultParamSetTemp.signedValue(), -7);
        QCOMPARE(boxes.seen.size(), 0);
        QCOMPARE(textOf(page, current(row)), stored); // only the confirmation changes it
        QCOMPARE(textOf(page, preset(row)), QString("-7"));

        confirmWrite(page, row.address, -7);
        QCOMPARE(textOf(page, current(row)), QString("-7"));
        QCOMPARE(textOf(page, preset(row)), QString("-7"));
    }

    // The page shows exactly its 52 registers, each once, and its buttons write exactly them: none
    // of the registers between its blocks is shown, written or followed.
    void exactlyTheseRegisters()
    {
        fillEveryRegister();
        FaultParamDialog page;
        QStringList shown, expected;
        for (QLineEdit *field : page.findChildren<QLineEdit *>())
            shown << field->text();
        for (const Row &row : rows)
            expected << entryOf(row.address) << entryOf(row.address);
        shown.sort();
        expected.sort();
        QCOMPARE(shown, expected);
        for (int address = 169; address <= 296; ++address) {
            if (inAGap(address))
                QVERIFY2(!shown.contains(entryOf(address)), qPrintable(QString::number(address)));
        }

        QList<Command> written, expectedCommands;
        for (const Row &row : rows) {
            typeInto(page, preset(row), "3");
            press(page, button(row));
            expectedCommands << Command(row.address, 3);
        }
        QCOMPARE(takeQueued(), expectedCommands);

        // A confirmed write between the blocks is in the table but changes nothing on the page.
        for (QLineEdit *field : page.findChildren<QLineEdit *>())
            field->setText("typed");
        confirmWrite(page, 200, 4242);
        for (QLineEdit *field : page.findChildren<QLineEdit *>())
            QVERIFY2(field->text() != "4242", qPrintable(field->objectName()));
    }

    void conversions_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("sent");
        // Whole numbers a register can carry: its signed reading or its 16-bit pattern.
        const QList<QPair<QString, int>> cases = {
            {"5", 5},
            {"007", 7},
            {"0", 0},
            {"-1", -1},
            {"65535", 65535},
            {"40000", 40000},
            {"32767", 32767},
            {"32768", 32768},
            {"-32768", -32768},
            {" 12 ", 12},
            {"+3", 3},
            // Anything else is refused rather than sent as 0 or cut to 16 bits.
            {"70000", refused},
            {"65536", refused},
            {"-32769", refused},
            {"2147483648", refused},
            {"abc", refused},
            {"", refused},
            {"12.5", refused},
            {"5.", refused},
            {"1e3", refused},
            {"0x10", refused},
            {"1,000", refused},
            {"1 000", refused},
            {"--1", refused},
        };
        for (const auto &[typed, sent] : cases)
            QTest::addRow("\"%s\"", qPrintable(typed)) << typed << sent;
    }

    // What a Set press on "1st OF Threshold", standing at 100, sends for a typed value; or the range
    // box, the current value back in the preset and the staging record untouched.
    void conversions()
    {
        QFETCH(QString, typed);
        QFETCH(int, sent);
        const Row &row = rowOf("41");
        setParams({{row.address, "100"}});
        FaultParamDialog page;
        faultParamSetTemp = {7, 7};
        typeInto(page, preset(row), typed);
        BoxAnswerer boxes;
        press(page, button(row));
        if (sent == refused) {
            QCOMPARE(takeQueued(), QList<Command>{});
            QCOMPARE(boxes.seen.size(), 1);
            QCOMPARE(boxes.seen[0].title, QString("Tip"));
            QCOMPARE(boxes.seen[0].text, rangeMessage);
            QCOMPARE(boxes.seen[0].buttons, QStringList{"OK"});
            QCOMPARE(textOf(page, preset(row)), QString("100"));
            QCOMPARE(faultParamSetTemp.address, 7);
            QCOMPARE(faultParamSetTemp.value, uint16_t(7));
        } else {
            QCOMPARE(takeQueued(), (QList<Command>{{230, sent & 0xFFFF}}));
            QCOMPARE(boxes.seen.size(), 0);
            QCOMPARE(textOf(page, preset(row)), typed);
            QCOMPARE(faultParamSetTemp.address, 230);
            QCOMPARE(int(faultParamSetTemp.value), sent & 0xFFFF);
        }
    }

    void bitPatterns_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("word");
        QTest::addColumn<QString>("shown");
        QTest::newRow("40000") << "40000" << 0x9C40 << "-25536";
        QTest::newRow("65535") << "65535" << 0xFFFF << "-1";
        QTest::newRow("-1") << "-1" << 0xFFFF << "-1";
        QTest::newRow("32768") << "32768" << 0x8000 << "-32768";
    }

    // A number above 32767 goes out as the register's bit pattern and comes back signed, in both
    // fields; typed again it differs from the text shown, so it is sent again (-1 does not).
    void bitPatterns()
    {
        QFETCH(QString, typed);
        QFETCH(int, word);
        QFETCH(QString, shown);
        const Row &row = rowOf("713"); // 300mA Protection_Threshold
        setParams({{row.address, "300"}});
        FaultParamDialog page;
        typeInto(page, preset(row), typed);
        press(page, button(row));
        const QList<Command> sent = takeQueued();
        QCOMPARE(sent, (QList<Command>{{294, word}}));
        confirmWrite(page, 294, int16_t(uint16_t(word)));
        QCOMPARE(textOf(page, current(row)), shown);
        QCOMPARE(textOf(page, preset(row)), shown);
        press(page, button(row));
        QCOMPARE(takeQueued(), QList<Command>{});
        typeInto(page, preset(row), typed);
        press(page, button(row));
        QCOMPARE(takeQueued(), typed == shown ? QList<Command>{} : sent);
    }

    // Before the first read every field is empty: an untouched row sends nothing, a typed one
    // sends what was typed.
    void beforeTheFirstRead()
    {
        FaultParamDialog page;
        for (QLineEdit *field : page.findChildren<QLineEdit *>())
            QVERIFY2(field->text().isEmpty(), qPrintable(field->objectName()));
        BoxAnswerer boxes;
        for (const Row &row : rows)
            press(page, button(row));
        QCOMPARE(takeQueued(), QList<Command>{});
        QCOMPARE(boxes.seen.size(), 0);
        typeInto(page, "pre_lineEdit00", "5");
        click(page, "Btn00");
        QCOMPARE(takeQueued(), (QList<Command>{{169, 5}}));
    }

    // Two presses before the confirmation queue the same command twice; a write that is never
    // confirmed leaves the row as typed beside the old value.
    void unconfirmedWrites()
    {
        const Row &row = rowOf("32"); // Idc_Comp Protection_Time
        setParams({{row.address, "1000"}});
        FaultParamDialog page;
        typeInto(page, preset(row), "1500");
        press(page, button(row));
        press(page, button(row));
        QCOMPARE(takeQueued(), (QList<Command>{{219, 1500}, {219, 1500}}));
        QCoreApplication::processEvents();
        QCOMPARE(textOf(page, current(row)), QString("1000"));
        QCOMPARE(textOf(page, preset(row)), QString("1500"));
        QCOMPARE(entryOf(219), QString("1000"));
    }

    // The page has no state guard: a running inverter takes its writes as a stopped one does.
    void noStateGuard()
    {
        tcp.inverterStateBit = 36;
        FaultParamDialog page;
        typeInto(page, "pre_lineEdit715", "1");
        BoxAnswerer boxes;
        click(page, "Btn715");
        QCOMPARE(takeQueued(), (QList<Command>{{296, 1}}));
        QCOMPARE(boxes.seen.size(), 0);
    }

    // The range box: a parentless modal information box with one "OK" in the accept role; once it
    // is closed the preset shows the current value again.
    void rangeBox()
    {
        const Row &row = rowOf("09"); // 1st UV Threshold
        setParams({{row.address, "1840"}});
        FaultParamDialog page;
        typeInto(page, preset(row), "70000");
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
            QCOMPARE(textOf(page, preset(row)), QString("70000"));
            QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
        });
        press(page, button(row));
        QVERIFY(seen);
        QCOMPARE(textOf(page, preset(row)), QString("1840"));
        QCOMPARE(takeQueued(), QList<Command>{});
    }

    // Through the factory window: a write confirmed for another page, or a completed read, replaces
    // every preset typed here, sent or not, by the current value; the page's own confirmation shows
    // on its row.
    void resetsThroughTheWindow()
    {
        setParams({{169, "1"}, {218, "250"}, {242, "4750"}, {290, "150"}});
        ConfigurationDialog window;
        auto *stack = window.findChild<QStackedWidget *>("stackedWidget");
        QWidget &page = *stack->widget(4);
        QCOMPARE(page.metaObject()->className(), "FaultParamDialog");
        auto typeEverywhere = [&page] {
            typeInto(page, "pre_lineEdit00", "2");
            typeInto(page, "pre_lineEdit31", "300");
            typeInto(page, "pre_lineEdit413", "4700");
            typeInto(page, "pre_lineEdit79", "160");
        };
        typeEverywhere();
        click(page, "Btn413"); // sent, not yet confirmed
        QCOMPARE(takeQueued(), (QList<Command>{{242, 4700}}));

        confirmWrite(window, 105, 95); // a calibration register
        QCOMPARE(textOf(page, "pre_lineEdit00"), QString("1"));
        QCOMPARE(textOf(page, "pre_lineEdit31"), QString("250"));
        QCOMPARE(textOf(page, "pre_lineEdit413"), QString("4750"));
        QCOMPARE(textOf(page, "pre_lineEdit79"), QString("150"));

        typeEverywhere();
        confirmWrite(window, 290, 160);
        QCOMPARE(textOf(page, "curr_lineEdit79"), QString("160"));
        QCOMPARE(textOf(page, "pre_lineEdit79"), QString("160"));
        QCOMPARE(textOf(page, "pre_lineEdit00"), QString("1"));

        typeEverywhere();
        setParams({{169, "3"}, {218, "260"}});
        window.dealReadSuccess();
        QCOMPARE(textOf(page, "curr_lineEdit00"), QString("3"));
        QCOMPARE(textOf(page, "pre_lineEdit00"), QString("3"));
        QCOMPARE(textOf(page, "pre_lineEdit31"), QString("260"));
        QCOMPARE(textOf(page, "pre_lineEdit413"), QString());
        QCOMPARE(textOf(page, "curr_lineEdit79"), QString());
    }

    // Every text of the page, its range box included, is looked up under "FaultParamDialog"; only
    // the range box's button under "QObject".
    void textsComeFromThePagesContext()
    {
        RecordingTranslator translator;
        QVERIFY(QCoreApplication::installTranslator(&translator));
        {
            FaultParamDialog page;
            QCOMPARE(page.windowTitle(), QString("FaultParamDialog|Dialog"));
            QCOMPARE(tabs(page)->tabText(3), QString("FaultParamDialog|Ileak"));
            QCOMPARE(child<QLabel>(page, "label711")->text(),
                     QString("FaultParamDialog|150mA Protection_Enable_bit"));
            QCOMPARE(child<QPushButton>(page, "Btn30")->text(), QString("FaultParamDialog|Set"));
            typeInto(page, "pre_lineEdit30", "abc");
            BoxAnswerer boxes;
            click(page, "Btn30");
            QCOMPARE(boxes.seen.size(), 1);
            QCOMPARE(boxes.seen[0].title, QString("FaultParamDialog|Tip"));
            QCOMPARE(boxes.seen[0].text, "FaultParamDialog|" + rangeMessage);
            QCOMPARE(boxes.seen[0].buttons, QStringList{"QObject|OK"});
        }
        QCoreApplication::removeTranslator(&translator);
        for (const QString &source : sourceTexts())
            QCOMPARE(translator.contextsOf(source), QStringList{"FaultParamDialog"});
        QCOMPARE(translator.contextsOf("OK"), QStringList{"QObject"});
    }

    // The shipped catalogue has every text of the page in Chinese.
    void chineseCatalogueCoversThePage()
    {
        QTranslator chinese;
        QVERIFY(chinese.load(":/language/ch.qm"));
        QCOMPARE(untranslated("FaultParamDialog", sourceTexts()), QStringList{});
        QCOMPARE(chinese.translate("QObject", "OK"), QString("确定"));
    }

    void textsFit_data() { addLanguageColumn(); }

    // In the fonts the program runs with, no text of the page is cut: every label is as wide as its
    // text, every button as wide as its text, and every row stays inside its tab.
    void textsFit()
    {
        QFETCH(bool, chinese);
        const std::unique_ptr<FaultParamDialog> shown = pageInLanguage<FaultParamDialog>(chinese);
        QVERIFY(shown);
        FaultParamDialog &page = *shown;
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        for (int tab = 0; tab < 4; ++tab) {
            tabs(page)->setCurrentIndex(tab);
            QWidget *tabPage = tabs(page)->widget(tab);
            QTRY_VERIFY_WITH_TIMEOUT(tabPage->isVisible(), 5000);
            QCoreApplication::processEvents();
            for (QLabel *label : tabPage->findChildren<QLabel *>()) {
                QVERIFY2(labelFits(*label), qPrintable(label->objectName() + ": " + label->text()));
            }
            for (QPushButton *set : tabPage->findChildren<QPushButton *>()) {
                const QRect ink = set->fontMetrics().tightBoundingRect(set->text());
                QVERIFY2(ink.width() + 8 <= set->width(), qPrintable(set->objectName()));
                QVERIFY2(set->mapTo(tabPage, QPoint(set->width(), 0)).x() <= tabPage->width(),
                         qPrintable(set->objectName()));
            }
            const QString touching = touchingNeighbours(*tabPage);
            QVERIFY2(touching.isEmpty(), qPrintable(touching));
        }
    }
};

QTEST_MAIN(TestFaultParamDialog)
#include "tst_faultparamdialog.moc"
