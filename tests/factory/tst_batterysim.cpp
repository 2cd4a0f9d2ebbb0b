#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

#include "factorytesting.h"
#include "factorywindowrun.h"

// The WT page and the battery-management values page as a person meets them: the factory window
// opened from the title bar behind the factory password, against the simulator on a pseudo-terminal.
class TestBatterySim : public QObject
{
    Q_OBJECT

    FactoryWindowRun run;

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        QVERIFY2(run.start(&why), qPrintable(why));
        for (const char *command : {"holding 357 1234", "holding 371 7", "holding 327 1", "holding 326 55",
                                    "holding 328 12", "holding 349 4321"})
            QVERIFY2(run.control(command), command);
    }

    // The table the window asks for fills the WT page; a W value above 32767 lands in the simulator
    // as its bit pattern and shows as typed; the lead-acid switch is written as shown.
    void wtValueWrittenAndConfirmed()
    {
        QVERIFY(run.openFactoryWindow([this](ConfigurationDialog &window) {
            QWidget &page = run.showPage(window, 6);
            QVERIFY(page.isVisible());
            // The table arrives block by block and the page's timer may show a part of it: the last
            // block ends with W20.
            QTRY_COMPARE_WITH_TIMEOUT(textOf(page, "curr_W20_edit"), QString("7"), 60000);
            QCOMPARE(textOf(page, "curr_wtenable_edit"), QString("Enable"));
            QCOMPARE(textOf(page, "curr_soc_edit"), QString("55"));
            QCOMPARE(textOf(page, "curr_wtitems_edit"), QString("12"));
            QCOMPARE(textOf(page, "set_soc_edit"), QString()); // presets are the user's alone
            for (QLineEdit *field : page.findChildren<QLineEdit *>())
                QVERIFY2(field->text() != "4321", qPrintable(field->objectName())); // register 349

            showTab(page, 1);
            QVERIFY(child<QLineEdit>(page, "set_W20_edit")->isVisible());
            QCOMPARE(textOf(page, "curr_W6_edit"), QString("1234"));

            typeInto(page, "set_W20_edit", "40000");
            click(page, "set_W20_button");
            QTRY_COMPARE_WITH_TIMEOUT(textOf(page, "curr_W20_edit"), QString("40000"), 60000);

            // The switch's combo box was never moved by the page: it writes what it shows.
            QCOMPARE(child<QComboBox>(page, "set_wtenable_box")->currentText(), QString("Disable"));
            click(page, "set_wtenable_button");
            QTRY_COMPARE_WITH_TIMEOUT(textOf(page, "curr_wtenable_edit"), QString("Disable"), 60000);

            // What the inverter holds now, read from it again; the page shows the same.
            QCOMPARE(run.readBack(window, 371), QString("-25536"));
            QCOMPARE(run.readBack(window, 327), QString("0"));
            QCOMPARE(run.readBack(window, 357), QString("1234"));
            QCOMPARE(textOf(page, "curr_W20_edit"), QString("40000"));
            QCOMPARE(textOf(page, "set_W20_edit"), QString("40000"));
        }));
    }

    // The twelve values the simulator serves, and a change made through its control channel followed
    // by the page's own timer, with no parameter read in between.
    void bmsFollowsTheSimulator()
    {
        QVERIFY(run.openFactoryWindow([this](ConfigurationDialog &window) {
            QWidget &page = run.showPage(window, 5);
            QVERIFY(page.isVisible());
            const QList<QPair<QByteArray, QString>> served = {
                {"curr_LCVPEdit", "2.800"},           {"curr_LVPEdit", "44.80"},
                {"curr_OCVPEdit", "3.650"},           {"curr_OVPEdit", "58.40"},
                {"curr_maxchargecurrEdit", "50.00"},  {"curr_maxdiscurrEdit", "50.00"},
                {"curr_SCPEdit", "200.00"},           {"curr_ProtectchargecurrEdit", "55.00"},
                {"curr_protectdiscurrEdit", "55.00"},
            };
            for (const auto &[field, text] : served)
                QTRY_COMPARE_WITH_TIMEOUT(textOf(page, field), text, 60000);
            for (const char *field : {"SOClineEdit", "curr_voltEdit", "curr_currentEdit"})
                QVERIFY2(!textOf(page, field).isEmpty(), field);

            QVERIFY(run.control("input 33 100"));
            QVERIFY(run.control("input 34 5230"));
            QVERIFY(run.control("input 35 -1500"));
            QVERIFY(run.control("input 44 65486"));
            QTRY_COMPARE_WITH_TIMEOUT(textOf(page, "curr_protectdiscurrEdit"), QString("-0.50"), 60000);
            QTRY_COMPARE_WITH_TIMEOUT(textOf(page, "SOClineEdit"), QString("100"), 60000);
            QCOMPARE(textOf(page, "curr_voltEdit"), QString("52.30"));
            QCOMPARE(textOf(page, "curr_currentEdit"), QString("-1.500"));

            QVERIFY(run.control("input 34 65535"));
            QTRY_COMPARE_WITH_TIMEOUT(textOf(page, "curr_voltEdit"), QString("-0.01"), 60000);
        }));
    }
};

QTEST_MAIN(TestBatterySim)
#include "tst_batterysim.moc"
