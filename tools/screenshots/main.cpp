// Writes PNG pages of the program's looks into a folder:
//   pelmarovisto-screenshots OUTDIR [PAGE...]           (all pages when none is named)
//   pelmarovisto-screenshots --texts OUTDIR [PAGE...]   (the Chinese pages, and the texts they show)
// Each page is a function in the table at the end; add one there to show a new window.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QMenu>
#include <QMessageBox>
#include <QMovie>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextStream>
#include <QTemporaryDir>
#include <QToolBox>
#include <QToolButton>
#include <QTranslator>
#include <QWidget>

#include <cmath>
#include <functional>
#include <map>

#include "views/cleardialog.h"
#include "core/clock.h"
#include "settings/communicationdialog.h"
#include "factory/configurationdialog.h"
#include "logging/dataandeventthread.h"
#include "views/datarecorddialog.h"
#include "comm/devicedata.h"
#include "views/deviceinfodialog.h"
#include "shell/aboutdialog.h"
#include "email/emailset.h"
#include "views/eventlogdialog.h"
#include "core/eventqueues.h"
#include "core/eventtexts.h"
#include "core/folders.h"
#include "resources/fonts.h"
#include "logging/historyfiles.h"
#include "views/inputinfodialog.h"
#include "core/accesspasswords.h"
#include "settings/deviceparamdialog.h"
#include "shell/logindialog.h"
#include "settings/scisetdialog.h"
#include "views/maininfodialog.h"
#include "mainwindow/mainwindow.h"
#include "shell/mtoolbtn.h"
#include "views/powergenerationdialog.h"
#include "views/printing.h"
#include "settings/publicparamdialog.h"
#include "platform/serialports.h"
#include "shell/titlebarbuttons.h"
#include "core/settings.h"
#include "views/smslogdialog.h"
#include "sms/smsset.h"
#include "app/startup.h"
#include "settings/tipbox.h"
#include "showntexts.h"
#include "tests/support/standinprinter.h"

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

// Live values of a sunny afternoon: PV feeding the load and charging the battery, the rest to the grid.
void fillLiveValues(const QString &flowWord)
{
    QWriteLocker locker(&tcpLock);
    tcp.realParam.fill(QString());
    const QMap<int, QString> values = {
        {0, "31.5"},     {1, "105"},    {5, "2"},     {6, "53.2"},   {7, "12.4"},   {8, "50.00"},
        {9, "230.1"},    {10, "1480"},  {11, "1420"}, {12, "50.00"}, {13, "230.4"}, {14, "9.6"},
        {15, "2150"},    {16, "382.6"}, {17, "8.1"},  {18, "3099"},  {19, "395.2"}, {21, "14.62"},
        {23, "4821.37"}, {24, "229.8"}, {25, "3.1"},  {26, "690"},   {27, "712"},   {28, "14"},
        {29, flowWord},  {32, "1"},     {33, "76"},   {95, "0"}};
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        tcp.realParam[it.key()] = it.value();
    tcp.infoParam[28] = "1.0";
    tcp.infoParam[29] = "2.3";
    tcp.deviceModel = QString("HX-5000") + QString(9, QChar(0));
    tcp.deviceName = QString("Hybrid 5K") + QString(7, QChar(0));
    tcp.deviceManufacturer = QString::fromUtf8("光能电气") + QString(8, QChar(0));
    tcp.linkStatus = linkSuccessful;
}

QImage inLanguage(bool chinese, const std::function<QImage()> &render);

// A page as it looks at once after it is built, in English or with the Chinese catalogues.
template <class Page> QImage livePage(const QString &flowWord, bool chinese)
{
    fillLiveValues(flowWord);
    return inLanguage(chinese, [] {
        Page page;
        page.setStyleSheet("QDialog { background: #eef3fa; }");
        return page.grab().toImage();
    });
}

// The node buttons' faces on the flow picture's panel: plain and hover, for the English pages and
// below them for the Chinese ones.
QImage nodeFaces()
{
    QImage image(4 * 124 + 20, 4 * 84 + 20, QImage::Format_ARGB32);
    image.fill(QColor("#16243f"));
    QPainter p(&image);
    const QStringList names = {"AC", "PV", "Batt", "Load"};
    const QStringList faces = {"gif/%1.png", "gif/%1-hover.png", "zh/gif/%1.png", "zh/gif/%1-hover.png"};
    for (int i = 0; i < names.size(); ++i) {
        for (int row = 0; row < faces.size(); ++row)
            p.drawImage(20 + 124 * i, 20 + 84 * row, QImage(":/images/" + faces[row].arg(names[i])));
    }
    return image;
}

// The history pages read their files from pathParam: a folder of sample files for the run.
QTemporaryDir &sampleFolder()
{
    static QTemporaryDir folder;
    static bool made = false;
    if (!made) {
        made = true;
        QDir().mkdir(folder.filePath("program"));
        initEventTexts();
    }
    // Renders that run the workers point pathParam at folders of their own; come back here.
    initDirectoriesIn(folder.filePath("data"), folder.filePath("program"));
    return folder;
}

// Points pathParam at folders in `folders`, for a render whose files must stay out of the samples.
void useOwnFolders(const QTemporaryDir &folders)
{
    QDir(folders.path()).mkdir("program");
    initDirectoriesIn(folders.path() + "/data", folders.path() + "/program");
}

const QDate sampleDay(2021, 3, 15);

class SampleClock : public Clock
{
public:
    QDateTime now() const override { return QDateTime(sampleDay, QTime(16, 30)); }
    void sleep(int) override {}
};

// Makes one sample file in the sample folder: `fill` runs on it once per run of the tool.
void writeSample(const QString &path, const std::function<void(QSqlQuery &)> &fill)
{
    static QSet<QString> written;
    if (written.contains(path))
        return;
    written.insert(path);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "sample");
        db.setDatabaseName(path);
        if (db.open() && db.transaction()) {
            QSqlQuery query(db);
            fill(query);
            query.finish();
            db.commit();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("sample");
}

// A day of events as the logging worker stores them: link changes, state bits set and cleared.
void writeSampleEvents()
{
    sampleFolder();
    writeSample(history::filePath(history::Event, sampleDay), [](QSqlQuery &query) {
        query.exec(history::createTable(history::Event));
        const int ids[] = {462, 461, 32,  262, 33,  1, 231, 34, 263, 2,
                           232, 462, 461, 35,  265, 3, 233, 36, 38,  268};
        QDateTime at(sampleDay, QTime(7, 58, 12));
        for (int id : ids) {
            history::exec(query,
                          thread::DataAndEventThread::buildEventInsert(at.toString(eventTimeFormat), id));
            at = at.addSecs(1427);
        }
    });
}

// The sunny afternoon's values every ten minutes from sunrise, PV power and energy following the sun.
void writeSampleAnalogDay()
{
    sampleFolder();
    fillLiveValues("195");
    writeSample(history::filePath(history::AnalogData, sampleDay), [](QSqlQuery &query) {
        query.exec(history::createTable(history::AnalogData));
        std::array<QString, realParamCount> values = tcp.realParam;
        const QDateTime sunrise(sampleDay, QTime(6, 0));
        double energy = 0;
        for (int i = 0; i <= 63; ++i) {
            const double sun = std::max(0.0, std::sin(3.14159 * i / 84));
            values[18] = QString::number(int(3400 * sun));
            values[16] = QString::number(300 + 120 * sun, 'f', 1);
            values[17] = QString::number(11.2 * sun, 'f', 1);
            energy += 3.4 * sun / 6;
            values[21] = QString::number(energy, 'f', 2);
            values[23] = QString::number(4806.7 + energy, 'f', 2);
            values[0] = QString::number(24 + 8 * sun, 'f', 0);
            history::exec(query,
                          thread::DataAndEventThread::buildAnalogInsert(sunrise.addSecs(600 * i), values));
        }
    });
}

// A month of alarm messages to two numbers, the second one refused by the network now and then.
void writeSampleSmsMonth()
{
    sampleFolder();
    writeSample(pathParam.smsDbDir + "/smsdatadb" + sampleDay.toString("yyyyMM") + ".db",
                [](QSqlQuery &query) {
                    query.exec("create table data(time varchar,user varchar,event INTEGER,flag INTEGER)");
                    const int ids[] = {462, 461, 3, 233, 34, 264, 462, 461, 1, 231, 35, 265};
                    QDateTime at(sampleDay.addDays(-12), QTime(9, 14, 3));
                    for (int id : ids) {
                        for (const QString number : {"+8613800138000", "+8613912345678"}) {
                            history::exec(query, {"insert into data values(?,?,?,?)",
                                                  {at.toString("yyyy-MM-dd hh:mm:ss"), number, id,
                                                   number.endsWith("678") && id % 3 == 1 ? 0 : 1}});
                            at = at.addSecs(7);
                        }
                        at = at.addSecs(52000);
                    }
                });
}

// Generation files of a sunny March: the day with a half-hour link loss at noon and passing clouds,
// the month and the year so far, and six years of totals (the last one after 2020).
void writeSampleGeneration()
{
    static bool written = false;
    if (written)
        return;
    written = true;
    sampleFolder();
    auto fill = [](history::Kind kind, const QString &insert, const QList<QVariantList> &rows) {
        history::writeFile("sample", history::filePath(kind, sampleDay), kind, [&](QSqlQuery &query) {
            for (const QVariantList &row : rows)
                history::exec(query, {insert, row});
            return true;
        });
    };
    QList<QVariantList> day;
    for (int minute = 6 * 60 + 30; minute <= 18 * 60 + 30; minute += 5) {
        if (minute > 12 * 60 + 5 && minute < 12 * 60 + 40)
            continue;
        const double sun = std::sin(M_PI * (minute - 390) / 720.0);
        const double cloud = (minute / 5) % 23 == 0 ? 0.55 : 1.0;
        day.append({minute / 5, QTime(minute / 60, minute % 60).toString("hh:mm"),
                    QString::number(std::round(3300 * sun * sun * cloud))});
    }
    fill(history::DayGen, "insert into daygen values(?,?,?)", day);
    QList<QVariantList> month;
    for (int d = 1; d <= sampleDay.day(); ++d)
        month.append(
            {d, QDate(2021, 3, d).toString("yyyyMMdd"), QString::number(9 + (d * 7) % 9 + d * 0.25)});
    fill(history::MonthGen, "insert into monthgen values(?,?,?)", month);
    fill(history::YearGen, "insert into yeargen values(?,?,?)",
         {{1, "202101", "251.5"}, {2, "202102", "298.25"}, {3, "202103", "212.75"}});
    fill(history::TotalGen, "insert into totalgen values(?,?)",
         {{"2016", "2711.5"},
          {"2017", "3650.25"},
          {"2018", "3802"},
          {"2019", "3590.75"},
          {"2020", "3920.5"},
          {"2021", "762.5"}});
}

// With --texts: what the Chinese renders showed, since the last page was written.
ShownTexts *chineseTexts = nullptr;

// Renders with the program's and Qt's own Chinese catalogues installed when chinese is set, as the
// start-up installs them: Qt's gives the standard buttons and dialogs their Chinese texts (是/否).
QImage inLanguage(bool chinese, const std::function<QImage()> &render)
{
    QTranslator texts;
    QTranslator qtTexts;
    if (chinese && texts.load(":/language/ch.qm"))
        QCoreApplication::installTranslator(&texts);
    if (chinese && qtTexts.load(":/language/qt_zh_CN.qm"))
        QCoreApplication::installTranslator(&qtTexts);
    if (chinese && chineseTexts)
        qApp->installEventFilter(chineseTexts);
    const QImage image = render();
    if (chineseTexts)
        qApp->removeEventFilter(chineseTexts);
    QCoreApplication::removeTranslator(&qtTexts);
    QCoreApplication::removeTranslator(&texts);
    return image;
}

// A page as the program builds it.
template <typename Page> QImage pagePreview(bool chinese)
{
    return inLanguage(chinese, [] {
        Page page;
        return page.grab().toImage();
    });
}

// Lets a page that reads its rows on another thread (the analog page) show them.
void waitForRows(QWidget &page)
{
    if (auto *analog = qobject_cast<DataRecordDialog *>(&page)) {
        QElapsedTimer timer;
        timer.start();
        while (analog->isReading() && !timer.hasExpired(30000))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
}

// A history page showing its sample file as of the sample clock's afternoon.
template <typename Page>
QImage historyPage(bool chinese, void (*writeSampleFile)(), void (Page::*load)(const QDate &) = nullptr)
{
    writeSampleFile();
    return inLanguage(chinese, [load] {
        SampleClock clock;
        Page page(clock);
        if (load)
            (page.*load)(sampleDay);
        waitForRows(page);
        return page.grab().toImage();
    });
}

// The generation charts page in one view (0 day, 1 month, 2 year, 3 total), chosen by its button.
QImage generationPage(int view, bool chinese)
{
    writeSampleGeneration();
    return inLanguage(chinese, [view] {
        SampleClock clock;
        PowerGenerationDialog page(clock);
        const char *const buttons[] = {"dayBtn", "MonthBtn", "yearBtn", "totalBtn"};
        page.findChild<QPushButton *>(buttons[view])->click();
        return page.grab().toImage();
    });
}

// The total chart of an installation in its first year: one bar, which must carry its year. The
// total file has no date in its name, so it lies in a folder of its own for this render.
QImage generationFirstYear(bool chinese)
{
    QTemporaryDir folders;
    useOwnFolders(folders);
    history::writeFile(
        "sample", history::filePath(history::TotalGen, sampleDay), history::TotalGen, [](QSqlQuery &query) {
            return history::exec(query, {"insert into totalgen values(?,?)", {"2026", "762.5"}});
        });
    const QImage image = inLanguage(chinese, [] {
        SampleClock clock;
        PowerGenerationDialog page(clock);
        page.findChild<QPushButton *>("totalBtn")->click();
        return page.grab().toImage();
    });
    sampleFolder();
    return image;
}

// The day chart of a day that has only just begun: one five-minute value, drawn as its point.
QImage generationDayOnePoint(bool chinese)
{
    QTemporaryDir folders;
    useOwnFolders(folders);
    history::writeFile(
        "sample", history::filePath(history::DayGen, sampleDay), history::DayGen, [](QSqlQuery &query) {
            return history::exec(query, {"insert into daygen values(?,?,?)", {150, "12:30", "2480"}});
        });
    const QImage image = inLanguage(chinese, [] {
        SampleClock clock;
        PowerGenerationDialog page(clock);
        return page.grab().toImage();
    });
    sampleFolder();
    return image;
}

QImage clearDialogPicture(bool chinese)
{
    return inLanguage(chinese, [] {
        clearDialog dialog;
        dialog.findChild<QComboBox *>("clearComboBox")->setCurrentIndex(clearDialog::ThreeMonths);
        return dialog.grab().toImage();
    });
}

// The program-settings page with the settings of a first start.
QImage programSettingsPage(bool chinese)
{
    publicParam = PublicSettings{0, false, true, false, 10};
    return pagePreview<PublicParamDialog>(chinese);
}

// A fixed list of serial ports, so the pictures do not depend on the machine: the port list of every
// page while it lives.
class ListedPorts : public SerialPortSource
{
public:
    explicit ListedPorts(QList<SerialCommEntry> listed) : ports(std::move(listed))
    {
        // Port names are values, the same in any language: the items of the Communication and SMS
        // pages' port lists.
        if (chineseTexts) {
            for (const SerialCommEntry &port : ports) {
                for (const char *list : {"portcomboBox (item)", "port_comboBox (item)"})
                    chineseTexts->addValues(list, {port.key, port.value});
            }
        }
        setSerialPortSource(this);
    }
    ~ListedPorts() override { setSerialPortSource(nullptr); }
    ListedPorts(const ListedPorts &) = delete;
    ListedPorts &operator=(const ListedPorts &) = delete;
    bool entries(QList<SerialCommEntry> *entries) const override
    {
        *entries = ports;
        return true;
    }

private:
    QList<SerialCommEntry> ports;
};

// The serial ports of a machine with one built-in port and one adapter.
const QList<SerialCommEntry> machinePorts = {{"ttyS0", "/dev/ttyS0"}, {"ttyUSB0", "/dev/ttyUSB0"}};

// The link page with two adapters and a simulator's pseudo-terminal, the last one chosen.
QImage communicationPage()
{
    const ListedPorts ports(
        {{"ttyS0", "/dev/ttyS0"}, {"ttyUSB0", "/dev/ttyUSB0"}, {"ttyAPP", "/tmp/sim/ttyAPP"}});
    communicationSetParam = {0, "/tmp/sim/ttyAPP", "9600", 8, 2, 0, 1};
    CommunicationDialog page;
    return page.grab().toImage();
}

// The SMS page on a site whose modem was set on the inverter's port (the clash text shows), with
// two numbers stored, a tick and an error tip beside two more and Send pressed with no test
// number; or its status tab with a ready module.
QImage smsPage(bool chinese, bool statusTab)
{
    const ListedPorts ports(machinePorts);
    communicationSetParam = {0, "/dev/ttyS0", "9600", 8, 0, 0, 1};
    smsSetParam.port = "/dev/ttyS0";
    smsSetParam.baudRate = "9600";
    smsSetParam.dataBit = 8;
    smsSetParam.parity = 0;
    smsSetParam.stopBit = 1;
    smsSetParam.numberList = {"8613912345678", "none", "none", "4915112345678", "none", "none", "none"};
    smsSetParam.modemState = 3;
    smsSetParam.moduleType = "MG323";
    smsSetParam.operatorName = "China Mobile";
    smsSetParam.manufacturer = "Huawei";
    smsSetParam.signalQuality = 74;
    smsSetParam.softwareVersion = "11.810.01.00.00";
    smsSetParam.centerAddress = "+8613800200500";
    const QImage image = inLanguage(chinese, [statusTab] {
        SMSSet page;
        if (statusTab) {
            page.findChild<QTabWidget *>("tabWidget")->setCurrentIndex(1);
        } else {
            const std::pair<const char *, const char *> typed[] = {{"phoneNumer_2", "13812345678"},
                                                                   {"phoneNumer_6", "+44 7700"}};
            for (const auto &[edit, number] : typed) {
                auto *field = page.findChild<QLineEdit *>(edit);
                field->setText(number);
                Q_EMIT field->editingFinished();
            }
            page.findChild<QPushButton *>("sendTestButton")->click();
        }
        return page.grab().toImage();
    });
    smsSetParam.modemState = 0;
    return image;
}

// The SMS page with a simulator's two pseudo-terminals offered, the modem's chosen and the port list
// open over the page as it opens there.
QImage smsPortList(bool chinese)
{
    const QString sim = "/tmp/pelmarovisto-sim.AbC123/";
    const ListedPorts ports(
        {{"ttyS0", "/dev/ttyS0"}, {"ttyAPP", sim + "ttyAPP"}, {"ttyMODEMAPP", sim + "ttyMODEMAPP"}});
    communicationSetParam = {0, sim + "ttyAPP", "9600", 8, 0, 0, 1};
    smsSetParam.port = sim + "ttyMODEMAPP";
    smsSetParam.baudRate = "9600";
    smsSetParam.dataBit = 8;
    smsSetParam.parity = 0;
    smsSetParam.stopBit = 1;
    smsSetParam.numberList = {"8613912345678", "none", "none", "none", "none", "none", "none"};
    const QImage image = inLanguage(chinese, [] {
        SMSSet page;
        page.show();
        auto *combo = page.findChild<QComboBox *>("port_comboBox");
        QImage shot = page.grab().toImage();
        combo->showPopup();
        QWidget *list = combo->view()->window();
        QPainter painter(&shot);
        painter.drawImage(page.mapFromGlobal(list->mapToGlobal(QPoint())), list->grab().toImage());
        combo->hidePopup();
        return shot;
    });
    return image;
}

// The main window as it opens. Its workers run while it is shown, so their files go to a folder of
// their own that goes with the render (the sample folder is set again after it).
QImage mainWindowPreview(bool chinese)
{
    QTemporaryDir folders;
    useOwnFolders(folders);
    const QImage image = inLanguage(chinese, [] {
        MainWindow window;
        window.show();
        QCoreApplication::processEvents();
        return window.grab().toImage();
    });
    sampleFolder();
    return image;
}

// The navigation with each of its five groups open in turn, side by side: the open group's tab and
// icon on light blue, the others on navy.
QImage navigationPreview(bool chinese)
{
    QTemporaryDir folders;
    useOwnFolders(folders);
    // The link page among them lists the same ports on every machine.
    const ListedPorts ports(machinePorts);
    const QImage image = inLanguage(chinese, [] {
        // The device group's first page asks for the maintenance password: declined, it stays locked.
        QTimer decline;
        QObject::connect(&decline, &QTimer::timeout, [] {
            if (auto *login = qobject_cast<LoginDialog *>(QApplication::activeModalWidget()))
                login->reject();
        });
        decline.start(20);
        MainWindow window;
        window.show();
        QCoreApplication::processEvents();
        const QRect strip(0, 40, 194, 440);
        QImage sheet(5 * (strip.width() + 10) - 10, strip.height(), QImage::Format_ARGB32);
        sheet.fill(Qt::white);
        QPainter p(&sheet);
        for (int group = 0; group < 5; ++group) {
            window.navigation()->setCurrentIndex(group);
            QCoreApplication::processEvents();
            p.drawImage(group * (strip.width() + 10), 0, window.grab(strip).toImage());
        }
        return sheet;
    });
    sampleFolder();
    return image;
}

// The title bar with two recent events on its badge, the status line of a running USB link, and the
// title-bar menu beside them.
QImage titleBarPreview(bool chinese)
{
    QTemporaryDir folders;
    useOwnFolders(folders);
    initEventTexts();
    const QImage image = inLanguage(chinese, [] {
        MainWindow window;
        // The two workers that write the status values rest, so the picture shows the values below.
        qobject_cast<thread::Communication *>(window.workers().at(0))->stop();
        qobject_cast<thread::SMSThread *>(window.workers().at(3))->stop();
        window.workers().at(0)->wait();
        window.workers().at(3)->wait();
        {
            QWriteLocker locker(&settingsLock);
            communicationSetParam.protocol = 1;
        }
        tcp.linkStatus = linkSuccessful;
        tcp.inverterStateBit = 34;
        smsSetParam.modemState = 3;
        {
            QWriteLocker locker(&RecentEventListLock);
            RecentEventList = {{"2021/03/15 16:29:10", 3}, {"2021/03/15 16:20:41", 64}};
        }
        window.show();
        window.refreshMainWindow();
        {
            QWriteLocker locker(&RecentEventListLock);
            RecentEventList.clear();
        }
        const QImage whole = window.grab().toImage();
        QMenu *menu = window.menuButton()->popupMenu();
        const QImage menuImage = menu->grab().toImage();
        QImage strip(1000 + 20 + menuImage.width(), 46 + 10 + 36, QImage::Format_ARGB32);
        strip.fill(Qt::white);
        QPainter p(&strip);
        p.drawImage(0, 0, whole.copy(0, 0, 1000, 46));
        p.drawImage(0, 56, whole.copy(0, 664, 1000, 36));
        p.drawImage(1020, 0, menuImage);
        return strip;
    });
    sampleFolder();
    return image;
}

QImage aboutBox(bool chinese)
{
    return inLanguage(chinese, [] {
        AboutDialog about;
        about.show();
        return about.grab().toImage();
    });
}

// The password dialog after a wrong try: the red tip shows.
QImage passwordDialog(bool chinese)
{
    sampleFolder();
    setAccessPassword(accessPasswordPath(), AccessKind::Factory, "qzmex");
    return inLanguage(chinese, [] {
        LoginDialog login;
        login.show();
        tcp.loginMode = 1;
        login.findChild<QPushButton *>("okBtn")->click();
        login.findChild<QLineEdit *>("passwordEdit")->setText("abc");
        return login.grab().toImage();
    });
}

// Replaces the parameter table by the given entries; the others become empty.
void holdParameters(const QMap<int, QString> &entries)
{
    QWriteLocker locker(&tcpLock);
    tcp.setParam.fill(QString());
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        tcp.setParam[it.key()] = it.value();
}

// Parameter-table entries of an inverter in use: 90 % derating, sleep open, three enables, RS485 at
// address 3, 9600 baud, even parity, one stop bit, and its clock.
void fillDeviceParameters()
{
    const QMap<int, QString> entries = {{84, "90"}, {55, "1"},  {297, "13"}, {16, "3"}, {17, "4"},
                                        {18, "2"},  {19, "0"},  {22, "21"},  {23, "3"}, {24, "15"},
                                        {25, "16"}, {26, "29"}, {27, "41"}};
    holdParameters(entries);
}

// The maintenance page once its password was accepted (a password of this run's sample folder).
QImage maintenancePage(bool chinese)
{
    sampleFolder();
    const QString password = "246810";
    setAccessPassword(accessPasswordPath(), AccessKind::Maintenance, password);
    fillDeviceParameters();
    return inLanguage(chinese, [password] {
        // The page asks for the password while it is built: answer the dialog once it runs.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&answer, password] {
            if (auto *login = qobject_cast<LoginDialog *>(QApplication::activeModalWidget())) {
                answer.stop();
                login->findChild<QLineEdit *>("passwordEdit")->setText(password);
                login->findChild<QPushButton *>("okBtn")->click();
            }
        });
        answer.start(20);
        DeviceParamDialog page;
        readParamRequest = false;
        return page.grab().toImage();
    });
}

// The factory window on the table as it stands, showing its page `page` (as it opens, for 0) on the
// page's tab `tab` (for a page with tabs), once `prepare` has typed into that page.
QImage factoryWindowOn(bool chinese, int page, int tab, const std::function<void(QWidget &)> &prepare)
{
    return inLanguage(chinese, [page, tab, &prepare] {
        ConfigurationDialog window;
        readParamRequest = false;
        auto *stack = window.findChild<QStackedWidget *>("stackedWidget");
        if (page > 0) {
            window.findChild<QListWidget *>("listWidget")->setCurrentRow(page);
            stack->setCurrentIndex(page);
        }
        QWidget *shown = stack->widget(page);
        if (tab >= 0)
            shown->findChild<QTabWidget *>("tabWidget")->setCurrentIndex(tab);
        if (prepare)
            prepare(*shown);
        window.show();
        QCoreApplication::processEvents();
        return window.grab().toImage();
    });
}

// The factory window on its rated values page, with the table of an inverter of 230 V and 5 kW that
// has been read, and a new current typed but not yet set.
QImage factoryWindow(bool chinese)
{
    const QMap<int, QString> entries = {{79, "230"}, {80, "22"}, {81, "50"}, {82, "5000"}, {75, "48"},
                                        {37, "20"},  {38, "3"},  {39, "21"}, {40, "315"},  {41, "42"}};
    holdParameters(entries);
    return factoryWindowOn(chinese, 0, -1, [](QWidget &page) {
        page.findChild<QLineEdit *>("pre_outputClineEdit")->setText("24");
    });
}

// The factory window on its control or on-grid page and one of the page's tabs, with the table of an
// inverter of 230 V in on-grid mode with a schedule for the day.
QImage factoryPage(int page, int tab, bool chinese)
{
    // The schedule: hours 00-07 with AC charging off, 08-15 storage priority, 16-22 power priority,
    // hour 23 holding a field the page has no priority for.
    const QMap<int, QString> entries = {
        {84, "100"},   {85, "100"},  {86, "100"}, {89, "300"},  {90, "20"},   {91, "500"},    {92, "40"},
        {93, "500"},   {94, "2"},    {95, "800"}, {96, "30"},   {97, "1200"}, {98, "60"},     {99, "250"},
        {100, "12"},   {101, "900"}, {102, "5"},  {103, "700"}, {104, "15"},  {58, "0"},      {60, "24"},
        {64, "56"},    {65, "54"},   {59, "3"},   {63, "20"},   {61, "42"},   {62, "44"},     {66, "46"},
        {67, "48"},    {69, "10"},   {79, "230"}, {54, "0"},    {74, "16"},   {70, "264"},    {71, "184"},
        {72, "515"},   {73, "475"},  {48, "1"},   {56, "0"},    {57, "1"},    {31, "-21846"}, {32, "21845"},
        {33, "-16384"}};
    holdParameters(entries);
    return factoryWindowOn(chinese, page, tab, nullptr);
}

// The factory window on its calibration page at tab `tab`, with the coefficients of a unit that
// has been calibrated once, and one gain typed on each tab but not yet set.
QImage calibrationPage(bool chinese, int tab)
{
    {
        QWriteLocker locker(&tcpLock);
        tcp.setParam.fill(QString());
        const int registers[] = {105, 106, 107, 108, 109, 110, 111, 112, 125, 126, 127, 128, 113,
                                 114, 119, 120, 129, 130, 135, 136, 141, 142, 147, 148, 153, 154,
                                 155, 156, 157, 158, 167, 168, 161, 162, 311, 312, 313, 314};
        const char *const values[] = {"101", "-12", "99",  "8",    "102", "-3",    "98",  "0",  "100", "15",
                                      "97",  "2",   "103", "-1",   "100", "-25",   "99",  "31", "101", "4",
                                      "100", "-7",  "98",  "1",    "104", "-2650", "100", "12", "99",  "-180",
                                      "100", "-5",  "101", "2875", "100", "-30",   "99",  "30"};
        for (std::size_t i = 0; i < std::size(registers); ++i)
            tcp.setParam[std::size_t(registers[i])] = QString::fromLatin1(values[i]);
    }
    return factoryWindowOn(chinese, 3, tab, [tab](QWidget &page) {
        const char *typed[] = {"pre_lineEdit04", "pre_lineEdit16", "pre_lineEdit52"};
        page.findChild<QLineEdit *>(typed[tab])->setText("1.05");
    });
}

// The factory window on its WT page at tab `tab`, with the tables of a unit whose W table runs
// above 32767 and whose lead-acid management is on, and one value typed on each tab but not yet set.
QImage wtPage(bool chinese, int tab)
{
    {
        QWriteLocker locker(&tcpLock);
        tcp.setParam.fill(QString());
        tcp.setParam[326] = "85";
        tcp.setParam[327] = "1";
        tcp.setParam[328] = "12";
        for (int n = 0; n < 20; ++n) {
            tcp.setParam[std::size_t(329 + n)] = n < 12 ? QString::number(300 * (n + 1)) : "0";
            // W grows past 32767: the table keeps the signed reading, the page shows the word.
            tcp.setParam[std::size_t(352 + n)] =
                n < 12 ? QString::number(qint16(uint16_t(4000 * (n + 1)))) : "0";
        }
    }
    return factoryWindowOn(chinese, 6, tab, [tab](QWidget &page) {
        page.findChild<QLineEdit *>(tab == 0 ? "set_T13_edit" : "set_W13_edit")
            ->setText(tab == 0 ? "3900" : "52000");
        page.findChild<QLineEdit *>("set_soc_edit")->setText("90");
    });
}

// The factory window on its battery-management values page, with the values of a 48 V pack charging.
QImage bmsPage(bool chinese)
{
    {
        QWriteLocker locker(&tcpLock);
        const char *const values[] = {"76",    "53.21", "12.500", "2.800",  "44.80", "3.650",
                                      "58.40", "50.00", "50.00",  "200.00", "55.00", "55.00"};
        for (std::size_t i = 0; i < std::size(values); ++i)
            tcp.realParam[33 + i] = QString::fromLatin1(values[i]);
    }
    return factoryWindowOn(chinese, 5, -1, nullptr);
}

// The factory window on its fault-protection page at tab `tab`, with the protection settings of a
// unit for a 230 V, 50 Hz grid, and one threshold typed on each tab but not yet set.
QImage faultPage(bool chinese, int tab)
{
    {
        QWriteLocker locker(&tcpLock);
        tcp.setParam.fill(QString());
        // ID, threshold, delay time, enable bit of each protection, block by block.
        const QList<QPair<int, QList<int>>> blocks = {
            {169, {1, 2640, 3000, 1, 2, 2760, 100, 1, 3, 1840, 3000, 1, 4, 1150, 200, 0}},
            {217, {5, 250, 1000, 1}},
            {229, {6, 5050, 2000, 1, 7, 5150, 100, 1, 8, 4950, 2000, 1, 9, 4750, 100, 0}},
            {281, {10, 30, 300, 1, 11, 60, 150, 1, 12, 150, 40, 1, 13, 300, 300, 1}},
        };
        for (const auto &[first, values] : blocks) {
            for (int i = 0; i < values.size(); ++i)
                tcp.setParam[std::size_t(first + i)] = QString::number(values[i]);
        }
    }
    return factoryWindowOn(chinese, 4, tab, [tab](QWidget &page) {
        const char *typed[] = {"pre_lineEdit01", "pre_lineEdit31", "pre_lineEdit45", "pre_lineEdit75"};
        const char *values[] = {"2650", "300", "5200", "65"};
        page.findChild<QLineEdit *>(typed[tab])->setText(values[tab]);
    });
}

// A page as the user meets it: chosen in the navigation of the real main window, whose frame lies
// around it. The maintenance page is opened with its password, on the parameters of an inverter in use.
QImage pageInMainWindow(bool chinese, int group, int entry)
{
    QTemporaryDir folders;
    useOwnFolders(folders);
    const QString password = "246810";
    setAccessPassword(accessPasswordPath(), AccessKind::Maintenance, password);
    fillDeviceParameters();
    // The link page among them lists the same ports on every machine.
    const ListedPorts ports(machinePorts);
    const QImage image = inLanguage(chinese, [group, entry, password] {
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [password] {
            if (auto *login = qobject_cast<LoginDialog *>(QApplication::activeModalWidget())) {
                login->findChild<QLineEdit *>("passwordEdit")->setText(password);
                login->findChild<QPushButton *>("okBtn")->click();
            }
        });
        answer.start(20);
        MainWindow window;
        window.show();
        QCoreApplication::processEvents();
        window.navigation()->setCurrentIndex(group);
        emit window.navigationButton(entry)->ssed();
        QCoreApplication::processEvents();
        return window.grab().toImage();
    });
    sampleFolder();
    return image;
}

// The RS485 and clock page on the sample afternoon.
QImage rs485Page(bool chinese)
{
    fillDeviceParameters();
    return inLanguage(chinese, [] {
        SampleClock clock;
        SCISetDialog page(clock);
        return page.grab().toImage();
    });
}

// The e-mail page of a site that mails its alarms through its provider, on the chosen tab; on the
// recipients' tab one address got the tick and one the red format tip.
QImage emailPage(int tab, bool chinese)
{
    EmailSettings e;
    e.emailServer = "smtp.example.com";
    e.emailPort = 465;
    e.senderAddress = "alarm.sender@example.org";
    e.passwordAuthFlag = true;
    e.senderAccount = "alarm.sender@example.org";
    e.senderPassword = "secret";
    e.sslFlag = true;
    e.sendDayReportFlag = true;
    e.sendMonthReportFlag = true;
    e.sendYearReportFlag = false;
    e.sendDayReportTime = "18:30";
    e.sendMonthReportTime = "01 08:00";
    e.sendYearReportTime = "02-29 10:00";
    e.account = {
        "operator@example.com", "service.team@example.net", "site-manager@example", "", "", "", "", ""};
    for (const QString &address : e.account)
        e.receiverList << address;
    emailSetParam = e;
    return inLanguage(chinese, [tab] {
        EmailSet page;
        page.findChild<QTabWidget *>("tabWidget")->setCurrentIndex(tab);
        if (tab == 1) {
            for (const char *name : {"accout_1", "accout_2", "accout_3"})
                emit page.findChild<QLineEdit *>(name)->editingFinished();
        }
        return page.grab().toImage();
    });
}

// The e-mail page of a new site where the sender's address was mistyped and the test mail was asked
// for before the server was filled in: the sender's tip and the empty field's tip show.
QImage emailTipsPage(bool chinese)
{
    emailSetParam = EmailSettings();
    return inLanguage(chinese, [] {
        EmailSet page;
        auto *address = page.findChild<QLineEdit *>("address");
        address->setText("station.example.com");
        emit address->editingFinished();
        page.findChild<QPushButton *>("testButton")->click();
        return page.grab().toImage();
    });
}

// The first message box `open` shows, as it shows; it is closed again so that `open` returns.
QImage messageBox(bool chinese, const std::function<void()> &open)
{
    return inLanguage(chinese, [&open] {
        QImage image;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&image] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !image.isNull())
                return;
            image = box->grab().toImage();
            box->done(QMessageBox::No);
        });
        look.start(20);
        open();
        return image;
    });
}

// The file dialog `open` shows, as it shows (after the question before it, answered with its accepting
// button); it is cancelled again so that `open` returns.
QImage fileDialog(bool chinese, const std::function<void()> &open)
{
    return inLanguage(chinese, [&open] {
        QImage image;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&image] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                for (QAbstractButton *button : box->buttons()) {
                    if (box->buttonRole(button) == QMessageBox::AcceptRole)
                        button->click();
                }
            } else if (auto *dialog = qobject_cast<QFileDialog *>(modal); dialog && image.isNull()) {
                image = dialog->grab().toImage();
                dialog->reject();
            }
        });
        look.start(20);
        open();
        return image;
    });
}

// The program-settings page with its button `button` pressed: the questions and file dialogs of the
// settings archive.
void pressOnProgramSettings(const char *button)
{
    PublicParamDialog page;
    page.findChild<QPushButton *>(button)->click();
}

// A history page showing its sample file, with Export pressed.
template <typename Page>
void exportHistory(void (*writeSampleFile)(), void (Page::*load)(const QDate &) = nullptr)
{
    writeSampleFile();
    SampleClock clock;
    Page page(clock);
    if (load)
        (page.*load)(sampleDay);
    waitForRows(page);
    page.template findChild<QPushButton *>("exportButton")->click();
}

// What the password dialog says on OK where no factory password was ever set.
QImage noPasswordBox(bool chinese)
{
    QTemporaryDir folders;
    useOwnFolders(folders);
    // The command it names is typed as it stands, in any language.
    if (chineseTexts)
        chineseTexts->addValuesWithin("QMessageBox > QLabel",
                                      {LoginDialog::passwordToolCommand(AccessKind::Factory)});
    const QImage image = messageBox(chinese, [] {
        LoginDialog login;
        tcp.loginMode = 1;
        login.findChild<QPushButton *>("okBtn")->click();
    });
    sampleFolder();
    return image;
}

// A number out of its range on a device page: the tip, and the field given back its value.
QImage outOfRangeBox(bool chinese)
{
    return messageBox(chinese, [] {
        QLineEdit field("300");
        int value = 0;
        TipBox::takeWholeNumber(&field, 1, 247, "1", value);
    });
}

// The question before records are cleared (three months kept).
QImage clearWarningBox(bool chinese)
{
    return messageBox(chinese, [] {
        clearDialog dialog;
        dialog.findChild<QComboBox *>("clearComboBox")->setCurrentIndex(clearDialog::ThreeMonths);
        dialog.findChild<QPushButton *>("pushButton")->click();
    });
}

// Prints into a PDF file of a folder of its own; or fails: aimed at the folder itself, at pages past
// the table's end, at no file, or at a printer whose job fails at its end.
class PdfTarget : public PrintDialogs
{
public:
    enum Aim { File, Folder, PagesPastTheEnd, NoFile, PrinterFailingAtEnd };
    explicit PdfTarget(Aim aimed) : aim(aimed)
    {
        job.failAtEnd = true;
        setPrintDialogs(this);
    }
    ~PdfTarget() override { setPrintDialogs(nullptr); }
    std::unique_ptr<QPrinter> makePrinter(QPrinter::PrinterMode mode) override
    {
        if (aim != PrinterFailingAtEnd)
            return PrintDialogs::makePrinter(mode);
        return std::make_unique<StandInPrinter>(mode, job);
    }
    bool choosePrinter(QPrinter &printer, QWidget *) override
    {
        if (aim == PrinterFailingAtEnd)
            return true;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(aim == NoFile ? QString() : path());
        if (aim == PagesPastTheEnd) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(90, 99);
        }
        return true;
    }
    /// Where the print goes, as its box names it.
    QString path() const
    {
        if (aim == PrinterFailingAtEnd)
            return standInPrinterName;
        return aim == Folder ? folder.path() : folder.filePath("day.pdf");
    }

private:
    QTemporaryDir folder;
    Aim aim;
    PrintJob job;
};

// The window a long print shows while it goes: a day of 2,000 rows in a folder of its own, printed
// from the Data page; the print is cancelled once the window has shown a page under way. A cancelled
// print says nothing: a message box that comes all the same is closed (the render would wait on it for
// ever) and no picture is made, so the page fails with the box's text.
QImage printProgress(bool chinese)
{
    QTemporaryDir folders;
    useOwnFolders(folders);
    fillLiveValues("195");
    history::writeFile(
        "sample", history::filePath(history::AnalogData, sampleDay), history::AnalogData,
        [](QSqlQuery &query) {
            for (int i = 0; i < 2000; ++i)
                if (!history::exec(query,
                                   thread::DataAndEventThread::buildAnalogInsert(
                                       QDateTime(sampleDay, QTime(6, 0)).addSecs(10 * i), tcp.realParam)))
                    return false;
            return true;
        });
    const QImage image = inLanguage(chinese, [] {
        PdfTarget target(PdfTarget::File);
        SampleClock clock;
        DataRecordDialog page(clock);
        waitForRows(page);
        QImage picture;
        QString unasked; // a box the print showed
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&picture, &unasked] {
            QWidget *progress = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(progress)) {
                unasked = box->windowTitle() + "|" + box->text();
                box->done(QMessageBox::Ok);
                return;
            }
            if (!progress || progress->objectName() != "printProgress" || !picture.isNull() ||
                progress->findChild<QProgressBar *>("progressBar")->value() < 2)
                return;
            picture = progress->grab().toImage();
            progress->findChild<QPushButton *>("cancelButton")->click();
        });
        look.start(5);
        page.findChild<QPushButton *>("printButton")->click();
        if (!unasked.isEmpty()) {
            qWarning("the print showed a box: %s", qPrintable(unasked));
            return QImage();
        }
        return picture;
    });
    sampleFolder();
    return image;
}

// A print that fails: the box that says so, with its reason.
QImage printFailedBox(bool chinese, PdfTarget::Aim aim)
{
    writeSampleAnalogDay();
    return messageBox(chinese, [aim] {
        PdfTarget target(aim);
        // The file's name is shown as it is, in any language.
        if (chineseTexts)
            chineseTexts->addValuesWithin("QMessageBox > QLabel", {target.path()});
        SampleClock clock;
        DataRecordDialog page(clock);
        waitForRows(page);
        page.findChild<QPushButton *>("printButton")->click();
    });
}

// A second start while the program runs: the box it shows before it ends.
QImage runningBox(bool chinese)
{
    return messageBox(chinese, [] { showRunningBox(); });
}

// A factory value set while the inverter runs: the box that stops it.
QImage factoryGuardBox(bool chinese)
{
    return messageBox(chinese, [] {
        tcp.inverterStateBit = 34;
        ConfigurationDialog window;
        readParamRequest = false;
        window.findChild<QPushButton *>("on_or_offgrid_mode_Button")->click();
        tcp.inverterStateBit = stateBitStandby;
    });
}

const std::map<QString, std::function<QImage()>> pages = {
    {"titlebar", [] { return titleBarPreview(false); }},
    {"titlebar-zh", [] { return titleBarPreview(true); }},
    {"about", [] { return aboutBox(false); }},
    {"about-zh", [] { return aboutBox(true); }},
    {"login", [] { return passwordDialog(false); }},
    {"login-zh", [] { return passwordDialog(true); }},
    {"login-no-password", [] { return noPasswordBox(false); }},
    {"login-no-password-zh", [] { return noPasswordBox(true); }},
    {"event-log", [] { return historyPage<EventLogDialog>(false, writeSampleEvents); }},
    {"event-log-zh", [] { return historyPage<EventLogDialog>(true, writeSampleEvents); }},
    {"analog-history", [] { return historyPage<DataRecordDialog>(false, writeSampleAnalogDay); }},
    {"analog-history-zh", [] { return historyPage<DataRecordDialog>(true, writeSampleAnalogDay); }},
    // The SMS page shows nothing before its first tick: it is shown the month at once.
    {"sms-log",
     [] { return historyPage<SMSLogDialog>(false, writeSampleSmsMonth, &SMSLogDialog::showMonth); }},
    {"sms-log-zh",
     [] { return historyPage<SMSLogDialog>(true, writeSampleSmsMonth, &SMSLogDialog::showMonth); }},
    {"print-progress", [] { return printProgress(false); }},
    {"print-progress-zh", [] { return printProgress(true); }},
    {"print-failed", [] { return printFailedBox(false, PdfTarget::Folder); }},
    {"print-failed-zh", [] { return printFailedBox(true, PdfTarget::Folder); }},
    {"print-no-pages", [] { return printFailedBox(false, PdfTarget::PagesPastTheEnd); }},
    {"print-no-pages-zh", [] { return printFailedBox(true, PdfTarget::PagesPastTheEnd); }},
    {"print-no-file", [] { return printFailedBox(false, PdfTarget::NoFile); }},
    {"print-no-file-zh", [] { return printFailedBox(true, PdfTarget::NoFile); }},
    {"print-printer-failed", [] { return printFailedBox(false, PdfTarget::PrinterFailingAtEnd); }},
    {"print-printer-failed-zh", [] { return printFailedBox(true, PdfTarget::PrinterFailingAtEnd); }},
    {"clear-dialog", [] { return clearDialogPicture(false); }},
    {"clear-dialog-zh", [] { return clearDialogPicture(true); }},
    {"pictures", contactSheet},
    {"generation-day", [] { return generationPage(0, false); }},
    {"generation-day-zh", [] { return generationPage(0, true); }},
    {"generation-month", [] { return generationPage(1, false); }},
    {"generation-month-zh", [] { return generationPage(1, true); }},
    {"generation-year", [] { return generationPage(2, false); }},
    {"generation-year-zh", [] { return generationPage(2, true); }},
    {"generation-total", [] { return generationPage(3, false); }},
    {"generation-total-zh", [] { return generationPage(3, true); }},
    {"generation-day-one-value", [] { return generationDayOnePoint(false); }},
    {"generation-day-one-value-zh", [] { return generationDayOnePoint(true); }},
    {"generation-total-one-year", [] { return generationFirstYear(false); }},
    {"generation-total-one-year-zh", [] { return generationFirstYear(true); }},
    // 0x195: PV in, battery charging, inverting to the load and the grid.
    {"overview-flowing", [] { return livePage<MainInfoDialog>("195", false); }},
    {"overview-flowing-zh", [] { return livePage<MainInfoDialog>("195", true); }},
    {"overview-idle", [] { return livePage<MainInfoDialog>("0", false); }},
    {"overview-idle-zh", [] { return livePage<MainInfoDialog>("0", true); }},
    {"valuetables", [] { return livePage<InputInfoDialog>("195", false); }},
    {"valuetables-zh", [] { return livePage<InputInfoDialog>("195", true); }},
    {"deviceinfo", [] { return livePage<DeviceInfoDialog>("195", false); }},
    {"deviceinfo-zh", [] { return livePage<DeviceInfoDialog>("195", true); }},
    {"overview-nodes", nodeFaces},
    {"settings-program", [] { return programSettingsPage(false); }},
    {"settings-program-zh", [] { return programSettingsPage(true); }},
    {"settings-communication", [] { return inLanguage(false, communicationPage); }},
    {"settings-communication-zh", [] { return inLanguage(true, communicationPage); }},
    {"settings-maintenance", [] { return maintenancePage(false); }},
    {"settings-maintenance-zh", [] { return maintenancePage(true); }},
    {"settings-rs485", [] { return rs485Page(false); }},
    {"settings-rs485-zh", [] { return rs485Page(true); }},
    {"settings-email", [] { return emailPage(0, false); }},
    {"settings-email-zh", [] { return emailPage(0, true); }},
    {"settings-email-recipients", [] { return emailPage(1, false); }},
    {"settings-email-recipients-zh", [] { return emailPage(1, true); }},
    {"settings-email-tips", [] { return emailTipsPage(false); }},
    {"settings-email-tips-zh", [] { return emailTipsPage(true); }},
    {"settings-sms", [] { return smsPage(false, false); }},
    {"settings-sms-zh", [] { return smsPage(true, false); }},
    {"settings-sms-ports", [] { return smsPortList(false); }},
    {"settings-sms-ports-zh", [] { return smsPortList(true); }},
    {"settings-sms-status", [] { return smsPage(false, true); }},
    {"settings-sms-status-zh", [] { return smsPage(true, true); }},
    {"navigation", [] { return navigationPreview(false); }},
    {"navigation-zh", [] { return navigationPreview(true); }},
    {"mainwindow", [] { return mainWindowPreview(false); }},
    {"mainwindow-zh", [] { return mainWindowPreview(true); }},
    {"mainwindow-maintenance", [] { return pageInMainWindow(false, 3, 7); }},
    {"mainwindow-maintenance-zh", [] { return pageInMainWindow(true, 3, 7); }},
    {"mainwindow-rs485", [] { return pageInMainWindow(false, 3, 8); }},
    {"mainwindow-rs485-zh", [] { return pageInMainWindow(true, 3, 8); }},
    {"mainwindow-program", [] { return pageInMainWindow(false, 4, 10); }},
    {"mainwindow-program-zh", [] { return pageInMainWindow(true, 4, 10); }},
    {"mainwindow-communication", [] { return pageInMainWindow(false, 4, 9); }},
    {"mainwindow-communication-zh", [] { return pageInMainWindow(true, 4, 9); }},
    {"factory-window", [] { return factoryWindow(false); }},
    {"factory-window-zh", [] { return factoryWindow(true); }},
    {"factory-ongrid", [] { return factoryPage(1, 0, false); }},
    {"factory-ongrid-zh", [] { return factoryPage(1, 0, true); }},
    {"factory-schedule", [] { return factoryPage(1, 1, false); }},
    {"factory-schedule-zh", [] { return factoryPage(1, 1, true); }},
    {"factory-control-1", [] { return factoryPage(2, 0, false); }},
    {"factory-control-1-zh", [] { return factoryPage(2, 0, true); }},
    {"factory-control-2", [] { return factoryPage(2, 1, false); }},
    {"factory-control-2-zh", [] { return factoryPage(2, 1, true); }},
    {"factory-control-3", [] { return factoryPage(2, 2, false); }},
    {"factory-control-3-zh", [] { return factoryPage(2, 2, true); }},
    {"factory-calibration-1", [] { return calibrationPage(false, 0); }},
    {"factory-calibration-1-zh", [] { return calibrationPage(true, 0); }},
    {"factory-calibration-2", [] { return calibrationPage(false, 1); }},
    {"factory-calibration-2-zh", [] { return calibrationPage(true, 1); }},
    {"factory-calibration-3", [] { return calibrationPage(false, 2); }},
    {"factory-calibration-3-zh", [] { return calibrationPage(true, 2); }},
    {"factory-wt-t", [] { return wtPage(false, 0); }},
    {"factory-wt-t-zh", [] { return wtPage(true, 0); }},
    {"factory-wt-w", [] { return wtPage(false, 1); }},
    {"factory-wt-w-zh", [] { return wtPage(true, 1); }},
    {"factory-bms", [] { return bmsPage(false); }},
    {"factory-bms-zh", [] { return bmsPage(true); }},
    {"factory-fault-1", [] { return faultPage(false, 0); }},
    {"factory-fault-1-zh", [] { return faultPage(true, 0); }},
    {"factory-fault-2", [] { return faultPage(false, 1); }},
    {"factory-fault-2-zh", [] { return faultPage(true, 1); }},
    {"factory-fault-3", [] { return faultPage(false, 2); }},
    {"factory-fault-3-zh", [] { return faultPage(true, 2); }},
    {"factory-fault-4", [] { return faultPage(false, 3); }},
    {"factory-fault-4-zh", [] { return faultPage(true, 3); }},
    {"dialog-out-of-range", [] { return outOfRangeBox(false); }},
    {"dialog-out-of-range-zh", [] { return outOfRangeBox(true); }},
    {"dialog-clear-warning", [] { return clearWarningBox(false); }},
    {"dialog-clear-warning-zh", [] { return clearWarningBox(true); }},
    {"dialog-running", [] { return runningBox(false); }},
    {"dialog-running-zh", [] { return runningBox(true); }},
    {"dialog-factory-guard", [] { return factoryGuardBox(false); }},
    {"dialog-factory-guard-zh", [] { return factoryGuardBox(true); }},
    {"dialog-resume", [] { return messageBox(false, [] { pressOnProgramSettings("resumeBtn"); }); }},
    {"dialog-resume-zh", [] { return messageBox(true, [] { pressOnProgramSettings("resumeBtn"); }); }},
    {"dialog-import", [] { return messageBox(false, [] { pressOnProgramSettings("browseBtn"); }); }},
    {"dialog-import-zh", [] { return messageBox(true, [] { pressOnProgramSettings("browseBtn"); }); }},
    {"file-import-profile", [] { return fileDialog(false, [] { pressOnProgramSettings("browseBtn"); }); }},
    {"file-import-profile-zh", [] { return fileDialog(true, [] { pressOnProgramSettings("browseBtn"); }); }},
    {"file-export-profile", [] { return fileDialog(false, [] { pressOnProgramSettings("saveBtn"); }); }},
    {"file-export-profile-zh", [] { return fileDialog(true, [] { pressOnProgramSettings("saveBtn"); }); }},
    {"file-export-analog",
     [] { return fileDialog(false, [] { exportHistory<DataRecordDialog>(writeSampleAnalogDay); }); }},
    {"file-export-analog-zh",
     [] { return fileDialog(true, [] { exportHistory<DataRecordDialog>(writeSampleAnalogDay); }); }},
    {"file-export-events",
     [] { return fileDialog(false, [] { exportHistory<EventLogDialog>(writeSampleEvents); }); }},
    {"file-export-events-zh",
     [] { return fileDialog(true, [] { exportHistory<EventLogDialog>(writeSampleEvents); }); }},
    {"file-export-sms",
     [] { return fileDialog(false, [] { exportHistory(writeSampleSmsMonth, &SMSLogDialog::showMonth); }); }},
    {"file-export-sms-zh",
     [] { return fileDialog(true, [] { exportHistory(writeSampleSmsMonth, &SMSLogDialog::showMonth); }); }},
};

// Every page written to `outDir`, English beside Chinese, each pair under its name: one sheet to
// look over all of the program at once (the single files are there for the details).
QImage pageSheet(const QString &outDir)
{
    const QSize fit(520, 390);
    const int gap = 10, caption = 22, perRow = 3;
    const int cellWidth = 2 * fit.width() + 3 * gap, cellHeight = fit.height() + caption + 2 * gap;
    QStringList names;
    QSet<QString> translated;
    for (const auto &page : pages) {
        if (page.first.endsWith("-zh"))
            translated << page.first.chopped(3);
        else if (page.first != "pictures")
            names << page.first;
    }
    names.sort();
    const int rows = int(names.size() + perRow - 1) / perRow;
    QImage sheet(perRow * cellWidth, rows * cellHeight, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = 0; i < names.size(); ++i) {
        const QPoint corner((i % perRow) * cellWidth, (i / perRow) * cellHeight);
        p.setPen(Qt::black);
        // A picture without words (the node faces) has no Chinese twin.
        const QStringList pair =
            translated.contains(names[i]) ? QStringList{names[i], names[i] + "-zh"} : QStringList{names[i]};
        p.drawText(QRect(corner, QSize(cellWidth, caption)), Qt::AlignCenter, pair.join("  |  "));
        int x = corner.x() + gap;
        for (const QString &name : pair) {
            const QImage image(outDir + "/" + name + ".png");
            if (!image.isNull()) {
                const bool fits = image.width() <= fit.width() && image.height() <= fit.height();
                const QSize size = fits ? image.size() : image.size().scaled(fit, Qt::KeepAspectRatio);
                p.drawImage(QRect(QPoint(x, corner.y() + caption), size), image);
            }
            x += fit.width() + gap;
        }
        p.setPen(QColor(200, 200, 200));
        p.drawRect(QRect(corner, QSize(cellWidth, cellHeight)).adjusted(0, 0, -1, -1));
    }
    return sheet;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    installFontSubstitutions();
    QStringList args = app.arguments().mid(1);
    // --texts: the Chinese pages only, and every text each of them shows on standard output, one a
    // line: the page, where the text is and the text, separated by tabs.
    ShownTexts shownTexts;
    const bool listTexts = args.removeAll("--texts") > 0;
    if (listTexts) {
        chineseTexts = &shownTexts;
        // The event texts stay English whatever the language: the status line shows one, the bell's
        // tip lists the latest, each after its Chinese caption.
        initEventTexts();
        shownTexts.addValues("invstatus", EventTextTable);
        shownTexts.addValuesWithin("MainWindow > QPushButton (tool tip)", EventTextTable);
    }
    if (args.isEmpty()) {
        qWarning("usage: pelmarovisto-screenshots [--texts] OUTDIR [PAGE...]");
        return 2;
    }
    const QString outDir = args.takeFirst();
    // "sheet" is drawn from the files the other pages wrote, so it comes last.
    if (args.isEmpty()) {
        for (const auto &page : pages) {
            if (!listTexts || page.first.endsWith("-zh"))
                args << page.first;
        }
        if (!listTexts)
            args << "sheet";
    }
    if (!QDir().mkpath(outDir)) {
        qWarning("cannot create %s", qPrintable(outDir));
        return 1;
    }
    QTextStream out(stdout);
    int failures = 0;
    for (const QString &name : args) {
        const auto page = pages.find(name);
        const QString file = outDir + "/" + name + ".png";
        shownTexts.start();
        if (name != "sheet" && page == pages.end()) {
            qWarning("no page named %s", qPrintable(name));
            ++failures;
        } else if (!(name == "sheet" ? pageSheet(outDir) : page->second()).save(file)) {
            qWarning("cannot write %s", qPrintable(file));
            ++failures;
        } else {
            qInfo("%s", qPrintable(file));
        }
        for (const ShownTexts::Text &text : shownTexts.take())
            out << name << '\t' << text.where << '\t' << text.text << '\n';
        out.flush();
    }
    return failures ? 1 : 0;
}
