#include "mainwindow.h"
#include "ui_mainwindow.h"

#include <QApplication>
#include <QDateTime>
#include <QGridLayout>
#include <QKeyEvent>

#include <algorithm>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QReadLocker>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBox>
#include <QVBoxLayout>

#include "shell/aboutdialog.h"
#include "settings/communicationdialog.h"
#include "factory/configurationdialog.h"
#include "views/datarecorddialog.h"
#include "views/deviceinfodialog.h"
#include "settings/deviceparamdialog.h"
#include "email/emailset.h"
#include "views/eventlogdialog.h"
#include "core/eventqueues.h"
#include "core/eventtexts.h"
#include "resources/fonts.h"
#include "views/inputinfodialog.h"
#include "shell/logindialog.h"
#include "views/maininfodialog.h"
#include "shell/mtoolbtn.h"
#include "views/powergenerationdialog.h"
#include "settings/publicparamdialog.h"
#include "mainwindow/runtime.h"
#include "settings/scisetdialog.h"
#include "core/settings.h"
#include "views/smslogdialog.h"
#include "sms/smsset.h"
#include "comm/devicedata.h"
#include "shell/systemtray.h"
#include "shell/titlebarbuttons.h"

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

// The groups' pictures are 27 px; the tab sets its title right beside its icon, so each icon carries
// a margin on its right (the icon size is the picture and that margin).
constexpr int groupTitleGap = 9;
// The style sheet's min-height does not reach a tool box's tabs (they take the height of their icon
// and title), so the tabs are given it as their own minimum height.
constexpr int groupTabMinimumHeight = 60;
const char *const toolBoxStyle =
    "QToolBox { icon-size: 36px; }"
    "QToolBox::tab { min-height: 60px; color: white; font: bold 16pt \"微软雅黑\";"
    " border: 1px solid black; background: rgb(43, 49, 66); }"
    "QToolBox::tab:selected { background: rgb(65, 180, 225); }"
    "QToolBox::tab:hover:!selected { background: rgb(10, 80, 103); }";

const QString clockFormat = QStringLiteral("yyyy/MM/dd hh:mm:ss");

QIcon groupIcon(const char *path)
{
    const QPixmap picture(QString::fromLatin1(path));
    QPixmap padded(picture.width() + groupTitleGap, picture.height());
    padded.fill(Qt::transparent);
    QPainter(&padded).drawPixmap(0, 0, picture);
    return QIcon(padded);
}

struct MenuEntry
{
    const char *text; // translated in the context MainWindow
    const char *icon;
    void (MainWindow::*slot)();
};

const MenuEntry menuEntries[] = {
    {QT_TRANSLATE_NOOP("MainWindow", "Set"), ":/images/mainmenu/set.png", &MainWindow::DeviceSet},
    {QT_TRANSLATE_NOOP("MainWindow", "About"), ":/images/mainmenu/about.png", &MainWindow::About},
    {QT_TRANSLATE_NOOP("MainWindow", "Exit"), ":/images/mainmenu/exit.png", &MainWindow::Exit},
};

// Status values by the number they show; a number outside a table leaves the text as it was.
struct StatusText
{
    int value;
    const char *text; // translated in the context MainWindow
};

const StatusText connectionTypes[] = {
    {0, QT_TRANSLATE_NOOP("MainWindow", "COM")},
    {1, QT_TRANSLATE_NOOP("MainWindow", "USB")},
};

const StatusText linkStates[] = {
    {linkConnecting, QT_TRANSLATE_NOOP("MainWindow", "Connecting")},
    {linkSuccessful, QT_TRANSLATE_NOOP("MainWindow", "Successful")},
    {linkFailed, QT_TRANSLATE_NOOP("MainWindow", "Failed")},
};

// 0 is a modem that has not been tried yet: to the user it is not open either.
const StatusText modemStates[] = {
    {0, QT_TRANSLATE_NOOP("MainWindow", "Open Failed")},
    {1, QT_TRANSLATE_NOOP("MainWindow", "Open Failed")},
    {2, QT_TRANSLATE_NOOP("MainWindow", "Connect Failed")},
    {3, QT_TRANSLATE_NOOP("MainWindow", "Successful")},
};

template <size_t N> void showStatus(QLabel *label, const StatusText (&table)[N], int value)
{
    for (const StatusText &row : table)
        if (row.value == value) {
            label->setText(MainWindow::tr(row.text));
            return;
        }
}

// The working states the status line names: standby to sleep, and the two power-flow states.
bool isShownState(int bit)
{
    return (bit >= 32 && bit <= 39) || bit == 48 || bit == 49;
}

} // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent), ui(std::make_unique<Ui::MainWindow>())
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

    ui->runtime->setText(formatRunTime(unsigned(runTimeSeconds)));
    ui->datetime->setText(QDateTime::currentDateTime().toString(clockFormat));

    refreshTimer = new QTimer(this);
    connect(refreshTimer, &QTimer::timeout, this, &MainWindow::refreshMainWindow);
    refreshTimer->start(1000);

    for (QThread *worker : workers())
        worker->start(QThread::InheritPriority);

    initTitleBar();
    initToolBox();
    initPageStack();
    refreshStatusBar();
    initTrayIcon();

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
    // All asked at once, so the end takes as long as the slowest worker rather than all of them in
    // turn; each ends within moments of being asked. The logging worker alone is asked once the link
    // has ended: the events the link raises on its way out must still reach the history. Nothing is
    // destroyed before every worker has been waited for.
    communication.stop();
    email.stop();
    sms.stop();
    communication.wait();
    dataAndEvent.stop();
    dataAndEvent.wait();
    email.wait();
    sms.wait();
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
        toolBox->addItem(page, groupIcon(navigationGroups[group].icon), tr(navigationGroups[group].title));
    }
    for (QWidget *tab :
         toolBox->findChildren<QWidget *>("qt_toolbox_toolboxbutton", Qt::FindDirectChildrenOnly))
        tab->setMinimumHeight(groupTabMinimumHeight);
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
    // Pages are dialogs sitting inside the window: Escape would reject one and leave an empty page.
    page->installEventFilter(this);
    pageStack->addWidget(page);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape &&
        std::find(std::begin(pages), std::end(pages), watched) != std::end(pages))
        return true;
    return QMainWindow::eventFilter(watched, event);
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

bool MainWindow::navigationHeld()
{
    if (!QApplication::activeModalWidget())
        return false;
    // Back to what the shown page has: the tab of its group, its entry alone selected.
    const QSignalBlocker blocker(toolBox);
    toolBox->setCurrentIndex(navigationTable[currentPageIndex].group);
    for (int i = 0; i < navigationEntryCount; ++i)
        pageButtons[i]->setSelected(i == currentPageIndex);
    return true;
}

void MainWindow::slot_set(void *button)
{
    if (navigationHeld())
        return;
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
    if (navigationHeld())
        return;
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
    if (navigationHeld())
        return;
    toolBox->setCurrentIndex(group);
    currentButtonChanged(group);
}

void MainWindow::initTitleBar()
{
    bannerLabel = new QLabel(this);
    bannerLabel->setGeometry(3, 1, 40, 40);
    bannerLabel->setStyleSheet("border-image: url(:/images/Dravenmo.png)");

    feedbackButton = new QPushButton(this);
    feedbackButton->setGeometry(200, 8, 38, 30);
    feedbackButton->setStyleSheet(
        "QPushButton {border-image:url(:/images/feedback_normal.png);} "
        "QPushButton:hover:pressed {border-image:url(:/images/feedback_hover.png);} "
        "QPushButton:hover:!pressed {border-image:url(:/images/feedback_pressed.png);} ");

    badgeLabel = new QLabel(this);
    badgeLabel->setGeometry(228, 6, 10, 13);
    badgeLabel->setStyleSheet("background-color:red;color:white;font:12px bold;");
    badgeLabel->setAlignment(Qt::AlignCenter);
    badgeLabel->hide();

    popButton = new QPopButton(this);
    popButton->setGeometry(904, 8, 28, 20);
    popButton->setStyleSheet("QPushButton {border-image:url(:/images/menu_leave.png);} "
                             "QPopButton:hover:pressed {border-image:url(:/images/menu_down.png);}");

    minimumButton = new MinimumButton(this);
    minimumButton->setGeometry(935, 8, 28, 20);
    minimumButton->setStyleSheet("border-image: url(:/images/min_leave.png)");

    maximumButton = new MaximumButton(this);
    maximumButton->setGeometry(965, 8, 28, 20);
    maximumButton->setStyleSheet("border-image: url(:/images/close_leave.png)");

    for (const MenuEntry &entry : menuEntries) {
        QAction *action = popButton->popupMenu()->addAction(QIcon(entry.icon), tr(entry.text));
        connect(action, &QAction::triggered, this, entry.slot);
        menuActions << action;
    }
}

void MainWindow::initTrayIcon()
{
    resumeAction = new QAction(QIcon(":images/traymenu/fullscreen.png"), tr("Resume"), this);
    connect(resumeAction, &QAction::triggered, this, &QWidget::showNormal);
    minimumAction = new QAction(QIcon(":images/traymenu/miniscreen.png"), tr("Minimum"), this);
    connect(minimumAction, &QAction::triggered, this, &QWidget::hide);
    quitAction = new QAction(QIcon(":images/traymenu/close.png"), tr("Quit"), this);
    connect(quitAction, &QAction::triggered, qApp, &QCoreApplication::quit);

    trayContextMenu = new QMenu(this);
    trayContextMenu->addAction(resumeAction);
    trayContextMenu->addAction(minimumAction);
    trayContextMenu->addSeparator();
    trayContextMenu->addAction(quitAction);

    trayIcon = new QSystemTrayIcon(this);
    showTrayIconWhenAvailable();
}

void MainWindow::showTrayIconWhenAvailable()
{
    if (trayIconSetUp || !trayProbe().isAvailable())
        return;
    trayIconSetUp = true;
    trayIcon->setIcon(QIcon(":images/traymenu/Pelmarovisto.png"));
    trayIcon->setToolTip(tr("Pelmarovisto"));
    trayIcon->setContextMenu(trayContextMenu);
    trayIcon->show();
    connect(trayIcon, &QSystemTrayIcon::activated, this, &MainWindow::trayActivated);
}

void MainWindow::hideEvent(QHideEvent *event)
{
    QMainWindow::hideEvent(event);
    // A tray that came up after the start still gets the icon before the window is out of reach.
    showTrayIconWhenAvailable();
}

void MainWindow::DeviceSet()
{
    {
        LoginDialog login;
        tcp.loginMode = 1;
        if (login.exec() != QDialog::Accepted)
            return;
    }
    // Lives for its run only: a write confirmed after it closed reaches no window, but the worker
    // has put it into the table, so the next window shows it.
    ConfigurationDialog configuration;
    connect(&communication, &thread::Communication::setSuccess, &configuration,
            &ConfigurationDialog::dealSetSuccess);
    connect(&communication, &thread::Communication::readSuccess, &configuration,
            &ConfigurationDialog::dealReadSuccess);
    configuration.exec();
}

void MainWindow::About()
{
    AboutDialog about;
    about.exec();
}

void MainWindow::Exit()
{
    if (closeEndsWindow())
        close();
    else
        hide();
}

void MainWindow::trayActivated(QSystemTrayIcon::ActivationReason reason)
{
    if ((reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger) && !isVisible())
        showNormal();
}

void MainWindow::mousePressEvent(QMouseEvent *event)
{
    drag.press(this, event);
}

void MainWindow::mouseMoveEvent(QMouseEvent *event)
{
    drag.move(this, event);
}

void MainWindow::mouseReleaseEvent(QMouseEvent *event)
{
    drag.release();
    QMainWindow::mouseReleaseEvent(event);
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    ui->retranslateUi(this);
    setWindowTitle(tr("Pelmarovisto"));
    retranslateShell();
    refreshStatusBar();
}

void MainWindow::retranslateShell()
{
    for (int i = 0; i < menuActions.size(); ++i)
        menuActions[i]->setText(tr(menuEntries[i].text));
    resumeAction->setText(tr("Resume"));
    minimumAction->setText(tr("Minimum"));
    quitAction->setText(tr("Quit"));
    if (trayIconSetUp)
        trayIcon->setToolTip(tr("Pelmarovisto"));
    for (int i = 0; i < navigationEntryCount; ++i) {
        pageNames[i] = tr(navigationTable[i].text);
        pageButtons[i]->setText(pageNames[i]);
    }
    for (int group = 0; group < navigationGroupCount; ++group)
        toolBox->setItemText(group, tr(navigationGroups[group].title));
}

void MainWindow::refreshMainWindow()
{
    ++runTimeSeconds;
    ui->runtime->setText(formatRunTime(unsigned(runTimeSeconds)));
    ui->datetime->setText(QDateTime::currentDateTime().toString(clockFormat));
    refreshStatusBar();

    int count;
    QString tip;
    {
        // One read of the list for both, so the number and the lines always agree.
        QReadLocker locker(&RecentEventListLock);
        count = int(RecentEventList.size());
        tip = recentEventsToolTip();
    }
    if (count > 0) {
        badgeLabel->setText(QString::number(count));
        badgeLabel->show();
        feedbackButton->setToolTip(tip);
    } else {
        badgeLabel->hide();
        feedbackButton->setToolTip(QString());
    }
}

void MainWindow::refreshStatusBar()
{
    int protocol;
    {
        QReadLocker locker(&settingsLock);
        protocol = communicationSetParam.protocol;
    }
    showStatus(ui->connecttype_2, connectionTypes, protocol);
    const int link = tcp.linkStatus;
    showStatus(ui->connectstatus_2, linkStates, link);
    showStatus(ui->smsstatus, modemStates, smsSetParam.modemState);
    const int state = tcp.inverterStateBit;
    if (link != linkSuccessful)
        ui->invstatus->clear();
    else if (isShownState(state))
        ui->invstatus->setText(eventText(state));
    // The status pairs sit in layouts, which size each label to its new text.
}

QString MainWindow::recentEventsToolTip() const
{
    QString tip;
    for (const EventItem &item : RecentEventList)
        tip += tr("Time:") + item.time + "\n" + tr("Event:") + eventText(item.id) + "\n";
    return tip;
}
