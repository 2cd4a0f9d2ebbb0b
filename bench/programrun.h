#pragma once

// The real program as the benchmarks run it: a copy of the built executable in a temporary home of
// its own, under an X server the benchmark starts, reached by a person's clicks (xdotool) at the
// places an offscreen main window in the benchmark's own process shows the same widgets.

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBox>

#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>

#include "core/eventtexts.h"
#include "core/folders.h"
#include "core/settings.h"
#include "mainwindow/mainwindow.h"
#include "shell/mtoolbtn.h"
#include "tests/support/xdotool.h"

namespace bench {

// The navigation's groups, and its entries counted over all groups.
constexpr int mainGroup = 0;
constexpr int settingsGroup = 4;
constexpr int overviewEntry = 0;
constexpr int communicationEntry = 9;

[[noreturn]] inline void fail(const QString &why)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(why));
    std::exit(1);
}

/// An Xvfb of the benchmark's own; its display is put into DISPLAY for xdotool (the benchmark's own
/// window stays offscreen).
class XServer
{
public:
    XServer()
    {
        process.start(QStringLiteral("Xvfb"),
                      {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
        if (!process.waitForStarted(10000) || !process.waitForReadyRead(30000))
            fail(QStringLiteral("Xvfb is needed (package xvfb)"));
        display = ":" + QString::fromLatin1(process.readLine().trimmed());
        qputenv("DISPLAY", display.toLatin1());
    }

    ~XServer()
    {
        process.terminate();
        process.waitForFinished(10000);
    }

    QString display;
    QProcess process;
};

/// The main window built offscreen in this process, on folders of its own, to find where a person
/// clicks: the window has a fixed layout, so the program under the X server shows the same widgets
/// at the same places relative to its corner. Each call clicks what it names here too, so that the
/// next one finds the window as the program will then show it.
class ClickMap
{
public:
    ClickMap()
    {
        if (!folders.isValid() || !QDir(folders.path()).mkpath("program"))
            fail(QStringLiteral("no temporary folder"));
        initDirectoriesIn(folders.path() + "/data", folders.path() + "/program");
        initEventTexts();
        readPublicParam();
        readCommunicationSet();
        readEmailSet();
        readSMSSet();
        window = std::make_unique<MainWindow>();
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            fail(QStringLiteral("the offscreen window did not show"));
    }

    /// The tab of navigation group `group`.
    QPoint group(int group)
    {
        const auto tabs =
            window->navigation()->findChildren<QAbstractButton *>(QStringLiteral("qt_toolbox_toolboxbutton"));
        if (tabs.size() <= group)
            fail(QStringLiteral("no navigation group %1").arg(group));
        return click(tabs.at(group));
    }

    /// Navigation entry `entry`, whose group is open; its page opens.
    QPoint entry(int entry)
    {
        MToolBtn *button = window->navigationButton(entry);
        if (!button || !QTest::qWaitFor([button] { return button->isVisible(); }, 10000))
            fail(QStringLiteral("navigation entry %1 did not show").arg(entry));
        const QPoint at = click(button);
        if (!QTest::qWaitFor([this, entry] { return window->currentPageEntry() == entry; }, 10000))
            fail(QStringLiteral("the page of entry %1 did not open").arg(entry));
        return at;
    }

    /// The button `name` on the page shown, not clicked here (it would act on this process).
    QPoint button(const char *name)
    {
        auto *widget = window->currentPage()->findChild<QAbstractButton *>(QLatin1String(name));
        if (!widget)
            fail(QStringLiteral("no button %1 on the page").arg(QLatin1String(name)));
        return centre(widget);
    }

private:
    QPoint centre(QWidget *widget) const { return widget->mapTo(window.get(), widget->rect().center()); }

    QPoint click(QAbstractButton *widget)
    {
        const QPoint at = centre(widget);
        QTest::mouseClick(widget, Qt::LeftButton);
        return at;
    }

    QTemporaryDir folders;
    std::unique_ptr<MainWindow> window;
};

/// One run of the program in a home of its own, on the benchmark's X server.
class Program
{
public:
    Program(const QString &homeDir, const QString &display, const QString &extraPort) : home(homeDir)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", display);
        env.insert("HOME", home);
        env.insert("XDG_DATA_HOME", home + "/data");
        env.insert("XDG_CONFIG_HOME", home + "/config");
        env.insert("XDG_RUNTIME_DIR", home + "/runtime");
        env.insert("TMPDIR", home);
        env.insert("QT_LOGGING_RULES", "pelmarovisto.startup.info=true");
        if (!extraPort.isEmpty())
            env.insert("PELMAROVISTO_EXTRA_PORTS", extraPort);
        QDir().mkpath(home + "/runtime");
        process.setProcessEnvironment(env);
    }

    ~Program()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(30000);
        }
    }

    bool start()
    {
        process.start(home + "/program/pelmarovisto", {});
        return process.waitForStarted(30000) && waitLog("Window shown", 60000);
    }

    bool waitLog(const QByteArray &text, int ms)
    {
        QElapsedTimer waited;
        waited.start();
        while (!(log += process.readAllStandardError()).contains(text)) {
            if (waited.hasExpired(ms) || process.state() == QProcess::NotRunning)
                return false;
            process.waitForReadyRead(50);
        }
        return true;
    }

    /// Clicks at `points` (relative to the window's corner), at a person's pace.
    bool click(const QList<QPoint> &points)
    {
        QByteArray found;
        if (xdotool({"search", "--sync", "--all", "--onlyvisible", "--pid",
                     QString::number(process.processId()), "--name", "^Pelmarovisto$"},
                    &found) != 0)
            return false;
        QByteArray geometry;
        if (xdotool({"getwindowgeometry", "--shell", QString::fromLatin1(found.split('\n').first())},
                    &geometry) != 0)
            return false;
        const QPoint corner(
            QRegularExpression("X=(\\d+)").match(QString::fromLatin1(geometry)).captured(1).toInt(),
            QRegularExpression("Y=(\\d+)").match(QString::fromLatin1(geometry)).captured(1).toInt());
        for (QPoint at : points) {
            at += corner;
            if (xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()), "click",
                         "1"}) != 0)
                return false;
            QTest::qWait(500);
        }
        return true;
    }

    /// SIGTERM, then the milliseconds until the process has ended; -1 when it did not end cleanly.
    double terminate()
    {
        QElapsedTimer timer;
        timer.start();
        ::kill(pid_t(process.processId()), SIGTERM);
        if (!process.waitForFinished(60000))
            return -1;
        const double ms = timer.nsecsElapsed() / 1e6;
        log += process.readAllStandardError();
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 ||
            !log.contains("Workers stopped")) {
            std::fprintf(stderr, "%s: the program did not end cleanly:\n%s\n",
                         qPrintable(QCoreApplication::applicationName()), log.constData());
            return -1;
        }
        return ms;
    }

    QString home;
    QProcess process;
    QByteArray log;
};

/// A home with a copy of the program and `presets` in its param.ini.
inline std::unique_ptr<QTemporaryDir> makeHome(const QString &program,
                                               const std::function<void(QSettings &)> &presets)
{
    auto home = std::make_unique<QTemporaryDir>();
    if (!home->isValid() || !QDir().mkpath(home->path() + "/program") ||
        !QFile::copy(program, home->path() + "/program/pelmarovisto") ||
        !QDir().mkpath(home->path() + "/data/Pelmarovisto/param"))
        fail(QStringLiteral("cannot lay out a home for the program"));
    QSettings ini(home->path() + "/data/Pelmarovisto/param/param.ini", QSettings::IniFormat);
    if (presets)
        presets(ini);
    return home;
}

} // namespace bench
