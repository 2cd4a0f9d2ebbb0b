/*
 * Checks that TextRows hands back every cell unchanged for many kinds of text. It also checks that
 * its size, indexing, last, mid, iteration, comparison and default state agree with the
 * QVector<QVector<QString>> it was built from.
 */
#include <QtTest>

#include "views/textrows.h"

class TestTextRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every text comes back exactly as it went in, however it is kept.
    void cellsComeBackExactly_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::newRow("empty") << QString();
        QTest::newRow("value") << "230.1";
        QTest::newRow("time") << "20210305 08:00:00";
        QTest::newRow("Latin-1") << QString::fromUtf8("Amb Temp(°) é");
        QTest::newRow("Chinese") << QString::fromUtf8("光伏逆变器");
        QTest::newRow("sign beyond Latin-1") << QString::fromUtf8("Amb Temp(℃)");
        QTest::newRow("outside the basic plane") << QString::fromUtf8("\U0001F600 sun");
        // A high surrogate with no low one after it is not valid UTF-16, and it must still come
        // back unchanged.
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + "x";
        QTest::newRow("zero character") << QString("a") + QChar(0) + "b";
        // Lengths just under and at 128, and beyond 65535 in both narrow and wide characters,
        // check that no cell is cut or padded at those sizes.
        QTest::newRow("127 characters") << QString(127, 'x');
        QTest::newRow("128 characters") << QString(128, 'y');
        QTest::newRow("70000 characters") << QString(70000, 'z');
        QTest::newRow("70000 wide characters") << QString(70000, QChar(0x4E2D));
    }

    void cellsComeBackExactly()
    {
        QFETCH(QString, cell);
        // The cell between others, so that a wrong length shows in its neighbours.
        const QVector<QString> row{"before", cell, "after"};
        // The plain row, a one-cell row, an empty row and the plain row again, so that an empty
        // row sits between filled ones.
        TextRows rows({row, {cell}, {}, row});
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0], row);
        QCOMPARE(rows[1], QVector<QString>{cell});
        QCOMPARE(rows[2], QVector<QString>());
        QCOMPARE(rows.last(), row);
    }

    void listsAndPieces()
    {
        QVector<QVector<QString>> list;
        for (int i = 0; i < 40; ++i)
            list.append({QString::number(i), QString("text %1").arg(i)});
        const TextRows rows(list);
        QCOMPARE(rows.mid(15, 15), list.mid(15, 15));
        // As with QVector::mid, a piece reaching past the end is cut. Starting at 30 and taking 15
        // passes the 40 rows, so only rows 30 to 39 come back, and a start of 45 gives none.
        QCOMPARE(rows.mid(30, 15), list.mid(30, 10));
        QCOMPARE(rows.mid(45, 15), QVector<QVector<QString>>());
        QVector<QVector<QString>> walked;
        for (const QVector<QString> &row : rows)
            walked.append(row);
        QCOMPARE(walked, list);
        QVERIFY(rows == TextRows(list));
        QVERIFY(rows != TextRows(list.mid(1)));
        QVERIFY(TextRows().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTextRows)
#include "tst_textrows.moc"
