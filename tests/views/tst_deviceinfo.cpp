/*
 * Checks the device information page against the shared tcp record. Each test sets the record's
 * link status, and sometimes its identity fields, builds a DeviceInfoDialog, and reads its table
 * back through the column helper. The data rows test how name, model and manufacturer strings are
 * shown. The other tests check that values are fixed when the page is built, that the six rows
 * fill the table with one outline per edge, and that the labels translate. The global tcp record
 * is never restored between tests, so every test sets linkStatus itself before building a page.
 */
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <QtTest>

#include "tests/views/pagetesting.h"

#include "comm/devicedata.h"
#include "views/deviceinfodialog.h"

namespace {

// Writes under the write lock so no reader sees a half-filled record; both parameter lists are
// blanked first so nothing left by an earlier test reaches the page, and the three fixed entries
// become the first three expected values "1.2", "3.4" and "105".
void setIdentity(const QString &name, const QString &model, const QString &maker)
{
    QWriteLocker locker(&tcpLock);
    tcp.infoParam.fill(QString());
    tcp.realParam.fill(QString());
    tcp.infoParam[28] = "1.2";
    tcp.infoParam[29] = "3.4";
    tcp.realParam[1] = "105";
    tcp.deviceName = name;
    tcp.deviceModel = model;
    tcp.deviceManufacturer = maker;
}

QStringList column(const DeviceInfoDialog &page, int c)
{
    QStringList texts;
    auto *table = page.findChild<QTableWidget *>("tableWidget");
    for (int r = 0; r < table->rowCount(); ++r)
        texts << (table->item(r, c) ? table->item(r, c)->text() : QString("<none>"));
    return texts;
}

// Row labels in table order when no translator is installed; both value tests compare the first
// column against this list.
const QStringList englishLabels = {"Protocol Version", "Monitor Version", "Control Version",
                                   "Device Model",     "Device Name",     "Device Manufacture"};

} // namespace

class TestDeviceInfo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void identityRows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("maker");
        QTest::addColumn<QStringList>("values");
        // Trailing NUL padding; the expected values show it stripped, e.g. "HX-5K" followed by ten
        // NULs is shown as "HX-5K".
        const QString pad(10, QChar(0));
        QTest::newRow("padded with zeros")
            << "HX-5K" + pad << "HX5000" + pad << QString::fromUtf8("光能电气") + QString(8, QChar(0))
            << QStringList{"1.2", "3.4", "105", "HX5000", "HX-5K", QString::fromUtf8("光能电气")};
        // Sixteen characters with no NUL at all are shown whole.
        QTest::newRow("full width")
            << "ABCDEFGHIJKLMNOP"
            << "0123456789abcdef"
            << "Maker" << QStringList{"1.2", "3.4", "105", "0123456789abcdef", "ABCDEFGHIJKLMNOP", "Maker"};
        // Only "AB" survives from "AB\0junk"; a model of sixteen NULs and an empty maker both show
        // as empty cells.
        QTest::newRow("text after a zero is not shown")
            << QString("AB") + QChar(0) + "junk" << QString(16, QChar(0)) << QString()
            << QStringList{"1.2", "3.4", "105", "", "AB", ""};
    }

    void identityRows()
    {
        QFETCH(QString, name);
        QFETCH(QString, model);
        QFETCH(QString, maker);
        QFETCH(QStringList, values);
        tcp.linkStatus = linkSuccessful;
        setIdentity(name, model, maker);
        DeviceInfoDialog page;
        QCOMPARE(column(page, 0), englishLabels);
        // Values follow label order, so the model comes before the name even though setIdentity
        // takes the name first.
        QCOMPARE(column(page, 1), values);
        QCOMPARE(page.findChild<QTableWidget *>("tableWidget")->item(0, 0)->textAlignment(),
                 int(Qt::AlignCenter));
        // The record keeps the names as the device sent them.
        QReadLocker locker(&tcpLock);
        QCOMPARE(tcp.deviceName, name);
    }

    void valuesAreThoseOfTheMomentThePageWasBuilt()
    {
        tcp.linkStatus = linkFailed;
        setIdentity("One", "M1", "Maker");
        {
            DeviceInfoDialog page;
            QCOMPARE(column(page, 0), englishLabels);
            QCOMPARE(column(page, 1), QStringList(6, "<none>"));
            tcp.linkStatus = linkSuccessful;
            // Longer than the live pages take to refresh: this one does not refresh on its own.
            QTest::qWait(1500);
            QCOMPARE(column(page, 1), QStringList(6, "<none>"));
        }
        // A page built after the link is up reads the record set above; row 4 is the name.
        DeviceInfoDialog page;
        QCOMPARE(column(page, 1).at(4), QString("One"));
    }

    // The six rows fill the table down to its frame, with no sliver of an empty seventh row below the
    // last, and nothing left to scroll.
    void rowsFillTheTable()
    {
        tcp.linkStatus = linkFailed;
        DeviceInfoDialog page;
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto *table = page.findChild<QTableWidget *>("tableWidget");
        const QWidget *cells = table->viewport();
        QCOMPARE(table->rowAt(0), 0);
        // The last pixel row of the viewport must belong to row 5, the sixth and last row, so no
        // seventh row is partly visible.
        QCOMPARE(table->rowAt(cells->height() - 1), 5);
        QCOMPARE(table->columnAt(cells->width() - 1), 1);
        QCOMPARE(table->verticalScrollBar()->maximum(), 0);
        QCOMPARE(table->horizontalScrollBar()->maximum(), 0);
        // Each row must match the first row's height to within one pixel, so the rows share the
        // height evenly apart from a leftover pixel.
        for (int row = 1; row < table->rowCount(); ++row)
            QVERIFY2(qAbs(table->rowHeight(row) - table->rowHeight(0)) <= 1,
                     qPrintable(QString::number(row)));
    }

    // One line closes the table on each side: the last column's and the last row's grid lines are the
    // table's edge, not a second line a pixel inside a frame. Next to the outline lies the cell itself.
    void singleLineAtEachEdge()
    {
        tcp.linkStatus = linkFailed;
        DeviceInfoDialog page;
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto *table = page.findChild<QTableWidget *>("tableWidget");
        // The grab includes the table's frame, so the image edges are the table's outermost
        // pixels.
        const QImage image = table->grab().toImage();
        const int w = image.width();
        const int h = image.height();
        // The probes cross the middle of row 2 and the middle of column 0, away from inner grid
        // lines, so each probe meets only the outer edge.
        const int midRow = table->rowViewportPosition(2) + table->rowHeight(2) / 2;
        const int midColumn = table->columnViewportPosition(0) + table->columnWidth(0) / 2;
        // outer: the outline's pixel; inner: its neighbour inside; cell: further in, the cell's colour
        const struct
        {
            const char *edge;
            QPoint outer, inner, cell;
        } edges[] = {
            {"right", {w - 1, midRow}, {w - 2, midRow}, {w - 6, midRow}},
            {"bottom", {midColumn, h - 1}, {midColumn, h - 2}, {midColumn, h - 6}},
            {"left", {0, midRow}, {1, midRow}, {5, midRow}},
            {"top", {midColumn, 0}, {midColumn, 1}, {midColumn, 5}},
        };
        for (const auto &edge : edges) {
            const QColor outer = image.pixelColor(edge.outer);
            const QColor inner = image.pixelColor(edge.inner);
            const QColor cell = image.pixelColor(edge.cell);
            // The outline must differ from the cell, and the pixel just inside it must already
            // match the cell; a frame line next to a grid line would fail the second check.
            QVERIFY2(outer != cell, edge.edge);
            QVERIFY2(inner == cell, qPrintable(QString("%1 edge: %2 inside the outline %3, not the cell's %4")
                                                   .arg(edge.edge, inner.name(), outer.name(), cell.name())));
        }
    }

    void chineseLabels()
    {
        tcp.linkStatus = linkFailed;
        // The result is checked before it is dereferenced below.
        const auto translated = buildInChinese<DeviceInfoDialog>();
        QVERIFY(translated);
        const DeviceInfoDialog &page = *translated;
        // The page's title label is translated as well as the row labels.
        QCOMPARE(page.findChild<QLabel *>("label")->text(), QString("设备"));
        QCOMPARE(column(page, 0),
                 (QStringList{"协议版本", "监控版本", "控制版本", "设备类型", "设备名称", "设备制造商"}));
    }
};

QTEST_MAIN(TestDeviceInfo)
#include "tst_deviceinfo.moc"
