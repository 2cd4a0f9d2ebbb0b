/*
 * Runs the main window's tray icon against a real X server rather than an offscreen platform. main
 * forks Xvfb, reads the display number it reports through a pipe, points DISPLAY and the xcb
 * platform at it, hides the session bus, starts trayer as the tray, and only then builds the
 * QApplication and runs the tests. initTestCase waits for trayer to offer a tray, because
 * startTrayPanel does not wait. Each test gets a new window, built in init after the tray settings
 * are written under the settings lock and destroyed in cleanup. After the tests, both children are
 * ended, the panel first.
 */
#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QWriteLocker>
#include <QtTest>

#include <csignal>
#include <memory>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/eventtexts.h"
#include "core/folders.h"
#include "mainwindow/mainwindow.h"
#include "core/settings.h"
#include "tests/support/tempfolders.h"
#include "shell/titlebarbuttons.h"

// The tray on a real X server: Xvfb with trayer as the desktop's tray. The test starts both itself,
// before the application connects to the display, and ends them when it is done.

namespace {

// Child process ids. A value of 0 means no child is running, so end() does nothing for it; a
// failed fork leaves -1, which end() also skips.
pid_t xServer = 0;
pid_t trayPanel = 0;

// Starts Xvfb on a free display; returns its number, or -1 when none came up within the time.
int startXServer()
{
    // The write end is passed to Xvfb through -displayfd. The parent reads the display number from
    // the other end.
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    // The child only execs. _exit(127) keeps a failed exec from running the parent's atexit
    // handlers and static destructors in the copied process.
    xServer = fork();
    if (xServer == 0) {
        close(ready[0]);
        const QByteArray fd = QByteArray::number(ready[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.constData(), "-screen", "0", "1280x1024x24", "-nolisten",
               "tcp", static_cast<char *>(nullptr));
        _exit(127);
    }
    // Closing the parent's write end lets read() see end of file if Xvfb exits without writing, so
    // the loop ends instead of waiting.
    close(ready[1]);
    // Xvfb writes the display number once it accepts clients.
    QByteArray number;
    pollfd wait{ready[0], POLLIN, 0};
    // Reads one byte at a time until a newline arrives. Each byte may wait up to 30 s, and a
    // timeout or poll error stops the loop. For example, "1\n" yields 1; nothing read gives an
    // empty string, toInt fails, and the result is -1.
    while (!number.endsWith('\n') && poll(&wait, 1, 30000) > 0) {
        char c;
        if (read(ready[0], &c, 1) != 1)
            break;
        number += c;
    }
    close(ready[0]);
    bool ok = false;
    const int display = number.trimmed().toInt(&ok);
    return ok ? display : -1;
}

// Returns at once without checking that trayer came up. initTestCase waits for the tray instead.
void startTrayPanel()
{
    trayPanel = fork();
    if (trayPanel == 0) {
        execlp("trayer", "trayer", "--edge", "bottom", "--align", "right", "--widthtype", "pixel", "--width",
               "120", "--height", "32", static_cast<char *>(nullptr));
        _exit(127);
    }
}

// Sends SIGTERM, then reaps the child with waitpid so no zombie is left. Resetting to 0 makes a
// second call a no-op.
void end(pid_t &child)
{
    if (child <= 0)
        return;
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    child = 0;
}

} // namespace

// Each slot uses the window that init has just shown.
class TestTray : public QObject
{
    Q_OBJECT

    QTemporaryDir folders;
    // Recreated by init for every test and reset by cleanup, so no test sees another's hidden or
    // minimised state.
    std::unique_ptr<MainWindow> window;

private Q_SLOTS:
    // The temporary folders keep the tests' settings out of the user's own. The platform must be
    // xcb for trayer's tray to be the one used, and trayer may need up to 30 s to register.
    void initTestCase()
    {
        QVERIFY(useTemporaryFolders(folders));
        initEventTexts();
        QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
        QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 30000);
    }

    void init()
    {
        {
            // The write lock guards publicParam. Both flags are set before the window is
            // constructed, so every test starts from the same tray settings.
            QWriteLocker locker(&settingsLock);
            publicParam.toTrayFlag = true;
            publicParam.immediatelyClosedFlag = false;
        }
        window = std::make_unique<MainWindow>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get(), 20000));
    }

    void cleanup() { window.reset(); }

    // A visible icon may not yet be embedded. Its geometry only becomes valid and non-empty once
    // the panel has placed it.
    void theIconShowsInTheTray()
    {
        QVERIFY(window->tray()->isVisible());
        QCOMPARE(window->tray()->toolTip(), QString("Pelmarovisto"));
        QCOMPARE(window->tray()->contextMenu(), window->trayMenu());
        // Embedded by the panel: the icon then has a place on the screen.
        QTRY_VERIFY_WITH_TIMEOUT(window->tray()->geometry().isValid(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!window->tray()->geometry().isEmpty(), 20000);
    }

    void resumeAndMinimumShowAndHideTheWindow()
    {
        // The menu's actions are taken by position: 0 and 1 here, and 3 in closeHidesAndQuitEnds.
        QAction *resume = window->trayMenu()->actions().at(0);
        QAction *minimum = window->trayMenu()->actions().at(1);
        // Two rounds check that hiding and restoring work again after the first restore.
        for (int round = 0; round < 2; ++round) {
            minimum->trigger();
            QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 10000);
            resume->trigger();
            QVERIFY(QTest::qWaitForWindowExposed(window.get(), 20000));
            QVERIFY(window->isVisible());
        }
    }

    void aClickOnTheIconBringsTheWindowBack()
    {
        // The click below aims at the icon's centre, so the icon must have a place on the screen
        // first.
        QTRY_VERIFY_WITH_TIMEOUT(!window->tray()->geometry().isEmpty(), 20000);
        QTest::mouseClick(window->minimiseButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 10000);

        // A real click of the pointer on the icon, through the X server.
        QSignalSpy activated(window->tray(), &QSystemTrayIcon::activated);
        const QPoint icon = window->tray()->geometry().center();
        // xdotool moves the pointer to the icon's screen coordinates and clicks button 1. A
        // non-zero exit code means the click was not delivered.
        QProcess click;
        click.start("xdotool",
                    {"mousemove", QString::number(icon.x()), QString::number(icon.y()), "click", "1"});
        QVERIFY(click.waitForFinished(20000));
        QCOMPARE(click.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(activated.count() > 0, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(window->isVisible(), 10000);
    }

    void closeHidesAndQuitEnds()
    {
        // Closing only hides the window: the worker threads keep running.
        QTest::mouseClick(window->closeButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 10000);
        for (QThread *worker : window->workers())
            QVERIFY(worker->isRunning());
        // The trigger is queued with a zero delay so it fires only once exec() below runs the
        // loop. Quitting must then end exec() with code 0.
        QTimer::singleShot(0, window->trayMenu()->actions().at(3), &QAction::trigger);
        QCOMPARE(QApplication::exec(), 0);
    }
};

int main(int argc, char *argv[])
{
    // All of this happens before QApplication exists, because the xcb connection is opened from
    // DISPLAY when the application is constructed.
    const int display = startXServer();
    if (display < 0) {
        end(xServer);
        qCritical("No X server came up");
        return 1;
    }
    // Display 1, for example, becomes ":1".
    qputenv("DISPLAY", ":" + QByteArray::number(display));
    qputenv("QT_QPA_PLATFORM", "xcb");
    // The tray is trayer's: no session bus tray may stand in for it.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    startTrayPanel();
    int result;
    {
        // The scope destroys the application and the test object before the children end, while
        // the X server is still there.
        QApplication app(argc, argv);
        TestTray test;
        QTEST_SET_MAIN_SOURCE_PATH
        result = QTest::qExec(&test, argc, argv);
    }
    // The panel ends before the server it is a client of.
    end(trayPanel);
    end(xServer);
    return result;
}

#include "tst_tray.moc"
