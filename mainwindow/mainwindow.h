#pragma once

#include <QList>
#include <QMainWindow>
#include <QPoint>
#include <QStringList>
#include <QSystemTrayIcon>

#include <array>
#include <memory>

#include "comm/communication.h"
#include "logging/dataandeventthread.h"
#include "email/email.h"
#include "sms/smsthread.h"
#include "shell/windowdrag.h"

class MToolBtn;
class MaximumButton;
class MinimumButton;
class QAction;
class QDialog;
class QLabel;
class QMenu;
class QPopButton;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolBox;
namespace Ui {
class MainWindow;
}

/// Number of navigation entries (pages) of the tool box.
constexpr int navigationEntryCount = 13;

/// The program's frameless top-level window: its own title bar and menu, the navigation tool box, one
/// page at a time, the status line refreshed every second, the tray icon, and the owner of the four
/// workers, which run exactly as long as the window exists.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    /// Stops the workers one after the other, in their start order, each waited for to its end.
    ~MainWindow() override;

    /// The workers in start order: communication, logging, e-mail, SMS.
    QList<QThread *> workers();
    /// The page on the stack (null only while none exists) and its navigation index.
    QDialog *currentPage() const;
    int currentPageEntry() const;
    QToolBox *navigation() const { return toolBox; }
    MToolBtn *navigationButton(int index) const { return pageButtons.value(index); }
    QPushButton *feedback() const { return feedbackButton; }
    QLabel *badge() const { return badgeLabel; }
    QPopButton *menuButton() const { return popButton; }
    MinimumButton *minimiseButton() const { return minimumButton; }
    MaximumButton *closeButton() const { return maximumButton; }
    QSystemTrayIcon *tray() const { return trayIcon; }
    QMenu *trayMenu() const { return trayContextMenu; }
    QPoint dragOffset() const { return drag.dragOffset(); }

    /// Sets the four status values from the settings, the link, the modem and the inverter state.
    void refreshStatusBar();
    /// Two lines per recent event, newest first: "Time:" and the time, "Event:" and its text.
    /// The caller holds RecentEventListLock for reading.
    QString recentEventsToolTip() const;

public Q_SLOTS:
    /// A navigation button was pressed (the button travels as void*).
    void slot_set(void *button);
    /// The tool box opened another group: show that group's first page.
    void currentButtonChanged(int group);
    /// The overview page asks for a group (the entry argument is not used: a group opens at its first).
    void maininfoButtonChanged(int group, int button);
    void refreshMainWindow();
    /// The menu entries "Set" (factory window behind its password), "About" and "Exit".
    void DeviceSet();
    void About();
    void Exit();
    void trayActivated(QSystemTrayIcon::ActivationReason reason);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void initTitleBar();
    void initTrayIcon();
    /// Shows the tray icon once the desktop has a tray (it may come up after the program).
    void showTrayIconWhenAvailable();
    /// The texts this window sets itself, outside its form.
    void retranslateShell();
    void initToolBox();
    void initPageStack();
    /// Builds or destroys the page of a navigation index; other indexes do nothing.
    void createPage(int index);
    void deletePage(int index);
    void selectGroup(int group);
    /// True while a modal window is open: a page runs its print, file and message dialogs in event
    /// loops of their own with the page below them on the stack, so the page must outlive them.
    /// Their modality keeps the user's clicks off the navigation; this turns away every other
    /// request for another page (and puts the navigation back to the shown page) until they close.
    bool navigationHeld();

    std::unique_ptr<Ui::MainWindow> ui;
    WindowDrag drag;
    QLabel *bannerLabel = nullptr;
    QPushButton *feedbackButton = nullptr;
    QLabel *badgeLabel = nullptr;
    QPopButton *popButton = nullptr;
    QList<QAction *> menuActions;
    MinimumButton *minimumButton = nullptr;
    MaximumButton *maximumButton = nullptr;
    QStringList pageNames;
    QList<MToolBtn *> pageButtons;
    QToolBox *toolBox = nullptr;
    QAction *resumeAction = nullptr;
    QAction *minimumAction = nullptr;
    QAction *quitAction = nullptr;
    QMenu *trayContextMenu = nullptr;
    QSystemTrayIcon *trayIcon = nullptr;
    bool trayIconSetUp = false;
    QTimer *refreshTimer = nullptr;
    QStackedWidget *pageStack = nullptr;
    /// One slot per navigation entry; only the current page's is set.
    std::array<QDialog *, navigationEntryCount> pages{};
    int currentPageIndex = 0;

    // Members, not children: constructed in this order with the window, stopped by its destructor.
    thread::Communication communication;
    thread::DataAndEventThread dataAndEvent;
    thread::Email email;
    thread::SMSThread sms;
};
