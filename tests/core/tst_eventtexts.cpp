#include <QtTest>

#include "core/eventtexts.h"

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

    // Every row against the texts of the device's table, kept as data beside the tests: a wrong
    // word, a lost blank or a row out of place fails here.
    void everyRowAsDocumented_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QFile file(QStringLiteral(PELMAROVISTO_SOURCE_DIR "/tests/data/eventtexts.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        static const QRegularExpression line(QStringLiteral("^(\\d+) \"([^\"]*)\"$"));
        int expectedRow = 0;
        while (!file.atEnd()) {
            // The quotes keep the blanks that belong to a text out of reach of the trimming.
            const QString text = QString::fromUtf8(file.readLine()).trimmed();
            if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
                continue;
            const QRegularExpressionMatch match = line.match(text);
            QVERIFY2(match.hasMatch(), qPrintable(text));
            const int row = match.captured(1).toInt();
            QCOMPARE(row, expectedRow++);
            QTest::addRow("%d", row) << row << match.captured(2);
        }
        QCOMPARE(expectedRow, eventTextRowCount);
    }

    void everyRowAsDocumented()
    {
        QFETCH(int, row);
        QFETCH(QString, text);
        QCOMPARE(EventTextTable.at(row), text);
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
