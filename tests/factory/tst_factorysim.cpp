#include <QComboBox>
#include <QLineEdit>
#include <QReadLocker>
#include <QStackedWidget>
#include <QtTest>

#include "core/commandqueue.h"
#include "tests/factory/factorytesting.h"
#include "tests/factory/factorywindowrun.h"

namespace {

// What the simulated inverter holds for each page's cases, set on a fresh simulator.
const QStringList ratedValuesHeld = {"holding 79 220",  "holding 80 20", "holding 81 60",  "holding 82 5000",
                                     "holding 75 48",   "holding 37 12", "holding 38 345", "holding 39 21",
                                     "holding 40 1130", "holding 41 7"};
const QStringList calibrationHeld = {"holding 105 101", "holding 154 -120", "holding 311 99",
                                     "holding 168 7"};
// A back-flow inverter of 230 V, its temperature coefficient 3, its back-flow hours all at "Power
// priority".
const QStringList controlOnGridHeld = {"holding 59 3",   "holding 60 24", "holding 56 1",  "holding 57 1",
                                       "holding 79 230", "holding 74 16", "holding 80 20", "holding 35 0"};
const QStringList faultProtectionHeld = {"holding 169 1",   "holding 171 3000", "holding 230 5050",
                                         "holding 200 777", "holding 296 1",    "reject 171"};
const QStringList batteryHeld = {"holding 357 1234", "holding 371 7",  "holding 327 1",
                                 "holding 326 55",   "holding 328 12", "holding 349 4321"};

QString entry(int address)
{
    QReadLocker locker(&tcpLock);
    return tcp.setParam[std::size_t(address)];
}

// The hours of one schedule column as their combos show them: the item index per hour.
QString columnShown(QWidget &page, int firstHour)
{
    QString hours;
    for (int hour = firstHour; hour < firstHour + 8; ++hour) {
        const QString name = QString("comboBox_%1").arg(hour, 2, 10, QChar('0'));
        hours += QString::number(page.findChild<QComboBox *>(name)->currentIndex());
    }
    return hours;
}

bool queueEmpty()
{
    QReadLocker locker(&paramSetQueueLock);
    return paramSetQueue.isEmpty();
}

} // namespace

// The factory window as a person meets it, page by page: opened from the title bar behind the
// factory password, against the simulator on a pseudo-terminal. What a page shows comes from the
// table the window asks for; a Set lands in the simulator's register and comes back confirmed onto
// the page, and a value the page or the inverter refuses changes nothing on the device.
//
// One main window and one simulator line serve every case, since starting them is most of a short
// case's time; each case begins on a fresh simulator holding its page's values, so what one case
// wrote cannot show in another, whatever the order.
class TestFactorySim : public QObject
{
    Q_OBJECT

    FactoryWindowRun run;

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        QVERIFY2(run.start(&why), qPrintable(why));
    }

    // The rated values page: the table fills it; Sets land in the simulator and come back confirmed.
    void ratedValuesReadAndWritten()
    {
        QCOMPARE(run.freshSimulator(ratedValuesHeld), QString());
        QVERIFY(run.openFactoryWindow([this](ConfigurationDialog &window) {
            QWidget &rated = run.page(window, 0);
            // The read the window asked for when it opened.
            QTRY_COMPARE_WITH_TIMEOUT(textOf(rated, "curr_outputClineEdit"), QString("20"), 60000);
            QCOMPARE(textOf(rated, "curr_outputVlineEdit"), QString("220"));
            QCOMPARE(child<QComboBox>(rated, "pre_outputVBox")->currentText(), QString("220"));
            QCOMPARE(child<QComboBox>(rated, "pre_outputFBox")->currentText(), QString("60"));
            QCOMPARE(textOf(rated, "pre_outputPlineEdit"), QString("5000"));
            QCOMPARE(textOf(rated, "curr_battVlineEdit"), QString("48"));
            QCOMPARE(textOf(rated, "curr_serialnumber4_Edit"), QString("1130"));

            typeInto(rated, "pre_outputClineEdit", "25");
            click(rated, "outputCBtn");
            QTRY_COMPARE_WITH_TIMEOUT(textOf(rated, "curr_outputClineEdit"), QString("25"), 60000);

            // A bit pattern above 32767 travels as it is and comes back signed.
            typeInto(rated, "pre_outputPlineEdit", "40000");
            click(rated, "outputPBtn");
            QTRY_COMPARE_WITH_TIMEOUT(textOf(rated, "curr_outputPlineEdit"), QString("-25536"), 60000);

            // The serial number's five registers, from the presets the page starts with.
            click(rated, "serialnumberBtn");
            QTRY_COMPARE_WITH_TIMEOUT(textOf(rated, "curr_serialnumber5_Edit"), QString("1"), 60000);
            QStringList serial;
            for (const char *field :
                 {"curr_serialnumber1_Edit", "curr_serialnumber2_Edit", "curr_serialnumber3_Edit",
                  "curr_serialnumber4_Edit", "curr_serialnumber5_Edit"})
                serial << textOf(rated, field);
            QCOMPARE(serial, (QStringList{"0", "3", "16", "0", "1"}));

            // What the inverter holds now, read from it again.
            QCOMPARE(run.readBack(window, 80), QString("25"));
            QCOMPARE(run.readBack(window, 82), QString("-25536"));
            QCOMPARE(run.readBack(window, 39), QString("16"));
            QCOMPARE(textOf(rated, "curr_outputClineEdit"), QString("25"));
        }));
    }

    // A refused value never reaches the device.
    void refusedValueStaysOffTheDevice()
    {
        QCOMPARE(run.freshSimulator(ratedValuesHeld), QString());
        QVERIFY(run.openFactoryWindow([this](ConfigurationDialog &window) {
            QWidget &rated = run.page(window, 0);
            QTRY_COMPARE_WITH_TIMEOUT(textOf(rated, "curr_battVlineEdit"), QString("48"), 60000);
            typeInto(rated, "pre_battVlineEdit", "4a8");
            BoxAnswerer boxes;
            click(rated, "battVBtn");
            QCOMPARE(boxes.seen.size(), 1);
            QCOMPARE(textOf(rated, "pre_battVlineEdit"), QString("48"));
            QCOMPARE(run.readBack(window, 75), QString("48"));
        }));
    }

    // The calibration page: the coefficients come from the table; a gain and an offset are written,
    // land in the simulator's registers in hundredths and tenths, and come back confirmed onto the page.
    void gainAndOffsetWrittenAndConfirmed()
    {
        QCOMPARE(run.freshSimulator(calibrationHeld), QString());
        QVERIFY(run.openFactoryWindow([this](ConfigurationDialog &window) {
            QWidget &page = run.showPage(window, 3);
            QVERIFY(page.isVisible());
            // The read the window asked for when it opened.
            QTRY_COMPARE_WITH_TIMEOUT(textOf(page, "curr_lineEdit00"), QString("1.01"), 60000);
            QCOMPARE(textOf(page, "pre_lineEdit00"), QString("1.01"));

            showTab(page, 2);
            QVERIFY(child<QLineEdit>(page, "pre_lineEdit52")->isVisible());
            QCOMPARE(textOf(page, "curr_lineEdit41"), QString("-12.0"));
            QCOMPARE(textOf(page, "curr_lineEdit52"), QString("0.99"));
            QCOMPARE(textOf(page, "curr_lineEdit49"), QString("0.7"));

            // What lies beyond the register's resolution is cut off, toward zero.
            typeInto(page, "pre_lineEdit52", "1.029");
            click(page, "Btn52");
            QTRY_COMPARE_WITH_TIMEOUT(textOf(page, "curr_lineEdit52"), QString("1.02"), 60000);
            typeInto(page, "pre_lineEdit41", "-265.55");
            click(page, "Btn41");
            QTRY_COMPARE_WITH_TIMEOUT(textOf(page, "curr_lineEdit41"), QString("-265.5"), 60000);
            QCOMPARE(textOf(page, "pre_lineEdit41"), QString("-265.5"));

            // A refused offset never reaches the device.
            typeInto(page, "pre_lineEdit49", "5.1");
            BoxAnswerer boxes;
            click(page, "Btn49");
            QCOMPARE(boxes.seen.size(), 1);
            QCOMPARE(textOf(page, "pre_lineEdit49"), QString("0.7"));

            // What the inverter holds now, read from it again.
            QCOMPARE(run.readBack(window, 311), QString("102"));
            QCOMPARE(run.readBack(window, 154), QString("-2655"));
            QCOMPARE(run.readBack(window, 168), QString("7"));
            QCOMPARE(run.readBack(window, 105), QString("101"));
            QCOMPARE(textOf(page, "curr_lineEdit52"), QString("1.02"));
        }));
    }

    // The control and on-grid pages: a control row and a schedule column are written to the inverter,
    // and each write, once confirmed, reaches every page of the window.
    void controlRowAndScheduleColumn()
    {
        QCOMPARE(run.freshSimulator(controlOnGridHeld), QString());
        QVERIFY(run.openFactoryWindow([this](ConfigurationDialog &window) {
            QWidget &rated = run.page(window, 0);
            QWidget &onGrid = run.page(window, 1);
            QWidget &control = run.page(window, 2);
            // The read the window asked for when it opened fills both pages.
            QTRY_COMPARE_WITH_TIMEOUT(textOf(control, "curr_lineEdit24"), QString("3"), 60000);
            QCOMPARE(textOf(control, "curr_lineEdit21"), QString("24"));
            QCOMPARE(textOf(onGrid, "currmodeEdit"), QString("BackFlow"));
            QCOMPARE(textOf(onGrid, "currpriorityEdit"), QString("Storage priority"));
            QCOMPARE(textOf(onGrid, "curr_max_ongrid_curr_Edit"), QString("16"));
            QCOMPARE(columnShown(onGrid, 8), QString("00000000"));

            // Typed on every page and not set: each confirmation refreshes every page and puts the
            // table back into them.
            typeInto(rated, "pre_outputClineEdit", "22");
            typeInto(onGrid, "pre_max_ongrid_curr_Edit", "18");
            typeInto(control, "pre_lineEdit21", "48");

            // The control row: 40000 travels as its bit pattern and comes back signed.
            typeInto(control, "pre_lineEdit24", "40000");
            click(control, "Btn24");
            QTRY_COMPARE_WITH_TIMEOUT(textOf(control, "curr_lineEdit24"), QString("-25536"), 60000);
            QCOMPARE(textOf(control, "pre_lineEdit24"), QString("-25536"));
            QCOMPARE(textOf(rated, "pre_outputClineEdit"), QString("20"));
            QCOMPARE(textOf(onGrid, "pre_max_ongrid_curr_Edit"), QString("16"));
            QCOMPARE(textOf(control, "pre_lineEdit21"), QString("24"));

            // The schedule's second column in back-flow mode: register 35, the last hour at "AC
            // charging off", so the word (32801) has its top bit set.
            typeInto(onGrid, "pre_max_ongrid_curr_Edit", "18");
            typeInto(control, "pre_lineEdit21", "48");
            const QStringList chosen = {"Storage priority", "Power priority", "AC charging off",
                                        "Power priority",   "Power priority", "Power priority",
                                        "Power priority",   "AC charging off"};
            for (int k = 0; k < 8; ++k)
                choose(onGrid, QString("comboBox_%1").arg(8 + k, 2, 10, QChar('0')).toLatin1(), chosen[k]);
            click(onGrid, "setButton_2");
            QTRY_COMPARE_WITH_TIMEOUT(entry(35), QString("-32735"), 60000);
            // The worker stores the value before it reports it, so the pages hear of it a moment
            // after the table holds it.
            QTRY_COMPARE_WITH_TIMEOUT(textOf(onGrid, "pre_max_ongrid_curr_Edit"), QString("16"), 10000);
            QCOMPARE(columnShown(onGrid, 8), QString("10200002"));
            QCOMPARE(textOf(control, "pre_lineEdit21"), QString("24"));

            // What the inverter holds now, read from it again; the pages show it.
            QCOMPARE(run.readBack(window, 59), QString("-25536"));
            QCOMPARE(run.readBack(window, 35), QString("-32735"));
            QCOMPARE(run.readBack(window, 32), QString("0")); // the on-grid schedule is untouched
            QCOMPARE(textOf(control, "curr_lineEdit24"), QString("-25536"));
            QCOMPARE(columnShown(onGrid, 8), QString("10200002"));
        }));
    }

    // The fault-protection page: a threshold is written and confirmed; a write the inverter refuses
    // changes nothing.
    void thresholdWrittenAndConfirmed()
    {
        QCOMPARE(run.freshSimulator(faultProtectionHeld), QString());
        QVERIFY(run.openFactoryWindow([this](ConfigurationDialog &window) {
            QWidget &page = run.showPage(window, 4);
            QVERIFY(page.isVisible());
            // The read the window asked for when it opened.
            QTRY_COMPARE_WITH_TIMEOUT(textOf(page, "curr_lineEdit41"), QString("5050"), 60000);
            QCOMPARE(textOf(page, "curr_lineEdit00"), QString("1"));
            QCOMPARE(textOf(page, "curr_lineEdit715"), QString("1"));

            showTab(page, 2);
            QVERIFY(child<QLineEdit>(page, "pre_lineEdit41")->isVisible());
            typeInto(page, "pre_lineEdit41", "5100");
            click(page, "Btn41");
            QTRY_COMPARE_WITH_TIMEOUT(textOf(page, "curr_lineEdit41"), QString("5100"), 60000);
            QCOMPARE(textOf(page, "pre_lineEdit41"), QString("5100"));

            // A value no register can carry never reaches the device.
            typeInto(page, "pre_lineEdit41", "70000");
            BoxAnswerer boxes;
            click(page, "Btn41");
            QCOMPARE(boxes.seen.size(), 1);
            QCOMPARE(textOf(page, "pre_lineEdit41"), QString("5100"));

            // The inverter refuses the write: no confirmation, the row stays as typed. The worker
            // writes what it took from the queue before its next poll, so once the queue is empty
            // and a status change made afterwards has been polled, the write is over.
            showTab(page, 0);
            typeInto(page, "pre_lineEdit02", "2500");
            click(page, "Btn02");
            QTRY_VERIFY_WITH_TIMEOUT(queueEmpty(), 60000);
            QCOMPARE_NE(tcp.inverterStateBit, 38);
            QVERIFY(run.control("bit 38 1"));
            QTRY_COMPARE_WITH_TIMEOUT(tcp.inverterStateBit, 38, 60000);
            QCOMPARE(textOf(page, "pre_lineEdit02"), QString("2500"));
            QCOMPARE(textOf(page, "curr_lineEdit02"), QString("3000"));

            // What the inverter holds now, read from it again.
            QCOMPARE(run.readBack(window, 230), QString("5100"));
            QCOMPARE(run.readBack(window, 171), QString("3000"));
            QCOMPARE(textOf(page, "pre_lineEdit02"), QString("3000"));
            QCOMPARE(run.readBack(window, 200), QString("777"));
        }));
    }

    // The WT page: the table the window asks for fills it; a W value above 32767 lands in the
    // simulator as its bit pattern and shows as typed; the lead-acid switch is written as shown.
    void wtValueWrittenAndConfirmed()
    {
        QCOMPARE(run.freshSimulator(batteryHeld), QString());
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

    // The battery-management values page: the twelve values the simulator serves, and a change made
    // through its control channel followed by the page's own timer, with no parameter read in between.
    void bmsFollowsTheSimulator()
    {
        QCOMPARE(run.freshSimulator(batteryHeld), QString());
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

QTEST_MAIN(TestFactorySim)
#include "tst_factorysim.moc"
