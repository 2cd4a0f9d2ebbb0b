#include <QLineEdit>
#include <QReadLocker>
#include <QtTest>

#include "commandqueue.h"
#include "factorytesting.h"
#include "factorywindowrun.h"

// The fault-protection page as a person meets it: the factory window opened from the title bar
// behind the factory password, against the simulator on a pseudo-terminal. The protections come
// from the table the window asks for; a threshold is written, lands in the simulator's register and
// comes back confirmed onto the page; a write the inverter refuses changes nothing.
class TestFaultParamSim : public QObject
{
    Q_OBJECT

    FactoryWindowRun run;

    static bool queueEmpty()
    {
        QReadLocker locker(&paramSetQueueLock);
        return paramSetQueue.isEmpty();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        QVERIFY2(run.start(&why), qPrintable(why));
        for (const char *command : {"holding 169 1", "holding 171 3000", "holding 230 5050",
                                    "holding 200 777", "holding 296 1", "reject 171"})
            QVERIFY2(run.control(command), command);
    }

    void thresholdWrittenAndConfirmed()
    {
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
};

QTEST_MAIN(TestFaultParamSim)
#include "tst_faultparamsim.moc"
