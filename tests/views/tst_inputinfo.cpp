/*
 * Tests the input information page's six one-row tables. It checks which live entry each cell
 * shows and the column titles, and that the cells empty while the link is down and the page's
 * timer refills them. It also checks the state-of-charge rule, battery status words in both
 * languages, the Chinese titles, and that the tables cannot be edited. Live values are set with
 * setLive before each page is built.
 */
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

#include "tests/views/pagetesting.h"

#include "comm/devicedata.h"
#include "views/inputinfodialog.h"

namespace {

// Every entry holds its own number as text, so a cell shows which entry it was filled from.
QMap<int, QString> numberedEntries()
{
    // One entry per index below realParamCount. For example, entry 16 holds "e16", so a PV voltage
    // cell showing "e16" proves it reads entry 16.
    QMap<int, QString> entries;
    for (int i = 0; i < realParamCount; ++i)
        entries[i] = QString("e%1").arg(i);
    return entries;
}

QTableWidget *table(const InputInfoDialog &page, const QString &name)
{
    // Gives null for an unknown name, and the helpers below dereference it, so names must come
    // from the tables listed here.
    return page.findChild<QTableWidget *>(name);
}

QStringList row(const InputInfoDialog &page, const QString &name)
{
    QStringList cells;
    QTableWidget *t = table(page, name);
    for (int c = 0; c < t->columnCount(); ++c)
        cells << (t->item(0, c) ? t->item(0, c)->text() : QString("<none>"));
    return cells;
}

QStringList titles(const InputInfoDialog &page, const QString &name)
{
    QStringList texts;
    QTableWidget *t = table(page, name);
    // Every column must have a header item.
    for (int c = 0; c < t->columnCount(); ++c)
        texts << t->horizontalHeaderItem(c)->text();
    return texts;
}

// Same order as the rows of cellsShowTheirEntries: PV, battery, inverter, grid, load, other.
const QStringList tableNames = {"tableWidget_1", "tableWidget_3", "tableWidget_4",
                                "tableWidget_2", "tableWidget_5", "tableWidget_6"};

} // namespace

class TestInputInfo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function and row. The link state is shared, and some tests leave it
    // down.
    void init() { tcp.linkStatus = linkSuccessful; }

    void cellsShowTheirEntries_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("cells");
        // Each row gives the table, its titles from left to right, and the entry each cell is
        // expected to show.
        QTest::newRow("PV") << "tableWidget_1"
                            << QStringList{"Voltage(V)", "Current(A)", "Power(W)", "Daily Generation(kWH)",
                                           "Total Generation(kWH)"}
                            << QStringList{"e16", "e17", "e18", "e21", "e23"};
        // The status cell is a word chosen from entry 5, not a copied entry. "e5" yields empty
        // text.
        QTest::newRow("battery") << "tableWidget_3"
                                 << QStringList{"Voltage(V)", "Current(A)", "Status", "SOC(%)"}
                                 << QStringList{"e6", "e7", "", "e95"};
        QTest::newRow("inverter") << "tableWidget_4"
                                  << QStringList{"Voltage(V)", "Current(A)", "Frequency(Hz)",
                                                 "Active Power(W)"}
                                  << QStringList{"e13", "e14", "e12", "e15"};
        QTest::newRow("grid") << "tableWidget_2"
                              << QStringList{"Voltage(V)", "Frequency(Hz)", "Active Power(W)", "S(VA)"}
                              << QStringList{"e9", "e8", "e11", "e10"};
        QTest::newRow("load") << "tableWidget_5"
                              << QStringList{"Voltage(V)", "Current(A)", "P(W)", "S(VA)",
                                             "Load percentage(%)"}
                              << QStringList{"e24", "e25", "e26", "e27", "e28"};
        QTest::newRow("other") << "tableWidget_6" << QStringList{"Bus Volt(V)", "Amb Temp(℃)"}
                               << QStringList{"e19", "e0"};
    }

    void cellsShowTheirEntries()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, cells);
        // Set before the page is built, because the page fills its tables when it is constructed.
        setLive(numberedEntries());
        InputInfoDialog page;
        QCOMPARE(::titles(page, name), titles);
        QCOMPARE(row(page, name), cells);
        QTableWidget *t = table(page, name);
        QCOMPARE(t->rowCount(), 1);
        QCOMPARE(t->item(0, 0)->textAlignment(), int(Qt::AlignCenter));
    }

    void linkDownEmptiesEveryCellUntilItComesBack()
    {
        setLive(numberedEntries());
        // With the link down from the start, every cell is missing but the titles are still there.
        tcp.linkStatus = linkFailed;
        InputInfoDialog page;
        for (const QString &name : tableNames) {
            QVERIFY(!titles(page, name).contains(QString()));
            QCOMPARE(row(page, name), QStringList(table(page, name)->columnCount(), "<none>"));
        }
        tcp.linkStatus = linkSuccessful;
        // Polls for up to 5 s until the page's timer refills the table with the link back up.
        QTRY_COMPARE_WITH_TIMEOUT(row(page, "tableWidget_6"), (QStringList{"e19", "e0"}), 5000);

        // Connecting counts as down too, so the cells empty again while the label keeps its
        // trailing space.
        tcp.linkStatus = linkConnecting;
        QTRY_COMPARE_WITH_TIMEOUT(row(page, "tableWidget_1"), QStringList(5, "<none>"), 5000);
        QCOMPARE(page.findChild<QLabel *>("pv_label")->text(), QString("PV "));
    }

    void stateOfCharge_data()
    {
        QTest::addColumn<QString>("e95");
        QTest::addColumn<QString>("e32");
        QTest::addColumn<QString>("e33");
        QTest::addColumn<QString>("shown");
        // A nonzero e95 is shown as is. A zero is shown only when e32 is "0"; with e32 "1" or
        // empty, e33 replaces it, so 0, 1, 80 shows 80. An empty e95 stays empty.
        QTest::newRow("measured") << "57"
                                  << "1"
                                  << "80"
                                  << "57";
        QTest::newRow("zero, no battery unit") << "0"
                                               << "0"
                                               << "80"
                                               << "0";
        QTest::newRow("zero, battery unit") << "0"
                                            << "1"
                                            << "80"
                                            << "80";
        QTest::newRow("zero, unit unknown") << "0"
                                            << ""
                                            << "80"
                                            << "80";
        QTest::newRow("not read (USB)") << ""
                                        << "1"
                                        << "80"
                                        << "";
    }

    void stateOfCharge()
    {
        QFETCH(QString, e95);
        QFETCH(QString, e32);
        QFETCH(QString, e33);
        QFETCH(QString, shown);
        setLive({{95, e95}, {32, e32}, {33, e33}});
        InputInfoDialog page;
        // Column 3 of the battery table is the state of charge.
        QCOMPARE(row(page, "tableWidget_3").at(3), shown);
    }

    void batteryStatusInBothLanguages_data() { addBatteryWordRows(); }

    void batteryStatusInBothLanguages()
    {
        QFETCH(QString, entry5);
        QFETCH(QString, english);
        QFETCH(QString, chinese);
        setLive({{5, entry5}});
        {
            // The English page is destroyed before the Chinese one is built.
            InputInfoDialog page;
            QCOMPARE(row(page, "tableWidget_3").at(2), english);
        }
        // The result is checked to be non-null before it is used.
        const auto translated = buildInChinese<InputInfoDialog>();
        QVERIFY(translated);
        const InputInfoDialog &page = *translated;
        QCOMPARE(row(page, "tableWidget_3").at(2), chinese);
    }

    void chineseTitles()
    {
        const auto translated = buildInChinese<InputInfoDialog>();
        QVERIFY(translated);
        const InputInfoDialog &page = *translated;
        QCOMPARE(page.findChild<QLabel *>("batt_label")->text(), QString("电池"));
        QCOMPARE(titles(page, "tableWidget_2"),
                 (QStringList{"电压(V)", "频率(Hz)", "有功功率(W)", "视在功率(VA)"}));
        QCOMPARE(titles(page, "tableWidget_6"), (QStringList{"母线电压(V)", "环境温度(℃)"}));
    }

    void tablesAreFixedDisplays()
    {
        setLive(numberedEntries());
        InputInfoDialog page;
        page.show();
        for (const QString &name : tableNames) {
            QTableWidget *t = table(page, name);
            // An editable cell would open a line editor under the viewport on a double-click.
            QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(t->item(0, 0)).center());
            QVERIFY2(t->viewport()->findChildren<QLineEdit *>().isEmpty(), qPrintable(name));
            // Only the "other" table lets a cell be highlighted.
            QCOMPARE(t->selectedItems().isEmpty(), name != "tableWidget_6");
            // Headers ignore clicks, and no row numbers are shown.
            QVERIFY(!t->horizontalHeader()->sectionsClickable());
            QVERIFY(!t->verticalHeader()->isVisible());
        }
    }
};

QTEST_MAIN(TestInputInfo)
#include "tst_inputinfo.moc"
