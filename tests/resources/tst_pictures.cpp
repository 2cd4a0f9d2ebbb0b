/*
 * Checks the pictures and animations packed into the program's Qt resources against the pages that
 * use them. Named pictures must load at the exact size their pages lay them out at, and animations
 * must have several distinct frames at least as large as the strips they play on. Words drawn into
 * pictures must match the language of the pages that show them, and the overview's flow picture
 * must draw its line under every strip and switch gap. The strip and gap tables hold page
 * coordinates, and subtracting flowOrigin turns them into pixel positions in baseflow.png. The
 * word check runs images/make-images into a temporary folder and reads the text elements of the
 * drawings it writes.
 */
#include <QDirIterator>
#include <QImage>
#include <QMovie>
#include <QPixmap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include "tests/support/englishwords.h"

namespace {

// Where the overview page lays its flow picture, and the strips and switch gaps it puts on it.
const QPoint flowOrigin(10, 150);

// A named rectangle in page coordinates. Horizontal strips are 10 px tall and vertical ones are 9
// px wide, and isHorizontal relies on exactly that.
struct Strip
{
    const char *name;
    QRect place;
};

// Strips at page y 184 and 278 lie on the two horizontal lines, and line_10 to line_12 run
// vertically. Each entry becomes one data row of stripsAndSwitchesLieOnTheLines, named by its
// name.
const Strip strips[] = {
    {"line_1", {142, 184, 200, 10}}, {"line_2", {374, 184, 220, 10}}, {"line_3", {594, 184, 28, 10}},
    {"line_4", {650, 184, 15, 10}},  {"line_5", {142, 278, 105, 10}}, {"line_6", {320, 278, 66, 10}},
    {"line_7", {388, 278, 74, 10}},  {"line_8", {535, 278, 10, 10}},  {"line_9", {577, 278, 15, 10}},
    {"line_10", {589, 194, 9, 87}},  {"line_11", {384, 288, 9, 35}},  {"line_12", {384, 366, 9, 28}},
};

// switch_ac, switch_load and switch_inv in their closed placement: gaps in the drawn line.
const QRect switchGaps[] = {{342, 184, 32, 10}, {618, 184, 32, 10}, {545, 278, 32, 10}};

// Strips are told apart by height alone, so a vertical strip exactly 10 px tall would be treated
// as horizontal.
bool isHorizontal(const QRect &r)
{
    return r.height() == 10;
}

// A strip's line runs along rows (or columns) 3..6 of the strip.
QList<QPoint> lineCentre(const QRect &strip)
{
    QList<QPoint> points;
    // Only offsets 4 and 5, the middle two of rows 3..6, are sampled. For line_1 (142, 184, 200,
    // 10) that gives 400 points, x from 142 to 341 at y 188 and 189.
    if (isHorizontal(strip)) {
        for (int x = strip.left(); x <= strip.right(); ++x)
            points << QPoint(x, strip.top() + 4) << QPoint(x, strip.top() + 5);
    } else {
        // For line_10 (589, 194, 9, 87) this gives x 593 and 594 for y from 194 to 280, which is
        // 174 points.
        for (int y = strip.top(); y <= strip.bottom(); ++y)
            points << QPoint(strip.left() + 4, y) << QPoint(strip.left() + 5, y);
    }
    return points;
}

// The words each picture carries: the texts of the drawing images/make-images renders it from, by the
// picture's path under :/images/ without its extension ("zh/gif/AC"). Empty when the script fails.
QMap<QString, QStringList> wordsOfEveryPicture()
{
    QMap<QString, QStringList> words;
    // The drawings exist only while dir lives, so all reading happens before this function
    // returns.
    QTemporaryDir dir;
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // PELMAROVISTO_SOURCE_DIR is joined to the script path by literal concatenation, so it must
    // expand to a string literal.
    script.start(PELMAROVISTO_SOURCE_DIR "/images/make-images", {"--sources", dir.path()});
    // A temporary folder that cannot be made, a run longer than 60 s, a crash or a nonzero exit
    // all yield an empty map, which the caller reports as a failure.
    if (!dir.isValid() || !script.waitForFinished(60000) || script.exitStatus() != QProcess::NormalExit ||
        script.exitCode() != 0)
        return words;
    // Subfolders are walked, so the zh/ drawings are read along with the others.
    for (QDirIterator it(dir.path(), {"*.svg"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        QFile file(it.next());
        // A single file that cannot be opened empties the whole result rather than leaving it
        // partial.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // The key is the path relative to the folder with the four characters of ".svg" chopped
        // off, so dir/zh/gif/AC.svg becomes zh/gif/AC. operator[] creates the entry, so a drawing
        // without any text still counts when a zh/ counterpart is looked up.
        QStringList &texts = words[QDir(dir.path()).relativeFilePath(file.fileName()).chopped(4)];
        QXmlStreamReader xml(&file);
        while (!xml.atEnd()) {
            // Text in nested child elements is joined in and whitespace is simplified, so a phrase
            // split over several lines compares as one string.
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"text")
                texts << xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
        }
        // A parse error is recorded among the picture's texts instead of being dropped silently.
        if (xml.hasError())
            texts << "unreadable: " + xml.errorString();
    }
    return words;
}

} // namespace

// Each private slot is one test, and a slot ending in _data supplies the rows for the test of the
// same name.
class TestPictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyNamedPictureLoads_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        // Each pair holds a path exactly as the program writes it and the exact pixel size that
        // picture must have.
        const QList<QPair<QString, QSize>> pictures = {
            // main window, title bar and tray; ":images/..." is the same resource as ":/images/..."
            {":/images/background5.png", {1000, 700}},
            {":images/traymenu/Pelmarovisto.png", {64, 64}},
            {":/images/Dravenmo.png", {40, 40}},
            {":/images/feedback_normal.png", {38, 30}},
            {":/images/feedback_hover.png", {38, 30}},
            {":/images/feedback_pressed.png", {38, 30}},
            {":/images/menu_leave.png", {28, 20}},
            {":/images/menu_down.png", {28, 20}},
            {":/images/min_leave.png", {28, 20}},
            {":/images/min_enter.png", {28, 20}},
            {":/images/min_down.png", {28, 20}},
            {":/images/close_leave.png", {28, 20}},
            {":/images/close_enter.png", {28, 20}},
            {":/images/close_down.png", {28, 20}},
            {":/images/mainmenu/set.png", {16, 16}},
            {":/images/mainmenu/about.png", {16, 16}},
            {":/images/mainmenu/exit.png", {16, 16}},
            {":images/traymenu/fullscreen.png", {16, 16}},
            {":images/traymenu/miniscreen.png", {16, 16}},
            {":images/traymenu/close.png", {16, 16}},
            {":/images/time.png", {24, 24}},
            {":/images/runnigTime.png", {24, 24}},
            // navigation; the button faces are named without their extension
            {":images/drawermenu/main.png", {27, 27}},
            {":images/drawermenu/info.png", {27, 27}},
            {":images/drawermenu/record.png", {27, 27}},
            {":images/drawermenu/deviceSet.png", {27, 27}},
            {":images/drawermenu/sysSet.png", {27, 27}},
            {":/images/drawermenu/smalllabel1", {170, 30}},
            {":/images/drawermenu/entersmalllabel", {170, 30}},
            {":/images/drawermenu/clicksmalllabel", {170, 30}},
            // dialogs
            {":/images/loginbg.png", {312, 117}},
            {":/images/aboutbg.png", {400, 256}},
            {":/images/configurationbg.png", {790, 532}},
            {":/images/right-tip.png", {16, 16}},
            // overview page
            {":/images/gif/baseflow.png", {800, 320}},
            {":/images/gif/AC.png", {104, 64}},
            {":/images/gif/AC-hover.png", {104, 64}},
            {":/images/gif/PV.png", {104, 64}},
            {":/images/gif/PV-hover.png", {104, 64}},
            {":/images/gif/Batt.png", {104, 64}},
            {":/images/gif/Batt-hover.png", {104, 64}},
            {":/images/gif/Load.png", {104, 64}},
            {":/images/gif/Load-hover.png", {104, 64}},
            {":/images/zh/gif/AC.png", {104, 64}},
            {":/images/zh/gif/AC-hover.png", {104, 64}},
            {":/images/zh/gif/PV.png", {104, 64}},
            {":/images/zh/gif/PV-hover.png", {104, 64}},
            {":/images/zh/gif/Batt.png", {104, 64}},
            {":/images/zh/gif/Batt-hover.png", {104, 64}},
            {":/images/zh/gif/Load.png", {104, 64}},
            {":/images/zh/gif/Load-hover.png", {104, 64}},
            {":/images/gif/open.png", {32, 25}},
            {":/images/gif/Lateral_black.png", {32, 10}},
            {":/images/mainParams-light.png", {60, 60}},
            {":/images/mainParams-dailyPower.png", {60, 60}},
            {":/images/mainParams-countPower.png", {60, 60}},
            {":/images/mainParams-co2.png", {60, 60}},
            {":/images/on.png", {24, 24}},
            {":/images/off.png", {24, 24}},
        };
        // The path doubles as the row name, so a failure names the picture.
        for (const auto &[path, size] : pictures)
            QTest::newRow(qPrintable(path)) << path << size;
    }

    void everyNamedPictureLoads()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        // No format is given, so Qt detects it itself, which the drawermenu paths without an
        // extension depend on.
        const QPixmap pixmap(path);
        // Checked first so that a missing picture fails with its path instead of a bare size
        // mismatch.
        QVERIFY2(!pixmap.isNull(), qPrintable(path));
        QCOMPARE(pixmap.size(), size);
    }

    // A picture that carries words is drawn for each language; the Chinese pages show the drawing
    // under zh/ where there is one, and the only drawing where it reads the same in both.
    void picturesCarryTheWordsOfTheirPages()
    {
        // Runs the script once for the whole test.
        const QMap<QString, QStringList> words = wordsOfEveryPicture();
        QVERIFY2(!words.isEmpty(), "images/make-images --sources wrote no drawing");
        const QSet<QString> same = sameInBothWords();
        QVERIFY(!same.isEmpty());
        // Matches any character of the Han script. It is static so it is compiled only once.
        static const QRegularExpression han(QStringLiteral("\\p{Han}"));
        QStringList wrong;
        int chineseWords = 0;
        for (auto it = words.cbegin(); it != words.cend(); ++it) {
            const QString &picture = it.key();
            // A zh/ drawing is checked here only for a counterpart. Its words are checked below,
            // through its English picture.
            if (picture.startsWith("zh/")) {
                if (!words.contains(picture.mid(3)))
                    wrong << picture + " is drawn for no English picture";
                continue;
            }
            // True when a zh/ drawing exists. The Chinese pages then show that drawing, and
            // otherwise they show this one.
            const bool english = words.contains("zh/" + picture);
            const QString shownInChinese = english ? "zh/" + picture : picture;
            // For gif/AC with a zh/gif/AC, the texts of zh/gif/AC are read. For a picture drawn
            // only once, its own texts are read. Each text must yield no English word apart from
            // those in same.
            for (const QString &text : words[shownInChinese]) {
                const QStringList found = englishWords(text, same);
                if (!found.isEmpty())
                    wrong << QString("%1 reads \"%2\" on the Chinese pages (English: %3)")
                                 .arg(shownInChinese, text, found.join(", "));
                // Counts the texts shown in Chinese that carry Han characters, which proves that
                // real words were read at all.
                if (text.contains(han))
                    ++chineseWords;
            }
            // Only a picture with a zh/ counterpart is checked for Han on the English pages. A
            // single drawing was checked only for English words above.
            if (!english)
                continue;
            for (const QString &text : *it) {
                if (text.contains(han))
                    wrong << QString("%1 reads \"%2\" on the English pages").arg(picture, text);
            }
        }
        // All the findings are printed before the verdict, so one run lists every one of them.
        for (const QString &text : wrong)
            qWarning().noquote() << text;
        QVERIFY2(wrong.isEmpty(),
                 qPrintable(QString("%1 words of pictures in the other language (listed above); "
                                    "draw their words for each language in "
                                    "images/make-images, or list a word that reads the same "
                                    "in both in language/same-in-both.txt")
                                .arg(wrong.size())));
        // The pictures' words were found: an empty reading would pass anything.
        QVERIFY(chineseWords > 0);
    }

    void everyAnimationPlays_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<int>("exactWidth");
        // Arrows are at least as long as the longest strip they play on.
        QTest::newRow("right") << ":/images/gif/right.gif" << QSize(220, 10) << 0;
        QTest::newRow("left") << ":/images/gif/left.gif" << QSize(220, 10) << 0;
        // Vertical arrows must be exactly 9 px wide, the width of a vertical strip. An exactWidth
        // of 0 sets no exact width.
        QTest::newRow("up") << ":/images/gif/up.gif" << QSize(9, 87) << 9;
        QTest::newRow("down") << ":/images/gif/down.gif" << QSize(9, 87) << 9;
        // 66 × 66 matches the loading label that the communication page places at (339, 250, 66,
        // 66).
        QTest::newRow("loading") << ":/images/flowimage/loading.gif" << QSize(66, 66) << 66;
    }

    void everyAnimationPlays()
    {
        QFETCH(QString, path);
        QFETCH(QSize, minimum);
        QFETCH(int, exactWidth);
        QMovie movie(path);
        QVERIFY2(movie.isValid(), qPrintable(path));
        // With more than one frame, and a second frame that differs from the first, the file
        // really animates.
        QVERIFY(movie.frameCount() > 1);
        QVERIFY(movie.jumpToFrame(0));
        const QImage first = movie.currentImage();
        QVERIFY(first.width() >= minimum.width());
        QVERIFY(first.height() >= minimum.height());
        // A zero exactWidth skips this check.
        if (exactWidth)
            QCOMPARE(first.width(), exactWidth);
        QVERIFY(movie.jumpToNextFrame());
        // QImage equality compares pixel data, so a second frame identical to the first fails
        // here.
        QVERIFY(movie.currentImage() != first);
    }

    void stripsAndSwitchesLieOnTheLines_data()
    {
        QTest::addColumn<QRect>("strip");
        for (const Strip &s : strips)
            QTest::newRow(s.name) << s.place;
    }

    void stripsAndSwitchesLieOnTheLines()
    {
        QFETCH(QRect, strip);
        // Converted so that pixel() returns ARGB values that can be compared with the panel
        // colour.
        const QImage base = QImage(":/images/gif/baseflow.png").convertToFormat(QImage::Format_ARGB32);
        // The top-left pixel is taken as the panel background, and every line point must differ
        // from it.
        const QRgb panel = base.pixel(0, 0);
        for (const QPoint &p : lineCentre(strip)) {
            bool underSwitch = false;
            // Points under a switch gap are skipped, because there the line is broken and the
            // switch picture carries it.
            for (const QRect &gap : switchGaps)
                underSwitch = underSwitch || gap.contains(p);
            // p - flowOrigin maps page coordinates to picture coordinates. The first point of
            // line_1, (142, 188), reads picture pixel (132, 38).
            if (!underSwitch)
                QVERIFY2(base.pixel(p - flowOrigin) != panel,
                         qPrintable(QString("no line under (%1, %2)").arg(p.x()).arg(p.y())));
        }

        // The arrow played on the strip lights the same rows (or columns): its line is opaque there.
        QMovie arrow(isHorizontal(strip) ? ":/images/gif/right.gif" : ":/images/gif/up.gif");
        // Only right.gif and up.gif are checked here. A strip-sized rectangle at the origin is
        // tested in the frame's own coordinates, which fits because the arrows are at least 220
        // wide or 87 tall.
        QVERIFY(arrow.jumpToFrame(0));
        const QImage frame = arrow.currentImage().convertToFormat(QImage::Format_ARGB32);
        for (const QPoint &p : lineCentre(QRect(QPoint(0, 0), strip.size())))
            QVERIFY(qAlpha(frame.pixel(p)) == 255);
        // ... and leaves the panel around it visible.
        QCOMPARE(qAlpha(frame.pixel(0, 0)), 0);
    }

    // Both switch pictures are 32 px wide, the same width as the gaps in switchGaps.
    void switchesCarryTheLine()
    {
        // Closed: the bar fills the gap on the line's rows 3..6 from edge to edge.
        const QImage closed = QImage(":/images/gif/Lateral_black.png").convertToFormat(QImage::Format_ARGB32);
        // Sampled on row 4 only, one of the two rows that lineCentre samples.
        for (int x = 0; x < closed.width(); ++x)
            QCOMPARE(qAlpha(closed.pixel(x, 4)), 255);
        QCOMPARE(qAlpha(closed.pixel(0, 0)), 0);
        // Open (placed 14 px higher): the line meets both edges on rows 17..20 and is broken between.
        const QImage open = QImage(":/images/gif/open.png").convertToFormat(QImage::Format_ARGB32);
        // Rows 17..20 lie 14 px below rows 3..6, matching the open picture's placement 14 px
        // higher on the page.
        for (int y = 17; y <= 20; ++y) {
            QCOMPARE(qAlpha(open.pixel(0, y)), 255);
            QCOMPARE(qAlpha(open.pixel(31, y)), 255);
        }
        // The mid-width pixel on a line row must be transparent, because that transparency is the
        // break that shows the switch open.
        QCOMPARE(qAlpha(open.pixel(16, 19)), 0);
    }
};

// QTEST_MAIN creates the application object before any test runs, and QPixmap and QMovie need it.
QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
