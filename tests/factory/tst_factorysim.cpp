#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

#include "factorytesting.h"
#include "factorywindowrun.h"

// The factory window as a person meets it: opened from the title bar behind the factory password,
// against the simulator on a pseudo-terminal. The table the window asks for fills the rated values
// page; a Set lands in the simulator's register and comes back confirmed onto the page.
class TestFactorySim : public QObject
{
    Q_OBJECT

    FactoryWindowRun run;

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        QVERIFY2(run.start(&why), qPrintable(why));
        for (const char *command :
             {"holding 79 220", "holding 80 20", "holding 81 60", "holding 82 5000", "holding 75 48",
              "holding 37 12", "holding 38 345", "holding 39 21", "holding 40 1130", "holding 41 7"})
            QVERIFY2(run.control(command), command);
    }

    void ratedValuesReadAndWritten()
    {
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
};

QTEST_MAIN(TestFactorySim)
#include "tst_factorysim.moc"
