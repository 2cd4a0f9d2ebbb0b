#include <QtTest>

#include "eventtexts.h"

class TestEventTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { initEventTexts(); }

    void tableShape()
    {
        QCOMPARE(EventTextTable.size(), 402);
        initEventTexts(); // running it again rebuilds, never appends
        QCOMPARE(EventTextTable.size(), 402);
    }

    void goldenRows_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "System fault";
        QTest::newRow("4 and 101 alike") << 4 << "Inverter fault";
        QTest::newRow("101") << 101 << "Inverter fault";
        QTest::newRow("reserved 28") << 28 << "Alarmreserved0";
        QTest::newRow("reserved 63") << 63 << "Alarmreserved17";
        QTest::newRow("reserved 199") << 199 << "Alarmreserved26";
        QTest::newRow("32") << 32 << "System standby";
        QTest::newRow("isulate") << 33 << "System isulate detect";
        QTest::newRow("electricty") << 49 << "Load electricty is positive flowing";
        QTest::newRow("appear") << 64 << "AD aisle error appear";
        QTest::newRow("percent") << 78 << "110%load overload appear";
        QTest::newRow("owevolt") << 89 << "PowergirdC owevolt appear";
        QTest::newRow("no appear from 90") << 90 << "PowergirdC overcurr";
        QTest::newRow("trailing blank 94") << 94 << "PV1 input reverse ";
        QTest::newRow("trailing blank 143") << 143 << "Positive and negative bus hardware overvolt ";
        QTest::newRow("trailing blank 147") << 147 << "Negative bus hardware overvolt ";
        QTest::newRow("graph") << 166 << "Inverter to land leakcurrent overweight(graph 4)";
        QTest::newRow("190") << 190 << "Inverter phaseC zhu bo-limiting fault";
        QTest::newRow("200") << 200 << "System fault disappear";
        QTest::newRow("228 reserved kept") << 228 << "Alarmreserved0";
        QTest::newRow("232") << 232 << "System standby disappear";
        QTest::newRow("264 appear replaced") << 264 << "AD aisle error disappear";
        QTest::newRow("278 percent") << 278 << "110%load overload disappear";
        QTest::newRow("294 blank dropped") << 294 << "PV1 input reverse disappear";
        QTest::newRow("339 two blanks") << 339 << "The second road boost software fast overvolt  disappear";
        QTest::newRow("343") << 343 << "Positive and negative bus hardware overvolt disappear";
        QTest::newRow("370") << 370 << "Inverter phaseAB shortcircuit disappear";
        QTest::newRow("390") << 390 << "Inverter phaseC zhu bo-limiting fault disappear";
        QTest::newRow("399") << 399 << "Alarmreserved26";
        QTest::newRow("400") << 400 << "Communication successful!";
        QTest::newRow("401") << 401 << "Communication failed!";
    }

    void goldenRows()
    {
        QFETCH(int, row);
        QFETCH(QString, text);
        QCOMPARE(EventTextTable.at(row), text);
    }

    void everyClearingRowFollowsTheRule()
    {
        for (int i = 0; i < 200; ++i) {
            const QString set = EventTextTable.at(i);
            const QString clear = EventTextTable.at(200 + i);
            if (set.startsWith("Alarmreserved")) {
                QCOMPARE(clear, set);
                continue;
            }
            QVERIFY2(clear.endsWith(" disappear"), qPrintable(clear));
            QVERIFY2(!clear.contains("appear disappear"), qPrintable(clear));
            if (i != 139)
                QVERIFY2(!clear.contains("  "), qPrintable(clear));
        }
    }

    void rowOfEveryId()
    {
        // The whole id range a producer can make, plus the odd ones around it.
        for (int id = -5; id < 600; ++id) {
            int expected = -1;
            if (id >= 0 && id <= 199)
                expected = id;
            else if (id >= 230 && id <= 429)
                expected = id - 30;
            else if (id == 461)
                expected = 400;
            else if (id == 462)
                expected = 401;
            QCOMPARE(eventTextRow(id), expected);
        }
    }

    void textOfIds_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "System fault";
        QTest::newRow("230") << 230 << "System fault disappear";
        QTest::newRow("262") << 262 << "System standby disappear";
        QTest::newRow("429") << 429 << "Alarmreserved26";
        QTest::newRow("205 bit without text") << 205 << QString();
        QTest::newRow("435") << 435 << QString();
        QTest::newRow("460 connecting") << 460 << QString();
        QTest::newRow("461") << 461 << "Communication successful!";
        QTest::newRow("462") << 462 << "Communication failed!";
        QTest::newRow("400 = bit 170 cleared") << 400 << "Inverter phaseAB shortcircuit disappear";
        QTest::newRow("465 SMS test") << 465 << QString();
        QTest::newRow("negative") << -1 << QString();
    }

    void textOfIds()
    {
        QFETCH(int, id);
        QFETCH(QString, text);
        QCOMPARE(eventText(id), text);
    }
};

QTEST_GUILESS_MAIN(TestEventTexts)
#include "tst_eventtexts.moc"
