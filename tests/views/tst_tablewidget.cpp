/*
 * Tests TableWidget, which takes all rows through updata_data, splits them into pages of
 * setRowsPerPage rows and shows one page in a grid of 15 rows. The page is changed by four tool
 * buttons, by slots called by name, and by a page combo box; each test checks the current page,
 * page count, total label, combo entries, the cells shown and which buttons are enabled. Reloads
 * keep the current page when it still exists and go back to the first page when it does not,
 * including while the combo's list is open.
 */
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

#include "views/tablewidget.h"

namespace {

QVector<QVector<QString>> numberedRows(int count)
{
    QVector<QVector<QString>> rows;
    for (int i = 0; i < count; ++i)
        rows.append({QString("r%1").arg(i), QString("text %1").arg(i)});
    return rows;
}

} // namespace

class TestTableWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void freshTableIsEmpty()
    {
        TableWidget table;
        QCOMPARE(table.findChild<QLabel *>("pageLabel")->text(), QString("Current page:"));
        QCOMPARE(table.findChild<QLabel *>("totalLabel")->text(), QString("Total:0pages"));
        // The grid has 15 rows before any data is given.
        QCOMPARE(table.table()->rowCount(), 15);
        QCOMPARE(table.table()->objectName(), QString("tableWidget"));
        for (const char *name : {"firstButton", "upButton", "nextButton", "lastButton"})
            QVERIFY2(!table.findChild<QToolButton *>(name)->isEnabled(), name);
    }

    // Steps, separated by blanks: click:<button> (a real click, ignored on a disabled button),
    // call:<slot>[:<int>] (a direct call, as another object might make), reload:<row count>.
    void paging_data()
    {
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("shown");
        // Four digits, 1 for enabled, e.g. "0011" means only next and last are on.
        QTest::addColumn<QString>("enabled"); // first, previous, next, last

        QTest::newRow("no rows") << 0 << 15 << "" << 0 << 0 << 0 << "0000";
        QTest::newRow("no rows, last") << 0 << 15 << "call:lastpage" << 0 << 0 << 0 << "0000";
        QTest::newRow("no rows, next") << 0 << 15 << "call:nextpage" << 0 << 0 << 0 << "0000";
        QTest::newRow("one short page") << 4 << 15 << "" << 0 << 1 << 4 << "0000";
        // 30 rows at 15 per page give exactly 2 pages; on the first, only next and last are
        // enabled.
        QTest::newRow("exact multiple") << 30 << 15 << "" << 0 << 2 << 15 << "0011";
        QTest::newRow("exact multiple, last") << 30 << 15 << "click:lastButton" << 1 << 2 << 15 << "1100";
        // 31 rows give 3 pages, the last holding 31 - 30 = 1 row.
        QTest::newRow("partial last page") << 31 << 15 << "click:lastButton" << 2 << 3 << 1 << "1100";
        // 25 rows at 10 per page give 3 pages; page index 1 is in the middle, so all four buttons
        // are on.
        QTest::newRow("10 per page") << 25 << 10 << "click:nextButton" << 1 << 3 << 10 << "1111";
        QTest::newRow("back to first")
            << 31 << 15 << "click:lastButton click:upButton click:firstButton" << 0 << 3 << 15 << "0011";
        // Reloading 30 rows on page index 2 leaves 2 pages, and the page goes back to 0, not to
        // the new last page.
        QTest::newRow("reload to fewer pages")
            << 45 << 15 << "click:lastButton reload:30" << 0 << 2 << 15 << "0011";
        QTest::newRow("reload keeps page")
            << 45 << 15 << "click:lastButton reload:45" << 2 << 3 << 15 << "1100";
        // 31 rows still make 3 pages, so page index 1 is kept.
        QTest::newRow("reload keeps middle")
            << 45 << 15 << "click:nextButton reload:31" << 1 << 3 << 15 << "1111";
        QTest::newRow("reload to none") << 45 << 15 << "click:lastButton reload:0" << 0 << 0 << 0 << "0000";
        QTest::newRow("previous before first")
            << 30 << 15 << "call:uppage call:uppage" << 0 << 2 << 15 << "0011";
        QTest::newRow("next after last")
            << 30 << 15 << "call:nextpage call:nextpage call:nextpage" << 1 << 2 << 15 << "1100";
        QTest::newRow("jump") << 45 << 15 << "call:jump_page:1" << 1 << 3 << 15 << "1111";
        // Page numbers outside the range are clamped: 7 goes to the last page, 2, and -1 to the
        // first.
        QTest::newRow("jump past last") << 45 << 15 << "call:jump_page:7" << 2 << 3 << 15 << "1100";
        QTest::newRow("jump before first")
            << 45 << 15 << "click:lastButton call:jump_page:-1" << 0 << 3 << 15 << "0011";
        // insert_data with 9 ends on the last page, index 2, showing its single row.
        QTest::newRow("insert past last") << 31 << 15 << "call:insert_data:9" << 2 << 3 << 1 << "1100";
        QTest::newRow("page then reload") << 31 << 15 << "call:uppage reload:31" << 0 << 3 << 15 << "0011";
    }

    void paging()
    {
        QFETCH(int, rowCount);
        QFETCH(int, perPage);
        QFETCH(QString, steps);
        QFETCH(int, page);
        QFETCH(int, pages);
        QFETCH(int, shown);
        QFETCH(QString, enabled);

        TableWidget table;
        table.setHeader({"Time", "Event"});
        table.setRowsPerPage(perPage);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        table.updata_data(numberedRows(rowCount));
        int rowsNow = rowCount;

        // A step with three parts calls a slot with an int argument, one with two parts a slot
        // without; invokeMethod returns false for an unknown slot name, which the QVERIFY catches.
        for (const QString &step : steps.split(' ', Qt::SkipEmptyParts)) {
            const QStringList parts = step.split(':');
            if (parts[0] == "click") {
                auto *button = table.findChild<QToolButton *>(parts[1]);
                QVERIFY2(button, qPrintable(step));
                QTest::mouseClick(button, Qt::LeftButton);
            } else if (parts[0] == "reload") {
                rowsNow = parts[1].toInt();
                table.updata_data(numberedRows(rowsNow));
            } else if (parts.size() == 3) {
                QVERIFY(
                    QMetaObject::invokeMethod(&table, qPrintable(parts[1]), Q_ARG(int, parts[2].toInt())));
            } else {
                QVERIFY(QMetaObject::invokeMethod(&table, qPrintable(parts[1])));
            }
        }

        QCOMPARE(table.currentPage(), page);
        QCOMPARE(table.pageCount(), pages);
        QCOMPARE(table.rows().size(), rowsNow);
        QCOMPARE(table.findChild<QLabel *>("totalLabel")->text(), QString("Total:%1pages").arg(pages));

        auto *combo = table.findChild<QComboBox *>("pageComboBox");
        QCOMPARE(combo->count(), pages);
        if (pages > 0) {
            QCOMPARE(combo->itemText(0), QString("1"));
            QCOMPARE(combo->itemText(pages - 1), QString::number(pages));
        }
        // With no pages the combo is empty and has no current index, -1.
        QCOMPARE(combo->currentIndex(), pages ? page : -1);

        // The cells of the page shown, then nothing below them.
        QTableWidget *cells = table.table();
        // The grid keeps 15 rows even at 10 per page; rows past those shown must have no item at
        // all.
        QCOMPARE(cells->rowCount(), 15);
        for (int row = 0; row < 15; ++row) {
            QTableWidgetItem *item = cells->item(row, 0);
            if (row < shown) {
                QVERIFY2(item, qPrintable(QString("row %1").arg(row)));
                QCOMPARE(item->text(), QString("r%1").arg(page * perPage + row));
                QCOMPARE(cells->item(row, 1)->text(), QString("text %1").arg(page * perPage + row));
            } else {
                QVERIFY2(!item, qPrintable(QString("row %1 should be empty").arg(row)));
            }
        }
        QCOMPARE(table.pageRows().size(), shown);

        QString state;
        for (const char *name : {"firstButton", "upButton", "nextButton", "lastButton"})
            state += table.findChild<QToolButton *>(name)->isEnabled() ? '1' : '0';
        QCOMPARE(state, enabled);
    }

    void comboBoxJumpsToPage()
    {
        TableWidget table;
        table.setHeader({"Time", "Event"});
        table.setRowsPerPage(15);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        table.updata_data(numberedRows(40));
        auto *combo = table.findChild<QComboBox *>("pageComboBox");
        combo->setFocus();
        // The user opens nothing: arrow keys on a closed combo box pick the next item and emit activated.
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(table.currentPage(), 1);
        QCOMPARE(table.table()->item(0, 0)->text(), QString("r15"));
        // A reload every second leaves the chosen page shown.
        for (int i = 0; i < 3; ++i)
            table.updata_data(numberedRows(40 + i));
        QCOMPARE(table.currentPage(), 1);
        QCOMPARE(combo->currentIndex(), 1);
    }

    // The pages reload every few seconds; the user choosing a page with the keyboard in the open list
    // gets the page chosen, whether the reload kept the number of pages or added one.
    void openListKeepsTheKeyboardChoice_data()
    {
        QTest::addColumn<int>("rowsAfter");
        // 40 and 44 rows give 3 pages at 15 per page; 50 rows give 4.
        QTest::newRow("same rows") << 40;
        QTest::newRow("new rows, same pages") << 44;
        QTest::newRow("a page more") << 50;
    }

    void openListKeepsTheKeyboardChoice()
    {
        QFETCH(int, rowsAfter);
        TableWidget table;
        table.setHeader({"Time", "Event"});
        table.setRowsPerPage(15);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        table.updata_data(numberedRows(40));
        auto *combo = table.findChild<QComboBox *>("pageComboBox");
        combo->showPopup();
        QTRY_VERIFY(combo->view()->isVisible());
        // Two Down presses move the highlight in the open list from item 0 to item 2.
        QTest::keyClick(combo->view(), Qt::Key_Down);
        QTest::keyClick(combo->view(), Qt::Key_Down);

        // The reload comes while the list is still open; Return must then pick item 2, the page
        // with rows 30 onward.
        table.updata_data(numberedRows(rowsAfter));
        QVERIFY(combo->view()->isVisible());
        QTest::keyClick(combo->view(), Qt::Key_Return);
        QCOMPARE(table.currentPage(), 2);
        QCOMPARE(combo->currentIndex(), 2);
        QCOMPARE(table.table()->item(0, 0)->text(), QString("r30"));
    }
};

QTEST_MAIN(TestTableWidget)
#include "tst_tablewidget.moc"
