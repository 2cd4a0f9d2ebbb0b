/*
 * Drives the public-settings page PublicParamDialog as a user would, with clicks and key presses
 * on its named child widgets, and checks what it publishes, writes to param.ini, exports, imports
 * and asks. init() gives each test fresh data and program folders, points XDG_CONFIG_HOME at a
 * temporary folder so autostart entries land there, stores known settings and passes
 * FakeFileDialogs to setFileDialogs; cleanup() clears that again. Message boxes opened inside a
 * click are answered by answerNextBox, which polls from the event loop the box runs. Shared
 * settings are read and written under settingsLock.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QMovie>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

#include "tests/settings/archivetools.h"
#include "platform/autostart.h"
#include "shell/filedialogs.h"
#include "core/folders.h"
#include "settings/publicparamdialog.h"
#include "core/settings.h"

namespace {

/// Answers the file dialogs with a prepared name and remembers what the page asked.
struct FakeFileDialogs : FileDialogs
{
    // Returned by both methods; an empty answer is how the tests present a cancelled dialog.
    QString answer;
    // Two strings per call, so one call compares equal to {caption, filter}.
    QStringList asked; // caption and filter of each call
    QString saveFileName(QWidget *, const QString &caption, const QString &, const QString &filter,
                         const QString &) override
    {
        asked << caption << filter;
        return answer;
    }
    QString openFileName(QWidget *, const QString &caption, const QString &, const QString &filter) override
    {
        asked << caption << filter;
        return answer;
    }
};

/// What a message box showed and which button the test pressed.
struct SeenBox
{
    QString title, text;
    QStringList buttons;
};

/// Presses the button labelled `press` on the next modal message box (titled `title`, when given),
/// once it is up.
std::shared_ptr<SeenBox> answerNextBox(const QString &press, const QString &title = QString())
{
    // Shared with the timer's lambda, so the caller can read what was shown once the blocking
    // click returns.
    auto seen = std::make_shared<SeenBox>();
    // Parentless; it keeps polling every 10 ms until a matching box appears and then deletes
    // itself.
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, seen, press, title] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // With a title given, other modal boxes, such as a confirmation still up, are passed over
        // and polling goes on.
        if (!box || (!title.isEmpty() && box->windowTitle() != title))
            return;
        poll->stop();
        poll->deleteLater();
        seen->title = box->windowTitle();
        seen->text = box->text();
        for (QAbstractButton *button : box->buttons()) {
            seen->buttons << button->text();
            // The click is queued rather than made at once, so every button is recorded in order
            // and the timer slot returns before the box closes.
            if (button->text() == press)
                QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
        }
    });
    poll->start();
    return seen;
}

/// Clicks a check box on its indicator, where a user aims (its click area is the indicator and text).
void clickBox(QCheckBox *box)
{
    // QTest's default point is the widget's centre, which on a wide box may miss the click area.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

template <typename T> T *child(QWidget &page, const char *name)
{
    // qFatal aborts the whole run on a missing name, so a renamed widget stops the tests instead
    // of letting them dereference null.
    T *widget = page.findChild<T *>(name);
    if (!widget)
        qFatal("the page has no %s", name);
    return widget;
}

QSettings::SettingsMap iniValues()
{
    // Read afresh each call into a flat map keyed "group/key"; a missing file gives an empty map.
    QSettings ini(pathParam.paramIniPath, QSettings::IniFormat);
    QSettings::SettingsMap values;
    for (const QString &key : ini.allKeys())
        values[key] = ini.value(key);
    return values;
}

} // namespace

class TestPublicParamDialog : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> tmp;
    QString root, configHome;
    FakeFileDialogs dialogs;

    void store(const PublicSettings &settings)
    {
        // Holds the write lock while replacing publicParam, matching the read locks the tests
        // take.
        QWriteLocker locker(&settingsLock);
        publicParam = settings;
    }

private Q_SLOTS:
    void init()
    {
        tmp = std::make_unique<QTemporaryDir>();
        root = tmp->path();
        initDirectoriesIn(root + "/data", root + "/program");
        configHome = root + "/config home";
        // The autostart entry is checked under configHome/autostart, so the user's own login
        // entries are never touched.
        qputenv("XDG_CONFIG_HOME", configHome.toUtf8());
        // Field order is language, autoRunFlag, toTrayFlag, immediatelyClosedFlag, dataSaveTime,
        // as the later checks show.
        store({0, false, true, false, 10});
        // Clears answer and asked left by the previous test.
        dialogs = FakeFileDialogs();
        setFileDialogs(&dialogs);
    }
    void cleanup() { setFileDialogs(nullptr); }

    void formShowsStoredSettings_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("flags");
        QTest::addColumn<int>("saveTime");
        QTest::addColumn<int>("shownLanguage");
        QTest::addColumn<int>("shownTime");
        QTest::addColumn<int>("workingTime");
        QTest::newRow("defaults") << 0 << false << 10 << 0 << 10 << 10;
        QTest::newRow("Chinese, flags set") << 1 << true << 300 << 1 << 300 << 300;
        // The start-up takes any language but 0 as Chinese, and so does the page.
        QTest::newRow("language 2 is Chinese") << 2 << false << 60 << 1 << 60 << 60;
        // Values above 600 are both shown and worked with as 600.
        QTest::newRow("period above 600") << 0 << false << 900 << 0 << 600 << 600;
        // Shown as 10 without a change, so the hand-edited 5 stays until the box is turned.
        QTest::newRow("period below 10") << 0 << false << 5 << 0 << 10 << 5;
    }
    void formShowsStoredSettings()
    {
        QFETCH(int, language);
        QFETCH(bool, flags);
        QFETCH(int, saveTime);
        QFETCH(int, shownLanguage);
        QFETCH(int, shownTime);
        QFETCH(int, workingTime);
        // One flag value goes to all three check boxes.
        store({language, flags, flags, flags, saveTime});
        PublicParamDialog page;
        QCOMPARE(child<QComboBox>(page, "languagecomboBox")->currentIndex(), shownLanguage);
        QCOMPARE(child<QComboBox>(page, "languagecomboBox")->currentText(),
                 QString(shownLanguage ? "Chinese" : "English"));
        QCOMPARE(child<QCheckBox>(page, "autostartcheckBox")->isChecked(), flags);
        QCOMPARE(child<QCheckBox>(page, "minitostraycheckBox")->isChecked(), flags);
        QCOMPARE(child<QCheckBox>(page, "closetoexitcheckBox")->isChecked(), flags);
        QCOMPARE(child<QSpinBox>(page, "datasavetimespinBox")->value(), shownTime);
        // publicParamTemp is the page's working copy, distinct from the publicParam that Set
        // publishes.
        QCOMPARE(publicParamTemp.dataSaveTime, workingTime);
    }

    void setPublishesSavesAndStartsAtLogin()
    {
        // Set rewrites its own group only.
        QVERIFY(writeFile(pathParam.paramIniPath, "[CommunicationSet]\nPort=COM7\n"));
        // The login entry the page creates when autostart is ticked and Set is pressed.
        const QString entry = configHome + "/autostart/Pelmarovisto.desktop";
        {
            PublicParamDialog page;
            // Shown so the mouse clicks reach the widgets and the loading label can report itself
            // visible.
            page.show();
            child<QComboBox>(page, "languagecomboBox")->setCurrentIndex(1);
            clickBox(child<QCheckBox>(page, "autostartcheckBox"));
            clickBox(child<QCheckBox>(page, "minitostraycheckBox"));
            clickBox(child<QCheckBox>(page, "closetoexitcheckBox"));
            auto *spin = child<QSpinBox>(page, "datasavetimespinBox");
            // Selecting first makes the typed digits replace the value instead of adding to it.
            spin->selectAll();
            QTest::keyClicks(spin, "120");
            QCOMPARE(spin->value(), 120);

            // Nothing is published before Set.
            {
                QReadLocker locker(&settingsLock);
                QCOMPARE(publicParam.dataSaveTime, 10);
            }
            QVERIFY(!iniValues().contains("PublicParam/Language") && !QFile::exists(entry));

            QTest::mouseClick(child<QPushButton>(page, "setBtn"), Qt::LeftButton);
            // The loading animation holds the page for a second.
            QVERIFY(!page.isEnabled());
            QLabel *loading = nullptr;
            for (QLabel *label : page.findChildren<QLabel *>())
                if (label->movie())
                    loading = label;
            QVERIFY(loading && loading->isVisible());
            QCOMPARE(loading->geometry(), QRect(339, 250, 66, 66));
            QCOMPARE(loading->movie()->fileName(), QString(":/images/flowimage/loading.gif"));
            // QTRY keeps the event loop running while it polls, so the one-second hold can end; 10
            // s leaves room on a slow machine.
            QTRY_VERIFY_WITH_TIMEOUT(page.isEnabled(), 10000);
            // Once enabled again, no label may still carry the animation.
            for (QLabel *label : page.findChildren<QLabel *>())
                QVERIFY(!label->movie());
        }
        {
            QReadLocker locker(&settingsLock);
            QCOMPARE(publicParam.language, 1);
            QCOMPARE(publicParam.autoRunFlag, true);
            QCOMPARE(publicParam.toTrayFlag, false);
            QCOMPARE(publicParam.immediatelyClosedFlag, true);
            QCOMPARE(publicParam.dataSaveTime, 120);
        }
        const QSettings::SettingsMap written = iniValues();
        QCOMPARE(written.value("PublicParam/Language").toString(), QString("1"));
        QCOMPARE(written.value("PublicParam/AutoRunFlag").toString(), QString("true"));
        QCOMPARE(written.value("PublicParam/ToTrayFlag").toString(), QString("false"));
        QCOMPARE(written.value("PublicParam/ImmediatelyClosedFlag").toString(), QString("true"));
        QCOMPARE(written.value("PublicParam/DataSaveTime").toString(), QString("120"));
        // The other group written before the page opened is still there.
        QCOMPARE(written.value("CommunicationSet/Port").toString(), QString("COM7"));

        // The entry starts this very program, even from a folder with a blank in its name.
        QVERIFY(readFile(entry).contains(
            "\nExec=" + desktopExecValue(QCoreApplication::applicationFilePath()).toUtf8() + "\n"));

        // Unticked and Set again: the entry goes.
        {
            // A new page starts from the settings published above, so autostart is ticked and one
            // click unticks it.
            PublicParamDialog page;
            clickBox(child<QCheckBox>(page, "autostartcheckBox"));
            QTest::mouseClick(child<QPushButton>(page, "setBtn"), Qt::LeftButton);
        }
        QVERIFY(!QFile::exists(entry));
        // Nothing else is left behind in the autostart folder.
        QVERIFY(QDir(configHome + "/autostart").isEmpty());
        QCOMPARE(iniValues().value("PublicParam/AutoRunFlag").toString(), QString("false"));
    }

    void resumeDefaultsAsks_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("removed");
        QTest::newRow("Ok") << "Ok" << true;
        QTest::newRow("Cancel") << "Cancel" << false;
    }
    void resumeDefaultsAsks()
    {
        QFETCH(QString, press);
        QFETCH(bool, removed);
        const QString param = pathParam.paramDir;
        QVERIFY(writeFile(param + "/param.ini", "[PublicParam]\nLanguage=1\n"));
        QVERIFY(writeFile(param + "/.hidden", "h"));
        QVERIFY(writeFile(param + "/recipients.txt", "r"));
        QVERIFY(writeFile(param + "/sub/keep.txt", "k"));
        QVERIFY(writeFile(root + "/outside.txt", "o"));
        QVERIFY(QFile::link(root + "/outside.txt", param + "/link.txt"));

        PublicParamDialog page;
        // Armed before the click, because the click does not return until the box is answered.
        const auto seen = answerNextBox(press);
        QTest::mouseClick(child<QPushButton>(page, "resumeBtn"), Qt::LeftButton);
        QCOMPARE(seen->title, QString("Resume Configuration"));
        QCOMPARE(seen->text,
                 QString("The current configuration will be lost  if resume default configuration "
                         "file,confirm to continue?"));
        // Both buttons, in this order, read from the box.
        QCOMPARE(seen->buttons, (QStringList{"Ok", "Cancel"}));

        // Plain files go, hidden ones too; the sub-folder, the link and what it points at stay.
        QStringList expected = {"link.txt", "sub"};
        if (!removed)
            expected = QStringList{".hidden", "link.txt", "param.ini", "recipients.txt", "sub"};
        QCOMPARE(QDir(param).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
                 expected);
        QCOMPARE(readFile(param + "/sub/keep.txt"), QByteArray("k"));
        QCOMPARE(readFile(root + "/outside.txt"), QByteArray("o"));
        // The running program keeps its settings.
        QReadLocker locker(&settingsLock);
        QCOMPARE(publicParam.toTrayFlag, true);
    }

    void exportThroughPage_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        // .zip is added only when no suffix was typed, and another typed suffix is kept as it is.
        QTest::newRow("suffix typed") << "settings backup.zip"
                                      << "settings backup.zip";
        QTest::newRow("no suffix typed") << "settings backup"
                                         << "settings backup.zip";
        QTest::newRow("another suffix") << "settings.bak"
                                        << "settings.bak";
    }

    void exportThroughPage()
    {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QVERIFY(writeFile(pathParam.paramDir + "/param.ini", "[PublicParam]\nLanguage=1\n"));
        const QString target = root + "/my exports";
        QVERIFY(writeFile(target + "/param.zip", "unrelated"));
        dialogs.answer = target + "/" + typed;

        PublicParamDialog page;
        QTest::mouseClick(child<QPushButton>(page, "saveBtn"), Qt::LeftButton);
        // One call to saveFileName, with this caption and filter.
        QCOMPARE(dialogs.asked, (QStringList{"Save AS", "Configuration file(*.zip)"}));
        QCOMPARE(run("unzip", {"-Z1", target + "/" + saved}).out, QByteArray("param.ini\n"));
        QCOMPARE(run("unzip", {"-t", target + "/" + saved}).exitCode, 0);
        QCOMPARE(readFile(target + "/param.zip"), QByteArray("unrelated"));
        // Nothing lands under a bare name, and the archive is one the import's filter lists.
        QCOMPARE(QDir(target).entryList(QDir::Files), QStringList({"param.zip", saved}));
        // Skipped for the .bak row, whose name cannot match *.zip.
        if (saved.endsWith(".zip"))
            QVERIFY(QDir(target).entryList({"*.zip"}).contains(saved));
    }

    void exportProblemsAreTold()
    {
        // Nothing to export: the user is told and the chosen name is not created.
        dialogs.answer = root + "/settings.zip";
        PublicParamDialog page;
        const auto seen = answerNextBox("Ok");
        QTest::mouseClick(child<QPushButton>(page, "saveBtn"), Qt::LeftButton);
        QCOMPARE(seen->title, QString("Tip"));
        QVERIFY2(seen->text.startsWith("The profile was not exported: "), qPrintable(seen->text));
        QVERIFY(!QFile::exists(dialogs.answer));

        // A cancelled dialog does nothing and says nothing.
        QVERIFY(writeFile(pathParam.paramDir + "/param.ini", "x"));
        dialogs.answer.clear();
        QTest::mouseClick(child<QPushButton>(page, "saveBtn"), Qt::LeftButton);
        // No box is up, so the cancel path shows nothing.
        QVERIFY(!QApplication::activeModalWidget());
        // Nothing was written at root's top level under either chosen name.
        QCOMPARE(QDir(root).entryList(QDir::Files), QStringList());
    }

    void importThroughPage_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("goodArchive");
        QTest::addColumn<bool>("imported");
        QTest::addColumn<QString>("tip"); // the start of the Tip box's text; empty: no Tip box
        QTest::newRow("good archive") << "Ok" << true << true << QString();
        QTest::newRow("cancelled") << "Cancel" << true << false << QString();
        QTest::newRow("refused archive")
            << "Ok" << false << false << "The profile was not imported, nothing was changed: ";
    }
    void importThroughPage()
    {
        QFETCH(QString, press);
        QFETCH(bool, goodArchive);
        QFETCH(bool, imported);
        QFETCH(QString, tip);
        QVERIFY(writeFile(pathParam.paramDir + "/param.ini", "[PublicParam]\nLanguage=0\nDataSaveTime=60\n"));
        QVERIFY(writeFile(root + "/stage/param.ini", "[PublicParam]\nLanguage=1\n"));
        QVERIFY(writeFile(root + "/stage/sub/recipients.txt", "a@example.org\n"));
        const QString archive = root + "/import.zip";
        // The bad archive's second entry climbs out of the settings folder, which the import
        // refuses.
        const QStringList members = goodArchive ? QStringList{"param.ini", "sub/recipients.txt"}
                                                : QStringList{"param.ini", "../outside.txt"};
        // zip runs in the stage folder, so ../outside.txt names this file at root.
        if (!goodArchive)
            QVERIFY(writeFile(root + "/outside.txt", "o"));
        const Run made = run("zip", QStringList{"-q", archive} + members, root + "/stage");
        QVERIFY2(made.exitCode == 0, made.out.constData());
        const auto before = snapshot(root);
        dialogs.answer = archive;

        PublicParamDialog page;
        // Takes the confirmation that comes before the file dialog.
        const auto confirm = answerNextBox(press);
        std::shared_ptr<SeenBox> told;
        if (!tip.isEmpty())
            // Only the Tip box: the confirmation may still be up when this starts on a busy machine.
            QTimer::singleShot(0, [&told] { told = answerNextBox("Ok", "Tip"); });
        QTest::mouseClick(child<QPushButton>(page, "browseBtn"), Qt::LeftButton);
        QCOMPARE(confirm->title, QString("Import file"));
        QCOMPARE(confirm->text, QString("The current configuration will be lost  if use this configuration "
                                        "file,confirm to continue?"));
        // The file dialog is asked only after Ok, so Cancel at the confirmation leaves asked
        // empty.
        QCOMPARE(dialogs.asked.isEmpty(), press != "Ok");
        if (press == "Ok")
            QCOMPARE(dialogs.asked, (QStringList{"Import File", "Configuration File(*.zip)"}));

        if (imported) {
            QCOMPARE(readFile(pathParam.paramDir + "/param.ini"), QByteArray("[PublicParam]\nLanguage=1\n"));
            QCOMPARE(readFile(pathParam.paramDir + "/sub/recipients.txt"), QByteArray("a@example.org\n"));
        } else {
            QCOMPARE(snapshot(root), before);
        }
        if (!tip.isEmpty()) {
            QVERIFY(told);
            QCOMPARE(told->title, QString("Tip"));
            QVERIFY2(told->text.startsWith(tip), qPrintable(told->text));
        }
        // The running program reads nothing back until its next start.
        QReadLocker locker(&settingsLock);
        // Language stays 0 even after a good import has written Language=1 to param.ini.
        QCOMPARE(publicParam.language, 0);
    }
};

// A full QApplication, since the page and its message boxes are widgets.
QTEST_MAIN(TestPublicParamDialog)
#include "tst_publicparamdialog.moc"
