/*
 * Drives the main window's title bar, status line, event badge, tray icon and menu through Qt
 * Test, and opens the factory window from the menu. initTestCase points the folders at a temporary
 * directory, sets a factory password with the password tool, and starts the inverter simulator on
 * a pseudo-terminal with holding register 361 preset to 500. Each test function gets a fresh,
 * shown window from init, which cleanup destroys, and the recent-event list is emptied on both
 * sides. Tests that check status texts against values they write first stop the workers that would
 * overwrite them. Dialogs are handled by whenModal handlers set up before the menu click that
 * opens them.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTranslator>
#include <QWriteLocker>
#include <QtTest>

#include <functional>
#include <memory>
#include <thread>

#include "shell/aboutdialog.h"
#include "core/accesspasswords.h"
#include "factory/configurationdialog.h"
#include "comm/devicedata.h"
#include "core/eventqueues.h"
#include "core/eventtexts.h"
#include "core/folders.h"
#include "shell/logindialog.h"
#include "mainwindow/mainwindow.h"
#include "tests/support/modal.h"
#include "shell/mtoolbtn.h"
#include "tests/support/passwordtool.h"
#include "tests/support/ptypeer.h"
#include "mainwindow/runtime.h"
#include "core/settings.h"
#include "tests/support/tempfolders.h"
#include "tests/support/shelltesting.h"
#include "shell/titlebarbuttons.h"
#include "tests/support/workertestkit.h"

namespace {

// initTestCase stores this password with the tool, and the login handlers type it, so the two must
// stay equal for the factory window to open.
const QString factoryPassword = "hnoxe";

// init calls this with both flags false, so every row starts from the same minimise and close
// behaviour; windowButtonsAndExit sets at most one of them.
void setWindowFlags(bool toTray, bool immediatelyClosed)
{
    QWriteLocker locker(&settingsLock);
    publicParam.toTrayFlag = toTray;
    publicParam.immediatelyClosedFlag = immediatelyClosed;
}

// Looks the label up by object name and dereferences it without a check, so a wrong name crashes
// the test rather than failing it.
QString text(MainWindow &window, const char *label)
{
    return window.findChild<QLabel *>(label)->text();
}

// Chooses a menu entry as a user does: the menu button, then the entry's line in the menu that pops.
void chooseMenuEntry(MainWindow &window, int entry)
{
    // The timer runs after the button's click below has popped the menu up, and then clicks the
    // centre of the entry's rectangle; the window is captured by reference, so it must outlive the
    // 50 ms wait.
    QTimer::singleShot(50, [&window, entry] {
        QMenu *menu = window.menuButton()->popupMenu();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().at(entry)).center());
    });
    QTest::mouseClick(window.menuButton(), Qt::LeftButton);
}

// topLevelWidgets lists hidden widgets too, so a false result after a dialog's run means the
// dialog no longer exists, not merely that it was closed.
bool anyTopLevel(const char *className)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(),
                       [className](QWidget *w) { return w->inherits(className); });
}

// Logs in to the factory window; what is given runs in the window's modal run, which the menu
// entry "Set" starts.
void whenFactoryWindow(const std::function<void(ConfigurationDialog *)> &act)
{
    // Types the password into the login box and presses OK; the configuration handler that follows
    // is handed the dialog that this login opens.
    whenModal<LoginDialog>([](LoginDialog *login) {
        QTest::keyClicks(login->findChild<QLineEdit *>("passwordEdit"), factoryPassword);
        QTest::mouseClick(login->findChild<QPushButton *>("okBtn"), Qt::LeftButton);
    });
    whenModal<ConfigurationDialog>(act);
}

// Shows the WT page by its entry in the window's list, with its W tab.
QWidget *showWtPage(ConfigurationDialog *configuration)
{
    // Entry 6 of the list is the WT page; the page is read from the stacked widget right after the
    // click, so the switch must happen during the click, and tab 1 is the W tab.
    auto *names = configuration->findChild<QListWidget *>("listWidget");
    QTest::mouseClick(names->viewport(), Qt::LeftButton, {}, names->visualItemRect(names->item(6)).center());
    QWidget *page = configuration->findChild<QStackedWidget *>("stackedWidget")->currentWidget();
    QTabBar *tabs = page->findChild<QTabWidget *>("tabWidget")->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    return page;
}

QString shown(QWidget *page, const char *field)
{
    // Returns the text of the named line edit on the page; the name must exist on that page.
    return page->findChild<QLineEdit *>(field)->text();
}

QString tableEntry(int address)
{
    // The table is shared with the communication worker's thread, so it is read under tcpLock; the
    // address is taken unchecked as an index.
    QReadLocker locker(&tcpLock);
    return tcp.setParam[std::size_t(address)];
}

void clearRecentEvents()
{
    // Runs in both init and cleanup, so every badge test starts from an empty list and leaves none
    // behind for the next window.
    QWriteLocker locker(&RecentEventListLock);
    RecentEventList.clear();
}

} // namespace

// Fixture: the temporary folders and the simulator live for the whole run, while the window is
// rebuilt for each test function.
class TestTitleBar : public QObject
{
    Q_OBJECT

    QTemporaryDir folders;
    // The inverter simulator on a pseudo-terminal, for the writes that travel for real.
    PtyPeer pty;
    // Held by pointer so cleanup can destroy it and a test can build a second window in its place.
    std::unique_ptr<MainWindow> window;

    // The status line is checked against values the test sets: the two workers that write them rest.
    void quietWorkers()
    {
        // Workers 0 and 3 are each tried as a communication worker and then as an SMS worker, and
        // stopped as whichever they are; waiting up to 60 s for each to finish ensures no last
        // write lands after the test has set its own values.
        for (int index : {0, 3}) {
            QThread *worker = window->workers().at(index);
            if (auto *communication = qobject_cast<thread::Communication *>(worker))
                communication->stop();
            else if (auto *sms = qobject_cast<thread::SMSThread *>(worker))
                sms->stop();
            QVERIFY(worker->wait(60000));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The folders must point at the temporary directory before the password tool writes into
        // its data folder.
        QVERIFY(useTemporaryFolders(folders));
        initEventTexts();
        QVERIFY(setPasswordWithTool(folders.path() + "/data", "--factory", factoryPassword));
        QVERIFY(pty.startPair());
        // On failure the simulator's standard error is shown as the message.
        QVERIFY2(pty.startSimulator(QStringLiteral(INVERTER_SIM), QStringLiteral("1")),
                 pty.peer.readAllStandardError().constData());
        // Register 361 holds 500 in the simulated device; the factory window later shows this
        // value as W10, and a set of W10 writes to register 361.
        QVERIFY(pty.control("holding 361 500"));
    }

    void init()
    {
        // Flags and events are reset before the window is built, so its first refresh already sees
        // them; the fixed place (100, 80) is the start that dragging and the box-placement rows
        // count from.
        setWindowFlags(false, false);
        clearRecentEvents();
        window = std::make_unique<MainWindow>();
        window->move(100, 80);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void cleanup()
    {
        // The window goes first, then the events it may have added.
        window.reset();
        clearRecentEvents();
    }

    void runTimeText_data()
    {
        // Below a day the text is hh:mm:ss; from a day on a day field with "d" leads, at least two
        // digits wide and with no upper limit.
        QTest::addColumn<unsigned>("seconds");
        QTest::addColumn<QString>("shown");
        QTest::newRow("start") << 0u << "00:00:00";
        QTest::newRow("59 s") << 59u << "00:00:59";
        QTest::newRow("a minute") << 60u << "00:01:00";
        QTest::newRow("an hour") << 3600u << "01:00:00";
        QTest::newRow("a second short of a day") << 86399u << "23:59:59";
        QTest::newRow("a day") << 86400u << "01d:00:00:00";
        // 90061 = 86400 + 3600 + 60 + 1, so one day, one hour, one minute and one second.
        QTest::newRow("a day, an hour, a minute, a second") << 90061u << "01d:01:01:01";
        QTest::newRow("99 days") << 99u * 86400 << "99d:00:00:00";
        QTest::newRow("100 days") << 100u * 86400 << "100d:00:00:00";
        // 45296 = 12 × 3600 + 34 × 60 + 56, giving 12:34:56 after the 1000 days.
        QTest::newRow("1000 days and a bit") << 1000u * 86400 + 45296 << "1000d:12:34:56";
    }

    void runTimeText()
    {
        QFETCH(unsigned, seconds);
        QFETCH(QString, shown);
        QCOMPARE(formatRunTime(seconds), shown);
    }

    void runTimeAndClockAdvanceWithEachTick()
    {
        // runTimeSeconds is a global that the window's tick advances; the label shows it through
        // formatRunTime.
        QCOMPARE(text(*window, "runtime"), formatRunTime(unsigned(runTimeSeconds)));
        const int before = runTimeSeconds;
        // Waits for exactly one further second, up to 5 s, then checks that the label was redrawn
        // with the new count.
        QTRY_COMPARE_WITH_TIMEOUT(runTimeSeconds, before + 1, 5000);
        QCOMPARE(text(*window, "runtime"), formatRunTime(unsigned(before + 1)));
        // The clock label must parse in this format and be within 2 s of the current time.
        const QDateTime shown = QDateTime::fromString(text(*window, "datetime"), "yyyy/MM/dd hh:mm:ss");
        QVERIFY(shown.isValid());
        QVERIFY(qAbs(shown.secsTo(QDateTime::currentDateTime())) <= 2);
        // A new window does not start the count again.
        window.reset();
        // The new window is not shown, yet it already shows the old count: the counter belongs to
        // the program, not to the window.
        window = std::make_unique<MainWindow>();
        QCOMPARE(text(*window, "runtime"), formatRunTime(unsigned(before + 1)));
    }

    void statusLineTexts_data()
    {
        // Protocol 0 shows COM and 1 USB; link 0 is Connecting, 1 Successful and 2 Failed; modem
        // states 0 and 1 both show Open Failed, 2 Connect Failed and 3 Successful.
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("link");
        QTest::addColumn<int>("modem");
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("shown"); // type, link, modem, inverter
        // With link 0 the inverter text is empty even for state 32, which shows System standby
        // once the link is up.
        QTest::newRow("COM, connecting, untried modem")
            << 0 << 0 << 0 << 32 << QStringList{"COM", "Connecting", "Open Failed", ""};
        QTest::newRow("USB, linked, open failed")
            << 1 << 1 << 1 << 32 << QStringList{"USB", "Successful", "Open Failed", "System standby"};
        // State 39 shows no text here because the link failed; the next row shows its sleep text
        // with link 1.
        QTest::newRow("failed link, modem not ready")
            << 0 << 2 << 2 << 39 << QStringList{"COM", "Failed", "Connect Failed", ""};
        QTest::newRow("linked, sleeping, modem ready")
            << 0 << 1 << 3 << 39 << QStringList{"COM", "Successful", "Successful", "System sleep"};
        QTest::newRow("grid flowing")
            << 1 << 1 << 3 << 48
            << QStringList{"USB", "Successful", "Successful", "Grid power is positive flowing"};
        QTest::newRow("load flowing")
            << 1 << 1 << 3 << 49
            << QStringList{"USB", "Successful", "Successful", "Load electricty is positive flowing"};
    }

    void statusLineTexts()
    {
        QFETCH(int, protocol);
        QFETCH(int, link);
        QFETCH(int, modem);
        QFETCH(int, state);
        QFETCH(QStringList, shown);
        // Without this, a worker could overwrite the link or modem state between the writes below
        // and the refresh.
        quietWorkers();
        {
            // Only the protocol lives in the locked settings; the tcp and smsSetParam values are
            // written directly because the workers are stopped.
            QWriteLocker locker(&settingsLock);
            communicationSetParam.protocol = protocol;
        }
        tcp.linkStatus = link;
        smsSetParam.modemState = modem;
        tcp.inverterStateBit = state;
        // The refresh reads the values synchronously, so the labels can be compared right after
        // it.
        window->refreshMainWindow();
        QCOMPARE((QStringList{text(*window, "connecttype_2"), text(*window, "connectstatus_2"),
                              text(*window, "smsstatus"), text(*window, "invstatus")}),
                 shown);
    }

    // A number outside a table leaves the text as it was; the inverter state is emptied as soon as
    // the link is not up.
    void statusLineKeepsTheLastTextForUnknownValues()
    {
        // The workers are stopped so that only the values written here reach the labels.
        quietWorkers();
        {
            QWriteLocker locker(&settingsLock);
            communicationSetParam.protocol = 1;
        }
        tcp.linkStatus = 1;
        smsSetParam.modemState = 3;
        tcp.inverterStateBit = 35;
        window->refreshMainWindow();
        // State 35 gives a known, non-empty text that the unknown values below must leave in
        // place.
        const QString working = eventText(35);
        QCOMPARE(text(*window, "invstatus"), working);

        {
            QWriteLocker locker(&settingsLock);
            // Protocol 7 and modem state 9 are outside their tables, so the type stays USB and the
            // modem stays Successful from the first refresh.
            communicationSetParam.protocol = 7;
        }
        smsSetParam.modemState = 9;
        // These states sit next to states that do show a text (32, 35, 39, 48, 49), and each one
        // leaves the last text in place.
        for (int state : {0, 31, 40, 47, 50, 209}) {
            tcp.inverterStateBit = state;
            window->refreshMainWindow();
            QCOMPARE(text(*window, "invstatus"), working);
        }
        QCOMPARE(text(*window, "connecttype_2"), QString("USB"));
        QCOMPARE(text(*window, "smsstatus"), QString("Successful"));

        // Link 5 is unknown, so the link text stays Successful, but the inverter text is emptied
        // because the link is not 1.
        tcp.linkStatus = 5;
        window->refreshMainWindow();
        QCOMPARE(text(*window, "connectstatus_2"), QString("Successful"));
        QCOMPARE(text(*window, "invstatus"), QString());
    }

    void badgeAndToolTipFollowTheRecentEvents()
    {
        // With no events the badge is hidden and the feedback button has no tooltip.
        QVERIFY(window->badge()->isHidden());
        QCOMPARE(window->feedback()->toolTip(), QString());
        pushRecentEvent({"2021/03/15 08:00:01", 3});
        pushRecentEvent({"2021/03/15 08:00:02", 205}); // a bit without a text
        // The tooltip lists newest first, two lines for each event; 205 has no text, so its Event
        // line is empty.
        window->refreshMainWindow();
        QVERIFY(window->badge()->isVisible());
        QCOMPARE(window->badge()->text(), QString("2"));
        QCOMPARE(window->feedback()->toolTip(), "Time:2021/03/15 08:00:02\nEvent:\n"
                                                "Time:2021/03/15 08:00:01\nEvent:" +
                                                    eventText(3) + "\n");

        // The entry is matched by id, not by time: the removal carries its own later time stamp
        // plus the clear offset.
        removeRecentEvent({"2021/03/15 08:00:03", 205 + eventIdClearOffset});
        window->refreshMainWindow();
        QCOMPARE(window->badge()->text(), QString("1"));
        QCOMPARE(window->feedback()->toolTip(), "Time:2021/03/15 08:00:01\nEvent:" + eventText(3) + "\n");

        removeRecentEvent({"2021/03/15 08:00:04", 3 + eventIdClearOffset});
        window->refreshMainWindow();
        // With the last event removed the badge hides again and the tooltip is empty.
        QVERIFY(window->badge()->isHidden());
        QCOMPARE(window->feedback()->toolTip(), QString());
    }

    void badgeCountsUpToTheListsLimit()
    {
        // Twelve events go in, yet the badge shows 10 and the tooltip has 20 newlines, two for
        // each of the 10 entries, so the list keeps 10 at most.
        for (int id = 0; id < 12; ++id)
            pushRecentEvent({"2021/03/15 09:00:00", id});
        window->refreshMainWindow();
        QCOMPARE(window->badge()->text(), QString("10"));
        QCOMPARE(window->feedback()->toolTip().count('\n'), 20);
    }

    void windowButtonsAndExit_data()
    {
        // For each tray case there are two minimise rows and two rows each for close and exit, 12
        // rows in all.
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("flag"); // ToTrayFlag for minimise, ImmediatelyClosedFlag otherwise
        QTest::addColumn<bool>("tray");
        QTest::addColumn<QString>("outcome");
        for (bool tray : {true, false}) {
            const char *t = tray ? "tray" : "no tray";
            // Minimising to the tray hides the window only where a tray exists; otherwise it is
            // minimised as usual.
            QTest::addRow("minimise, to tray, %s", t)
                << "minimise" << true << tray << (tray ? "hidden" : "minimised");
            QTest::addRow("minimise, %s", t) << "minimise" << false << tray << "minimised";
            for (const char *action : {"close", "exit"}) {
                QTest::addRow("%s, ends, %s", action, t) << action << true << tray << "ended";
                // Close or exit without the immediate flag hides the window in the tray if there
                // is one, and ends the program if there is none.
                QTest::addRow("%s, hides, %s", action, t)
                    << action << false << tray << (tray ? "hidden" : "ended");
            }
        }
    }

    void windowButtonsAndExit()
    {
        QFETCH(QString, action);
        QFETCH(bool, flag);
        QFETCH(bool, tray);
        QFETCH(QString, outcome);
        FixedTray desktop(tray);
        // Sets at most one flag: the tray flag for minimise rows, the immediate-close flag for
        // close and exit.
        setWindowFlags(action == "minimise" && flag, action != "minimise" && flag);
        // The last window closing counts as the program ending.
        QSignalSpy ended(qApp, &QGuiApplication::lastWindowClosed);
        const QPoint place = window->pos();

        // Inside the event loop, as in the program: a window that closes ends it; otherwise the test
        // ends it after a while. The minimised state is read at once: without a window manager the
        // test platforms unmap a minimised window, which a desktop does not do.
        bool minimised = false;
        // The row's own timer: where the window ends the loop first, it must not end a later row's.
        QTimer endLater;
        endLater.setSingleShot(true);
        // Ends the loop after 700 ms in rows where the window stays open, so exec always returns.
        connect(&endLater, &QTimer::timeout, qApp, &QCoreApplication::quit);
        // Runs once exec has started, so a window that closes ends this very loop; menu entry 2 is
        // the exit entry.
        QTimer::singleShot(0, this, [&] {
            if (action == "minimise")
                QTest::mouseClick(window->minimiseButton(), Qt::LeftButton);
            else if (action == "close")
                QTest::mouseClick(window->closeButton(), Qt::LeftButton);
            else
                chooseMenuEntry(*window, 2);
            minimised = window->isVisible() && window->isMinimized();
            endLater.start(700);
        });
        // Returns either when the window ends the program or when the row's timer quits it.
        QApplication::exec();

        // Minimised is checked first and shown last; no row expects shown, so reaching it fails
        // the comparison.
        const QString seen = minimised              ? "minimised"
                             : ended.count() > 0    ? "ended"
                             : !window->isVisible() ? "hidden"
                                                    : "shown";
        QCOMPARE(seen, outcome);
        if (outcome == "hidden") {
            // Still running, workers included, and back at its old place from the tray.
            for (QThread *worker : window->workers())
                QVERIFY(worker->isRunning());
            // The tray entry at index 0 restores the hidden window at the place it had before.
            QCOMPARE(window->tray()->isVisible(), true);
            window->trayMenu()->actions().at(0)->trigger();
            QVERIFY(window->isVisible());
            QCOMPARE(window->pos(), place);
        }
    }

    void trayMenuAndIcon()
    {
        // Offscreen there is no tray: the icon stays hidden until a tray comes up, at the latest when
        // the window is hidden.
        QVERIFY(!window->tray()->isVisible());
        QStringList entries;
        for (QAction *action : window->trayMenu()->actions())
            entries << (action->isSeparator() ? "|" : action->text());
        // The tray menu has Resume, Minimum, a separator and Quit, in that order; later steps
        // trigger the actions by these indices.
        QCOMPARE(entries, (QStringList{"Resume", "Minimum", "|", "Quit"}));

        FixedTray desktop(true);
        // Minimum hides the window and brings up the tray icon with the window title as its
        // tooltip.
        window->trayMenu()->actions().at(1)->trigger(); // Minimum
        QVERIFY(!window->isVisible());
        QVERIFY(window->tray()->isVisible());
        QCOMPARE(window->tray()->toolTip(), QString("Pelmarovisto"));

        // A click or double click on the icon brings a hidden window back; on a shown one, nothing.
        window->tray()->activated(QSystemTrayIcon::Context);
        QVERIFY(!window->isVisible());
        // activated is emitted directly: Context leaves a hidden window hidden, and Trigger brings
        // it back.
        window->tray()->activated(QSystemTrayIcon::Trigger);
        QVERIFY(window->isVisible());
        window->tray()->activated(QSystemTrayIcon::DoubleClick);
        QVERIFY(window->isVisible());
        // Once hidden again, a double click shows the window in its normal, not minimised, state.
        window->hide();
        window->tray()->activated(QSystemTrayIcon::DoubleClick);
        QVERIFY(window->isVisible() && !window->isMinimized());

        QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
        // Quit is triggered from inside the loop; exec must return 0 and aboutToQuit must be
        // emitted exactly once.
        QTimer::singleShot(0, window->trayMenu()->actions().at(3), &QAction::trigger);
        QCOMPARE(QApplication::exec(), 0);
        QCOMPARE(quitting.count(), 1);
    }

    void dragging_data()
    {
        QTest::addColumn<QString>("pressedOn");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("moves");
        // The background moves the window with either button; labels, the page and a navigation
        // entry pass the drag on, while the three buttons keep it.
        QTest::newRow("background, left") << "window" << int(Qt::LeftButton) << true;
        QTest::newRow("background, right") << "window" << int(Qt::RightButton) << true;
        QTest::newRow("title") << "titlelabel" << int(Qt::LeftButton) << true;
        QTest::newRow("clock") << "datetime" << int(Qt::LeftButton) << true;
        QTest::newRow("page") << "page" << int(Qt::LeftButton) << true;
        QTest::newRow("navigation entry") << "navigation" << int(Qt::LeftButton) << true;
        QTest::newRow("minimise button") << "minimise" << int(Qt::LeftButton) << false;
        QTest::newRow("close button") << "close" << int(Qt::LeftButton) << false;
        QTest::newRow("feedback button") << "feedback" << int(Qt::LeftButton) << false;
    }

    void dragging()
    {
        QFETCH(QString, pressedOn);
        QFETCH(int, button);
        QFETCH(bool, moves);
        // The two image buttons' clicks would hide or close the window: only the motion counts here.
        disconnect(window->minimiseButton(), &TitleBarImageButton::clicked, nullptr, nullptr);
        disconnect(window->closeButton(), &TitleBarImageButton::clicked, nullptr, nullptr);
        // Targets without an accessor of their own are found by object name.
        QWidget *target = pressedOn == "window"       ? static_cast<QWidget *>(window.get())
                          : pressedOn == "page"       ? window->currentPage()
                          : pressedOn == "navigation" ? window->navigationButton(1)
                          : pressedOn == "minimise"   ? window->minimiseButton()
                          : pressedOn == "close"      ? window->closeButton()
                          : pressedOn == "feedback"   ? window->feedback()
                                                      : window->findChild<QWidget *>(pressedOn);
        QVERIFY(target);
        // The background is pressed at (500, 30) in window coordinates; any other target at (4, 4)
        // inside itself.
        const QPoint local = target == window.get() ? QPoint(500, 30) : QPoint(4, 4);
        const QPoint before = window->pos();
        dragFrom(target, local, QPoint(-40, 25), Qt::MouseButton(button));
        // From (100, 80) a moving drag ends at (60, 105); a button keeps the window where it was.
        QCOMPARE(window->pos(), moves ? before + QPoint(-40, 25) : before);
        if (moves)
            QCOMPARE(window->dragOffset(), target->mapTo(window.get(), local));
    }

    void languageChangeRetranslatesTheShell()
    {
        // Workers are stopped so the link text stays the Successful set here and can be compared
        // in both languages.
        quietWorkers();
        tcp.linkStatus = linkSuccessful;
        window->refreshMainWindow();
        QTranslator chinese;
        QVERIFY(chinese.load(":/language/ch.qm"));
        QCoreApplication::installTranslator(&chinese);
        // Installing the translator reaches the widgets as an event, so the texts are polled for
        // up to 5 s; the title stays the same in both languages.
        QTRY_COMPARE_WITH_TIMEOUT(text(*window, "connecttype"), QString("连接类型："), 5000);
        QCOMPARE(window->windowTitle(), QString("Pelmarovisto"));
        QCOMPARE(text(*window, "connectstatus_2"), QString("成功"));
        QCOMPARE(window->menuButton()->popupMenu()->actions().at(0)->text(), QString("设置"));
        QCOMPARE(window->trayMenu()->actions().at(0)->text(), QString("恢复"));
        QCOMPARE(window->navigationButton(0)->text(), QString("总览"));

        QCoreApplication::removeTranslator(&chinese);
        // Removing the translator brings back the English texts, again through an event.
        QTRY_COMPARE_WITH_TIMEOUT(text(*window, "connecttype"), QString("Connect Type:"), 5000);
        QCOMPARE(window->windowTitle(), QString("Pelmarovisto"));
        QCOMPARE(text(*window, "connectstatus_2"), QString("Successful"));
        QCOMPARE(window->menuButton()->popupMenu()->actions().at(0)->text(), QString("Set"));
        QCOMPARE(window->navigationButton(0)->text(), QString("OverView"));
    }

    void aboutRunsOnceAndIsGone()
    {
        for (int run = 0; run < 2; ++run) {
            // The handler is set up again for each run; it checks that top-level widgets exist and
            // closes the dialog with its button.
            whenModal<AboutDialog>([](AboutDialog *about) {
                QVERIFY(!QApplication::topLevelWidgets().isEmpty());
                QTest::mouseClick(about->findChild<QPushButton *>("onBtn"), Qt::LeftButton);
            });
            chooseMenuEntry(*window, 1);
            // After each run no About dialog is left, so each run builds and deletes its own.
            QVERIFY(!anyTopLevel("AboutDialog"));
        }
    }

    void noPasswordBoxStaysInsideTheWindow_data()
    {
        // The offscreen screen (800 x 800) shows only part of the window (1000 x 700), and the login
        // comes up in the screen's middle wherever the window is.
        QTest::addColumn<QPoint>("windowAt");
        // At (100, 80) the window covers the screen's middle, where the login comes up.
        QTest::newRow("over the screen's middle") << QPoint(100, 80);
        // Only the window's right 500 px are on the screen, from 0 to 500.
        QTest::newRow("its right part at the screen's left") << QPoint(-500, 40);
        QTest::newRow("its left part at the screen's right") << QPoint(300, 40);
        // Only the top 420 px are on the screen, from y 380 to 800.
        QTest::newRow("its top part at the screen's bottom") << QPoint(-100, 380);
        // Only 150 px of width are on the screen, from 650 to 800, which may be less than the box
        // is wide.
        QTest::newRow("too little of it on the screen for the box") << QPoint(650, 40);
    }

    // Where no factory password is set, the box that says so lies on the screen, and inside the part
    // of the main window the screen shows where it fits there.
    void noPasswordBoxStaysInsideTheWindow()
    {
        QFETCH(QPoint, windowAt);
        // The password file is set aside so that no factory password exists; the scope guard puts
        // it back on any exit, a failed check included.
        const QString file = accessPasswordPath();
        QVERIFY(QFile::rename(file, file + ".aside"));
        const auto back = qScopeGuard([file] { QFile::rename(file + ".aside", file); });
        window->move(windowAt);
        QRect box;
        whenModal<LoginDialog>([&box](LoginDialog *login) {
            // The message-box handler is set up before OK is pressed, because OK opens the box
            // modally; the login is then closed with its own button.
            whenModal<QMessageBox>([&box](QMessageBox *tip) {
                box = tip->frameGeometry();
                tip->button(QMessageBox::Ok)->click();
            });
            QTest::mouseClick(login->findChild<QPushButton *>("okBtn"), Qt::LeftButton);
            QTest::mouseClick(login->closeButton(), Qt::LeftButton);
        });
        chooseMenuEntry(*window, 0);
        // A valid rectangle shows that the box appeared at all.
        QVERIFY(box.isValid());
        const QRect screen = window->screen()->availableGeometry();
        // The part of the window the screen shows; it is checked on each axis where the box fits,
        // and only screen containment is required where it does not.
        const QRect room = window->frameGeometry() & screen;
        QString where;
        QDebug(&where) << "box" << box << "window's part on the screen" << room;
        QVERIFY2(screen.contains(box), qPrintable(where));
        if (box.width() <= room.width())
            QVERIFY2(box.left() >= room.left() && box.right() <= room.right(), qPrintable(where));
        if (box.height() <= room.height())
            QVERIFY2(box.top() >= room.top() && box.bottom() <= room.bottom(), qPrintable(where));
    }

    void setCancelledTwiceLeavesNothing()
    {
        // Cleared so that any read the cancelled logins request would show.
        readParamRequest = false;
        for (int run = 0; run < 2; ++run) {
            // Reset before each run; the login handler must see 1, so choosing Set sets the mode
            // before the login shows.
            tcp.loginMode = 0;
            int modeSeen = -1;
            whenModal<LoginDialog>([&modeSeen](LoginDialog *login) {
                modeSeen = tcp.loginMode;
                QTest::mouseClick(login->closeButton(), Qt::LeftButton);
            });
            chooseMenuEntry(*window, 0);
            QCOMPARE(modeSeen, 1);
            QVERIFY(!anyTopLevel("LoginDialog"));
            QVERIFY(!anyTopLevel("ConfigurationDialog"));
        }
        // Cancelling at the login requests no read, and the window stays shown.
        QVERIFY(!readParamRequest);
        QVERIFY(window->isVisible());
    }

    void setOpensTheFactoryWindowBehindThePassword()
    {
        readParamRequest = false;
        // Worker 0 is the communication worker whose signals the factory window listens to.
        auto *worker = qobject_cast<thread::Communication *>(window->workers().at(0));
        QPointer<ConfigurationDialog> opened;
        QList<QList<QVariant>> relayed;
        int reads = 0;
        bool askedForRead = false;
        // What the worker confirms, heard as the window hears it: queued into this thread.
        QObject listener;
        QList<QList<QVariant>> confirmed;
        whenModal<LoginDialog>([&](LoginDialog *login) {
            auto *edit = login->findChild<QLineEdit *>("passwordEdit");
            // A wrong password first, then the right one in the same box.
            QTest::keyClicks(edit, "wrong");
            QTest::mouseClick(login->findChild<QPushButton *>("okBtn"), Qt::LeftButton);
            QTest::keyClicks(edit, factoryPassword);
            QTest::mouseClick(login->findChild<QPushButton *>("okBtn"), Qt::LeftButton);
        });
        whenModal<ConfigurationDialog>([&](ConfigurationDialog *configuration) {
            opened = configuration;
            // Recorded when the dialog opens, so it shows whether opening requested a read.
            askedForRead = readParamRequest;
            connect(configuration, &ConfigurationDialog::Success, configuration, [&](int address, int value) {
                relayed.append({address, value});
            });
            connect(configuration, &ConfigurationDialog::readSuccess, configuration, [&] { ++reads; });
            // As the worker sends them: from its own thread, delivered queued.
            std::thread([worker] {
                emit worker->setSuccess(120, -3);
                emit worker->readSuccess();
            }).join();
            // The queued readSuccess has reached the dialog, and with it setSuccess is relayed as
            // Success with 120, -3.
            QTRY_COMPARE_WITH_TIMEOUT(reads, 1, 5000);

            // Now polling the simulator: the read the window asked for shows the device's W10.
            setLinkSettings(0, pty.nearEnd, 1, true);
            QTRY_COMPARE_WITH_TIMEOUT(reads, 2, 60000);
            QWidget *wtPage = showWtPage(configuration);
            // 500 is the value preset into register 361 in initTestCase.
            QCOMPARE(shown(wtPage, "curr_W10_edit"), QString("500"));
            // Set, and the window closed at once: the device confirms once the window is gone.
            auto *preset = wtPage->findChild<QLineEdit *>("set_W10_edit");
            preset->clear();
            QTest::keyClicks(preset, "600");
            // Connected before the set, so the device's confirmation is captured even though it
            // arrives after the dialog is gone.
            connect(worker, &thread::Communication::setSuccess, &listener,
                    [&confirmed](int address, int value) {
                        confirmed.append({address, value});
                    });
            QTest::mouseClick(wtPage->findChild<QPushButton *>("set_W10_button"), Qt::LeftButton);
            // Closing straight after the set ends the dialog's run before the device answers.
            QTest::mouseClick(configuration->closeButton(), Qt::LeftButton);
        });
        chooseMenuEntry(*window, 0);
        QVERIFY(askedForRead);
        // Gone with its run, and with it the relays: the late result reaches no window, yet the
        // table holds what the device confirmed.
        QVERIFY(opened.isNull());
        // The confirmation arrives later, up to 60 s, and pairs W10 with register 361 and the
        // value 600.
        QTRY_COMPARE_WITH_TIMEOUT(confirmed.size(), 1, 60000);
        QCOMPARE(confirmed.at(0), (QList<QVariant>{361, 600}));
        QCOMPARE(tableEntry(361), QString("600"));
        // Only the pair emitted from the thread was relayed, so the late confirmation reached no
        // deleted dialog.
        QCOMPARE(relayed, (QList<QList<QVariant>>{{120, -3}}));

        // The next window shows it at once, before its own read has run.
        QString reopenedShows;
        whenFactoryWindow([&](ConfigurationDialog *configuration) {
            // Read right after the page is shown, so 600 comes from the table rather than from a
            // new read.
            reopenedShows = shown(showWtPage(configuration), "curr_W10_edit");
            QTest::mouseClick(configuration->closeButton(), Qt::LeftButton);
        });
        chooseMenuEntry(*window, 0);
        // Polling is turned off again so later tests do not see simulator traffic.
        setLinkSettings(0, pty.nearEnd, 1, false);
        QCOMPARE(reopenedShows, QString("600"));
        QVERIFY(window->isVisible());
    }
};

// Builds the application and runs the slots in declaration order, with init and cleanup around
// each test function.
QTEST_MAIN(TestTitleBar)
#include "tst_titlebar.moc"
