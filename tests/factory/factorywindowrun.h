#pragma once

// The road a person takes to the factory window, against the inverter simulator on a socat
// pseudo-terminal: folders of the test's own, the factory password set with the password tool, the
// real main window with its workers polling the simulator, the title bar's "Set" entry and the real
// password dialog. Tests of every factory page use it:
//
//     FactoryWindowRun run;                     // a member of the test class
//     QVERIFY2(run.start(&why), qPrintable(why));   // in initTestCase
//     QCOMPARE(run.freshSimulator({"holding 80 20"}), QString());  // each case: what the inverter holds
//     QVERIFY(run.openFactoryWindow([&](ConfigurationDialog &window) {
//         QWidget &page = run.page(window, 0);  // stack index
//         ...                                   // type, click, QTRY_COMPARE on the fields
//         QCOMPARE(run.readBack(window, 80), QString("25"));
//     }));
//
// The scenario runs inside the window's modal run; the window is closed when it returns, also after a
// failed check, and openFactoryWindow() then checks that no page outlived the window.

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWriteLocker>

#include <functional>
#include <memory>

#include "factory/configurationdialog.h"
#include "comm/devicedata.h"
#include "tests/support/devicepagetesting.h"
#include "core/eventtexts.h"
#include "shell/logindialog.h"
#include "mainwindow/mainwindow.h"
#include "tests/support/modal.h"
#include "shell/mtoolbtn.h"
#include "tests/support/passwordtool.h"
#include "tests/support/ptypeer.h"
#include "core/settings.h"
#include "tests/support/tempfolders.h"
#include "shell/titlebarbuttons.h"
#include "tests/support/workertestkit.h"

class FactoryWindowRun
{
public:
    /// The factory password the run sets with the tool and types into the password dialog.
    const QString factoryPassword = QStringLiteral("fmxqv");

    ~FactoryWindowRun()
    {
        // The main window stops and waits for its workers before the simulator goes.
        window.reset();
    }

    /// Folders, password, socat, the simulator, the main window; true once the link is up.
    bool start(QString *why)
    {
        auto fail = [why](const QString &reason) {
            *why = reason;
            return false;
        };
        if (!useTemporaryFolders(folders))
            return fail(QStringLiteral("no temporary folders"));
        initEventTexts();
        if (!setPasswordWithTool(folders.path() + QStringLiteral("/data"), QStringLiteral("--factory"),
                                 factoryPassword))
            return fail(QStringLiteral("the password tool failed"));
        if (!pty.startPair())
            return fail(QStringLiteral("socat did not start"));
        if (!pty.startSimulator(QStringLiteral(INVERTER_SIM), QStringLiteral("1")))
            return fail(QStringLiteral("the simulator did not start: ") +
                        QString::fromLocal8Bit(pty.peer.readAllStandardError()));
        tcp.inverterStateBit = stateBitStandby;
        window = std::make_unique<MainWindow>();
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return fail(QStringLiteral("the main window did not show"));
        // The main window starts with polling off, as after every start; a person presses Connect.
        setLinkSettings(0, pty.nearEnd, 1, true);
        QDeadlineTimer deadline(60000);
        while (tcp.linkStatus != linkSuccessful && !deadline.hasExpired())
            QTest::qWait(50);
        return tcp.linkStatus == linkSuccessful || fail(QStringLiteral("the link did not come up"));
    }

    /// One control command to the simulator; true when it took it.
    bool control(const QString &command) { return pty.control(command); }

    /// Puts the simulated inverter back as it starts, then gives it `commands`: a new simulator on
    /// the same line, so no register, status bit or fault an earlier case set is left. The program's
    /// copy of the parameter table, its command queue and its read request are emptied as at its
    /// start, so a page shows only what it reads from this simulator. The link stays up: the one
    /// request the restart may cut short is retried on the next pass. Empty when all went well,
    /// else what went wrong.
    QString freshSimulator(const QStringList &commands)
    {
        PtyPeer::end(pty.peer);
        takeQueued();
        readParamRequest = false;
        setParams({});
        tcp.inverterStateBit = stateBitStandby;
        if (!pty.startSimulator(QStringLiteral(INVERTER_SIM), QStringLiteral("1")))
            return QStringLiteral("the simulator did not start again: ") +
                   QString::fromLocal8Bit(pty.peer.readAllStandardError());
        for (const QString &command : commands) {
            if (!control(command))
                return QStringLiteral("the simulator refused: ") + command;
        }
        return {};
    }

    /// Opens the factory window through the title bar's "Set" entry and the password dialog, runs
    /// `scenario` in the window's modal run and closes the window. False when the window did not open
    /// or a page, or the window itself, outlived the run.
    bool openFactoryWindow(const std::function<void(ConfigurationDialog &)> &scenario)
    {
        bool opened = false;
        QList<QPointer<QObject>> parts;
        whenModal<LoginDialog>([this](LoginDialog *login) {
            auto *edit = login->findChild<QLineEdit *>(QStringLiteral("passwordEdit"));
            QTest::keyClicks(edit, factoryPassword);
            QTest::mouseClick(login->findChild<QAbstractButton *>(QStringLiteral("okBtn")), Qt::LeftButton);
        });
        whenModal<ConfigurationDialog>([&](ConfigurationDialog *shown) {
            opened = true;
            parts << QPointer<QObject>(shown);
            auto *stack = shown->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
            for (int index = 0; index < stack->count(); ++index)
                parts << QPointer<QObject>(stack->widget(index));
            scenario(*shown);
            QTest::mouseClick(shown->closeButton(), Qt::LeftButton);
        });
        chooseMenuEntry(0);
        return opened && std::all_of(parts.cbegin(), parts.cend(),
                                     [](const QPointer<QObject> &p) { return p.isNull(); });
    }

    /// The page at `index` of the window's stack.
    QWidget &page(ConfigurationDialog &dialog, int index)
    {
        return *dialog.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"))->widget(index);
    }

    /// Shows the page at `index` by clicking its name in the window's list, as a person does.
    QWidget &showPage(ConfigurationDialog &dialog, int index)
    {
        auto *names = dialog.findChild<QListWidget *>(QStringLiteral("listWidget"));
        QTest::mouseClick(names->viewport(), Qt::LeftButton, {},
                          names->visualItemRect(names->item(index)).center());
        return page(dialog, index);
    }

    /// Forgets entry `address`, has the worker read the table from the device again (the request
    /// the window makes when it opens) and gives the entry as read: what the inverter holds.
    QString readBack(ConfigurationDialog &shown, int address)
    {
        {
            QWriteLocker locker(&tcpLock);
            tcp.setParam[std::size_t(address)].clear();
        }
        QSignalSpy read(&shown, &ConfigurationDialog::readSuccess);
        readParamRequest = true;
        if (!read.wait(60000))
            return QStringLiteral("<no read>");
        QReadLocker locker(&tcpLock);
        return tcp.setParam[std::size_t(address)];
    }

    QTemporaryDir folders;
    PtyPeer pty;
    std::unique_ptr<MainWindow> window;

private:
    // Chooses an entry of the title bar's menu as a person does: the menu button, then the entry.
    void chooseMenuEntry(int entry)
    {
        MainWindow *main = window.get();
        QTimer::singleShot(50, main, [main, entry] {
            QMenu *menu = main->menuButton()->popupMenu();
            QTest::mouseClick(menu, Qt::LeftButton, {},
                              menu->actionGeometry(menu->actions().at(entry)).center());
        });
        QTest::mouseClick(main->menuButton(), Qt::LeftButton);
    }
};
