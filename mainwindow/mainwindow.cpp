#include "mainwindow.h"
#include "ui_mainwindow.h"

#include <QDateTime>
#include <QGridLayout>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBox>
#include <QVBoxLayout>

#include "communicationdialog.h"
#include "datarecorddialog.h"
#include "deviceinfodialog.h"
#include "deviceparamdialog.h"
#include "emailset.h"
#include "eventlogdialog.h"
#include "fonts.h"
#include "inputinfodialog.h"
#include "maininfodialog.h"
#include "mtoolbtn.h"
#include "powergenerationdialog.h"
#include "publicparamdialog.h"
#include "scisetdialog.h"
#include "settings.h"
#include "smslogdialog.h"
#include "smsset.h"
#include "devicedata.h"

namespace {

// What a page needs from the window once it exists: its connections, made right after it is built.
using PageHook = void (*)(QDialog *page, MainWindow *window, thread::Communication *worker);

template <class Page> QDialog *makePage()
{
    return new Page(nullptr);
}

void overviewHook(QDialog *page, MainWindow *window, thread::Communication *)
{
    QObject::connect(static_cast<MainInfoDialog *>(page), &MainInfoDialog::buttonClicked, window,
                     &MainWindow::maininfoButtonChanged);
}

// Pages that show parameters hear about reads and confirmed writes, but only while they exist:
// deletePage cuts these connections before the page goes.
template <class Page> void resultsHook(QDialog *page, MainWindow *, thread::Communication *worker)
{
    auto *typed = static_cast<Page *>(page);
    QObject::connect(worker, &thread::Communication::readSuccess, typed, &Page::dealReadSuccess);
    QObject::connect(worker, &thread::Communication::setSuccess, typed, &Page::dealSetSuccess);
}

struct NavigationEntry
{
    const char *text; // translated in the context MainWindow
    int group;
    QDialog *(*create)();
    PageHook hook;
};

// The navigation table: index = position in the tool box, counted over all groups.
const NavigationEntry navigationTable[navigationEntryCount] = {
    {QT_TRANSLATE_NOOP("MainWindow", "OverView"), 0, makePage<MainInfoDialog>, overviewHook},
    {QT_TRANSLATE_NOOP("MainWindow", "PowerGenerate"), 0, makePage<PowerGenerationDialog>, nullptr},
    {QT_TRANSLATE_NOOP("MainWindow", "ParamInfo"), 1, makePage<InputInfoDialog>, nullptr},
    {QT_TRANSLATE_NOOP("MainWindow", "Device"), 1, makePage<DeviceInfoDialog>, nullptr},
    {QT_TRANSLATE_NOOP("MainWindow", "Data"), 2, makePage<DataRecordDialog>, nullptr},
    {QT_TRANSLATE_NOOP("MainWindow", "Event"), 2, makePage<EventLogDialog>, nullptr},
    {QT_TRANSLATE_NOOP("MainWindow", "SMS"), 2, makePage<SMSLogDialog>, nullptr},
    {QT_TRANSLATE_NOOP("MainWindow", "Device"), 3, makePage<DeviceParamDialog>,
     resultsHook<DeviceParamDialog>},
    {QT_TRANSLATE_NOOP("MainWindow", "SCI"), 3, makePage<SCISetDialog>, resultsHook<SCISetDialog>},
    {QT_TRANSLATE_NOOP("MainWindow", "Communication"), 4, makePage<CommunicationDialog>, nullptr},
    {QT_TRANSLATE_NOOP("MainWindow", "PublicParam"), 4, makePage<PublicParamDialog>, nullptr},
    {QT_TRANSLATE_NOOP("MainWindow", "Email"), 4, makePage<EmailSet>, nullptr},
    {QT_TRANSLATE_NOOP("MainWindow", "SMS"), 4, makePage<SMSSet>, nullptr},
};

struct NavigationGroup
{
    const char *title; // translated in the context MainWindow
    const char *icon;
    int firstEntry;
    int height; // of the tool box while this group is open
};

const NavigationGroup navigationGroups[] = {
    {QT_TRANSLATE_NOOP("MainWindow", "Main"), ":images/drawermenu/main.png", 0, 365},
    {QT_TRANSLATE_NOOP("MainWindow", "SysInfo"), ":images/drawermenu/info.png", 2, 365},
    {QT_TRANSLATE_NOOP("MainWindow", "Record"), ":images/drawermenu/record.png", 4, 397},
    {QT_TRANSLATE_NOOP("MainWindow", "DevSet"), ":images/drawermenu/deviceSet.png", 7, 365},
    {QT_TRANSLATE_NOOP("MainWindow", "SysSet"), ":images/drawermenu/sysSet.png", 9, 428},
};
constexpr int navigationGroupCount = int(std::size(navigationGroups));

const char *const toolBoxStyle =
    "QToolBox { icon-size: 27px; }"
    "QToolBox::tab { min-height: 60px; color: white; font: bold 16pt \"微软雅黑\";"
    " border: 1px solid black; background: rgb(43, 49, 66); }"
    "QToolBox::tab:selected { background: rgb(65, 180, 225); }"
    "QToolBox::tab:hover:!selected { background: rgb(10, 80, 103); }";

const QString clockFormat = QStringLiteral("yyyy/MM/dd hh:mm:ss");

} // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent), ui(new Ui_MainWindow)
{
    ui->setupUi(this);
    setWindowIcon(QIcon(":images/traymenu/Pelmarovisto.png"));
    setWindowTitle(tr("Pelmarovisto"));
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint);

    QPalette background = palette();
    background.setBrush(QPalette::Window,
                        QBrush(QPixmap(":/images/background5.png")
                                   .scaled(size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    setPalette(background);

    ui->datetime->setText(QDateTime::currentDateTime().toString(clockFormat));

    refreshTimer = new QTimer(this);
    connect(refreshTimer, &QTimer::timeout, this, &MainWindow::refreshMainWindow);
    refreshTimer->start(1000);

    for (QThread *worker : workers())
        worker->start(QThread::InheritPriority);

    initToolBox();
    initPageStack();

    {
        QWriteLocker locker(&settingsLock);
        commEnabled = false;
    }
    tcp.inverterStateBit = stateBitStandby;
    deviceStartFlag = false;
    deviceShutdownFlag = false;
}

MainWindow::~MainWindow()
{
    delete ui;
    // One at a time, so a worker that still runs never sees the ones before it half gone.
    auto stopAndWait = [](auto &worker) {
        if (!worker.isRunning())
            return;
        worker.stop();
        worker.wait();
    };
    stopAndWait(communication);
    stopAndWait(dataAndEvent);
    stopAndWait(email);
    stopAndWait(sms);
}

QList<QThread *> MainWindow::workers()
{
    return {&communication, &dataAndEvent, &email, &sms};
}

QDialog *MainWindow::currentPage() const
{
    return pages[currentPageIndex];
}

int MainWindow::currentPageEntry() const
{
    return currentPageIndex;
}

void MainWindow::initToolBox()
{
    toolBox = new QToolBox(this);
    toolBox->setStyleSheet(toolBoxStyle);
    // The tab buttons lay out their titles with their own font: give them the one the style draws.
    toolBox->setFont(QFont(QString::fromUtf8(formFontFamilyChinese), 16, QFont::Bold));
    toolBox->layout()->setSpacing(0);
    toolBox->setGeometry(1, 46, 190, 365);

    for (int i = 0; i < navigationEntryCount; ++i) {
        pageNames << tr(navigationTable[i].text);
        auto *button = new MToolBtn(QString(":images/%1.png").arg(i + 1), pageNames[i], i);
        pageButtons << button;
        connect(button, &MToolBtn::signal_parent, this, &MainWindow::slot_set);
    }

    for (int group = 0; group < navigationGroupCount; ++group) {
        auto *page = new QWidget(toolBox);
        auto *grid = new QGridLayout(page);
        grid->setContentsMargins(0, 0, 0, 0);
        if (group == 3)
            grid->setSpacing(0);
        auto *column = new QVBoxLayout;
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        for (int i = 0; i < navigationEntryCount; ++i)
            if (navigationTable[i].group == group)
                column->addWidget(pageButtons[i]);
        column->addStretch();
        grid->addLayout(column, 0, 0, Qt::AlignHCenter);
        toolBox->addItem(page, QIcon(navigationGroups[group].icon), tr(navigationGroups[group].title));
    }
    // Only now, so that filling the tool box runs no navigation.
    connect(toolBox, &QToolBox::currentChanged, this, &MainWindow::currentButtonChanged);

    pageButtons[0]->setSelected(true);
    currentPageIndex = 0;
}

void MainWindow::initPageStack()
{
    pageStack = new QStackedWidget(centralWidget());
    pageStack->setGeometry(192, 50, 811, 619);
    createPage(0);
}

void MainWindow::createPage(int index)
{
    if (index < 0 || index >= navigationEntryCount)
        return;
    const NavigationEntry &entry = navigationTable[index];
    QDialog *page = entry.create();
    pages[index] = page;
    if (entry.hook)
        entry.hook(page, this, &communication);
    pageStack->addWidget(page);
}

void MainWindow::deletePage(int index)
{
    if (index < 0 || index >= navigationEntryCount)
        return;
    QDialog *page = pages[index];
    if (!page)
        return;
    disconnect(&communication, nullptr, page, nullptr);
    pageStack->removeWidget(page);
    // The switch may have been asked for from a signal of this very page: it goes once that returns.
    page->deleteLater();
    pages[index] = nullptr;
}

void MainWindow::slot_set(void *button)
{
    for (MToolBtn *other : std::as_const(pageButtons))
        if (other != button)
            other->setSelected(false);
    for (int i = 0; i < navigationEntryCount; ++i) {
        if (!pageButtons[i]->isDown())
            continue;
        if (i != currentPageIndex) {
            deletePage(currentPageIndex);
            createPage(i);
            currentPageIndex = i;
            pageStack->setCurrentIndex(0);
        }
    }
}

void MainWindow::currentButtonChanged(int group)
{
    for (MToolBtn *button : std::as_const(pageButtons))
        if (button->isSelected())
            button->setSelected(false);
    selectGroup(group);
}

void MainWindow::selectGroup(int group)
{
    if (group < 0 || group >= navigationGroupCount)
        return;
    toolBox->setGeometry(1, 45, 190, navigationGroups[group].height);
    MToolBtn *first = pageButtons[navigationGroups[group].firstEntry];
    first->setSelected(true);
    slot_set(first);
}

void MainWindow::maininfoButtonChanged(int group, int)
{
    toolBox->setCurrentIndex(group);
    currentButtonChanged(group);
}

void MainWindow::refreshMainWindow()
{
    ui->datetime->setText(QDateTime::currentDateTime().toString(clockFormat));
}
