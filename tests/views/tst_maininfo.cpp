#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include "tests/views/pagetesting.h"

#include "core/commandqueue.h"
#include "comm/devicedata.h"
#include "views/maininfodialog.h"
#include "core/settings.h"

namespace {

QString arrowOf(const MainInfoDialog &page, int strip)
{
    const auto *label = page.findChild<QLabel *>(QString("line_%1").arg(strip));
    if (!label || !label->movie())
        return "blank";
    if (label->movie()->state() != QMovie::Running)
        return "stopped " + label->movie()->fileName();
    return QFileInfo(label->movie()->fileName()).baseName();
}

// "open", "closed" or "none" from the switch's picture, with its placement checked against the line.
QString switchOf(const MainInfoDialog &page, const QString &name)
{
    const auto *symbol = page.findChild<QLabel *>(name);
    const QString style = symbol->styleSheet();
    if (style.isEmpty())
        return "none";
    const bool closed = style.contains("Lateral_black.png");
    const QSize expected = closed ? QSize(32, 10) : QSize(32, 25);
    if (symbol->size() != expected)
        return "misplaced";
    return closed ? "closed" : "open";
}

struct Flow
{
    QStringList strips;   // arrows of line_1 .. line_12
    QStringList switches; // switch_ac, switch_load, switch_inv
};

Flow flowOf(const MainInfoDialog &page)
{
    Flow flow;
    for (int i = 1; i <= 12; ++i)
        flow.strips << arrowOf(page, i);
    for (const char *name : {"switch_ac", "switch_load", "switch_inv"})
        flow.switches << switchOf(page, name);
    return flow;
}

} // namespace

class TestMainInfo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        tcp.linkStatus = linkSuccessful;
        deviceStartFlag = false;
        deviceShutdownFlag = false;
        QWriteLocker locker(&paramSetQueueLock);
        paramSetQueue.clear();
    }

    void flowWordDrivesArrowsAndSwitches_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QStringList>("strips");
        QTest::addColumn<QStringList>("switches");
        // Strips: grid (1, 2), load (3, 4), PV (5, 6), DC bus (7, 8, 9), riser (10), battery (11, 12).
        QTest::newRow("every path forward")
            << "155" << QStringList{"left",  "left",  "right", "right", "right", "right",
                                    "right", "right", "right", "up",    "up",    "up"}
            << QStringList{"closed", "closed", "closed"};
        // Load code 2 leaves its switch as the previous word (0x155) left it: closed.
        QTest::newRow("rectifying and charging")
            << "2a6" << QStringList{"left", "left", "blank", "blank", "blank", "blank",
                                    "left", "left", "left",  "down",  "down",  "down"}
            << QStringList{"closed", "closed", "closed"};
        QTest::newRow("drawing from the grid")
            << "8" << QStringList{"right", "right", "blank", "blank", "blank", "blank",
                                  "blank", "blank", "blank", "blank", "blank", "blank"}
            << QStringList{"closed", "open", "open"};
        QTest::newRow("codes 3 change nothing")
            << "3ff" << QStringList(12, "blank") << QStringList{"closed", "closed", "closed"};
        QTest::newRow("nothing flows")
            << "0" << QStringList(12, "blank") << QStringList{"open", "open", "open"};
        QTest::newRow("not a hex word")
            << "zz9" << QStringList(12, "blank") << QStringList{"open", "open", "open"};
        QTest::newRow("empty word") << "" << QStringList(12, "blank") << QStringList{"open", "open", "open"};
    }

    void flowWordDrivesArrowsAndSwitches()
    {
        QFETCH(QString, word);
        QFETCH(QStringList, strips);
        QFETCH(QStringList, switches);
        // Start from every path forward so the "unchanged" codes have something to keep.
        setLive({{29, "155"}});
        MainInfoDialog page;
        setLive({{29, word}});
        page.refreshMainDialogInfo();
        const Flow flow = flowOf(page);
        QCOMPARE(flow.strips, strips);
        QCOMPARE(flow.switches, switches);
    }

    void switchesShowNothingBeforeTheFirstLinkedRefresh()
    {
        tcp.linkStatus = linkFailed;
        setLive({{29, "155"}});
        MainInfoDialog page;
        QCOMPARE(flowOf(page).switches, (QStringList{"none", "none", "none"}));
        QCOMPARE(flowOf(page).strips, QStringList(12, "blank"));
    }

    void tilesShowTheFigures_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("co2");
        QTest::newRow("round") << "100.00"
                               << "97.00kg";
        QTest::newRow("fraction") << "1234.56"
                                  << "1197.52kg";
        QTest::newRow("nothing yet") << "0.00"
                                     << "0.00kg";
        QTest::newRow("not a number") << "n/a"
                                      << "0.00kg";
        QTest::newRow("empty") << ""
                               << "0.00kg";
    }

    void tilesShowTheFigures()
    {
        QFETCH(QString, total);
        QFETCH(QString, co2);
        setLive({{18, "2950"}, {21, "12.34"}, {23, total}});
        MainInfoDialog page;
        QCOMPARE(page.findChild<QLabel *>("pvpower_value")->text(), QString("2950W"));
        QCOMPARE(page.findChild<QLabel *>("daygen_value")->text(), QString("12.34kWH"));
        QCOMPARE(page.findChild<QLabel *>("totalgen_value")->text(), total + "kWH");
        QCOMPARE(page.findChild<QLabel *>("co2_value")->text(), co2);
    }

    void linkDownBlanksValuesAndArrowsButKeepsSwitchesAndTips_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("connecting") << linkConnecting;
        QTest::newRow("failed") << linkFailed;
    }

    void linkDownBlanksValuesAndArrowsButKeepsSwitchesAndTips()
    {
        QFETCH(int, status);
        setLive({{9, "230.0"}, {18, "2950"}, {21, "1.00"}, {23, "100.00"}, {29, "155"}});
        MainInfoDialog page;
        const QString tip = page.findChild<QPushButton *>("AC_Btn")->toolTip();
        QVERIFY(!tip.isEmpty());

        tcp.linkStatus = status;
        page.refreshMainDialogInfo();
        for (const char *value : {"pvpower_value", "daygen_value", "totalgen_value", "co2_value"})
            QVERIFY2(page.findChild<QLabel *>(value)->text().isEmpty(), value);
        const Flow flow = flowOf(page);
        QCOMPARE(flow.strips, QStringList(12, "blank"));
        QCOMPARE(flow.switches, (QStringList{"closed", "closed", "closed"}));
        QCOMPARE(page.findChild<QPushButton *>("AC_Btn")->toolTip(), tip);

        // The timer brings everything back once the link is up again.
        tcp.linkStatus = linkSuccessful;
        QTRY_COMPARE_WITH_TIMEOUT(page.findChild<QLabel *>("pvpower_value")->text(), QString("2950W"), 5000);
        QCOMPARE(arrowOf(page, 5), QString("right"));
    }

    void nodeTooltipsListTheLiveValues()
    {
        setLive({{5, "3"},
                 {6, "52.1"},
                 {7, "-10.5"},
                 {8, "50.00"},
                 {9, "230.0"},
                 {10, "1200"},
                 {16, "380.2"},
                 {17, "7.8"},
                 {18, "2950"},
                 {24, "229.9"},
                 {25, "4.3"},
                 {26, "980"}});
        MainInfoDialog page;
        QCOMPARE(page.findChild<QPushButton *>("AC_Btn")->toolTip(),
                 QString("Volt:230.0V\nFreq:50.00Hz\nApparentPower:1200VA"));
        QCOMPARE(page.findChild<QPushButton *>("PV_Btn")->toolTip(),
                 QString("Volt:380.2V\nCurrent:7.8A\nPower:2950W"));
        QCOMPARE(page.findChild<QPushButton *>("Batt_Btn")->toolTip(),
                 QString("Volt:52.1V\nCurrent:-10.5A\nStatus:Constant Charging"));
        QCOMPARE(page.findChild<QPushButton *>("Load_Btn")->toolTip(),
                 QString("Volt:229.9V\nCurrent:4.3A\nActive Power:980W"));
    }

    void batteryWordInTheTooltip_data() { addBatteryWordRows(); }

    void batteryWordInTheTooltip()
    {
        QFETCH(QString, entry5);
        QFETCH(QString, english);
        QFETCH(QString, chinese);
        setLive({{5, entry5}, {6, "52.1"}, {7, "1.0"}});
        {
            MainInfoDialog page;
            QCOMPARE(page.findChild<QPushButton *>("Batt_Btn")->toolTip().section('\n', 2),
                     "Status:" + english);
        }
        const auto translated = buildInChinese<MainInfoDialog>();
        QVERIFY(translated);
        const MainInfoDialog &page = *translated;
        QCOMPARE(page.findChild<QPushButton *>("Batt_Btn")->toolTip(),
                 QString("电压：52.1V\n电流：1.0A\n状态：") + chinese);
    }

    void captionsInBothLanguages()
    {
        {
            MainInfoDialog page;
            const auto *co2 = page.findChild<QLabel *>("co2_text");
            QCOMPARE(co2->text(), QString("CO<sub>2</sub> Reduction"));
            QCOMPARE(co2->textFormat(), Qt::RichText);
        }
        const auto translated = buildInChinese<MainInfoDialog>();
        QVERIFY(translated);
        const MainInfoDialog &page = *translated;
        QCOMPARE(page.findChild<QLabel *>("co2_text")->text(), QString("CO<sub>2</sub>减排量"));
        QCOMPARE(page.findChild<QLabel *>("pvpower_text")->text(), QString("PV功率"));
        QCOMPARE(page.findChild<QToolButton *>("starttoolButton")->text(), QString("开机"));
        QCOMPARE(page.findChild<QToolButton *>("shutdowntoolButton")->text(), QString("关机"));
    }

    // The node pictures carry the nodes' names: a page shows those drawn in its language, for the hover
    // face too.
    void nodePicturesInThePageLanguage_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("folder");
        QTest::newRow("English") << false << ":/images/gif/";
        QTest::newRow("Chinese") << true << ":/images/zh/gif/";
    }

    void nodePicturesInThePageLanguage()
    {
        QFETCH(bool, chinese);
        QFETCH(QString, folder);
        const auto page = chinese ? buildInChinese<MainInfoDialog>() : std::make_unique<MainInfoDialog>();
        QVERIFY(page);
        for (const QString node : {"AC", "PV", "Batt", "Load"}) {
            auto *button = page->findChild<QPushButton *>(node + "_Btn");
            const QImage picture = QImage(folder + node + ".png").convertToFormat(QImage::Format_ARGB32);
            QVERIFY2(!picture.isNull(), qPrintable(folder + node));
            // What the page draws is the picture, pixel for pixel where the picture is opaque.
            const QImage shown = button->grab().toImage().convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(shown.size(), picture.size());
            int differing = 0;
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x) {
                    if (qAlpha(picture.pixel(x, y)) == 255 && shown.pixel(x, y) != picture.pixel(x, y))
                        ++differing;
                }
            }
            QVERIFY2(differing == 0, qPrintable(QString("%1 pixels of %2 differ").arg(differing).arg(node)));
            QVERIFY2(button->styleSheet().contains("url(" + folder + node + "-hover.png)"),
                     qPrintable(button->styleSheet()));
        }
    }

    void nodeButtonsOpenTheValueTables_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("index");
        QTest::newRow("grid") << "AC_Btn" << 2;
        QTest::newRow("PV") << "PV_Btn" << 3;
        QTest::newRow("battery") << "Batt_Btn" << 4;
        QTest::newRow("load") << "Load_Btn" << 7;
    }

    void nodeButtonsOpenTheValueTables()
    {
        QFETCH(QString, button);
        QFETCH(int, index);
        MainInfoDialog page;
        page.show();
        QSignalSpy clicked(&page, &MainInfoDialog::buttonClicked);
        QTest::mouseClick(page.findChild<QPushButton *>(button), Qt::LeftButton);
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(clicked.first(), (QVariantList{1, index}));
    }

    void startAndStopQueueTheirCommandsAndMarkTheLast()
    {
        // Commands go out whatever the link says.
        tcp.linkStatus = linkFailed;
        auto page = std::make_unique<MainInfoDialog>();
        page->show();
        auto *start = page->findChild<QToolButton *>("starttoolButton");
        auto *stop = page->findChild<QToolButton *>("shutdowntoolButton");
        QVERIFY(!start->font().underline() && !stop->font().underline());

        QTest::mouseClick(start, Qt::LeftButton);
        QTest::mouseClick(start, Qt::LeftButton);
        QVERIFY(start->font().underline() && !stop->font().underline());
        QTest::mouseClick(stop, Qt::LeftButton);
        QVERIFY(!start->font().underline() && stop->font().underline());

        QList<QPair<int, int>> queued;
        {
            QReadLocker locker(&paramSetQueueLock);
            for (const DeviceCommand &c : paramSetQueue)
                queued.append({c.address, c.value});
        }
        QCOMPARE(queued, (QList<QPair<int, int>>{{49, 0xFFFF}, {49, 0xFFFF}, {50, 0xFFFF}}));
        QVERIFY(!deviceStartFlag && deviceShutdownFlag);

        // The mark belongs to the program run, not to the page: a new page shows it too.
        page = std::make_unique<MainInfoDialog>();
        QVERIFY(!page->findChild<QToolButton *>("starttoolButton")->font().underline());
        QVERIFY(page->findChild<QToolButton *>("shutdowntoolButton")->font().underline());
    }
};

QTEST_MAIN(TestMainInfo)
#include "tst_maininfo.moc"
