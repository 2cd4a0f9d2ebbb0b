/*
 * Drives the rated-values page through its widgets, found by object name, and checks what it
 * sends, what boxes it raises and what it shows. Each test fills the register table with setParams
 * before building a RateInfoDialog, then types, chooses or presses, and compares the commands from
 * takeQueued with the expected list. A BoxAnswerer made before a press records any box that press
 * raises. confirmWrite and dealReadSuccess then stand in for the device's answers, so the tests
 * can check what the page shows afterwards. init resets the shared factory state before every
 * function and data row.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTranslator>
#include <QtTest>

#include "tests/factory/factorytesting.h"
#include "factory/rateinfodialog.h"

namespace {

// Compared word for word with box texts and used as translation source keys, so the page's wording
// and these strings must stay identical.
const QString rangeMessage = "The set value is out of the given range,please input the right data!";
const QString incomplete = "The serial number is not complete,please complete it!";

// Part numbers are 1-based, so partMessage(3) yields "The serial number3 is out of the given
// range,...", with the number joined straight to the word.
QString partMessage(int part)
{
    return QString("The serial number%1 is out of the given range,please input the right data!").arg(part);
}

// Indexed from 0, so serial part n is serialPresets[n - 1].
const char *const serialPresets[] = {"serialnumber1_Edit", "serialnumber2_Edit", "serialnumber3_Edit",
                                     "serialnumber4_Edit", "serialnumber5_Edit"};

} // namespace

// The rated values page, written from its form and the device's register list: 79 rated output
// voltage, 80 rated output current, 81 rated output frequency, 82 rated power, 75 battery voltage,
// 37..41 the serial number.
class TestRateInfoDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls init before every test function and every data row, so none starts from what
    // the previous one left in the register table or queue.
    void init() { resetFactoryState(); }

    // Vinv and Finv presets are combo boxes and the other rows use line edits; rows tells them
    // apart at run time with findChild.
    void rows_data()
    {
        QTest::addColumn<QByteArray>("current");
        QTest::addColumn<QByteArray>("preset");
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("newValue");
        QTest::newRow("Vinv") << QByteArray("curr_outputVlineEdit") << QByteArray("pre_outputVBox")
                              << QByteArray("outputVBtn") << 79 << "220"
                              << "240";
        QTest::newRow("Iinv") << QByteArray("curr_outputClineEdit") << QByteArray("pre_outputClineEdit")
                              << QByteArray("outputCBtn") << 80 << "20"
                              << "25";
        QTest::newRow("Finv") << QByteArray("curr_outputFlineEdit") << QByteArray("pre_outputFBox")
                              << QByteArray("outputFBtn") << 81 << "50"
                              << "60";
        QTest::newRow("P") << QByteArray("curr_outputPlineEdit") << QByteArray("pre_outputPlineEdit")
                           << QByteArray("outputPBtn") << 82 << "5000"
                           << "6000";
        QTest::newRow("Vbatt") << QByteArray("curr_battVlineEdit") << QByteArray("pre_battVlineEdit")
                               << QByteArray("battVBtn") << 75 << "48"
                               << "52";
    }

    // Each row shows its register, sends nothing while unchanged, sends exactly one command when
    // changed, and shows the new value once the device confirms it.
    void rows()
    {
        QFETCH(QByteArray, current);
        QFETCH(QByteArray, preset);
        QFETCH(QByteArray, button);
        QFETCH(int, address);
        QFETCH(QString, stored);
        QFETCH(QString, newValue);

        // The table is filled before the page is built, because the page shows the stored value as
        // soon as it is constructed.
        setParams({{address, stored}});
        RateInfoDialog page;
        QCOMPARE(textOf(page, current), stored);
        // findChild returns null for the line-edit presets, so the next comparison falls back to
        // the edit's text; either way the preset starts equal to the stored value.
        auto *combo = page.findChild<QComboBox *>(QString::fromLatin1(preset));
        QCOMPARE(combo ? combo->currentText() : textOf(page, preset), stored);
        // Made before the presses so that any box they raise lands in seen.
        BoxAnswerer boxes;
        press(page, button);
        // Preset and current text match, so Set queues nothing.
        QCOMPARE(takeQueued(), QList<Command>{});

        if (combo)
            choose(page, preset, newValue);
        else
            typeInto(page, preset, newValue);
        press(page, button);
        // One command carrying the register and the integer value, e.g. the Vinv row gives {79,
        // 240}.
        QCOMPARE(takeQueued(), (QList<Command>{{address, newValue.toInt()}}));
        // The write also leaves its register in paramSetTemp.
        QCOMPARE(paramSetTemp.address, address);
        QCOMPARE(boxes.seen.size(), 0);
        QCOMPARE(textOf(page, current), stored); // only the confirmation changes it

        // After confirmation both texts read the new value, so a further press sends nothing.
        confirmWrite(page, address, newValue.toInt());
        QCOMPARE(textOf(page, current), newValue);
        press(page, button);
        QCOMPARE(takeQueued(), QList<Command>{});
    }

    void editRefusals_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        // Refusal covers anything that is not a whole decimal number, and any number that cannot
        // fit in 16 bits, signed or unsigned.
        QTest::newRow("letters") << "abc" << true;
        QTest::newRow("emptied") << "" << true;
        QTest::newRow("fraction") << "12.5" << true;
        QTest::newRow("exponent") << "2e1" << true;
        QTest::newRow("70000") << "70000" << true;
        QTest::newRow("-40000") << "-40000" << true;
        // 99 lies outside the (10-25) tip yet is sent, because only the 16-bit check applies.
        QTest::newRow("no range of its own") << "99" << false;
        // 40000 exceeds the signed range but fits unsigned, so it is accepted.
        QTest::newRow("bit pattern") << "40000" << false;
    }

    // A mistyped value on a row is refused with the range box and the current value put back; the
    // tips are hints only, so a whole number within 16 bits is sent.
    void editRefusals()
    {
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        // Register 80 holds 20, so a refusal can be seen by the preset going back to "20".
        setParams({{80, "20"}});
        RateInfoDialog page;
        typeInto(page, "pre_outputClineEdit", typed);
        BoxAnswerer boxes;
        click(page, "outputCBtn");
        QCOMPARE(boxes.seen.size(), refused ? 1 : 0);
        if (refused) {
            QCOMPARE(boxes.seen[0].text, rangeMessage);
            QCOMPARE(boxes.seen[0].title, QString("Tip"));
            QCOMPARE(boxes.seen[0].buttons, QStringList{"OK"});
            QCOMPARE(textOf(page, "pre_outputClineEdit"), QString("20"));
            QCOMPARE(takeQueued(), QList<Command>{});
        } else {
            QCOMPARE(takeQueued(), (QList<Command>{{80, typed.toInt()}}));
        }
    }

    // 40000 goes out as the register's bit pattern and comes back signed; typed again it differs
    // from the text shown and is sent again.
    void bitPatternRoundTrip()
    {
        RateInfoDialog page;
        typeInto(page, "pre_outputPlineEdit", "40000");
        click(page, "outputPBtn");
        QCOMPARE(takeQueued(), (QList<Command>{{82, 40000}}));
        // The device answers 40000 - 65536 = -25536, the same 16 bits read as signed.
        confirmWrite(page, 82, -25536);
        QCOMPARE(textOf(page, "curr_outputPlineEdit"), QString("-25536"));
        // The confirmation refreshes the preset too, so it now matches the current text.
        QCOMPARE(textOf(page, "pre_outputPlineEdit"), QString("-25536"));
        click(page, "outputPBtn");
        // Preset and current both read "-25536", so nothing is resent.
        QCOMPARE(takeQueued(), QList<Command>{});
    }

    // Before any read the combos show 230 and 50, the current fields are empty, and Set sends the
    // combos' values since they differ from the empty current text.
    void beforeAnyRead()
    {
        RateInfoDialog page;
        QCOMPARE(child<QComboBox>(page, "pre_outputVBox")->currentText(), QString("230"));
        QCOMPARE(child<QComboBox>(page, "pre_outputFBox")->currentText(), QString("50"));
        for (const char *field : {"curr_outputVlineEdit", "curr_outputClineEdit", "curr_outputFlineEdit",
                                  "curr_outputPlineEdit", "curr_battVlineEdit", "curr_serialnumber1_Edit"})
            QCOMPARE(textOf(page, field), QString());
        // The combo's "230" differs from the empty current text, so it is sent.
        click(page, "outputVBtn");
        click(page, "outputFBtn");
        BoxAnswerer boxes;
        click(page, "outputCBtn"); // empty beside empty: nothing, not even a box
        // Commands queue in press order.
        QCOMPARE(takeQueued(), (QList<Command>{{79, 230}, {81, 50}}));
        QCOMPARE(boxes.seen.size(), 0);
    }

    // A number the combo does not offer leaves its choice as it was, and Set sends that choice.
    void otherRatedNumbersKeepTheCombo()
    {
        // 240 and 60 are among the combos' choices, so the page selects them on construction.
        setParams({{79, "240"}, {81, "60"}});
        RateInfoDialog page;
        // 210 and 55 are not offered; the refresh updates the current field but cannot select them
        // in the combo.
        setParams({{79, "210"}, {81, "55"}});
        page.dealReadSuccess();
        QCOMPARE(textOf(page, "curr_outputVlineEdit"), QString("210"));
        QCOMPARE(child<QComboBox>(page, "pre_outputVBox")->currentText(), QString("240"));
        QCOMPARE(child<QComboBox>(page, "pre_outputFBox")->currentText(), QString("60"));
        // The combo's 60 differs from the current 55, so Set sends it.
        click(page, "outputFBtn");
        QCOMPARE(takeQueued(), (QList<Command>{{81, 60}}));
    }

    void serialNumber_data()
    {
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QList<Command>>("queued");
        QTest::addColumn<QString>("message");
        const QString none;
        // Leading zeros parse away, so "0001" goes out as 1. Parts map in order to registers 37 to
        // 41.
        QTest::newRow("defaults") << QStringList{"00", "3", "16", "0000", "0001"}
                                  << QList<Command>{{37, 0}, {38, 3}, {39, 16}, {40, 0}, {41, 1}} << none;
        // The highest accepted values per part: 99, 999, 99, 1231, 9999.
        QTest::newRow("highest") << QStringList{"99", "999", "99", "1231", "9999"}
                                 << QList<Command>{{37, 99}, {38, 999}, {39, 99}, {40, 1231}, {41, 9999}}
                                 << none;
        // Part 3 is the only part with a floor above 0; it is 15, so 14 is refused.
        QTest::newRow("part 3 lowest")
            << QStringList{"0", "0", "15", "0", "0"}
            << QList<Command>{{37, 0}, {38, 0}, {39, 15}, {40, 0}, {41, 0}} << none;
        QTest::newRow("part 3 at 14")
            << QStringList{"00", "3", "14", "0000", "0001"} << QList<Command>{} << partMessage(3);
        QTest::newRow("part 4 at 1232")
            << QStringList{"00", "3", "16", "1232", "0001"} << QList<Command>{} << partMessage(4);
        // Parts 1 and 3 are both out of range, and the box names only part 1.
        QTest::newRow("first wrong part wins")
            << QStringList{"100", "3", "14", "0000", "0001"} << QList<Command>{} << partMessage(1);
        QTest::newRow("part 2 at 1000")
            << QStringList{"0", "1000", "16", "0", "1"} << QList<Command>{} << partMessage(2);
        QTest::newRow("part 5 at 10000")
            << QStringList{"0", "3", "16", "0", "10000"} << QList<Command>{} << partMessage(5);
        QTest::newRow("negative part")
            << QStringList{"-1", "3", "16", "0", "1"} << QList<Command>{} << partMessage(1);
        // Emptiness is checked across all parts before any range check, so the empty part 2 wins
        // over part 1's 100.
        QTest::newRow("emptiness first")
            << QStringList{"100", "", "16", "0", "1"} << QList<Command>{} << incomplete;
        QTest::newRow("last part empty")
            << QStringList{"0", "3", "16", "0", ""} << QList<Command>{} << incomplete;
        // A blank is not empty, but it is no number either: never sent as 0.
        QTest::newRow("blank part") << QStringList{"0", " ", "16", "0", "1"} << QList<Command>{}
                                    << partMessage(2);
        // A non-numeric part is reported as out of range rather than incomplete.
        QTest::newRow("letters") << QStringList{"0", "3", "16", "0", "x1"} << QList<Command>{}
                                 << partMessage(5);
        QTest::newRow("fraction") << QStringList{"0", "3", "16.5", "0", "1"} << QList<Command>{}
                                  << partMessage(3);
    }

    void serialNumber()
    {
        QFETCH(QStringList, parts);
        QFETCH(QList<Command>, queued);
        QFETCH(QString, message);
        RateInfoDialog page;
        for (int part = 0; part < 5; ++part)
            typeInto(page, serialPresets[part], parts[part]);
        BoxAnswerer boxes;
        // All five parts go out as one batch or not at all; one refused part queues nothing.
        click(page, "serialnumberBtn");
        QCOMPARE(takeQueued(), queued);
        QCOMPARE(boxes.seen.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(boxes.seen[0].title, QString("Tip"));
            QCOMPARE(boxes.seen[0].text, message);
            QCOMPARE(boxes.seen[0].buttons, QStringList{"OK"});
        }
        // The presets keep what was typed, refused or not.
        for (int part = 0; part < 5; ++part)
            QCOMPARE(textOf(page, serialPresets[part]), parts[part]);
    }

    // The serial presets start from the usual parts, every press sends all five again, and no
    // refresh touches them; the current parts follow the table.
    void serialPresetsSurviveRefreshes()
    {
        // Registers 37 to 41 feed the current serial fields.
        setParams({{37, "12"}, {38, "34"}, {39, "56"}, {40, "78"}, {41, "90"}});
        RateInfoDialog page;
        QStringList shown, typed;
        for (int part = 1; part <= 5; ++part) {
            shown << textOf(page, QByteArray("curr_serialnumber") + QByteArray::number(part) + "_Edit");
            typed << textOf(page, serialPresets[part - 1]);
        }
        QCOMPARE(shown, (QStringList{"12", "34", "56", "78", "90"}));
        // The presets ignore the table and start from fixed defaults.
        QCOMPARE(typed, (QStringList{"00", "3", "16", "0000", "0001"}));

        click(page, "serialnumberBtn");
        click(page, "serialnumberBtn");
        // Two presses give 5 + 5 commands: unlike the rated rows, Set sends the serial parts
        // without comparing them with the current ones.
        QCOMPARE(takeQueued().size(), 10);

        typeInto(page, "serialnumber1_Edit", "42");
        // Confirming part 1 as 5 and then rereading updates the current field, but leaves the
        // typed 42 in place.
        confirmWrite(page, 37, 5);
        page.dealReadSuccess();
        QCOMPARE(textOf(page, "curr_serialnumber1_Edit"), QString("5"));
        QCOMPARE(textOf(page, "serialnumber1_Edit"), QString("42"));
    }

    // A confirmation of another page's register refreshes this page too: what was typed and not
    // sent goes back to the current value.
    void confirmationForAnotherRegisterRefreshes()
    {
        setParams({{80, "20"}, {75, "48"}});
        RateInfoDialog page;
        typeInto(page, "pre_outputClineEdit", "22");
        typeInto(page, "pre_battVlineEdit", "50");
        // Register 200 belongs to no field here, yet confirming it still resets the unsent rated
        // presets to their stored values.
        confirmWrite(page, 200, 3);
        QCOMPARE(textOf(page, "pre_outputClineEdit"), QString("20"));
        QCOMPARE(textOf(page, "pre_battVlineEdit"), QString("48"));
    }

    // Every text the page shows, its boxes included, is looked up under "RateInfoDialog"; only the
    // range box's button under "QObject".
    void textsComeFromThePagesContext()
    {
        // The recording translator answers each lookup as "context|source", so shown texts reveal
        // the context they were looked up under.
        RecordingTranslator translator;
        QVERIFY(QCoreApplication::installTranslator(&translator));
        {
            // Scoped so the page and its boxes are gone before the translator is removed.
            RateInfoDialog page;
            QCOMPARE(child<QLabel>(page, "outputVlabel")->text(), QString("RateInfoDialog|Vinv(V)"));
            // The following steps raise three boxes in turn: the range box for "abc", the
            // incomplete box for the emptied part 2, and part 4's box for 5000, which is above
            // 1231.
            typeInto(page, "pre_outputClineEdit", "abc");
            BoxAnswerer boxes;
            click(page, "outputCBtn");
            typeInto(page, "serialnumber2_Edit", "");
            click(page, "serialnumberBtn");
            typeInto(page, "serialnumber2_Edit", "3");
            typeInto(page, "serialnumber4_Edit", "5000");
            click(page, "serialnumberBtn");
            // Refused input leaves the typed texts as they were, so part 2 has to be retyped
            // before the third press.
            QCOMPARE(boxes.seen.size(), 3);
            QCOMPARE(boxes.seen[0].title, QString("RateInfoDialog|Tip"));
            QCOMPARE(boxes.seen[0].text, "RateInfoDialog|" + rangeMessage);
            QCOMPARE(boxes.seen[1].text, "RateInfoDialog|" + incomplete);
            QCOMPARE(boxes.seen[2].text, "RateInfoDialog|" + partMessage(4));
            for (const SeenBox &box : boxes.seen)
                QCOMPARE(box.buttons, QStringList{"QObject|OK"});
        }
        QCoreApplication::removeTranslator(&translator);
        // Each listed source was looked up only under RateInfoDialog, never under a second
        // context.
        for (const QString &source : {QString("Tip"), rangeMessage, incomplete, partMessage(4),
                                      QString("Set"), QString("Serial number"), QString("(10-25)(A)")})
            QCOMPARE(translator.contextsOf(source), QStringList{"RateInfoDialog"});
        QCOMPARE(translator.contextsOf("OK"), QStringList{"QObject"});
    }

    // The shipped catalogue has every text of the page, the shared boxes' included, in Chinese.
    void chineseCatalogueCoversThePage()
    {
        QTranslator chinese;
        // Loads the catalogue from the application's resources; the test fails here if it is
        // absent.
        QVERIFY(chinese.load(":/language/ch.qm"));
        const QStringList sources = {"Tip",
                                     rangeMessage,
                                     incomplete,
                                     partMessage(1),
                                     partMessage(2),
                                     partMessage(3),
                                     partMessage(4),
                                     partMessage(5),
                                     "Rate Parameter",
                                     "Serial number",
                                     "Current Value",
                                     "Preset Value",
                                     "Set",
                                     "Vinv(V)",
                                     "Iinv(A)",
                                     "Finv(Hz)",
                                     "P(W)",
                                     "Vbatt(V)",
                                     "(208-240)(V)",
                                     "(10-25)(A)",
                                     "(50-60)(Hz)",
                                     "(1000-10000)(W)",
                                     "(40-60)(V)",
                                     "Dialog"};
        for (const QString &source : sources) {
            const QByteArray utf8 = source.toUtf8();
            // An empty translation means the source is missing from the catalogue; the source
            // itself is given as the failure message.
            QVERIFY2(!chinese.translate("RateInfoDialog", utf8.constData()).isEmpty(), utf8.constData());
        }
        // The OK button's text is checked under QObject, the context in which the boxes look it
        // up.
        QCOMPARE(chinese.translate("QObject", "OK"), QString("确定"));
    }
};

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(TestRateInfoDialog)
#include "tst_rateinfodialog.moc"
