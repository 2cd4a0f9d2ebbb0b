#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QTranslator>
#include <QtTest>

#include "tests/factory/factorytesting.h"
#include "tests/support/formtexts.h"
#include "factory/ongridparamdialog.h"

namespace {

const QString rangeMessage = "The set value is out of the given range,please input the right data!";
const QString guardMessage = "Please stop the inveter first,then do this operation!";

// The device's registers behind the page: 54 AC type, 74 maximum on-grid current, 70 and 71 the
// voltage limits, 72 and 73 the frequency limits in tenths of a hertz, 48 the grid code, 79 the rated
// voltage; 56 the mode, 57 the current priority, 31-33 the on-grid schedule, 34-36 the back-flow
// schedule, eight hours a register, two bits an hour.
struct EditRow
{
    const char *current, *preset, *button;
    int address;
};
const EditRow maxCurrent{"curr_max_ongrid_curr_Edit", "pre_max_ongrid_curr_Edit", "max_ongrid_curr_Button",
                         74};
const EditRow voltHigh{"curr_ongrid_v_h_Edit", "pre_ongrid_v_h_Edit", "ongrid_v_h_Button", 70};
const EditRow voltLow{"curr_ongrid_v_l_Edit", "pre_ongrid_v_l_Edit", "ongrid_v_l_Button", 71};
const EditRow freqHigh{"curr_ongrid_f_h_Edit", "pre_ongrid_f_h_Edit", "ongrid_f_h_Button", 72};
const EditRow freqLow{"curr_ongrid_f_l_Edit", "pre_ongrid_f_l_Edit", "ongrid_f_l_Button", 73};

const QStringList priorities = {"Power priority", "Storage priority", "AC charging off"};

QComboBox *hourBox(QWidget &page, int hour)
{
    return child<QComboBox>(page, QString("comboBox_%1").arg(hour, 2, 10, QChar('0')).toLatin1().constData());
}

// The 24 hours as the combos show them: the item index of each hour, '-' for none.
QString shownHours(QWidget &page)
{
    QString hours;
    for (int hour = 0; hour < 24; ++hour) {
        const int index = hourBox(page, hour)->currentIndex();
        hours += index < 0 ? QChar('-') : QChar('0' + index);
    }
    return hours;
}

// Chooses hours first.. of a column as `choices` says: a digit is the item index, '.' leaves the
// hour's combo as it is.
void chooseHours(QWidget &page, int first, const QString &choices)
{
    for (int k = 0; k < choices.size(); ++k)
        if (choices[k] != QChar('.'))
            hourBox(page, first + k)->setCurrentIndex(choices[k].digitValue());
}

} // namespace

using Entries = QMap<int, QString>;
Q_DECLARE_METATYPE(EditRow)

// The on-grid parameter page and its hourly schedule, written from the form and the register list.
class TestOnGridParamDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { resetFactoryState(); }

    void editRows_data()
    {
        QTest::addColumn<EditRow>("row");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("sent");
        QTest::addColumn<QString>("confirmedText");
        QTest::addColumn<bool>("unchangedTest");
        QTest::newRow("Max Ongrid Curr") << maxCurrent << "16"
                                         << "16"
                                         << "25" << 25 << "25" << true;
        QTest::newRow("Ongrid Volt_H") << voltHigh << "264"
                                       << "264"
                                       << "300" << 300 << "300" << false;
        QTest::newRow("Ongrid Volt_L") << voltLow << "184"
                                       << "184"
                                       << "170" << 170 << "170" << false;
        QTest::newRow("Ongrid Freq_H") << freqHigh << "515"
                                       << "51.5"
                                       << "65" << 650 << "65.0" << true;
        QTest::newRow("Ongrid Freq_L") << freqLow << "475"
                                       << "47.5"
                                       << "45.0" << 450 << "45.0" << true;
    }

    // Each edit row shows its register (frequencies in hertz with one decimal), sends the stored value
    // again only where it has no unchanged test (the voltages), sends exactly one command when
    // changed - the inverter running, since no row of this tab is guarded - and shows the value once
    // the device confirms it.
    void editRows()
    {
        QFETCH(EditRow, row);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(int, sent);
        QFETCH(QString, confirmedText);
        QFETCH(bool, unchangedTest);
        tcp.inverterStateBit = 36;
        setParams({{79, "230"}, {row.address, stored}});
        OnGridParamDialog page;
        QCOMPARE(textOf(page, row.current), shown);
        QCOMPARE(textOf(page, row.preset), shown);
        QVERIFY(child<QLineEdit>(page, row.current)->isReadOnly());

        BoxAnswerer boxes;
        press(page, row.button);
        QCOMPARE(takeQueued(),
                 unchangedTest ? QList<Command>{} : (QList<Command>{{row.address, stored.toInt()}}));

        typeInto(page, row.preset, typed);
        press(page, row.button);
        QCOMPARE(takeQueued(), (QList<Command>{{row.address, sent}}));
        QCOMPARE(onGridParamSetTemp.address, row.address);
        QCOMPARE(onGridParamSetTemp.signedValue(), sent);
        QCOMPARE(boxes.seen.size(), 0);
        QCOMPARE(textOf(page, row.current), shown);

        confirmWrite(page, row.address, sent);
        QCOMPARE(textOf(page, row.current), confirmedText);
        QCOMPARE(textOf(page, row.preset), confirmedText);
    }

    void ranges_data()
    {
        QTest::addColumn<EditRow>("row");
        QTest::addColumn<QString>("rated"); // entry 79
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("sent"); // -1: refused with the range box
        auto add = [](const char *name, const EditRow &row, const char *rated, const char *typed, int sent) {
            QTest::newRow(name) << row << QString(rated) << QString(typed) << sent;
        };
        add("current 25", maxCurrent, "230", "25", 25);
        add("current 10", maxCurrent, "230", "10", 10);
        add("current 26", maxCurrent, "230", "26", -1);
        add("current 9", maxCurrent, "230", "9", -1);
        add("current letters", maxCurrent, "230", "abc", -1);
        add("current emptied", maxCurrent, "230", "", -1);
        add("current 12.0", maxCurrent, "230", "12.0", -1);

        add("230: high 240", voltHigh, "230", "240", 240);
        add("230: high 300", voltHigh, "230", "300", 300);
        add("230: high 239", voltHigh, "230", "239", -1);
        add("230: high 301", voltHigh, "230", "301", -1);
        add("230: high 250.5", voltHigh, "230", "250.5", -1);
        add("230: low 170", voltLow, "230", "170", 170);
        add("230: low 220", voltLow, "230", "220", 220);
        add("230: low 169", voltLow, "230", "169", -1);
        add("230: low 221", voltLow, "230", "221", -1);
        add("208: high 220", voltHigh, "208", "220", 220);
        add("208: high 280", voltHigh, "208", "280", 280);
        add("208: high 281", voltHigh, "208", "281", -1);
        add("208: low 160", voltLow, "208", "160", 160);
        add("208: low 200", voltLow, "208", "200", 200);
        add("208: low 201", voltLow, "208", "201", -1);
        add("220: high 229", voltHigh, "220", "229", -1);
        add("220: low 210", voltLow, "220", "210", 210);
        add("240: high 250", voltHigh, "240", "250", 250);
        add("240: low 230", voltLow, "240", "230", 230);
        add("240: low 231", voltLow, "240", "231", -1);
        // No rated voltage read yet: the spans the form's tips show, 220-300 and 160-230.
        add("none yet: high 220", voltHigh, "", "220", 220);
        add("none yet: high 300", voltHigh, "", "300", 300);
        add("none yet: high 219", voltHigh, "", "219", -1);
        add("none yet: high 301", voltHigh, "", "301", -1);
        add("none yet: low 160", voltLow, "", "160", 160);
        add("none yet: low 230", voltLow, "", "230", 230);
        add("none yet: low 159", voltLow, "", "159", -1);
        add("none yet: low 231", voltLow, "", "231", -1);
        add("unknown rating: high 301", voltHigh, "210", "301", -1);
        add("unknown rating: low 230", voltLow, "210", "230", 230);

        // Frequencies: the point moves one place, digits beyond it are cut, the limits hold on the
        // exact tenths.
        add("65.0", freqHigh, "230", "65.0", 650);
        add("65", freqHigh, "230", "65", 650);
        add("65.01", freqHigh, "230", "65.01", -1);
        add("65.001", freqHigh, "230", "65.001", -1);
        add("50.2", freqHigh, "230", "50.2", 502);
        add("50.25", freqHigh, "230", "50.25", 502);
        add("50.19", freqHigh, "230", "50.19", -1);
        add("59.99", freqHigh, "230", "59.99", 599);
        add("50. high", freqHigh, "230", "50.", -1);
        add("50. low", freqLow, "230", "50.", 500);
        add("exponent", freqHigh, "230", "5e1", -1);
        add("exponent with point", freqHigh, "230", "5.02e1", -1);
        add("comma", freqHigh, "230", "50,5", -1);
        add("letters", freqHigh, "230", "fifty", -1);
        add("emptied", freqHigh, "230", "", -1);
        add("low 45", freqLow, "230", "45", 450);
        add("low 59.5", freqLow, "230", "59.5", 595);
        add("low 59.51", freqLow, "230", "59.51", -1);
        add("low 44.9", freqLow, "230", "44.9", -1);
        add("low 44.99", freqLow, "230", "44.99", -1);
    }

    // What each row accepts; a refusal shows the range box, puts the current value back into the
    // preset and sends nothing.
    void ranges()
    {
        QFETCH(EditRow, row);
        QFETCH(QString, rated);
        QFETCH(QString, typed);
        QFETCH(int, sent);
        setParams({{79, rated}, {70, "250"}, {71, "180"}, {72, "600"}, {73, "480"}, {74, "16"}});
        OnGridParamDialog page;
        const QString current = textOf(page, row.current);
        typeInto(page, row.preset, typed);
        BoxAnswerer boxes;
        press(page, row.button);
        if (sent < 0) {
            QCOMPARE(takeQueued(), QList<Command>{});
            QCOMPARE(boxes.seen.size(), 1);
            QCOMPARE(boxes.seen[0].title, QString("Tip"));
            QCOMPARE(boxes.seen[0].text, rangeMessage);
            QCOMPARE(boxes.seen[0].buttons, QStringList{"OK"});
            QCOMPARE(textOf(page, row.preset), current);
        } else {
            QCOMPARE(takeQueued(), (QList<Command>{{row.address, sent}}));
            QCOMPARE(boxes.seen.size(), 0);
        }
    }

    void voltageTips_data()
    {
        QTest::addColumn<QString>("rated");
        QTest::addColumn<QString>("highTip");
        QTest::addColumn<QString>("lowTip");
        QTest::newRow("none yet") << ""
                                  << "[220-300]"
                                  << "[160-230]";
        QTest::newRow("208") << "208"
                             << "[220-280]"
                             << "[160-200]";
        QTest::newRow("220") << "220"
                             << "[230-300]"
                             << "[170-210]";
        QTest::newRow("230") << "230"
                             << "[240-300]"
                             << "[170-220]";
        QTest::newRow("240") << "240"
                             << "[250-300]"
                             << "[170-230]";
        QTest::newRow("210") << "210"
                             << "[220-300]"
                             << "[160-230]";
    }

    void voltageTips()
    {
        QFETCH(QString, rated);
        QFETCH(QString, highTip);
        QFETCH(QString, lowTip);
        setParams({{79, rated}});
        OnGridParamDialog page;
        QCOMPARE(child<QLabel>(page, "ongrid_volt_h_tip")->text(), highTip);
        QCOMPARE(child<QLabel>(page, "ongrid_volt_l_tip")->text(), lowTip);
    }

    // The spans follow the rated voltage as the table changes: a later rating the page has no rule
    // for keeps the last one's tips and spans; a confirmed write of the rating changes them at once.
    void voltageSpansFollowTheRating()
    {
        setParams({{79, "208"}});
        OnGridParamDialog page;
        setParams({{79, "210"}});
        page.dealReadSuccess();
        QCOMPARE(child<QLabel>(page, "ongrid_volt_h_tip")->text(), QString("[220-280]"));
        QCOMPARE(child<QLabel>(page, "ongrid_volt_l_tip")->text(), QString("[160-200]"));
        BoxAnswerer boxes;
        typeInto(page, voltHigh.preset, "281");
        press(page, voltHigh.button);
        QCOMPARE(boxes.seen.size(), 1);
        typeInto(page, voltHigh.preset, "280");
        press(page, voltHigh.button);
        QCOMPARE(takeQueued(), (QList<Command>{{70, 280}}));

        confirmWrite(page, 79, 240); // the rated values page set 240
        QCOMPARE(child<QLabel>(page, "ongrid_volt_h_tip")->text(), QString("[250-300]"));
        typeInto(page, voltHigh.preset, "280");
        press(page, voltHigh.button);
        typeInto(page, voltLow.preset, "230");
        press(page, voltLow.button);
        QCOMPARE(takeQueued(), (QList<Command>{{70, 280}, {71, 230}}));
        QCOMPARE(boxes.seen.size(), 1);
    }

    void comboRows_data()
    {
        QTest::addColumn<QByteArray>("current");
        QTest::addColumn<QByteArray>("combo");
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("first");     // the entry of the first read
        QTest::addColumn<QString>("then");      // the entry of a later read
        QTest::addColumn<QString>("shownText"); // after the later read
        QTest::addColumn<int>("shownItem");
        const QByteArray ac[] = {"ACtypeEdit", "ACtypeBox", "ACtypeBtn"};
        const QByteArray code[] = {"grid_code_Edit", "grid_code_Box", "grid_code_Button"};
        QTest::newRow("AC type 0") << ac[0] << ac[1] << ac[2] << 54 << "1"
                                   << "0"
                                   << "Mains" << 0;
        QTest::newRow("AC type 1") << ac[0] << ac[1] << ac[2] << 54 << "0"
                                   << "1"
                                   << "Oil Machine" << 1;
        QTest::newRow("AC type 2 keeps") << ac[0] << ac[1] << ac[2] << 54 << "1"
                                         << "2"
                                         << "Oil Machine" << 1;
        QTest::newRow("AC type empty keeps") << ac[0] << ac[1] << ac[2] << 54 << "1"
                                             << ""
                                             << "Oil Machine" << 1;
        QTest::newRow("grid code 0") << code[0] << code[1] << code[2] << 48 << "1"
                                     << "0"
                                     << "China" << 0;
        QTest::newRow("grid code 1") << code[0] << code[1] << code[2] << 48 << "0"
                                     << "1"
                                     << "Europe" << 1;
        QTest::newRow("grid code 2") << code[0] << code[1] << code[2] << 48 << "0"
                                     << "2"
                                     << "Europe" << 1;
        QTest::newRow("grid code empty") << code[0] << code[1] << code[2] << 48 << "0"
                                         << ""
                                         << "Europe" << 1;
        QTest::newRow("grid code -3") << code[0] << code[1] << code[2] << 48 << "0"
                                      << "-3"
                                      << "Europe" << 1;
    }

    // The two combo rows show their entry by item, and their buttons send the chosen index on every
    // press: with the stored item chosen, and while the inverter runs.
    void comboRows()
    {
        QFETCH(QByteArray, current);
        QFETCH(QByteArray, combo);
        QFETCH(QByteArray, button);
        QFETCH(int, address);
        QFETCH(QString, first);
        QFETCH(QString, then);
        QFETCH(QString, shownText);
        QFETCH(int, shownItem);
        setParams({{address, first}});
        OnGridParamDialog page;
        setParams({{address, then}});
        page.dealReadSuccess();
        QCOMPARE(textOf(page, current), shownText);
        QCOMPARE(child<QComboBox>(page, combo.constData())->currentIndex(), shownItem);

        tcp.inverterStateBit = 36;
        BoxAnswerer boxes;
        press(page, button);
        press(page, button);
        child<QComboBox>(page, combo.constData())->setCurrentIndex(1 - shownItem);
        press(page, button);
        QCOMPARE(takeQueued(),
                 (QList<Command>{{address, shownItem}, {address, shownItem}, {address, 1 - shownItem}}));
        QCOMPARE(boxes.seen.size(), 0);
    }

    // Before any read: empty current and preset edits, 0.0 in the frequency edits, "Europe" in the
    // grid-code row, the first items of the other combos, every schedule hour at "Power priority",
    // the form's tips, the first tab shown.
    void beforeAnyRead()
    {
        OnGridParamDialog page;
        QCOMPARE(child<QTabWidget>(page, "tabWidget")->currentIndex(), 0);
        for (const EditRow &row : {maxCurrent, voltHigh, voltLow}) {
            QCOMPARE(textOf(page, row.current), QString());
            QCOMPARE(textOf(page, row.preset), QString());
        }
        for (const EditRow &row : {freqHigh, freqLow}) {
            QCOMPARE(textOf(page, row.current), QString("0.0"));
            QCOMPARE(textOf(page, row.preset), QString("0.0"));
        }
        QCOMPARE(textOf(page, "grid_code_Edit"), QString("Europe"));
        QCOMPARE(child<QComboBox>(page, "grid_code_Box")->currentIndex(), 1);
        QCOMPARE(textOf(page, "ACtypeEdit"), QString());
        QCOMPARE(child<QComboBox>(page, "ACtypeBox")->currentIndex(), 0);
        QCOMPARE(textOf(page, "currmodeEdit"), QString());
        QCOMPARE(textOf(page, "currpriorityEdit"), QString());
        QCOMPARE(shownHours(page), QString(24, QChar('0')));
        QCOMPARE(child<QLabel>(page, "max_grid_curr_tip")->text(), QString("[10-25]"));
        QCOMPARE(child<QLabel>(page, "ongrid_freq_h_tip")->text(), QString("[50.2-65.0]"));
        QCOMPARE(child<QLabel>(page, "ongrid_freq_l_tip")->text(), QString("[45.0-59.5]"));

        // Nothing typed beside nothing read sends nothing on the voltage rows either.
        BoxAnswerer boxes;
        press(page, voltHigh.button);
        press(page, voltLow.button);
        QCOMPARE(takeQueued(), QList<Command>{});
        QCOMPARE(boxes.seen.size(), 0);
    }

    void modeAndPriority_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("priority");
        QTest::addColumn<QString>("modeText");
        QTest::addColumn<int>("modeItem");
        QTest::addColumn<QString>("priorityText");
        QTest::newRow("on-grid, power") << "0"
                                        << "0"
                                        << "Ongrid" << 0 << "Power priority";
        QTest::newRow("back-flow, storage") << "1"
                                            << "1"
                                            << "BackFlow" << 1 << "Storage priority";
        QTest::newRow("AC charging off") << "1"
                                         << "2"
                                         << "BackFlow" << 1 << "AC charging off";
        // Texts the page has no item for leave what a read of "1" and "2" showed.
        QTest::newRow("unknown") << "2"
                                 << "3"
                                 << "BackFlow" << 1 << "AC charging off";
        QTest::newRow("empty") << ""
                               << ""
                               << "BackFlow" << 1 << "AC charging off";
    }

    void modeAndPriority()
    {
        QFETCH(QString, mode);
        QFETCH(QString, priority);
        QFETCH(QString, modeText);
        QFETCH(int, modeItem);
        QFETCH(QString, priorityText);
        setParams({{56, "1"}, {57, "2"}});
        OnGridParamDialog page;
        setParams({{56, mode}, {57, priority}});
        page.dealReadSuccess();
        QCOMPARE(textOf(page, "currmodeEdit"), modeText);
        QCOMPARE(child<QComboBox>(page, "on_or_offgrid_mode_Box")->currentIndex(), modeItem);
        QCOMPARE(textOf(page, "currpriorityEdit"), priorityText);
    }

    // The mode button sends the chosen mode on every press, the stored one too.
    void modeSet()
    {
        setParams({{56, "0"}});
        OnGridParamDialog page;
        click(page, "on_or_offgrid_mode_Button");
        choose(page, "on_or_offgrid_mode_Box", "BackFlow");
        click(page, "on_or_offgrid_mode_Button");
        QCOMPARE(takeQueued(), (QList<Command>{{56, 0}, {56, 1}}));
        QCOMPARE(onGridParamSetTemp.address, 56);
    }

    void scheduleShown_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("hours"); // item index per hour, '-' for none
        // Register 31 holds 16417: hours 00-07 at 1, 0, 2, 0, 0, 0, 0, 1. Mode 1 shows 34-36: 34 a
        // word with a field of 3 at hour 02; 35 is 43690 arriving as -21846; 36 is 32770 arriving as
        // -32766 (hour 16 at 2, hour 23 at 2).
        QTest::newRow("on-grid") << "0"
                                 << "10200001"
                                    "11111111"
                                    "00000000";
        QTest::newRow("back-flow") << "1"
                                   << "00-00000"
                                      "22222222"
                                      "20000002";
        QTest::newRow("no mode read") << ""
                                      << "00000000"
                                         "00000000"
                                         "00000000";
        QTest::newRow("unknown mode") << "2"
                                      << "00000000"
                                         "00000000"
                                         "00000000";
    }

    // The 24 combos show the schedule of the stored mode, field by field, negative words included.
    void scheduleShown()
    {
        QFETCH(QString, mode);
        QFETCH(QString, hours);
        // The first read leaves every hour at another priority, so the second has to set each one.
        setParams({{56, "0"}, {31, "21845"}, {32, "21845"}, {33, "21845"}});
        OnGridParamDialog page;
        QCOMPARE(shownHours(page), QString(24, QChar('1')));
        setParams({{56, mode},
                   {31, "16417"},
                   {32, "21845"},
                   {33, "0"},
                   {34, "48"},
                   {35, "-21846"},
                   {36, "-32766"}});
        page.dealReadSuccess();
        QCOMPARE(shownHours(page), hours);
    }

    void columnSet_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<Entries>("stored");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("choices"); // per hour of the column; '.' leaves it as shown
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("word");
        const Entries none;
        QTest::newRow("the example word") << "0" << none << 0 << "10200001" << 31 << 16417;
        QTest::newRow("back-flow, second column") << "1" << none << 1 << "22222222" << 35 << 43690;
        QTest::newRow("top bit, third column") << "0" << none << 2 << "00000002" << 33 << 32768;
        QTest::newRow("unchanged is sent") << "0" << Entries{{32, "21845"}} << 1 << "........" << 32 << 21845;
        // A stored negative word is read back as its bits: only hour 16 changes.
        QTest::newRow("stored negative word")
            << "1" << Entries{{36, "-21846"}} << 2 << "1......." << 36 << 43689;
        // Hour 02 holds 3, which no item shows: the hour keeps it, the others take the choices.
        QTest::newRow("an hour with no item")
            << "0" << Entries{{31, "48"}} << 0 << "1......2" << 31 << 1 + 48 + 2 * 16384;
        QTest::newRow("all hours without item")
            << "0" << Entries{{33, "-1"}} << 2 << "........" << 33 << 65535;
    }

    // A column's Set sends one word built from its eight combos to the register of the stored mode.
    void columnSet()
    {
        QFETCH(QString, mode);
        QFETCH(Entries, stored);
        QFETCH(int, column);
        QFETCH(QString, choices);
        QFETCH(int, address);
        QFETCH(int, word);
        stored.insert(56, mode);
        setParams(stored);
        OnGridParamDialog page;
        chooseHours(page, column * 8, choices);
        BoxAnswerer boxes;
        press(page, "setButton_" + QByteArray::number(column + 1));
        QCOMPARE(takeQueued(), (QList<Command>{{address, word}}));
        QCOMPARE(onGridParamSetTemp.address, address);
        QCOMPARE(boxes.seen.size(), 0);

        // The device confirms the word, signed; the column shows it again from the table, field by
        // field, an hour holding 3 with no item.
        const int confirmed = int16_t(uint16_t(word));
        chooseHours(page, column * 8, "00000000");
        confirmWrite(page, address, confirmed);
        QString fields;
        for (int k = 0; k < 8; ++k) {
            const int field = (word >> (2 * k)) & 3;
            fields += field == 3 ? QChar('-') : QChar('0' + field);
        }
        QCOMPARE(shownHours(page).mid(column * 8, 8), fields);
    }

    void convenientSet_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("priority");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("word");
        QTest::newRow("on-grid, AC charging off") << "0"
                                                  << "AC charging off" << 31 << 43690;
        QTest::newRow("back-flow, AC charging off") << "1"
                                                    << "AC charging off" << 34 << 43690;
        QTest::newRow("on-grid, storage") << "0"
                                          << "Storage priority" << 31 << 21845;
        QTest::newRow("back-flow, power") << "1"
                                          << "Power priority" << 34 << 0;
    }

    // "All Time" sends the chosen priority for every hour: three words, in register order, to the
    // schedule of the stored mode; once confirmed every hour shows it.
    void convenientSet()
    {
        QFETCH(QString, mode);
        QFETCH(QString, priority);
        QFETCH(int, first);
        QFETCH(int, word);
        setParams({{56, mode}, {31, "4"}, {32, "4"}, {33, "4"}, {34, "4"}, {35, "4"}, {36, "4"}});
        OnGridParamDialog page;
        choose(page, "set_alltimepriority_box", priority);
        click(page, "set_alltimepriority_button");
        const QList<Command> queued = takeQueued();
        QCOMPARE(queued, (QList<Command>{{first, word}, {first + 1, word}, {first + 2, word}}));
        for (const Command &command : queued)
            confirmWrite(page, command.first, int16_t(uint16_t(command.second)));
        QCOMPARE(shownHours(page), QString(24, QChar(char('0' + priorities.indexOf(priority)))));
        QCOMPARE(child<QComboBox>(page, "set_alltimepriority_box")->currentText(), priority);
    }

    void guard_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("standby") << 32 << true;
        QTest::newRow("stopped") << 38 << true;
        QTest::newRow("37") << 37 << false;
        QTest::newRow("running") << 36 << false;
        QTest::newRow("fault") << 40 << false;
    }

    // The five buttons of the second tab act only while the inverter stands by or is stopped; else
    // each shows the guard box and sends nothing.
    void guard()
    {
        QFETCH(int, state);
        QFETCH(bool, allowed);
        setParams({{56, "0"}});
        OnGridParamDialog page;
        tcp.inverterStateBit = state;
        BoxAnswerer boxes;
        for (const char *button : {"on_or_offgrid_mode_Button", "setButton_1", "setButton_2", "setButton_3",
                                   "set_alltimepriority_button"})
            click(page, button);
        const QList<Command> queued = takeQueued();
        if (allowed) {
            QCOMPARE(queued, (QList<Command>{{56, 0}, {31, 0}, {32, 0}, {33, 0}, {31, 0}, {32, 0}, {33, 0}}));
            QCOMPARE(boxes.seen.size(), 0);
        } else {
            QCOMPARE(queued, QList<Command>{});
            QCOMPARE(boxes.seen.size(), 5);
            for (const SeenBox &box : boxes.seen) {
                QCOMPARE(box.title, QString("Tip"));
                QCOMPARE(box.text, guardMessage);
                QCOMPARE(box.buttons, QStringList{"Ok"});
            }
        }
    }

    // With no mode read (or one the page does not know) the schedule buttons send nothing and say
    // nothing.
    void scheduleNeedsAStoredMode()
    {
        for (const QString &mode : {QString(), QString("2"), QString("-1")}) {
            setParams({{56, mode}});
            OnGridParamDialog page;
            BoxAnswerer boxes;
            for (const char *button :
                 {"setButton_1", "setButton_2", "setButton_3", "set_alltimepriority_button"})
                click(page, button);
            QCOMPARE(takeQueued(), QList<Command>{});
            QCOMPARE(boxes.seen.size(), 0);
        }
    }

    // Choosing "BackFlow" without its Set changes neither the schedule shown nor the registers the
    // columns write; the confirmed mode switches both.
    void scheduleFollowsTheStoredMode()
    {
        setParams({{56, "0"}, {31, "21845"}, {34, "-21846"}});
        OnGridParamDialog page;
        choose(page, "on_or_offgrid_mode_Box", "BackFlow");
        QCOMPARE(shownHours(page).left(8), QString(8, QChar('1')));
        click(page, "setButton_1");
        QCOMPARE(takeQueued(), (QList<Command>{{31, 21845}}));

        confirmWrite(page, 56, 1);
        QCOMPARE(textOf(page, "currmodeEdit"), QString("BackFlow"));
        QCOMPARE(shownHours(page).left(8), QString(8, QChar('2')));
        click(page, "setButton_1");
        QCOMPARE(takeQueued(), (QList<Command>{{34, 43690}}));
    }

    // Every text the page shows, its boxes included, is looked up under "OnGridParamDialog"; only the
    // range box's button under "QObject". The rated voltage's tips are plain texts.
    void textsComeFromThePagesContext()
    {
        RecordingTranslator translator;
        QVERIFY(QCoreApplication::installTranslator(&translator));
        {
            setParams({{56, "0"}, {57, "1"}, {79, "230"}});
            OnGridParamDialog page;
            QCOMPARE(textOf(page, "currpriorityEdit"), QString("OnGridParamDialog|Storage priority"));
            QCOMPARE(textOf(page, "currmodeEdit"), QString("OnGridParamDialog|Ongrid"));
            QCOMPARE(child<QLabel>(page, "ongrid_volt_h_tip")->text(), QString("[240-300]"));
            typeInto(page, "pre_max_ongrid_curr_Edit", "99");
            BoxAnswerer boxes;
            click(page, "max_ongrid_curr_Button");
            tcp.inverterStateBit = 36;
            click(page, "setButton_1");
            QCOMPARE(boxes.seen.size(), 2);
            QCOMPARE(boxes.seen[0].title, QString("OnGridParamDialog|Tip"));
            QCOMPARE(boxes.seen[0].text, "OnGridParamDialog|" + rangeMessage);
            QCOMPARE(boxes.seen[0].buttons, QStringList{"QObject|OK"});
            QCOMPARE(boxes.seen[1].title, QString("OnGridParamDialog|Tip"));
            QCOMPARE(boxes.seen[1].text, "OnGridParamDialog|" + guardMessage);
            QCOMPARE(boxes.seen[1].buttons, QStringList{"OnGridParamDialog|Ok"});
        }
        QCoreApplication::removeTranslator(&translator);
        for (const QString &source : {QString("Tip"), rangeMessage, guardMessage, QString("Ok"),
                                      QString("Storage priority"), QString("Grid Country Code")})
            QCOMPARE(translator.contextsOf(source), QStringList{"OnGridParamDialog"});
    }

    // The shipped catalogue has every text of the form and of the boxes in Chinese.
    void chineseCatalogueCoversThePage()
    {
        QStringList sources{"Tip", rangeMessage, guardMessage, "Ok"};
        {
            OnGridParamDialog page;
            sources << formTexts(page);
        }
        QVERIFY(sources.size() > 30);
        QCOMPARE(untranslated("OnGridParamDialog", sources), QStringList{});
    }
};

QTEST_MAIN(TestOnGridParamDialog)
#include "tst_ongridparamdialog.moc"
