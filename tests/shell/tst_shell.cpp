#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QTranslator>
#include <QWriteLocker>
#include <QtTest>

#include <memory>

#include "shell/aboutdialog.h"
#include "comm/devicedata.h"
#include "core/folders.h"
#include "platform/helpertool.h"
#include "shell/logindialog.h"
#include "tests/support/modal.h"
#include "tests/support/passwordtool.h"
#include "tests/support/shownlines.h"
#include "core/settings.h"
#include "tests/support/tempfolders.h"
#include "tests/support/shelltesting.h"
#include "shell/titlebarbuttons.h"

namespace {

void setWindowFlags(bool toTray, bool immediatelyClosed)
{
    QWriteLocker locker(&settingsLock);
    publicParam.toTrayFlag = toTray;
    publicParam.immediatelyClosedFlag = immediatelyClosed;
}

// Counts the close requests a window gets, which tells closing from hiding.
class CloseCounter : public QObject
{
public:
    int closes = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Close)
            ++closes;
        return false;
    }
};

void typeAndPressOk(LoginDialog *dialog, const QString &text)
{
    auto *edit = dialog->findChild<QLineEdit *>("passwordEdit");
    edit->clear();
    QTest::keyClicks(edit, text);
    QTest::mouseClick(dialog->findChild<QPushButton *>("okBtn"), Qt::LeftButton);
}

// What the box that says no password is set showed, as a person sees it.
struct NoPasswordBox
{
    bool seen = false;
    QStringList said;           ///< its text's lines as given, in plain text
    QStringList lines;          ///< its text's lines as laid out
    bool commandInside = false; ///< the command's line lies inside the text's room
    bool onScreen = false;
    QString selected; ///< what a triple click on the command's line selects (without the line's end)
    QString copied;   ///< what the copy key then puts on the clipboard (the same)
};

NoPasswordBox readNoPasswordBox(QMessageBox *box, const QString &command)
{
    NoPasswordBox shown;
    shown.seen = true;
    shown.onScreen = box->screen()->availableGeometry().contains(box->frameGeometry());
    auto *label = box->findChild<QLabel *>("qt_msgbox_label");
    shown.said =
        (label->textFormat() == Qt::RichText ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                                             : label->text())
            .split('\n');
    for (const ShownLine &line : shownLines(*label)) {
        shown.lines.append(line.text);
        if (line.text != command)
            continue;
        shown.commandInside = QRectF(label->contentsRect()).contains(line.box);
        const QPoint middle = line.box.center().toPoint();
        QGuiApplication::clipboard()->clear();
        QTest::mouseDClick(label, Qt::LeftButton, {}, middle);
        QTest::mouseClick(label, Qt::LeftButton, {}, middle);
        shown.selected = label->selectedText().trimmed();
        QTest::keySequence(label, QKeySequence::Copy);
        shown.copied = QGuiApplication::clipboard()->text().trimmed();
    }
    return shown;
}

const QString factoryPassword = "qzmex";
const QString maintenancePassword = "402917";

} // namespace

class TestShell : public QObject
{
    Q_OBJECT

    QTemporaryDir folders;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(useTemporaryFolders(folders));
        // As an installer would have set them.
        QVERIFY(setPasswordWithTool(folders.path() + "/data", "--factory", factoryPassword));
        QVERIFY(setPasswordWithTool(folders.path() + "/data", "--maintenance", maintenancePassword));
        // The tool where an installation may have it, on the PATH; noPasswordSetIsSaidBesideTheProgram
        // runs this test where the program's own folder holds it.
        qputenv("PATH", QFile::encodeName(QFileInfo(PASSWORD_TOOL).path()) + ":" + qgetenv("PATH"));
    }

    void init() { setWindowFlags(false, false); }

    void imageButtonsFollowThePointer_data()
    {
        QTest::addColumn<bool>("minimise");
        QTest::newRow("minimise") << true;
        QTest::newRow("close") << false;
    }

    void imageButtonsFollowThePointer()
    {
        QFETCH(bool, minimise);
        QWidget window;
        TitleBarImageButton *button = minimise
                                          ? static_cast<TitleBarImageButton *>(new MinimumButton(&window))
                                          : new MaximumButton(&window);
        // Only the looks and the click are watched here; what a click does is the next test's.
        disconnect(button, &TitleBarImageButton::clicked, nullptr, nullptr);
        button->setGeometry(10, 10, 28, 20);
        button->setStyleSheet("first");
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString prefix =
            minimise ? "border-image: url(:/images/min_" : "background-image: url(:/images/close_";
        auto look = [&](const char *face) { return prefix + face + ".png)"; };
        QSignalSpy clicks(button, &TitleBarImageButton::clicked);
        const QPoint inside = button->mapToGlobal(QPoint(5, 5));
        const QPoint outside = button->mapToGlobal(QPoint(60, 60));

        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(inside));
        QApplication::sendEvent(button, &enter);
        QCOMPARE(button->styleSheet(), look("enter"));

        // The right button changes nothing and clicks nothing.
        sendMouse(button, QEvent::MouseButtonPress, inside, Qt::RightButton, Qt::RightButton);
        sendMouse(button, QEvent::MouseButtonRelease, inside, Qt::RightButton, Qt::NoButton);
        QCOMPARE(button->styleSheet(), look("enter"));
        QCOMPARE(clicks.count(), 0);

        sendMouse(button, QEvent::MouseButtonPress, inside, Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(button->styleSheet(), look("down"));
        QCOMPARE(clicks.count(), 0);
        // Released after the pointer left: the press grabbed the mouse, so it still is a click.
        sendMouse(button, QEvent::MouseButtonRelease, outside, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(button->styleSheet(), look("leave"));
        QCOMPARE(clicks.count(), 1);

        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(button, &leave);
        QCOMPARE(button->styleSheet(), look("leave"));
    }

    void windowButtonsByTheSettingsAndTheTray_data()
    {
        QTest::addColumn<bool>("minimise");
        QTest::addColumn<bool>("flag"); // ToTrayFlag for minimise, ImmediatelyClosedFlag for close
        QTest::addColumn<bool>("tray");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("minimise, to tray") << true << true << true << "hidden";
        QTest::newRow("minimise, to tray, no tray") << true << true << false << "minimised";
        QTest::newRow("minimise, task bar") << true << false << true << "minimised";
        QTest::newRow("minimise, task bar, no tray") << true << false << false << "minimised";
        QTest::newRow("close, ends") << false << true << true << "closed";
        QTest::newRow("close, ends, no tray") << false << true << false << "closed";
        QTest::newRow("close, to tray") << false << false << true << "hidden";
        QTest::newRow("close, to tray, no tray") << false << false << false << "closed";
    }

    void windowButtonsByTheSettingsAndTheTray()
    {
        QFETCH(bool, minimise);
        QFETCH(bool, flag);
        QFETCH(bool, tray);
        QFETCH(QString, outcome);
        FixedTray desktop(tray);
        setWindowFlags(minimise && flag, !minimise && flag);
        QWidget window;
        CloseCounter counter;
        window.installEventFilter(&counter);
        TitleBarImageButton *button = minimise
                                          ? static_cast<TitleBarImageButton *>(new MinimumButton(&window))
                                          : new MaximumButton(&window);
        button->setGeometry(10, 10, 28, 20);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QTest::mouseClick(button, Qt::LeftButton);
        QString seen = window.isMinimized() && window.isVisible()  ? "minimised"
                       : counter.closes > 0 && !window.isVisible() ? "closed"
                       : !window.isVisible()                       ? "hidden"
                                                                   : "shown";
        QCOMPARE(seen, outcome);
    }

    void popButtonRunsTheChosenEntryBelowItself()
    {
        QWidget window;
        auto *button = new QPopButton(&window);
        button->setGeometry(100, 8, 28, 20);
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        int chosen = -1;
        for (int i = 0; i < 3; ++i)
            connect(button->popupMenu()->addAction(QString("entry %1").arg(i)), &QAction::triggered,
                    [&chosen, i] { chosen = i; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QPoint shownAt;
        QTimer::singleShot(50, [&] {
            QMenu *menu = button->popupMenu();
            shownAt = menu->pos();
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().at(1)).center());
        });
        QTest::mouseClick(button, Qt::LeftButton);
        // The entry has run once the click's popup returned.
        QCOMPARE(chosen, 1);
        QCOMPARE(shownAt, button->mapToGlobal(QPoint(14, 20)));
    }

    void passwordCases_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("attempts");
        QTest::addColumn<bool>("accepted");
        const QString f = factoryPassword, m = maintenancePassword;
        QTest::newRow("factory") << 1 << QStringList{f} << true;
        QTest::newRow("maintenance") << 0 << QStringList{m} << true;
        QTest::newRow("empty") << 1 << QStringList{""} << false;
        QTest::newRow("leading blank") << 1 << QStringList{" " + f} << false;
        QTest::newRow("trailing blank") << 0 << QStringList{m + " "} << false;
        QTest::newRow("upper case") << 1 << QStringList{f.toUpper()} << false;
        QTest::newRow("one capital") << 1 << QStringList{"Q" + f.mid(1)} << false;
        QTest::newRow("maintenance one in factory mode") << 1 << QStringList{m} << false;
        QTest::newRow("factory one in maintenance mode") << 0 << QStringList{f} << false;
        QTest::newRow("a prefix") << 0 << QStringList{m.left(5)} << false;
        QTest::newRow("wrong, then right") << 1 << QStringList{"abcde", f} << true;
        QTest::newRow("wrong twice, then right") << 0 << QStringList{"111111", "", m} << true;
    }

    void passwordCases()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, attempts);
        QFETCH(bool, accepted);
        LoginDialog dialog;
        tcp.loginMode = mode;
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto *tip = dialog.findChild<QLabel *>("tiplabel");
        auto *edit = dialog.findChild<QLineEdit *>("passwordEdit");
        QVERIFY(!tip->isVisible());
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        QSignalSpy accepts(&dialog, &QDialog::accepted);

        for (int i = 0; i < attempts.size(); ++i) {
            typeAndPressOk(&dialog, attempts[i]);
            const bool last = i == attempts.size() - 1;
            if (last && accepted)
                break;
            QCOMPARE(accepts.count(), 0);
            QVERIFY(dialog.isVisible());
            QVERIFY(tip->isVisible());
            QCOMPARE(tip->text(), QString("Please input correct password!"));
            QVERIFY(edit->text().isEmpty());
            QTRY_VERIFY_WITH_TIMEOUT(edit->hasFocus(), 5000);
        }
        QCOMPARE(accepts.count(), accepted ? 1 : 0);
        QCOMPARE(dialog.result(), accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
    }

    void noPasswordSetIsSaid_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("otherKind"); ///< the other password's option, or empty for no file
        QTest::newRow("factory, English") << 1 << false << "--factory" << factoryPassword << "--maintenance";
        QTest::newRow("factory, Chinese") << 1 << true << "--factory" << factoryPassword << QString();
        QTest::newRow("maintenance, English")
            << 0 << false << "--maintenance" << maintenancePassword << QString();
        QTest::newRow("maintenance, Chinese")
            << 0 << true << "--maintenance" << maintenancePassword << "--factory";
    }

    // Where the password was never set (no password file, or one with only the other password), no
    // text opens the place, and OK says so and how to set it instead of asking for the right one.
    // The file is read at every try: once the tool has set the password, the same dialog takes it.
    // The tool is named by its full path where it lies beside this program, else by its name alone.
    void noPasswordSetIsSaid()
    {
        QFETCH(int, mode);
        QFETCH(bool, chinese);
        QFETCH(QString, option);
        QFETCH(QString, password);
        QFETCH(QString, otherKind);
        QTemporaryDir other;
        QVERIFY(useTemporaryFolders(other));
        const auto back = qScopeGuard([this] { useTemporaryFolders(folders); });
        const QString data = other.path() + "/data";
        if (!otherKind.isEmpty())
            QVERIFY(setPasswordWithTool(data, otherKind,
                                        otherKind == "--factory" ? factoryPassword : maintenancePassword));
        QCOMPARE(QFile::exists(data + "/access.pw"), !otherKind.isEmpty());
        QTranslator catalogue;
        QVERIFY(catalogue.load(":/language/ch.qm"));
        if (chinese)
            QCoreApplication::installTranslator(&catalogue);
        const auto english = qScopeGuard([&catalogue] { QCoreApplication::removeTranslator(&catalogue); });

        LoginDialog dialog;
        tcp.loginMode = mode;
        dialog.show();
        QSignalSpy accepts(&dialog, &QDialog::accepted);
        auto *edit = dialog.findChild<QLineEdit *>("passwordEdit");
        const QString beside = QCoreApplication::applicationDirPath() + "/pelmarovisto-passwd";
        const QString command =
            (QFileInfo::exists(beside) ? shellQuoted(beside) : QString("pelmarovisto-passwd")) + " " + option;
        for (const QString &typed : {QString(), password, QString("abcde")}) {
            // Outlives a failed row, whose wait for the box goes on for a while.
            const auto said = std::make_shared<NoPasswordBox>();
            whenModal<QMessageBox>([said, command](QMessageBox *box) {
                *said = readNoPasswordBox(box, command);
                box->button(QMessageBox::Ok)->click();
            });
            typeAndPressOk(&dialog, typed);
            QTRY_VERIFY_WITH_TIMEOUT(said->seen, 30000);
            const QString lines = said->lines.join(" | ");
            // The box names the command on a line of its own, and shows it whole on one line inside
            // the box, where a person can select it and copy it; typed at a shell as it reads, it
            // runs the tool.
            QVERIFY2(said->said.contains(command),
                     qPrintable(command + " not named: " + said->said.join(" | ")));
            QVERIFY2(said->lines.contains(command), qPrintable(command + " not whole on a line: " + lines));
            QVERIFY2(said->commandInside, qPrintable(lines));
            QVERIFY2(said->onScreen, qPrintable(lines));
            QCOMPARE(said->selected, command);
            QCOMPARE(said->copied, command);
            QString answer;
            QVERIFY2(passwordToolAnswers(said->copied, &answer), qPrintable(said->copied + ": " + answer));
            if (chinese)
                QVERIFY2(lines.contains(QStringLiteral("尚未设置")), qPrintable(lines));
            else
                QVERIFY2(lines.contains("No " + option.mid(2) + " password is set"), qPrintable(lines));
            QVERIFY(!dialog.findChild<QLabel *>("tiplabel")->isVisible());
            QVERIFY(edit->text().isEmpty());
        }
        QCOMPARE(accepts.count(), 0);
        QVERIFY(dialog.isVisible());

        QVERIFY(setPasswordWithTool(data, option, password));
        typeAndPressOk(&dialog, password);
        QCOMPARE(accepts.count(), 1);
    }

    // The same in a program whose own folder holds the tool, as the build and an installation put
    // it: this test run again from a copy of it in a temporary folder, with a copy of the tool beside
    // it. That folder's name has a blank and a quote, so the command is quoted, and longer than the
    // box's other lines. It runs in the style whose message boxes, unless told, let no text be
    // selected (the Windows one; Fusion's do).
    void noPasswordSetIsSaidBesideTheProgram()
    {
        const QTemporaryDir copies;
        const QString folder = copies.path() + "/Pelmarovisto's programs";
        QVERIFY(QDir().mkpath(folder));
        const QString program = folder + "/" + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program));
        QVERIFY(QFile::copy(PASSWORD_TOOL, folder + "/pelmarovisto-passwd"));
        QProcess run;
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(program, {"-style", "windows", "noPasswordSetIsSaid"});
        const bool ended = run.waitForFinished(120000);
        if (!ended) {
            run.kill();
            run.waitForFinished();
        }
        // Its failures, a line each: one message of them all would be cut short.
        const QStringList said = QString::fromLocal8Bit(run.readAll()).split('\n');
        for (const QString &line : said.filter(QRegularExpression("^FAIL!|^   (Actual|Expected|Loc)")))
            qWarning("%s", qPrintable(line));
        QVERIFY2(ended && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0,
                 "the copy beside the tool failed (above)");
    }

    void closeButtonCancelsADialogWhateverTheSettings_data()
    {
        QTest::addColumn<bool>("about");
        QTest::addColumn<bool>("immediatelyClosed");
        QTest::addColumn<bool>("tray");
        for (bool about : {false, true})
            for (bool closes : {false, true})
                for (bool tray : {false, true})
                    QTest::addRow("%s, %s, %s", about ? "about" : "login", closes ? "closes" : "hides",
                                  tray ? "tray" : "no tray")
                        << about << closes << tray;
    }

    void closeButtonCancelsADialogWhateverTheSettings()
    {
        QFETCH(bool, about);
        QFETCH(bool, immediatelyClosed);
        QFETCH(bool, tray);
        FixedTray desktop(tray);
        setWindowFlags(false, immediatelyClosed);
        tcp.loginMode = 1;
        std::unique_ptr<FramelessDialog> dialog;
        if (about)
            dialog = std::make_unique<AboutDialog>();
        else
            dialog = std::make_unique<LoginDialog>();
        QCOMPARE(dialog->closeButton()->geometry(), about ? QRect(360, 8, 28, 20) : QRect(277, 6, 28, 20));
        whenModal<QDialog>([](QDialog *shown) {
            auto *closer = shown->findChild<MaximumButton *>();
            QTest::mouseClick(closer, Qt::LeftButton);
        });
        QCOMPARE(dialog->exec(), int(QDialog::Rejected));
        QVERIFY(!dialog->isVisible());
    }

    void aboutBoxOkAcceptsAndShowsTheVersionInEitherLanguage_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::newRow("English") << false;
        QTest::newRow("Chinese") << true;
    }

    void aboutBoxOkAcceptsAndShowsTheVersionInEitherLanguage()
    {
        QFETCH(bool, chinese);
        QTranslator translator;
        if (chinese) {
            QVERIFY(translator.load(":/language/ch.qm"));
            QCoreApplication::installTranslator(&translator);
        }
        AboutDialog about;
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(about.size(), QSize(400, 256));
        const QString title = chinese ? QString("关于") : QString("About");
        QCOMPARE(about.windowTitle(), title);
        QCOMPARE(about.findChild<QLabel *>("label")->text(), QString("PelmarovistoV1.4(20210324)"));
        QCOMPARE(about.findChild<QLabel *>("titlelabel")->text(), title);
        QCOMPARE(about.windowFlags() & ~Qt::WindowType_Mask,
                 Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint);
        whenModal<AboutDialog>([](AboutDialog *shown) {
            QTest::mouseClick(shown->findChild<QPushButton *>("onBtn"), Qt::LeftButton);
        });
        QCOMPARE(about.exec(), int(QDialog::Accepted));
    }

    void dialogsAreDraggedFromTheirBackgroundAndLabels_data()
    {
        QTest::addColumn<bool>("about");
        QTest::addColumn<QString>("pressedOn"); // object name; empty for the dialog's own background
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("moves");
        QTest::newRow("login background, left") << false << "" << int(Qt::LeftButton) << true;
        QTest::newRow("login background, right") << false << "" << int(Qt::RightButton) << true;
        QTest::newRow("login caption") << false << "passwordlabel" << int(Qt::LeftButton) << true;
        QTest::newRow("login title") << false << "titlelabel" << int(Qt::LeftButton) << true;
        QTest::newRow("login field") << false << "passwordEdit" << int(Qt::LeftButton) << false;
        QTest::newRow("login OK") << false << "okBtn" << int(Qt::LeftButton) << false;
        QTest::newRow("login close button") << false << "close" << int(Qt::LeftButton) << false;
        QTest::newRow("about background") << true << "" << int(Qt::LeftButton) << true;
        QTest::newRow("about version") << true << "label" << int(Qt::LeftButton) << true;
        QTest::newRow("about logo") << true << "icon" << int(Qt::RightButton) << true;
        QTest::newRow("about OK") << true << "onBtn" << int(Qt::LeftButton) << false;
    }

    void dialogsAreDraggedFromTheirBackgroundAndLabels()
    {
        QFETCH(bool, about);
        QFETCH(QString, pressedOn);
        QFETCH(int, button);
        QFETCH(bool, moves);
        std::unique_ptr<FramelessDialog> dialog;
        if (about)
            dialog = std::make_unique<AboutDialog>();
        else
            dialog = std::make_unique<LoginDialog>();
        dialog->move(200, 150);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QWidget *target = pressedOn.isEmpty()    ? dialog.get()
                          : pressedOn == "close" ? static_cast<QWidget *>(dialog->closeButton())
                                                 : dialog->findChild<QWidget *>(pressedOn);
        QVERIFY(target);
        // The close button would end the run: keep its click away, only the motion matters here.
        disconnect(dialog->closeButton(), &TitleBarImageButton::clicked, nullptr, nullptr);
        const QPoint before = dialog->pos();
        dragFrom(target, QPoint(3, 3), QPoint(37, -21), Qt::MouseButton(button));
        QCOMPARE(dialog->pos(), moves ? before + QPoint(37, -21) : before);
    }
};

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
