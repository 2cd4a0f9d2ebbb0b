#include <QComboBox>
#include <QLineEdit>
#include <QReadLocker>
#include <QStackedWidget>
#include <QtTest>

#include "factorytesting.h"
#include "factorywindowrun.h"

namespace {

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

} // namespace

// The control and on-grid pages through the real factory window against the simulator on a
// pseudo-terminal: a control row and a schedule column are written to the inverter, and each write,
// once confirmed, reaches every page of the window.
class TestControlOnGridSim : public QObject
{
    Q_OBJECT

    FactoryWindowRun run;

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        QVERIFY2(run.start(&why), qPrintable(why));
        // A back-flow inverter of 230 V, its temperature coefficient 3, its back-flow hours all at
        // "Power priority".
        for (const char *command : {"holding 59 3", "holding 60 24", "holding 56 1", "holding 57 1",
                                    "holding 79 230", "holding 74 16", "holding 80 20", "holding 35 0"})
            QVERIFY2(run.control(command), command);
    }

    void controlRowAndScheduleColumn()
    {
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
};

QTEST_MAIN(TestControlOnGridSim)
#include "tst_controlongridsim.moc"
