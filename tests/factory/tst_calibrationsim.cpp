#include <QLineEdit>
#include <QtTest>

#include "factorytesting.h"
#include "factorywindowrun.h"

// The calibration page as a person meets it: the factory window opened from the title bar behind
// the factory password, against the simulator on a pseudo-terminal. The coefficients come from the
// table the window asks for; a gain and an offset are written, land in the simulator's registers in
// hundredths and tenths, and come back confirmed onto the page.
class TestCalibrationSim : public QObject
{
    Q_OBJECT

    FactoryWindowRun run;

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        QVERIFY2(run.start(&why), qPrintable(why));
        for (const char *command : {"holding 105 101", "holding 154 -120", "holding 311 99", "holding 168 7"})
            QVERIFY2(run.control(command), command);
    }

    void gainAndOffsetWrittenAndConfirmed()
    {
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
};

QTEST_MAIN(TestCalibrationSim)
#include "tst_calibrationsim.moc"
