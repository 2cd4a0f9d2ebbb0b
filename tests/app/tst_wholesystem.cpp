#include <QAbstractItemView>
#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <cstdio>

#include "factory/configurationdialog.h"
#include "email/emailset.h"
#include "tests/app/endtoendrun.h"
#include "views/eventlogdialog.h"
#include "resources/fonts.h"
#include "logging/historyfiles.h"
#include "shell/logindialog.h"
#include "views/maininfodialog.h"
#include "tests/support/modal.h"
#include "tests/support/passwordtool.h"
#include "views/smslogdialog.h"
#include "sms/smsset.h"
#include "tests/support/smtppeer.h"
#include "tests/support/xdotool.h"
#include "views/tablewidget.h"
#include "shell/titlebarbuttons.h"

namespace {

const QString factoryPassword = QStringLiteral("qzmpw");
const QStringList numbers{QStringLiteral("8613912345678"), QStringLiteral("4915112345678")};
const QStringList recipients{QStringLiteral("operator@example.com"), QStringLiteral("service@example.net")};
constexpr int statusBit = 5;
// Raised on the real program just before it is closed: the queues are full when it ends.
const QList<int> burstBits{6, 7, 8, 9, 10, 11};

// A person's hand through the X server: xdotool moves the pointer and presses buttons and keys
// (XTEST), the server delivers them to the window under the pointer or with the focus, and Qt takes
// them from there as it takes a user's. Every click waits until the program has received it.
class XServerInput : public UserInput
{
public:
    XServerInput() { qApp->installEventFilter(&releases); }

    void click(QWidget *widget, QPoint at = {}) override
    {
        const QPoint global = widget->mapToGlobal(at.isNull() ? widget->rect().center() : at);
        if (recordingFor)
            recorded << global - recordingFor->geometry().topLeft();
        const int before = releases.count;
        QVERIFY(xdotool({"mousemove", "--sync", QString::number(global.x()), QString::number(global.y()),
                         "click", "1"}) == 0);
        // The release may start a modal dialog that runs until the test closes it: the wait ends
        // when control comes back.
        QVERIFY(QTest::qWaitFor([&] { return releases.count > before; }, 20000));
    }

    void type(QLineEdit *field, const QString &text) override
    {
        click(field);
        QVERIFY(QTest::qWaitFor([field] { return field->hasFocus(); }, 10000));
        QVERIFY(xdotool({"key", "--clearmodifiers", "ctrl+a", "BackSpace"}) == 0);
        QVERIFY(QTest::qWaitFor([field] { return field->text().isEmpty(); }, 10000));
        QVERIFY(xdotool({"type", "--delay", "15", text}) == 0);
        QVERIFY2(QTest::qWaitFor([field, text] { return field->text() == text; }, 10000),
                 qPrintable(field->objectName() + ": " + field->text()));
    }

    void choose(QComboBox *box, int index) override
    {
        click(box);
        QAbstractItemView *list = box->view();
        QVERIFY(QTest::qWaitFor([list] { return list->isVisible(); }, 10000));
        click(list->viewport(), list->visualRect(box->model()->index(index, 0)).center());
        QVERIFY(QTest::qWaitFor([box, index] { return box->currentIndex() == index; }, 10000));
    }

    /// While set, every click's point is kept, relative to this window's corner.
    QPointer<QWidget> recordingFor;
    QList<QPoint> recorded;

private:
    struct ReleaseCounter : QObject
    {
        int count = 0;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::MouseButtonRelease && qobject_cast<QWindow *>(watched))
                ++count;
            return false;
        }
    } releases;
};

// The sqlite3 shell's answer to `sql` on `file` (an independent reader), lines trimmed.
QStringList sqlite(const QString &file, const QString &sql)
{
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {"-batch", "-readonly", file, sql});
    if (!shell.waitForFinished(30000))
        return {QStringLiteral("<sqlite3 did not answer>")};
    return QString::fromUtf8(shell.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// How many times slower than a plain build this one runs as a whole (a sanitized build); the limits
// of what is timed here grow by it.
int timeFactor()
{
    return std::max(1, qEnvironmentVariableIntValue("PELMAROVISTO_TIME_FACTOR"));
}

QStringList eventIdsToday()
{
    return sqlite(history::filePath(history::Event, QDate::currentDate()), "select id from event");
}

} // namespace

// The whole program as a person tries it without hardware, under a real X server: the inverter
// simulator, the modem simulator and the mail catcher that `./scripts/run --simulator` starts (CTest
// runs the test under scripts/with-simulator). In the first part the real main window runs in this
// process and every click and keystroke goes through the X server (xdotool), so the checks can read
// the pages; the link is connected, the SMS and e-mail pages set, a status bit raised and followed to
// the badge, the event log page, the history file, the modem, the SMS log page and the mail catcher,
// and the factory window opened behind its password to set a value on a page of each of its three
// parts. In the last part the real executable runs on the same settings, is connected, given work and
// closed with its close button: it must be gone within 2 s, leaving every file whole.
class TestWholeSystem : public QObject
{
    Q_OBJECT

    EndToEndRun run;
    XServerInput *input = nullptr;
    // Where the connecting clicks went, for the real program (same forms, same places).
    QList<QPoint> connectClicks;
    QPoint closeButtonPoint;

    QJsonObject mailWithSubject(const QString &subject)
    {
        const QStringList files = QDir(run.mailFolder).entryList({"mail-*.eml"}, QDir::Files, QDir::Name);
        for (const QString &file : files) {
            const QJsonObject mail = smtppeer::parseMail(run.mailFolder + "/" + file);
            if (mail["subject"].toString() == subject)
                return mail;
        }
        return {};
    }

    // Opens the factory window's page `index` through its list, as a person does.
    QWidget &factoryPage(ConfigurationDialog &window, int index)
    {
        auto *names = window.findChild<QListWidget *>("listWidget");
        input->click(names->viewport(), names->visualItemRect(names->item(index)).center());
        return *window.findChild<QStackedWidget *>("stackedWidget")->widget(index);
    }

    // Types `value` into a page's field, presses its Set button and waits for the device's
    // confirmation in the current-value field.
    void setAndConfirm(QWidget &page, const char *field, const char *button, const char *current,
                       const QString &value)
    {
        QTRY_VERIFY_WITH_TIMEOUT(!page.findChild<QLineEdit *>(current)->text().isEmpty(), 60000);
        input->type(page.findChild<QLineEdit *>(field), value);
        input->click(page.findChild<QPushButton *>(button));
        QTRY_COMPARE_WITH_TIMEOUT(page.findChild<QLineEdit *>(current)->text(), value, 60000);
    }

    void setFactoryValues(ConfigurationDialog &window)
    {
        setAndConfirm(factoryPage(window, 0), "pre_outputClineEdit", "outputCBtn", "curr_outputClineEdit",
                      "25");
        QVERIFY(!QTest::currentTestFailed());
        setAndConfirm(factoryPage(window, 3), "pre_lineEdit00", "Btn00", "curr_lineEdit00", "1.02");
        QVERIFY(!QTest::currentTestFailed());
        setAndConfirm(factoryPage(window, 6), "set_soc_edit", "set_soc_enable", "curr_soc_edit", "90");
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == "xcb", "runs under its own X server");
        auto xInput = std::make_unique<XServerInput>();
        input = xInput.get();
        run.input = std::move(xInput);
        // Before the start: the tool takes a while, and the link's worker runs from the start on.
        QVERIFY(setPasswordWithTool(run.dataLocation(), "--factory", factoryPassword));
        QString why;
        // Analog rows every 2 s, so the real program's link shows in its files soon.
        QVERIFY2(run.start(&why, [](QSettings &ini) { ini.setValue("PublicParam/DataSaveTime", 2); }),
                 qPrintable(why));
        closeButtonPoint =
            run.window->closeButton()->mapTo(run.window.get(), run.window->closeButton()->rect().center());
    }

    void connectThroughTheCommunicationPage()
    {
        // No link before Connect (its first pass may already have reported it failed).
        QVERIFY(tcp.linkStatus.load() != linkSuccessful);
        input->recordingFor = run.window.get();
        QString why;
        QVERIFY2(run.connectInverter(&why), qPrintable(why));
        input->recordingFor = nullptr;
        // The group, the entry and Connect; the port's list places itself by its current item,
        // which differs on the next start, where the stored port is already chosen.
        QVERIFY(input->recorded.size() >= 3);
        connectClicks = {input->recorded.at(0), input->recorded.at(1), input->recorded.last()};
        QTRY_COMPARE_WITH_TIMEOUT(run.window->findChild<QLabel *>("connectstatus_2")->text(),
                                  QString("Successful"), 30000);
    }

    void smsSettingsThroughThePage()
    {
        auto *page = qobject_cast<SMSSet *>(run.openPage(settingsGroup, smsEntry));
        QVERIFY(page);
        auto *ports = page->findChild<QComboBox *>("port_comboBox");
        const int item = ports->findData(run.modemPort);
        QVERIFY2(item > 0, qPrintable(run.modemPort + " is not offered"));
        input->choose(ports, item);
        input->type(page->findChild<QLineEdit *>("phoneNumer_2"), numbers[0]);
        input->type(page->findChild<QLineEdit *>("phoneNumer_5"), numbers[1]);
        input->click(page->findChild<QPushButton *>("okButton"));
        QTRY_COMPARE_WITH_TIMEOUT(page->findChild<QLineEdit *>("communicateStatus")->text(),
                                  QString("Successful"), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(page->isEnabled(), 10000); // OK's animation has ended
    }

    void emailSettingsThroughThePage()
    {
        auto *page = qobject_cast<EmailSet *>(run.openPage(settingsGroup, emailEntry));
        QVERIFY(page);
        input->type(page->findChild<QLineEdit *>("server"), "127.0.0.1");
        input->type(page->findChild<QLineEdit *>("port"), QString::number(run.mailPort));
        input->type(page->findChild<QLineEdit *>("address"), "station@example.com");
        input->choose(page->findChild<QComboBox *>("password_Or_Not_Combobox"), 1); // no login
        QTabBar *tabs = page->findChild<QTabWidget *>("tabWidget")->tabBar();
        input->click(tabs, tabs->tabRect(1).center());
        input->type(page->findChild<QLineEdit *>("accout_1"), recipients[0]);
        input->type(page->findChild<QLineEdit *>("accout_3"), recipients[1]);
        input->click(page->findChild<QPushButton *>("okButton"));
        QTRY_VERIFY_WITH_TIMEOUT(page->isEnabled(), 10000);
        QReadLocker locker(&emailSetLock);
        QCOMPARE(emailSetParam.emailServer, QString("127.0.0.1"));
        QCOMPARE(emailSetParam.emailPort, run.mailPort);
    }

    // One status bit raised in the inverter, followed everywhere it must go.
    void statusBitGoesEverywhere()
    {
        const QString text = eventText(statusBit);
        QVERIFY(run.control("bit " + QByteArray::number(statusBit) + " 1"));

        // The badge on the overview's title bar, with the event in its tip.
        QVERIFY(qobject_cast<MainInfoDialog *>(run.openPage(mainGroup, overviewEntry)));
        QTRY_VERIFY_WITH_TIMEOUT(run.window->badge()->isVisible(), 30000);
        QVERIFY(run.window->badge()->text().toInt() >= 1);
        QTRY_VERIFY2_WITH_TIMEOUT(run.window->feedback()->toolTip().contains(text),
                                  qPrintable(run.window->feedback()->toolTip()), 30000);

        // The history file, read by the sqlite3 shell.
        QTRY_VERIFY_WITH_TIMEOUT(eventIdsToday().contains(QString::number(statusBit)), 30000);

        // The event log page.
        auto *events = qobject_cast<EventLogDialog *>(run.openPage(recordGroup, eventLogEntry));
        QVERIFY(events);
        const auto shown = [events, text] {
            for (const QVector<QString> &row : events->findChild<TableWidget *>("widget")->rows())
                if (row.value(1) == text)
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(shown(), 30000);

        // An SMS to every number, decoded by python3-gammu.
        const QList<QJsonObject> messages = run.waitForMessages(2, [text](const QJsonObject &message) {
            return message.value("text").toString().endsWith("," + text);
        });
        QStringList to;
        for (const QJsonObject &message : messages)
            to << message.value("number").toString();
        QCOMPARE(to, (QStringList{"+" + numbers[0], "+" + numbers[1]}));

        // The SMS log page, both attempts delivered.
        auto *smsLog = qobject_cast<SMSLogDialog *>(run.openPage(recordGroup, smsLogEntry));
        QVERIFY(smsLog);
        const auto logged = [smsLog, text] {
            QVector<QVector<QString>> rows;
            for (const QVector<QString> &row : smsLog->findChild<TableWidget *>("widget")->rows())
                if (row.value(2) == text)
                    rows << row.mid(1);
            return rows;
        };
        QTRY_COMPARE_WITH_TIMEOUT(
            logged(),
            (QVector<QVector<QString>>{{numbers[0], text, "Successful"}, {numbers[1], text, "Successful"}}),
            30000);

        // The alarm mail, kept by the mail catcher and read by Python's email package.
        QJsonObject mail;
        QTRY_VERIFY_WITH_TIMEOUT(!(mail = mailWithSubject("Pelmarovisto" + text)).isEmpty(), 60000);
        QCOMPARE(smtppeer::toStrings(mail["rcpt_tos"]), recipients);
        QCOMPARE(mail["from_address"].toString(), QString("station@example.com"));
        QCOMPARE(mail["defects"].toArray().size(), 0);
        const QString body = mail["parts"].toArray()[0].toObject()["text"].toString().trimmed();
        QVERIFY2(QRegularExpression("^Time:\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d<br/>Log Event:" +
                                    QRegularExpression::escape(text) + "$")
                     .match(body)
                     .hasMatch(),
                 qPrintable(body));
    }

    // The factory window from the title bar's menu and the password dialog; one value set on a page
    // of each of its parts (rated values, calibration, WT) and confirmed by the device.
    void factoryValuesSetAndConfirmed()
    {
        bool loggedIn = false;
        bool done = false;
        // Each dialog is closed however its checks went, so a failure cannot leave a modal loop
        // running.
        whenModal<LoginDialog>([&](LoginDialog *login) {
            input->type(login->findChild<QLineEdit *>("passwordEdit"), factoryPassword);
            input->click(login->findChild<QPushButton *>("okBtn"));
            loggedIn = !login->isVisible();
            if (!loggedIn)
                login->reject();
        });
        whenModal<ConfigurationDialog>([&](ConfigurationDialog *window) {
            setFactoryValues(*window);
            done = !QTest::currentTestFailed();
            input->click(window->closeButton());
        });
        // The menu runs a loop of its own once its button is clicked: the entry is chosen from a
        // timer that waits for it to show.
        QMenu *menu = run.window->menuButton()->popupMenu();
        std::function<void()> chooseSet = [&] {
            if (!menu->isVisible()) {
                QTimer::singleShot(20, menu, chooseSet);
                return;
            }
            input->click(menu, menu->actionGeometry(menu->actions().at(0)).center());
        };
        QTimer::singleShot(20, menu, chooseSet);
        input->click(run.window->menuButton());
        QTRY_VERIFY_WITH_TIMEOUT(done || QTest::currentTestFailed(), 180000);
        QVERIFY(loggedIn);
        QVERIFY(done);
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 10000);
    }

    // The real executable on the settings the pages stored: connected with the same clicks, given
    // alarms to send and closed with its close button while they are under way.
    void realProgramClosesWithinTwoSeconds()
    {
        // This window lets the port and the modem go before the program takes them.
        run.window.reset();
        const QString program = run.programFolder() + "/pelmarovisto";
        QVERIFY(QFile::copy(PELMAROVISTO_BINARY_DIR "/app/pelmarovisto", program));
        QVERIFY(QDir().mkpath(run.home.filePath("runtime")));
        QVERIFY(QFile::setPermissions(run.home.filePath("runtime"), QFileDevice::ReadOwner |
                                                                        QFileDevice::WriteOwner |
                                                                        QFileDevice::ExeOwner));
        QProcess real;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("HOME", run.home.path());
        env.insert("XDG_DATA_HOME", run.home.filePath("data"));
        env.insert("XDG_CONFIG_HOME", run.home.filePath("config"));
        env.insert("XDG_RUNTIME_DIR", run.home.filePath("runtime"));
        env.insert("QT_LOGGING_RULES", "pelmarovisto.startup.info=true");
        real.setProcessEnvironment(env);
        real.start(program);
        QByteArray log;
        QTRY_VERIFY_WITH_TIMEOUT((log += real.readAllStandardError()).contains("Window shown"), 30000);

        QByteArray found;
        QCOMPARE(xdotool({"search", "--all", "--onlyvisible", "--pid", QString::number(real.processId()),
                          "--name", "^Pelmarovisto$"},
                         &found),
                 0);
        QByteArray geometry;
        QCOMPARE(xdotool({"getwindowgeometry", "--shell", QString::fromLatin1(found.split('\n').first())},
                         &geometry),
                 0);
        const QPoint corner(QRegularExpression("X=(\\d+)").match(geometry).captured(1).toInt(),
                            QRegularExpression("Y=(\\d+)").match(geometry).captured(1).toInt());
        const auto clickAt = [corner](QPoint at) {
            at += corner;
            return xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()), "click",
                            "1"}) == 0;
        };

        // The navigation's group and entry, and Connect; the page offers the stored port. The
        // program is watched only through its files, so the clicks go at a person's pace and are
        // repeated should the link not come up.
        const int connectedBefore = int(eventIdsToday().count("461"));
        bool connected = false;
        for (int attempt = 0; attempt < 3 && !connected; ++attempt) {
            for (const QPoint &at : connectClicks) {
                QVERIFY(clickAt(at));
                QTest::qWait(500);
            }
            connected =
                QTest::qWaitFor([&] { return eventIdsToday().count("461") > connectedBefore; }, 30000);
        }
        QVERIFY2(connected, (log += real.readAllStandardError()).constData());

        // Alarms for the modem, the mail catcher and the history: the close comes once the first
        // of them has reached the modem, with the rest still queued. The bits go to the simulator in
        // one write, so one poll sees them all; the alarms of the link's start may still be on their
        // way to the modem and are passed over.
        (void)run.modemMessages();
        QByteArrayList raise;
        QStringList burstTexts;
        for (int bit : burstBits) {
            raise << "bit " + QByteArray::number(bit) + " 1";
            burstTexts << "," + eventText(bit);
        }
        QVERIFY(run.control(raise.join('\n')));
        QVERIFY(!run.waitForMessages(1,
                                     [&burstTexts](const QJsonObject &message) {
                                         const QString text = message.value("text").toString();
                                         return std::any_of(
                                             burstTexts.cbegin(), burstTexts.cend(),
                                             [&text](const QString &end) { return text.endsWith(end); });
                                     })
                     .isEmpty());

        QElapsedTimer closing;
        closing.start();
        QVERIFY(clickAt(closeButtonPoint));
        QVERIFY(real.waitForFinished(30000 * timeFactor()));
        const qint64 exitMs = closing.elapsed();
        qInfo("The program ended %lld ms after its close button was clicked", exitMs);
        log += real.readAllStandardError();
        QCOMPARE(real.exitStatus(), QProcess::NormalExit);
        QCOMPARE(real.exitCode(), 0);
        QVERIFY2(log.contains("Workers stopped"), log.constData());
        QVERIFY2(exitMs < 2000 * timeFactor(), qPrintable(QString::number(exitMs)));

        // Every event the burst raised was written before the end.
        const QStringList ids = eventIdsToday();
        for (int bit : burstBits)
            QVERIFY2(ids.contains(QString::number(bit)), qPrintable(ids.join(' ')));
    }

    // Nothing the program was writing when it ended is half written.
    void everyFileIsWhole()
    {
        int databases = 0;
        for (const QString &root : {run.programFolder(), run.dataLocation()}) {
            for (QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
                const QString file = it.next();
                QVERIFY2(!file.endsWith("-journal") && !file.endsWith("-wal"), qPrintable(file));
                if (!file.endsWith(".db"))
                    continue;
                ++databases;
                QCOMPARE(sqlite(file, "pragma integrity_check"), QStringList{"ok"});
                // A row written half would miss the values of its last columns.
                for (const QString &table :
                     sqlite(file, "select name from sqlite_master where type='table'")) {
                    QStringList anyNull;
                    for (const QString &column :
                         sqlite(file, "select name from pragma_table_info('" + table + "')"))
                        anyNull << "\"" + column + "\" is null";
                    QCOMPARE(
                        sqlite(file, "select count(*) from \"" + table + "\" where " + anyNull.join(" or ")),
                        QStringList{"0"});
                }
            }
        }
        QVERIFY(databases >= 3); // events, analog rows, the SMS log at least

        // Every mail the catcher kept reads whole, every message the modem took decodes.
        for (const QString &file : QDir(run.mailFolder).entryList({"mail-*.eml"}, QDir::Files)) {
            const QJsonObject mail = smtppeer::parseMail(run.mailFolder + "/" + file);
            QVERIFY2(!mail.isEmpty() && mail["defects"].toArray().isEmpty(), qPrintable(file));
        }
        QFile pdus(run.modemPdus);
        QVERIFY(pdus.open(QIODevice::ReadOnly));
        const QStringList all = QString::fromLatin1(pdus.readAll()).split('\n', Qt::SkipEmptyParts);
        QString failure;
        for (const QJsonObject &message : decodePdus(all, &failure))
            QVERIFY2(!message.contains("error"), qPrintable(QJsonDocument(message).toJson()));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};

// The X server comes before the application, which connects to it as it is made.
int main(int argc, char *argv[])
{
    QProcess xServer;
    xServer.start(QStringLiteral("Xvfb"),
                  {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    if (!xServer.waitForStarted(10000) || !xServer.waitForReadyRead(30000)) {
        std::fprintf(stderr, "Xvfb is needed (package xvfb)\n");
        return 1;
    }
    qputenv("DISPLAY", ":" + xServer.readLine().trimmed());
    qputenv("QT_QPA_PLATFORM", "xcb");
    int status;
    {
        QApplication app(argc, argv);
        installFontSubstitutions();
        TestWholeSystem test;
        QTEST_SET_MAIN_SOURCE_PATH
        status = QTest::qExec(&test, argc, argv);
    }
    xServer.terminate();
    xServer.waitForFinished(10000);
    return status;
}

#include "tst_wholesystem.moc"
