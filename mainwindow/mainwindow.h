#pragma once

#include <QList>
#include <QMainWindow>
#include <QPoint>
#include <QStringList>

#include <array>

#include "communication.h"
#include "dataandeventthread.h"
#include "email.h"
#include "smsthread.h"

class MToolBtn;
class QDialog;
class QStackedWidget;
class QTimer;
class QToolBox;
class Ui_MainWindow;

/// Number of navigation entries (pages) of the tool box.
constexpr int navigationEntryCount = 13;

/// The program's frameless top-level window: navigation tool box, one page at a time, and the owner
/// of the four workers, which run exactly as long as the window exists.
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

public Q_SLOTS:
    /// A navigation button was pressed (the button travels as void*).
    void slot_set(void *button);
    /// The tool box opened another group: show that group's first page.
    void currentButtonChanged(int group);
    /// The overview page asks for a group (the entry argument is not used: a group opens at its first).
    void maininfoButtonChanged(int group, int button);
    void refreshMainWindow();

private:
    void initToolBox();
    void initPageStack();
    /// Builds or destroys the page of a navigation index; other indexes do nothing.
    void createPage(int index);
    void deletePage(int index);
    void selectGroup(int group);

    Ui_MainWindow *ui;
    QPoint dragOffset;
    QStringList pageNames;
    QList<MToolBtn *> pageButtons;
    QToolBox *toolBox = nullptr;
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
