#include <QImageReader>
#include <QLabel>
#include <QPainter>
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

// The frames of each arrow animation, by its name.
const QMap<QString, QList<QImage>> &arrowFrames()
{
    static const QMap<QString, QList<QImage>> frames = [] {
        QMap<QString, QList<QImage>> all;
        for (const char *name : {"right", "left", "up", "down"}) {
            QImageReader reader(QString(":/images/gif/%1.gif").arg(name));
            for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read())
                all[name] << frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        }
        return all;
    }();
    return frames;
}

// What a strip shows, told from the page's picture alone. A short strip may show a piece of arrows
// that looks the same in more than one frame, or more than one animation.
struct Shown
{
    bool blank = false;
    QMap<QString, QList<int>> arrows; // the animations whose frames (the values) the page may show there

    // The strip in the words of the expected arrow: that arrow when it is among those it may be.
    QString as(const QString &expected) const
    {
        if (blank)
            return "blank";
        if (arrows.contains(expected))
            return expected;
        return arrows.isEmpty() ? "unknown" : QStringList(arrows.keys()).join('|');
    }
};

bool sameWhere(const QImage &a, const QImage &b, const QRegion &where)
{
    for (const QRect &r : where) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                if (a.pixel(x, y) != b.pixel(x, y))
                    return false;
            }
        }
    }
    return true;
}

// What the page shows of line_1 .. line_12, each against the flow picture under it, bare and with
// each frame of each arrow animation laid on it from the strip's top left corner. The arrows of a
// strip lower down show through where the strip's own are transparent; the parts that widgets or
// strips above the strip cover are not compared.
QList<Shown> shownOn(MainInfoDialog &page)
{
    const auto *picture = page.findChild<QLabel *>("flow_label");
    const QImage flow =
        QImage(":/images/gif/baseflow.png").convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QObjectList &layers = page.children();
    QList<const QWidget *> strips;
    for (int strip = 1; strip <= 12; ++strip)
        strips << page.findChild<QWidget *>(QString("line_%1").arg(strip));
    if (!picture || strips.contains(nullptr))
        return {};
    QList<Shown> shown;
    QList<QRect> places;
    for (const QWidget *widget : strips) {
        const QRect place = widget->geometry();
        QRegion visible(place);
        for (qsizetype i = layers.indexOf(widget) + 1; i < layers.size(); ++i) {
            const auto *above = qobject_cast<const QWidget *>(layers.at(i));
            if (above && (!above->isHidden() || strips.contains(above)))
                visible -= above->geometry();
        }
        visible.translate(-place.topLeft());

        // What may lie under the strip's own arrows.
        QList<QImage> unders{flow.copy(QRect(place.topLeft() - picture->pos(), place.size()))};
        for (int lower = 0; lower < places.size(); ++lower) {
            if (shown[lower].blank || !places[lower].intersects(place))
                continue;
            QList<QImage> withLower;
            for (const QImage &under : unders) {
                for (auto it = shown[lower].arrows.cbegin(); it != shown[lower].arrows.cend(); ++it) {
                    for (int frame : *it) {
                        QImage both = under;
                        QPainter(&both).drawImage(places[lower].topLeft() - place.topLeft(),
                                                  arrowFrames()[it.key()].at(frame),
                                                  QRect(QPoint(), places[lower].size()));
                        withLower << both;
                    }
                }
            }
            unders = withLower;
        }

        const QImage seen = page.grab(place).toImage().convertToFormat(QImage::Format_RGB32);
        Shown found;
        for (const QImage &under : unders) {
            found.blank =
                found.blank || sameWhere(seen, under.convertToFormat(QImage::Format_RGB32), visible);
            for (auto it = arrowFrames().cbegin(); it != arrowFrames().cend(); ++it) {
                for (int frame = 0; frame < it->size(); ++frame) {
                    QImage expected = under;
                    QPainter(&expected).drawImage(0, 0, it->at(frame));
                    if (sameWhere(seen, expected.convertToFormat(QImage::Format_RGB32), visible) &&
                        !found.arrows[it.key()].contains(frame))
                        found.arrows[it.key()] << frame;
                }
            }
        }
        found.arrows.removeIf([](const auto &candidate) { return candidate.value().isEmpty(); });
        shown << found;
        places << place;
    }
    return shown;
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

// The strips in the words of `expected` where they may be what it says.
Flow flowOf(MainInfoDialog &page, const QStringList &expected = {})
{
    Flow flow;
    const QList<Shown> shown = shownOn(page);
    for (int i = 0; i < shown.size(); ++i)
        flow.strips << shown[i].as(expected.value(i));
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
        const Flow flow = flowOf(page, strips);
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
        QCOMPARE(shownOn(page).at(4).as("right"), QString("right"));
    }

    void flowingStripsMoveTogetherTheWayTheirArrowsPoint()
    {
        // Grid towards the AC node, load blank, PV and DC bus forward and up the riser, battery charging.
        setLive({{29, "194"}});
        const QStringList arrows{"left",  "left",  "blank", "blank", "right", "right",
                                 "right", "right", "right", "up",    "down",  "down"};
        MainInfoDialog page;
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));

        // The strips are watched until each flowing one has moved four times. The page moves them on
        // the thread that looks here, so between two looks they move at most once.
        QList<int> moves(12);
        QList<QList<int>> last(12); // the frames a strip may have shown at the last look
        QMap<QString, int> forward; // steps seen in full, by the arrows of the strip that made them
        QList<QStringList> possible(12, QStringList{"right", "left", "up", "down"});
        const auto watched = [&] {
            for (int i = 0; i < 12; ++i) {
                if (arrows[i] != "blank" && moves[i] < 4)
                    return false;
            }
            return true;
        };
        QDeadlineTimer deadline(30000);
        while (!watched() && !deadline.hasExpired()) {
            const QList<Shown> now = shownOn(page);
            QCOMPARE(now.size(), 12);
            QMap<QString, QList<int>> placeOfArrow;
            for (int i = 0; i < 12; ++i) {
                QCOMPARE(now[i].as(arrows[i]), arrows[i]);
                if (arrows[i] == "blank")
                    continue;
                possible[i].removeIf([&](const QString &arrow) { return !now[i].arrows.contains(arrow); });
                // Strips with the same arrows show them at the same place.
                const QList<int> frames = now[i].arrows.value(arrows[i]);
                QList<int> &common = placeOfArrow[arrows[i]];
                common = common.isEmpty() ? frames : common;
                common.removeIf([&](int frame) { return !frames.contains(frame); });
                QVERIFY2(!common.isEmpty(), qPrintable(QString("line_%1 is out of step").arg(i + 1)));

                if (!last[i].isEmpty() && frames != last[i]) {
                    ++moves[i];
                    // Where both places are certain, the move rolls the animation on, by less than
                    // half of its roll: the arrows travel the way they point, as the animation plays them.
                    if (frames.size() == 1 && last[i].size() == 1) {
                        const int roll = int(arrowFrames()[arrows[i]].size());
                        const int step = (frames.first() - last[i].first() + roll) % roll;
                        QVERIFY2(2 * step < roll, qPrintable(QString("line_%1 went from frame %2 to %3")
                                                                 .arg(i + 1)
                                                                 .arg(last[i].first())
                                                                 .arg(frames.first())));
                        ++forward[arrows[i]];
                    }
                }
                last[i] = frames;
            }
            QTest::qWait(10);
        }
        for (int i = 0; i < 12; ++i) {
            if (arrows[i] == "blank")
                continue;
            QVERIFY2(moves[i] >= 4, qPrintable(QString("line_%1 stood still").arg(i + 1)));
            QCOMPARE(possible[i], QStringList{arrows[i]});
        }
        for (const char *arrow : {"right", "left", "up", "down"})
            QVERIFY2(forward.value(arrow) >= 4, arrow);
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
