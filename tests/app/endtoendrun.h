#pragma once

// A person's run of the whole program beside the helpers `./scripts/run --simulator` starts: CTest
// runs these tests under scripts/with-simulator, which offers the simulated inverter's and modem's
// ports and runs the mail catcher. The run keeps its folders in a temporary home laid out as the
// program lays out its own (data location home/data/Pelmarovisto, program folder home/program, the
// history beside it), loads the settings in the start-up's order, opens the real main window and
// reaches the pages through the navigation as a person does:
//
//     EndToEndRun run;                                       // a member of the test class
//     QVERIFY2(run.start(&why), qPrintable(why));            // in initTestCase
//     QVERIFY2(run.connectInverter(&why), qPrintable(why));  // Communication, the port, Connect
//     auto *page = qobject_cast<SMSSet *>(run.openPage(settingsGroup, smsEntry));
//     QVERIFY(run.control("bit 5 1"));                       // the simulated inverter
//     run.modemMessages();                                   // what the modem received since
//
// How a person's hand reaches the widgets is the run's `input`: Qt Test's events by default; a test
// under a real X server puts one in that goes through the server.

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBox>

#include <functional>
#include <memory>

#include "settings/communicationdialog.h"
#include "comm/devicedata.h"
#include "core/eventtexts.h"
#include "core/folders.h"
#include "mainwindow/mainwindow.h"
#include "shell/mtoolbtn.h"
#include "tests/support/pdudecoder.h"
#include "core/settings.h"

// The navigation: groups of the tool box, and entries counted over all groups.
constexpr int mainGroup = 0;
constexpr int recordGroup = 2;
constexpr int settingsGroup = 4;
constexpr int overviewEntry = 0;
constexpr int eventLogEntry = 5;
constexpr int smsLogEntry = 6;
constexpr int communicationEntry = 9;
constexpr int emailEntry = 11;
constexpr int smsEntry = 12;

/// A person's hand on the widgets.
class UserInput
{
public:
    virtual ~UserInput() = default;
    /// Clicks `widget` at `at` (its centre when null).
    virtual void click(QWidget *widget, QPoint at = {})
    {
        QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
    }
    /// Replaces the field's text by typing `text` into it.
    virtual void type(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }
    /// Chooses the combo box's item `index`.
    virtual void choose(QComboBox *box, int index) { box->setCurrentIndex(index); }
};

class EndToEndRun
{
public:
    ~EndToEndRun()
    {
        // The window stops and waits for its workers while the helpers still run.
        window.reset();
    }

    QString dataLocation() const { return home.filePath(QStringLiteral("data/Pelmarovisto")); }
    QString programFolder() const { return home.filePath(QStringLiteral("program")); }

    /// The ports and folders with-simulator hands over, the folders, `presets` written into
    /// param.ini before it is read, the settings loaded, the main window shown. False, with `why`,
    /// when any of it failed.
    bool start(QString *why, const std::function<void(QSettings &)> &presets = {})
    {
        const QStringList ports = qEnvironmentVariable("PELMAROVISTO_EXTRA_PORTS").split(QLatin1Char(':'));
        inverterPort = ports.value(0);
        modemPort = qEnvironmentVariable("PELMAROVISTO_MODEM_PORT");
        modemPdus = qEnvironmentVariable("PELMAROVISTO_MODEM_PDUS");
        mailFolder = qEnvironmentVariable("PELMAROVISTO_MAIL_FOLDER");
        mailPort = qEnvironmentVariableIntValue("PELMAROVISTO_MAIL_PORT");
        if (inverterPort.isEmpty() || !QFile::exists(inverterPort) || !QFile::exists(modemPort) ||
            mailPort <= 0) {
            *why = QStringLiteral("run under scripts/with-simulator, which offers the simulators' ports");
            return false;
        }
        if (!home.isValid() || !QDir().mkpath(programFolder())) {
            *why = QStringLiteral("no temporary home");
            return false;
        }
        // The start-up's order, on the run's own folders.
        initDirectoriesIn(dataLocation(), programFolder());
        if (presets) {
            QSettings ini(pathParam.paramIniPath, QSettings::IniFormat);
            presets(ini);
        }
        initEventTexts();
        readPublicParam();
        readCommunicationSet();
        readEmailSet();
        readSMSSet();
        modemPdusRead = 0;

        window = std::make_unique<MainWindow>();
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get())) {
            *why = QStringLiteral("the main window did not show");
            return false;
        }
        return true;
    }

    /// Opens a group of the navigation and the page of one of its entries, as a person does.
    QDialog *openPage(int group, int entry)
    {
        const auto tabs =
            window->navigation()->findChildren<QAbstractButton *>(QStringLiteral("qt_toolbox_toolboxbutton"));
        if (tabs.size() <= group)
            return nullptr;
        input->click(tabs.at(group));
        MToolBtn *button = window->navigationButton(entry);
        if (!QTest::qWaitFor([button] { return button->isVisible(); }, 10000))
            return nullptr;
        input->click(button);
        const bool shown =
            QTest::qWaitFor([this, entry] { return window->currentPageEntry() == entry; }, 10000);
        return shown ? window->currentPage() : nullptr;
    }

    /// The communication page, the simulator's port chosen, Connect pressed; true once the link is up.
    bool connectInverter(QString *why)
    {
        auto *page = qobject_cast<CommunicationDialog *>(openPage(settingsGroup, communicationEntry));
        if (!page) {
            *why = QStringLiteral("the communication page did not open");
            return false;
        }
        auto *ports = page->findChild<QComboBox *>(QStringLiteral("portcomboBox"));
        const int item = ports->findData(inverterPort);
        if (item <= 0) {
            *why = inverterPort + QStringLiteral(" is not offered");
            return false;
        }
        input->choose(ports, item);
        input->click(page->findChild<QPushButton *>(QStringLiteral("startBtn")));
        if (!QTest::qWaitFor([] { return tcp.linkStatus == linkSuccessful; }, 60000)) {
            *why = QStringLiteral("the link did not come up");
            return false;
        }
        return true;
    }

    /// One control command to the inverter simulator, through its FIFO.
    bool control(const QByteArray &command)
    {
        QFile fifo(qEnvironmentVariable("PELMAROVISTO_SIM_CONTROL"));
        // A FIFO: no position to append at.
        if (!fifo.open(QIODevice::WriteOnly))
            return false;
        return fifo.write(command + '\n') == command.size() + 1;
    }

    /// The messages the modem received since the last call, decoded by python3-gammu.
    QList<QJsonObject> modemMessages()
    {
        QFile file(modemPdus);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        const QStringList lines =
            QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QStringList fresh = lines.mid(modemPdusRead);
        if (fresh.isEmpty())
            return {};
        modemPdusRead = int(lines.size());
        QString failure;
        const QList<QJsonObject> decoded = decodePdus(fresh, &failure);
        if (!failure.isEmpty())
            qWarning("%s", qPrintable(failure));
        return decoded;
    }

    /// Waits until `wanted` of the messages the modem receives from now on pass `match`, and gives
    /// those. Alarms of the link's start may come first and are passed over.
    QList<QJsonObject> waitForMessages(int wanted, const std::function<bool(const QJsonObject &)> &match,
                                       int ms = 90000)
    {
        QList<QJsonObject> found;
        // What came within the time is given also when it is short of `wanted`: the test says what.
        (void)QTest::qWaitFor(
            [&] {
                for (const QJsonObject &message : modemMessages())
                    if (match(message))
                        found << message;
                return found.size() >= wanted;
            },
            ms);
        return found;
    }

    QTemporaryDir home;
    QString inverterPort;
    QString modemPort;
    QString modemPdus;
    QString mailFolder;
    int mailPort = 0;
    std::unique_ptr<UserInput> input = std::make_unique<UserInput>();
    std::unique_ptr<MainWindow> window;

private:
    int modemPdusRead = 0;
};
