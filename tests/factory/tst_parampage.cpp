/*
 * Exercises ParamPage through a TestPage whose form holds one widget set for each row of testRows,
 * and drives it as a user would. setParams fills the register table, the page is built, text is
 * typed or a combo item is chosen, and a Set button is pressed. takeQueued and BoxAnswerer then
 * report what was sent and which message boxes appeared. The data-driven tests pin down how edit
 * rows parse, scale and range-check their input, what combo rows send, how entries are shown, the
 * state guard, refreshes after confirmations and reads, and the translation context of the boxes.
 */
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include "tests/factory/factorytesting.h"
#include "tests/support/modal.h"
#include "factory/parampage.h"

namespace {

// Text the range box must show, compared word for word.
const char *const rangeMessage = "The set value is out of the given range,please input the right data!";
// Text the guard box must show, compared word for word.
const char *const guardMessage = "Please stop the inveter first,then do this operation!";

// Command record handed to every TestPage; editRowSet checks that after a send it holds the
// address and value of the first queued command.
DeviceCommand testParamSetTemp;

// One row of every kind the pattern offers.
const ParamRow testRows[] = {
    editRow(10, "curr_whole", "pre_whole", "wholeBtn"),
    editRow(11, "curr_ranged", "pre_ranged", "rangedBtn").range(10, 25),
    editRow(12, "curr_tenths", "pre_tenths", "tenthsBtn").scaled(1).range(-200, 200),
    editRow(13, "curr_hundredths", "pre_hundredths", "hundredthsBtn").scaled(2).range(90, 110),
    editRow(14, "curr_always", "pre_always", "alwaysBtn").always(),
    editRow(15, "curr_guarded", "pre_guarded", "guardedBtn").guarded(),
    editRow(16, "curr_unsigned", "pre_unsigned", "unsignedBtn").unsignedShown().presetKept().range(0, 65535),
    comboTextRow(17, "curr_text", "pre_text", "textBtn"),
    comboIndexRow(18, "curr_keep", "pre_keep", "keepBtn").always(),
    comboIndexRow(19, "curr_item", "pre_item", "itemBtn").always().otherEntry(OtherEntry::Item, 1),
    comboIndexRow(20, "curr_raw", "pre_raw", "rawBtn").always().presetKept().otherEntry(OtherEntry::Raw),
    displayRow(21, "curr_shown"),
    displayRow(22, "curr_shownTenths").scaled(1),
};

} // namespace

// A page on the pattern with a form made here: every row a current field, a preset and a Set button
// named as the table says.
class TestPage : public ParamPage
{
    Q_OBJECT

public:
    // Passes no parent, the shared rows and the global command record to ParamPage.
    TestPage() : ParamPage(nullptr, testRows, testParamSetTemp)
    {
        auto *form = new QFormLayout(this);
        // The seven edit rows get a line edit as preset. The four combo rows get combos whose
        // items and starting index the combo tests rely on, such as index 2, "230", for the text
        // row.
        for (const char *stem : {"whole", "ranged", "tenths", "hundredths", "always", "guarded", "unsigned"})
            addRow(form, stem, new QLineEdit);
        addRow(form, "text", combo({"208", "220", "230", "240"}, 2));
        addRow(form, "keep", combo({"Mains", "Oil Machine"}, 0));
        addRow(form, "item", combo({"China", "Europe"}, 0));
        addRow(form, "raw", combo({"Disable", "Enable"}, 0));
        // Display rows get only a named current field, with no preset and no button.
        for (const char *name : {"curr_shown", "curr_shownTenths"}) {
            auto *shown = new QLineEdit;
            shown->setObjectName(name);
            form->addRow(shown);
        }
        // Every widget exists under the name the table gives it before bindRows runs. refreshPage
        // then fills the fields from the register table, so a freshly built page already shows the
        // entries.
        bindRows();
        refreshPage();
    }

    // Count of refreshSpecial calls and the last entry it read at register 300; the confirmation
    // and read tests check both.
    int specialRefreshes = 0;
    QString specialSaw;

protected:
    // Counts each call and takes entry 300, an address outside testRows, to show which table the
    // hook was given.
    void refreshSpecial(const ParamEntries &entries) override
    {
        ++specialRefreshes;
        specialSaw = entries[300];
    }

private:
    // Builds a combo with the given items and selects the given index, which is the state a
    // refresh may leave as it is.
    static QComboBox *combo(const QStringList &items, int selected)
    {
        auto *box = new QComboBox;
        box->addItems(items);
        box->setCurrentIndex(selected);
        return box;
    }

    // Adds one labelled row: a read-only line edit named curr_ plus the stem, the given preset
    // named pre_ plus the stem, and a Set button named with the stem plus Btn, matching the names
    // in testRows.
    void addRow(QFormLayout *form, const QByteArray &stem, QWidget *preset)
    {
        auto *current = new QLineEdit;
        current->setReadOnly(true);
        current->setObjectName("curr_" + stem);
        preset->setObjectName("pre_" + stem);
        auto *button = new QPushButton("Set");
        button->setObjectName(stem + "Btn");
        auto *row = new QHBoxLayout;
        row->addWidget(current);
        row->addWidget(preset);
        row->addWidget(button);
        form->addRow(QString::fromLatin1(stem), row);
    }
};

// Qt Test runs each private slot as a test, and a slot with a _data partner runs once for each
// data row.
class TestParamPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // init runs before every test function, so each one starts with resetFactoryState.
    void init() { resetFactoryState(); }

    // Typing into an edit row and pressing its Set: the commands queued, or the range box and the
    // preset back at the current value.
    void editRowSet_data()
    {
        QTest::addColumn<QByteArray>("stem");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<Command>>("queued");
        QTest::addColumn<bool>("refused");

        const QList<Command> none;
        // Expected sends hold the 16-bit pattern. For example, -32768 & 0xFFFF is 32768, so the
        // negative row expects {10, 32768}; positive values up to 65535 pass through as they are.
        auto one = [](int address, int value) { return QList<Command>{{address, value & 0xFFFF}}; };
        // The whole row takes any integer from -32768 to 65535 as written, with blanks and a plus
        // sign allowed. An unchanged value sends nothing, and text that is not a plain decimal
        // integer is refused with the range box.
        QTest::newRow("unchanged") << QByteArray("whole") << "7"
                                   << "7" << none << false;
        QTest::newRow("changed") << QByteArray("whole") << "7"
                                 << "8" << one(10, 8) << false;
        QTest::newRow("leading zeros") << QByteArray("whole") << "7"
                                       << "007" << one(10, 7) << false;
        QTest::newRow("blanks and plus") << QByteArray("whole") << "7"
                                         << " +12 " << one(10, 12) << false;
        QTest::newRow("negative") << QByteArray("whole") << "7"
                                  << "-32768" << one(10, -32768) << false;
        QTest::newRow("bit pattern") << QByteArray("whole") << "7"
                                     << "40000" << one(10, 40000) << false;
        QTest::newRow("highest pattern") << QByteArray("whole") << "7"
                                         << "65535" << one(10, 65535) << false;
        QTest::newRow("above 16 bits") << QByteArray("whole") << "7"
                                       << "65536" << none << true;
        QTest::newRow("70000") << QByteArray("whole") << "7"
                               << "70000" << none << true;
        QTest::newRow("below -32768") << QByteArray("whole") << "7"
                                      << "-32769" << none << true;
        QTest::newRow("letters") << QByteArray("whole") << "7"
                                 << "abc" << none << true;
        QTest::newRow("emptied") << QByteArray("whole") << "7"
                                 << "" << none << true;
        QTest::newRow("blank") << QByteArray("whole") << "7"
                               << " " << none << true;
        QTest::newRow("fraction") << QByteArray("whole") << "7"
                                  << "12.5" << none << true;
        QTest::newRow("point") << QByteArray("whole") << "7"
                               << "12." << none << true;
        QTest::newRow("exponent") << QByteArray("whole") << "7"
                                  << "1e3" << none << true;
        QTest::newRow("hex") << QByteArray("whole") << "7"
                             << "0x10" << none << true;
        QTest::newRow("huge") << QByteArray("whole") << "7"
                              << "99999999999999999999999" << none << true;
        // With nothing read and nothing typed the texts match, so nothing is sent and no box
        // shows; typing into an empty current field counts as a change.
        QTest::newRow("both empty") << QByteArray("whole") << ""
                                    << "" << none << false;
        QTest::newRow("typed, none read") << QByteArray("whole") << ""
                                          << "5" << one(10, 5) << false;

        // Both bounds of range(10, 25) are inclusive.
        QTest::newRow("range high") << QByteArray("ranged") << "12"
                                    << "25" << one(11, 25) << false;
        QTest::newRow("range low") << QByteArray("ranged") << "12"
                                   << "10" << one(11, 10) << false;
        QTest::newRow("above range") << QByteArray("ranged") << "12"
                                     << "26" << none << true;
        QTest::newRow("below range") << QByteArray("ranged") << "12"
                                     << "9" << none << true;

        // Tenths: the point moves in the text; what is cut goes toward zero.
        QTest::newRow("1.5") << QByteArray("tenths") << "3"
                             << "1.5" << one(12, 15) << false;
        // -1.25 in tenths is -12.5, cut toward zero to -12; in the same way -0.05 gives -0.5 and
        // so 0, and 19.99 gives 199.
        QTest::newRow("-1.25") << QByteArray("tenths") << "3"
                               << "-1.25" << one(12, -12) << false;
        QTest::newRow("1.50") << QByteArray("tenths") << "3"
                              << "1.50" << one(12, 15) << false;
        QTest::newRow("0.7") << QByteArray("tenths") << "3"
                             << "0.7" << one(12, 7) << false;
        QTest::newRow("-0.7") << QByteArray("tenths") << "3"
                              << "-0.7" << one(12, -7) << false;
        QTest::newRow(".5") << QByteArray("tenths") << "3"
                            << ".5" << one(12, 5) << false;
        QTest::newRow("-.5") << QByteArray("tenths") << "3"
                             << "-.5" << one(12, -5) << false;
        QTest::newRow("-0.05") << QByteArray("tenths") << "3"
                               << "-0.05" << one(12, 0) << false;
        QTest::newRow("19.99") << QByteArray("tenths") << "3"
                               << "19.99" << one(12, 199) << false;
        QTest::newRow("20") << QByteArray("tenths") << "3"
                            << "20" << one(12, 200) << false;
        QTest::newRow("-20") << QByteArray("tenths") << "3"
                             << "-20" << one(12, -200) << false;
        QTest::newRow("1.") << QByteArray("tenths") << "3"
                            << "1." << one(12, 10) << false;
        // The range is tested on the exact typed value, before cutting. 20.01 is 200.1 tenths,
        // above 200, and is refused even though cutting would give 200; 20.000 is exactly 200 and
        // passes.
        QTest::newRow("20.01") << QByteArray("tenths") << "3"
                               << "20.01" << none << true;
        QTest::newRow("20.09") << QByteArray("tenths") << "3"
                               << "20.09" << none << true;
        QTest::newRow("-20.001") << QByteArray("tenths") << "3"
                                 << "-20.001" << none << true;
        QTest::newRow("20.000") << QByteArray("tenths") << "3"
                                << "20.000" << one(12, 200) << false;
        // A lone point, a second point, a comma, nan, inf, an exponent or an empty text is refused
        // on a scaled row.
        QTest::newRow("lone point") << QByteArray("tenths") << "3"
                                    << "." << none << true;
        QTest::newRow("two points") << QByteArray("tenths") << "3"
                                    << "1.2.3" << none << true;
        QTest::newRow("comma") << QByteArray("tenths") << "3"
                               << "1,5" << none << true;
        QTest::newRow("nan") << QByteArray("tenths") << "3"
                             << "nan" << none << true;
        QTest::newRow("inf") << QByteArray("tenths") << "3"
                             << "inf" << none << true;
        QTest::newRow("exponent, scaled") << QByteArray("tenths") << "3"
                                          << "1e1" << none << true;
        QTest::newRow("emptied, scaled") << QByteArray("tenths") << "3"
                                         << "" << none << true;

        // Hundredths, where a binary double would lose a digit (0.95 lies below 0.95).
        QTest::newRow("0.9") << QByteArray("hundredths") << "100"
                             << "0.9" << one(13, 90) << false;
        QTest::newRow("1.10") << QByteArray("hundredths") << "100"
                              << "1.10" << one(13, 110) << false;
        QTest::newRow("0.95") << QByteArray("hundredths") << "100"
                              << "0.95" << one(13, 95) << false;
        // range(90, 110) in hundredths means 0.90 to 1.10. 1.005 gives 100.5, cut to 100, while
        // 1.1001 is 110.01 and so lies above the range.
        QTest::newRow("1.005") << QByteArray("hundredths") << "100"
                               << "1.005" << one(13, 100) << false;
        QTest::newRow("1.0 beside 1.00") << QByteArray("hundredths") << "100"
                                         << "1.0" << one(13, 100) << false;
        QTest::newRow("0.89") << QByteArray("hundredths") << "100"
                              << "0.89" << none << true;
        QTest::newRow("1.11") << QByteArray("hundredths") << "100"
                              << "1.11" << none << true;
        QTest::newRow("1.1001") << QByteArray("hundredths") << "100"
                                << "1.1001" << none << true;

        // always() sends even when the typed text equals the current one, but with both texts
        // empty it still sends nothing.
        QTest::newRow("always, unchanged") << QByteArray("always") << "5"
                                           << "5" << one(14, 5) << false;
        QTest::newRow("always, both empty") << QByteArray("always") << ""
                                            << "" << none << false;

        // Shown unsigned: the same number typed again is unchanged.
        QTest::newRow("unsigned unchanged") << QByteArray("unsigned") << "-25536"
                                            << "40000" << none << false;
        // The current field shows -25536 as 40000, its value plus 65536. 40001 differs and is sent
        // as typed, while -1 falls below range(0, 65535).
        QTest::newRow("unsigned changed") << QByteArray("unsigned") << "-25536"
                                          << "40001" << one(16, 40001) << false;
        QTest::newRow("unsigned below 0") << QByteArray("unsigned") << "-25536"
                                          << "-1" << none << true;
    }

    // Seeds the row's register, builds the page so that its refresh fills both fields, types into
    // the preset and presses Set. On refusal exactly one box must appear, titled Tip with a single
    // OK button, and the preset must show the current field's text again; otherwise the typed text
    // stays.
    void editRowSet()
    {
        QFETCH(QByteArray, stem);
        QFETCH(QString, entry);
        QFETCH(QString, typed);
        QFETCH(QList<Command>, queued);
        QFETCH(bool, refused);

        // Finds the table row whose current widget name is curr_ plus the stem; every stem in the
        // data has such a row.
        const ParamRow &row =
            *std::find_if(std::begin(testRows), std::end(testRows),
                          [&stem](const ParamRow &r) { return "curr_" + stem == r.current; });
        setParams({{row.address, entry}});
        TestPage page;
        const QByteArray current = "curr_" + stem, preset = "pre_" + stem, button = stem + "Btn";
        typeInto(page, preset, typed);
        // Set up just before the press, it answers and records the boxes that the press raises.
        BoxAnswerer boxes;
        press(page, button);
        QCOMPARE(takeQueued(), queued);
        QCOMPARE(boxes.seen.size(), refused ? 1 : 0);
        if (refused) {
            QCOMPARE(boxes.seen[0].title, QString("Tip"));
            QCOMPARE(boxes.seen[0].text, QString(rangeMessage));
            QCOMPARE(boxes.seen[0].buttons, QStringList{"OK"});
            QCOMPARE(textOf(page, preset), textOf(page, current));
        } else {
            QCOMPARE(textOf(page, preset), typed);
        }
        // After a send, testParamSetTemp must hold the address and value of the first queued
        // command.
        if (!queued.isEmpty()) {
            QCOMPARE(testParamSetTemp.address, queued[0].first);
            QCOMPARE(int(testParamSetTemp.value), queued[0].second);
        }
    }

    // What a combo row sends: the item's number, or its index; with and without the unchanged test.
    void comboRowSet_data()
    {
        QTest::addColumn<QByteArray>("stem");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("chosen"); // empty: leave the combo as the refresh left it
        QTest::addColumn<QList<Command>>("queued");

        // The text row sends the chosen item's text as a number and skips unchanged values. When
        // nothing is read, or the read value 225 matches no item, the combo keeps index 2, "230",
        // which differs from the entry and is sent.
        QTest::newRow("text, as read") << QByteArray("text") << "220"
                                       << "" << QList<Command>{};
        QTest::newRow("text, changed") << QByteArray("text") << "220"
                                       << "240" << QList<Command>{{17, 240}};
        QTest::newRow("text, none read") << QByteArray("text") << ""
                                         << "" << QList<Command>{{17, 230}};
        QTest::newRow("text, other entry") << QByteArray("text") << "225"
                                           << "" << QList<Command>{{17, 230}};
        // keep is always(), so index 1 as read is sent again. item has otherEntry(Item, 1), so an
        // empty entry selects index 1 and sends it. raw keeps its preset, so the refresh leaves
        // index 0, and 0 is sent even though the entry is 1.
        QTest::newRow("index, as read") << QByteArray("keep") << "1"
                                        << "" << QList<Command>{{18, 1}};
        QTest::newRow("index, changed") << QByteArray("keep") << "1"
                                        << "Mains" << QList<Command>{{18, 0}};
        QTest::newRow("index, none read") << QByteArray("item") << ""
                                          << "" << QList<Command>{{19, 1}};
        QTest::newRow("index kept by refresh") << QByteArray("raw") << "1"
                                               << "" << QList<Command>{{20, 0}};
    }

    void comboRowSet()
    {
        QFETCH(QByteArray, stem);
        QFETCH(QString, entry);
        QFETCH(QString, chosen);
        QFETCH(QList<Command>, queued);

        // Maps the stem to its row's address in testRows, with raw as the fallback.
        const int address = stem == "text" ? 17 : stem == "keep" ? 18 : stem == "item" ? 19 : 20;
        setParams({{address, entry}});
        TestPage page;
        // An empty chosen leaves the combo as the page's refresh set it.
        if (!chosen.isEmpty())
            choose(page, "pre_" + stem, chosen);
        BoxAnswerer boxes;
        press(page, stem + "Btn");
        QCOMPARE(takeQueued(), queued);
        QCOMPARE(boxes.seen.size(), 0);
    }

    // How an entry shows in the current field and the preset.
    void shownValues_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QByteArray>("stem");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("preset"); // edit text, or combo item

        QTest::newRow("whole, empty") << 10 << "" << QByteArray("whole") << ""
                                      << "";
        QTest::newRow("whole, negative") << 10 << "-25536" << QByteArray("whole") << "-25536"
                                         << "-25536";
        // For an empty or non-numeric entry, a whole row shows nothing and a tenths row shows 0.0.
        QTest::newRow("tenths, empty") << 12 << "" << QByteArray("tenths") << "0.0"
                                       << "0.0";
        QTest::newRow("tenths") << 12 << "12" << QByteArray("tenths") << "1.2"
                                << "1.2";
        QTest::newRow("tenths, negative") << 12 << "-15" << QByteArray("tenths") << "-1.5"
                                          << "-1.5";
        QTest::newRow("tenths, -3000") << 12 << "-3000" << QByteArray("tenths") << "-300.0"
                                       << "-300.0";
        QTest::newRow("tenths, not a number") << 12 << "abc" << QByteArray("tenths") << "0.0"
                                              << "0.0";
        QTest::newRow("hundredths") << 13 << "105" << QByteArray("hundredths") << "1.05"
                                    << "1.05";
        // Scaled values keep every decimal place: 90 hundredths shows as 0.90, -5 as -0.05 and
        // 32767 as 327.67.
        QTest::newRow("hundredths, 90") << 13 << "90" << QByteArray("hundredths") << "0.90"
                                        << "0.90";
        QTest::newRow("hundredths, -5") << 13 << "-5" << QByteArray("hundredths") << "-0.05"
                                        << "-0.05";
        QTest::newRow("hundredths, top") << 13 << "32767" << QByteArray("hundredths") << "327.67"
                                         << "327.67";
        // The unsigned row shows the entry as a 16-bit unsigned number (-25536 as 40000, -1 as
        // 65535), and its kept preset stays empty after the refresh.
        QTest::newRow("unsigned") << 16 << "-25536" << QByteArray("unsigned") << "40000"
                                  << "";
        QTest::newRow("unsigned, -1") << 16 << "-1" << QByteArray("unsigned") << "65535"
                                      << "";
        QTest::newRow("unsigned, positive") << 16 << "5" << QByteArray("unsigned") << "5"
                                            << "";
        QTest::newRow("text item") << 17 << "208" << QByteArray("text") << "208"
                                   << "208";
        // A text that is not among the items still shows in the current field, while the combo
        // stays at its built index 2.
        QTest::newRow("text, no item") << 17 << "225" << QByteArray("text") << "225"
                                       << "230";
        QTest::newRow("keep, item 1") << 18 << "1" << QByteArray("keep") << "Oil Machine"
                                      << "Oil Machine";
        // An index with no item leaves keep's current field empty and its combo at index 0. item's
        // otherEntry shows Europe for an empty or unknown entry. raw shows the unknown number
        // itself, and its kept preset stays at Disable even for entry 1.
        QTest::newRow("keep, other") << 18 << "2" << QByteArray("keep") << ""
                                     << "Mains";
        QTest::newRow("item, empty") << 19 << "" << QByteArray("item") << "Europe"
                                     << "Europe";
        QTest::newRow("item, 0") << 19 << "0" << QByteArray("item") << "China"
                                 << "China";
        QTest::newRow("item, other") << 19 << "7" << QByteArray("item") << "Europe"
                                     << "Europe";
        QTest::newRow("raw, 1") << 20 << "1" << QByteArray("raw") << "Enable"
                                << "Disable";
        QTest::newRow("raw, other") << 20 << "2" << QByteArray("raw") << "2"
                                    << "Disable";
        // Display rows fill only their current field, scaled as their row says, so 502 tenths
        // shows as 50.2.
        QTest::newRow("display") << 21 << "42" << QByteArray("shown") << "42"
                                 << "";
        QTest::newRow("display, tenths") << 22 << "502" << QByteArray("shownTenths") << "50.2"
                                         << "";
    }

    void shownValues()
    {
        QFETCH(int, address);
        QFETCH(QString, entry);
        QFETCH(QByteArray, stem);
        QFETCH(QString, current);
        QFETCH(QString, preset);

        setParams({{address, entry}});
        TestPage page;
        QCOMPARE(textOf(page, "curr_" + stem), current);
        // Display rows have no pre_ widget, so neither branch runs for them.
        if (auto *edit = page.findChild<QLineEdit *>(QString::fromLatin1("pre_" + stem)))
            QCOMPARE(edit->text(), preset);
        else if (auto *combo = page.findChild<QComboBox *>(QString::fromLatin1("pre_" + stem)))
            QCOMPARE(combo->currentText(), preset);
    }

    // A row that keeps its preset leaves what was typed through every refresh; the others do not.
    void refreshReplacesTypedPresets()
    {
        // refreshDlg runs the refresh again. The whole row's typed 77 gives way to the entry 1,
        // while the unsigned and raw rows, both presetKept, keep 88 and the chosen Enable.
        setParams({{10, "1"}, {16, "2"}});
        TestPage page;
        typeInto(page, "pre_whole", "77");
        typeInto(page, "pre_unsigned", "88");
        choose(page, "pre_raw", "Enable");
        page.refreshDlg();
        QCOMPARE(textOf(page, "pre_whole"), QString("1"));
        QCOMPARE(textOf(page, "pre_unsigned"), QString("88"));
        QCOMPARE(child<QComboBox>(page, "pre_raw")->currentIndex(), 1);
    }

    void stateGuard_data()
    {
        // Only the states named standby and stopped let a guarded row send; the other states
        // listed raise the guard box.
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("standby") << 32 << true;
        QTest::newRow("stopped") << 38 << true;
        QTest::newRow("36") << 36 << false;
        QTest::newRow("37") << 37 << false;
        QTest::newRow("49") << 49 << false;
    }

    void stateGuard()
    {
        QFETCH(int, state);
        QFETCH(bool, allowed);
        setParams({{15, "1"}});
        TestPage page;
        // The state is set after the page is built, so the guard reads it at the press.
        tcp.inverterStateBit = state;
        typeInto(page, "pre_guarded", "2");
        BoxAnswerer boxes;
        click(page, "guardedBtn");
        QCOMPARE(takeQueued(), (allowed ? QList<Command>{{15, 2}} : QList<Command>{}));
        QCOMPARE(boxes.seen.size(), allowed ? 0 : 1);
        if (!allowed) {
            QCOMPARE(boxes.seen[0].title, QString("Tip"));
            QCOMPARE(boxes.seen[0].text, QString(guardMessage));
            // The guard box's button reads Ok, while the range box's reads OK.
            QCOMPARE(boxes.seen[0].buttons, QStringList{"Ok"});
            QCOMPARE(textOf(page, "pre_guarded"), QString("2")); // the guard touches no field
        }
        // The guard comes first: even an unchanged preset gets the box.
        typeInto(page, "pre_guarded", "1");
        // When allowed, 1 now equals the current value, which the table still holds, so nothing
        // more is sent and no box shows.
        click(page, "guardedBtn");
        QCOMPARE(boxes.seen.size(), allowed ? 0 : 2);
    }

    // The preset goes back to the current value as it stands when the box closes: a confirmation
    // may arrive while the box is open.
    void refusalResetsToTheCurrentValueOfTheMoment()
    {
        setParams({{11, "12"}});
        TestPage page;
        typeInto(page, "pre_ranged", "30");
        bool seen = false;
        // whenModal runs the callback while the range box is open. confirmWrite there puts 20 into
        // register 11 and refreshes the preset, and the 31 typed next stays until the button
        // closes the box. After that the preset takes the current 20, not the 12 of the press or
        // the 31.
        whenModal<QMessageBox>([&](QMessageBox *box) {
            seen = true;
            confirmWrite(page, 11, 20);
            QCOMPARE(textOf(page, "pre_ranged"), QString("20"));
            typeInto(page, "pre_ranged", "31"); // still there while the box is open
            box->buttons().first()->click();
        });
        click(page, "rangedBtn");
        QVERIFY(seen);
        QCOMPARE(textOf(page, "pre_ranged"), QString("20"));
        QCOMPARE(takeQueued(), QList<Command>{});
    }

    // Closing the range box by Escape counts as its button.
    void rangeBoxClosedByEscape()
    {
        setParams({{11, "12"}});
        TestPage page;
        typeInto(page, "pre_ranged", "99");
        // Escape closes the box without a button click, and the preset still returns to the
        // current 12.
        whenModal<QMessageBox>([](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); });
        click(page, "rangedBtn");
        QCOMPARE(textOf(page, "pre_ranged"), QString("12"));
        QCOMPARE(takeQueued(), QList<Command>{});
    }

    // Each press sends anew. The whole row is not always(), yet its second press sends 2 again
    // because the table, and so the current field, still holds 1.
    void twoPressesQueueTwoCommands()
    {
        setParams({{10, "1"}, {11, "12"}});
        TestPage page;
        typeInto(page, "pre_whole", "2");
        typeInto(page, "pre_ranged", "20");
        click(page, "wholeBtn");
        click(page, "rangedBtn");
        click(page, "wholeBtn");
        QCOMPARE(takeQueued(), (QList<Command>{{10, 2}, {11, 20}, {10, 2}}));
    }

    // A confirmation of any register of the table refreshes every row from the table, where the
    // worker has put it; an address outside the table changes nothing at all.
    void confirmations_data()
    {
        // Addresses 0 through 371 count as inside the table.
        QTest::addColumn<int>("address");
        QTest::addColumn<bool>("refreshed");
        QTest::newRow("this page's register") << 10 << true;
        QTest::newRow("another page's register") << 300 << true;
        QTest::newRow("first") << 0 << true;
        QTest::newRow("last") << 371 << true;
        QTest::newRow("past the table") << 372 << false;
        QTest::newRow("negative") << -1 << false;
        QTest::newRow("far off") << 100000 << false;
    }

    void confirmations()
    {
        QFETCH(int, address);
        QFETCH(bool, refreshed);
        setParams({{10, "1"}, {12, "15"}});
        TestPage page;
        const int refreshesBefore = page.specialRefreshes;
        typeInto(page, "pre_tenths", "9.9");
        // The expected texts show -7 landing at the address. A refresh replaces the typed 9.9 with
        // 1.5 from entry 15, calls refreshSpecial once, and shows -7 in curr_whole only when the
        // address is 10.
        confirmWrite(page, address, -7);
        QCOMPARE(page.specialRefreshes, refreshesBefore + (refreshed ? 1 : 0));
        QCOMPARE(textOf(page, "pre_tenths"), QString(refreshed ? "1.5" : "9.9"));
        if (refreshed)
            QCOMPARE(textOf(page, "curr_whole"), QString(address == 10 ? "-7" : "1"));
        if (address == 300)
            QCOMPARE(page.specialSaw, QString("-7"));
    }

    // The page shows the table and never writes it: the worker's store is the only one.
    void confirmationShowsTheTable()
    {
        setParams({{10, "4"}});
        TestPage page;
        // dealSetSuccess with value 5 leaves register 10 at 4 and shows 4, so the field follows
        // the table, not the confirmed value.
        page.dealSetSuccess(10, 5);
        QCOMPARE(tcp.setParam[10], QString("4"));
        QCOMPARE(textOf(page, "curr_whole"), QString("4"));
    }

    void readRefreshes()
    {
        TestPage page;
        // The values are set after the page is built, so only dealReadSuccess brings them in, and
        // both curr_whole and refreshSpecial see the new table.
        setParams({{10, "4"}, {300, "x"}});
        page.dealReadSuccess();
        QCOMPARE(textOf(page, "curr_whole"), QString("4"));
        QCOMPARE(page.specialSaw, QString("x"));
    }

    // The shared procedure's boxes speak in the page's own context; only "OK" of the range box
    // comes from the general one.
    void boxesSpeakInThePagesContext()
    {
        setParams({{11, "12"}, {15, "1"}});
        TestPage page;
        // Under the recording translator a lookup returns the context, a bar and the source text,
        // and each context and text asked is noted.
        RecordingTranslator translator;
        QVERIFY(QCoreApplication::installTranslator(&translator));
        BoxAnswerer boxes;
        boxes.answers = {"QObject|OK", "TestPage|Ok"};
        // abc in the ranged row raises the range box; state 36 then raises the guard box.
        typeInto(page, "pre_ranged", "abc");
        click(page, "rangedBtn");
        tcp.inverterStateBit = 36;
        click(page, "guardedBtn");
        QCoreApplication::removeTranslator(&translator);

        // The titles and messages of both boxes are looked up only in the TestPage context.
        QCOMPARE(boxes.seen.size(), 2);
        QCOMPARE(boxes.seen[0].title, QString("TestPage|Tip"));
        QCOMPARE(boxes.seen[0].text, QString("TestPage|") + rangeMessage);
        QCOMPARE(boxes.seen[0].buttons, QStringList{"QObject|OK"});
        QCOMPARE(boxes.seen[1].title, QString("TestPage|Tip"));
        QCOMPARE(boxes.seen[1].text, QString("TestPage|") + guardMessage);
        QCOMPARE(boxes.seen[1].buttons, QStringList{"TestPage|Ok"});
        QCOMPARE(translator.contextsOf("Tip"), QStringList{"TestPage"});
        QCOMPARE(translator.contextsOf(rangeMessage), QStringList{"TestPage"});
        QCOMPARE(translator.contextsOf(guardMessage), QStringList{"TestPage"});
        // The guard box's standard button asks Qt's own catalogue first, then gets the page's "Ok".
        QVERIFY(translator.contextsOf("OK").contains("QObject"));
        QVERIFY(!translator.contextsOf("OK").contains("TestPage"));
        // No lookup may use the ParamPage context; a failure prints the text that was asked.
        for (const auto &pair : translator.asked)
            QVERIFY2(pair.first != "ParamPage", qPrintable(pair.second));
    }
};

// QTEST_MAIN supplies main and runs every test of TestParamPage.
QTEST_MAIN(TestParamPage)
#include "tst_parampage.moc"
