// Writes PNG pages of the program's looks into a folder:
//   pelmarovisto-screenshots OUTDIR [PAGE...]     (all pages when none is named)
// Each page is a function in the table at the end; add one there to show a new window.

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QTranslator>
#include <QWidget>

#include <functional>
#include <map>

#include "communicationdialog.h"
#include "fonts.h"
#include "serialports.h"
#include "settings.h"

namespace {

// A mid-grey checkerboard shows which parts of a picture are transparent, and leaves both the white
// and the navy glyphs visible.
void paintCheckerboard(QPainter &p, const QRect &area)
{
    p.save();
    p.setClipRect(area);
    for (int y = area.top(); y <= area.bottom(); y += 8)
        for (int x = area.left(); x <= area.right(); x += 8)
            p.fillRect(x, y, 8, 8,
                       ((x - area.left()) / 8 + (y - area.top()) / 8) % 2 ? QColor(128, 128, 128)
                                                                          : QColor(160, 160, 160));
    p.restore();
}

// Every picture of the resources with its path and size; animations show four of their frames.
QImage contactSheet()
{
    QStringList paths;
    for (QDirIterator it(":/images", QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        paths << it.next();
    paths.sort();

    const int sheetWidth = 1600, cellWidth = 260, cellHeight = 200, caption = 34;
    QList<QImage> cells;
    for (const QString &path : paths) {
        QList<QImage> frames;
        QMovie movie(path);
        if (path.endsWith(".gif") && movie.isValid() && movie.frameCount() > 1) {
            for (int i = 0; i < 4; ++i) {
                movie.jumpToFrame(i * movie.frameCount() / 4);
                frames << movie.currentImage();
            }
        } else {
            frames << QImage(path);
        }
        const QSize one = frames.first().size();
        const bool tall = one.height() >= one.width();
        // Frames side by side (one above the other for wide strips), scaled to fit the cell.
        const QSize all = tall ? QSize(one.width() * frames.size() + 6 * (frames.size() - 1), one.height())
                               : QSize(one.width(), one.height() * frames.size() + 6 * (frames.size() - 1));
        const QSize fit(cellWidth - 20, cellHeight - caption - 10);
        // Small icons are shown twice their size so their drawing can be judged.
        const double largest = std::max(one.width(), one.height()) <= 40 ? 2.0 : 1.0;
        const double scale = std::min(
            largest, std::min(double(fit.width()) / all.width(), double(fit.height()) / all.height()));
        const int width = cellWidth;
        QImage cell(width, cellHeight, QImage::Format_ARGB32);
        cell.fill(Qt::white);
        QPainter p(&cell);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        int x = 10, y = 8;
        for (const QImage &frame : frames) {
            const QRect target(x, y, int(frame.width() * scale + 0.5), int(frame.height() * scale + 0.5));
            paintCheckerboard(p, target);
            p.drawImage(target, frame);
            (tall ? x : y) += (tall ? target.width() : target.height()) + 6;
        }
        p.setPen(Qt::black);
        p.drawText(QRect(0, cellHeight - caption, width, caption), Qt::AlignCenter,
                   path.mid(2) + QString("\n%1 x %2").arg(one.width()).arg(one.height()) +
                       (frames.size() > 1 ? QString(", %1 frames").arg(movie.frameCount()) : QString()));
        p.setPen(QColor(200, 200, 200));
        p.drawRect(cell.rect().adjusted(0, 0, -1, -1));
        cells << cell;
    }

    // Rows of cells, left to right.
    QList<QList<QImage>> rows(1);
    int used = 0;
    for (const QImage &cell : cells) {
        if (used + cell.width() > sheetWidth && !rows.last().isEmpty()) {
            rows.append(QList<QImage>());
            used = 0;
        }
        rows.last() << cell;
        used += cell.width();
    }
    QImage sheet(sheetWidth, int(rows.size()) * cellHeight, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    for (int r = 0; r < rows.size(); ++r) {
        int x = 0;
        for (const QImage &cell : rows[r]) {
            p.drawImage(x, r * cellHeight, cell);
            x += cell.width();
        }
    }
    return sheet;
}

QLabel *styledLabel(QWidget *parent, const QRect &place, const QString &style)
{
    auto *label = new QLabel(parent);
    label->setGeometry(place);
    label->setStyleSheet(style);
    return label;
}

// The overview page's picture with its node buttons, switches and arrows where the page puts them.
// closedAndFlowing: every path lit as for the status word 0x155; otherwise all switches open and
// no arrow, as for the status word 0.
QImage flowPreview(bool closedAndFlowing)
{
    QWidget page;
    page.resize(817, 619);
    page.setStyleSheet("QWidget#page { background: #eef3fa; }");
    page.setObjectName("page");
    const char *tiles[][2] = {{"255, 108, 96", "mainParams-light"},
                              {"248, 211, 71", "mainParams-dailyPower"},
                              {"87, 200, 242", "mainParams-countPower"},
                              {"108, 202, 201", "mainParams-co2"}};
    for (int i = 0; i < 4; ++i) {
        styledLabel(&page, QRect(40 + 190 * i, 20, 60, 60),
                    QString("background-color: rgb(%1);\nbackground-image: url(:/images/%2.png);\n"
                            "background-repeat:no-repeat;")
                        .arg(tiles[i][0], tiles[i][1]));
        styledLabel(&page, QRect(100 + 190 * i, 20, 110, 60), "background-color: rgb(255, 255, 255);");
    }
    styledLabel(&page, QRect(10, 150, 771, 321), "background-image:url(:/images/gif/baseflow.png)");

    QMovie right(":/images/gif/right.gif"), left(":/images/gif/left.gif"), up(":/images/gif/up.gif");
    const struct
    {
        QRect place;
        QMovie *arrow;
    } strips[] = {{{142, 184, 200, 10}, &left}, {{374, 184, 220, 10}, &left},  {{594, 184, 28, 10}, &right},
                  {{650, 184, 15, 10}, &right}, {{142, 278, 105, 10}, &right}, {{320, 278, 66, 10}, &right},
                  {{388, 278, 74, 10}, &right}, {{535, 278, 10, 10}, &right},  {{577, 278, 15, 10}, &right},
                  {{589, 194, 9, 87}, &up},     {{384, 288, 9, 35}, &up},      {{384, 366, 9, 28}, &up}};
    for (const auto &strip : strips) {
        QLabel *label = styledLabel(&page, strip.place, QString());
        if (closedAndFlowing)
            label->setMovie(strip.arrow);
    }
    for (QMovie *movie : {&right, &left, &up}) {
        movie->start();
        movie->jumpToFrame(3);
    }
    const QPoint switches[] = {{342, 184}, {618, 184}, {545, 278}};
    for (const QPoint &at : switches) {
        if (closedAndFlowing)
            styledLabel(&page, QRect(at, QSize(32, 10)),
                        "background-image:url(:/images/gif/Lateral_black.png)");
        else
            styledLabel(&page, QRect(at - QPoint(0, 14), QSize(32, 25)),
                        "background-image:url(:/images/gif/open.png)");
    }
    const struct
    {
        const char *name;
        QPoint at;
    } nodes[] = {{"AC", {40, 158}}, {"PV", {40, 252}}, {"Batt", {338, 395}}, {"Load", {665, 158}}};
    for (const auto &node : nodes) {
        auto *button = new QPushButton(&page);
        button->setGeometry(QRect(node.at, QSize(104, 64)));
        button->setStyleSheet(QString("QPushButton{border-image:url(:/images/gif/%1.png);}").arg(node.name));
    }
    const char *buttons[][4] = {{"Start", ":/images/on.png", "152, 210, 0", "510"},
                                {"Stop", ":/images/off.png", "223, 71, 37", "550"}};
    for (const auto &b : buttons) {
        auto *button = new QToolButton(&page);
        button->setGeometry(664, QString(b[3]).toInt(), 111, 31);
        button->setText(b[0]);
        button->setIcon(QIcon(b[1]));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setStyleSheet(
            QString("QToolButton{background-color: rgb(%1); color: white; border: 1px solid "
                    "#57acef; border-radius: 3px;}")
                .arg(b[2]));
    }
    return page.grab().toImage();
}

// Hover faces of the node buttons beside the plain ones, on the flow picture's panel.
QImage nodeFaces()
{
    QImage image(4 * 124 + 20, 2 * 84 + 20, QImage::Format_ARGB32);
    image.fill(QColor("#16243f"));
    QPainter p(&image);
    const QStringList names = {"AC", "PV", "Batt", "Load"};
    for (int i = 0; i < names.size(); ++i) {
        p.drawImage(20 + 124 * i, 20, QImage(":/images/gif/" + names[i] + ".png"));
        p.drawImage(20 + 124 * i, 104, QImage(":/images/gif/" + names[i] + "-hover.png"));
    }
    return image;
}

// Renders a page built with the Chinese catalogue installed.
QImage inChinese(const std::function<QImage()> &render)
{
    QTranslator chinese;
    if (!chinese.load(":/language/ch.qm") || !QCoreApplication::installTranslator(&chinese))
        qWarning("cannot load the Chinese catalogue");
    const QImage image = render();
    QCoreApplication::removeTranslator(&chinese);
    return image;
}

// The link page with two adapters and a simulator's pseudo-terminal, the last one chosen.
QImage communicationPage()
{
    class ExamplePorts : public SerialPortSource
    {
    public:
        bool entries(QList<SerialCommEntry> *entries) const override
        {
            *entries = {{"ttyS0", "/dev/ttyS0"}, {"ttyUSB0", "/dev/ttyUSB0"}, {"ttyAPP", "/tmp/sim/ttyAPP"}};
            return true;
        }
    } ports;
    setSerialPortSource(&ports);
    communicationSetParam = {0, "/tmp/sim/ttyAPP", "9600", 8, 2, 0, 1};
    CommunicationDialog page;
    const QImage image = page.grab().toImage();
    setSerialPortSource(nullptr);
    return image;
}

const std::map<QString, std::function<QImage()>> pages = {
    {"pictures", contactSheet},
    {"overview-flowing", [] { return flowPreview(true); }},
    {"overview-idle", [] { return flowPreview(false); }},
    {"overview-nodes", nodeFaces},
    {"communication", communicationPage},
    {"communication-zh", [] { return inChinese(communicationPage); }},
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    installFontSubstitutions();
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        qWarning("usage: pelmarovisto-screenshots OUTDIR [PAGE...]");
        return 2;
    }
    const QString outDir = args.takeFirst();
    if (args.isEmpty())
        for (const auto &page : pages)
            args << page.first;
    if (!QDir().mkpath(outDir)) {
        qWarning("cannot create %s", qPrintable(outDir));
        return 1;
    }
    int failures = 0;
    for (const QString &name : args) {
        const auto page = pages.find(name);
        const QString file = outDir + "/" + name + ".png";
        if (page == pages.end()) {
            qWarning("no page named %s", qPrintable(name));
            ++failures;
        } else if (!page->second().save(file)) {
            qWarning("cannot write %s", qPrintable(file));
            ++failures;
        } else {
            qInfo("%s", qPrintable(file));
        }
    }
    return failures ? 1 : 0;
}
