/*
 * Tests the autostart helpers: how desktopExecValue quotes a program path for an Exec line, where
 * autoRunEntryPath puts the entry depending on XDG_CONFIG_HOME, and how setAutoRun writes,
 * replaces and removes that entry and reports failures. The tests set XDG_CONFIG_HOME themselves,
 * and cleanup unsets it after each one so no row inherits a folder. All folders lie in one
 * temporary directory that lives as long as the test object.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/autostart.h"

namespace {

// Returns an empty string when the file cannot be opened, so the checks on its lines fail instead
// of the test stopping.
QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TestAutostart : public QObject
{
    Q_OBJECT

private:
    // Shared by every test. Each test works under its own subfolder ("my config", "blocked",
    // "config home").
    QTemporaryDir tmp;

private Q_SLOTS:
    // Runs after each test and data row, so an unset XDG_CONFIG_HOME is the starting state
    // everywhere.
    void cleanup() { qunsetenv("XDG_CONFIG_HOME"); }

    // Worked example for the backslash row: a\b first becomes a\\b for the Exec quoting, then the
    // string escapes double it again to four backslashes, which the C++ literal writes as eight.
    void execLineQuoting_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        // Expected lines as a desktop entry must spell them: quoted, ", `, $ and \ escaped, % doubled,
        // and then every backslash doubled once more by the string escapes.
        QTest::newRow("plain") << "/usr/bin/pelmarovisto"
                               << "\"/usr/bin/pelmarovisto\"";
        QTest::newRow("blanks") << "/opt/Pel Maro/bin/pelmarovisto"
                                << "\"/opt/Pel Maro/bin/pelmarovisto\"";
        QTest::newRow("double quote") << "/opt/a\"b/p"
                                      << "\"/opt/a\\\\\"b/p\"";
        QTest::newRow("dollar and backtick") << "/opt/$HOME`x`/p"
                                             << "\"/opt/\\\\$HOME\\\\`x\\\\`/p\"";
        QTest::newRow("backslash") << "/opt/a\\b/p"
                                   << "\"/opt/a\\\\\\\\b/p\"";
        // % is only doubled, with no backslash, so a %u in a path cannot act as a field code.
        QTest::newRow("percent") << "/opt/100%u/p"
                                 << "\"/opt/100%%u/p\"";
        // Inside the double quotes, a single quote and a semicolon need no escape and pass through
        // unchanged.
        QTest::newRow("single quote and semicolon") << "/opt/it's;x/p"
                                                    << "\"/opt/it's;x/p\"";
        // A tab is written as the two characters backslash and t, not as a raw tab.
        QTest::newRow("tab") << "/opt/a\tb/p"
                             << "\"/opt/a\\tb/p\"";
    }
    void execLineQuoting()
    {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        QCOMPARE(desktopExecValue(program), exec);
    }

    // A relative XDG_CONFIG_HOME counts as unset, so both of those rows fall back to the home
    // folder's .config.
    void entryFollowsConfigHome_data()
    {
        QTest::addColumn<QString>("configHome");
        QTest::addColumn<QString>("expectedFolder");
        const QString home = QDir::homePath();
        QTest::newRow("with a blank") << tmp.path() + "/config home" << tmp.path() + "/config home/autostart";
        QTest::newRow("unset") << QString() << home + "/.config/autostart";
        QTest::newRow("relative is ignored") << "relative/config" << home + "/.config/autostart";
    }
    void entryFollowsConfigHome()
    {
        QFETCH(QString, configHome);
        QFETCH(QString, expectedFolder);
        // A null string means unset the variable. The data rows use QString() for that, not an
        // empty value.
        if (configHome.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", configHome.toUtf8());
        QCOMPARE(autoRunEntryPath(), expectedFolder + "/Pelmarovisto.desktop");
    }

    // The steps depend on each other: off before any entry, on, on again, off. Each one checks the
    // state the previous step left.
    void onWritesEntryOffRemovesIt()
    {
        const QString configHome = tmp.path() + "/my config";
        qputenv("XDG_CONFIG_HOME", configHome.toUtf8());
        const QString entry = configHome + "/autostart/Pelmarovisto.desktop";
        const QString program = tmp.path() + "/Program Files/pelmarovisto";

        // Off with no entry at all is not a failure.
        QVERIFY(setAutoRun(false, program));
        QVERIFY(!QFile::exists(entry));

        QVERIFY(setAutoRun(true, program)); // creates the missing autostart folder
        // The entry must begin with the [Desktop Entry] header; the other lines may come in any
        // order.
        const QStringList lines = readText(entry).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.value(0), QString("[Desktop Entry]"));
        QVERIFY(lines.contains("Type=Application"));
        QVERIFY(lines.contains("Name=Pelmarovisto"));
        QVERIFY(lines.contains("Exec=\"" + program + "\""));

        // Counting hidden files too shows that a second write leaves no extra file beside the
        // entry.
        QVERIFY(setAutoRun(true, program)); // again: replaced, still one entry
        QCOMPARE(QDir(configHome + "/autostart").entryList(QDir::Files | QDir::Hidden).size(), 1);

        QVERIFY(setAutoRun(false, program));
        QVERIFY(!QFile::exists(entry));
    }

    // Each failure must make setAutoRun return false and produce its own warning, which
    // ignoreMessage marks as expected.
    void failuresAreReported()
    {
        const QString configHome = tmp.path() + "/blocked";
        qputenv("XDG_CONFIG_HOME", configHome.toUtf8());
        QVERIFY(QDir().mkpath(configHome));

        // A file where the autostart folder must go.
        QFile blocker(configHome + "/autostart");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot create the autostart folder"));
        QVERIFY(!setAutoRun(true, "/usr/bin/pelmarovisto"));
        // The blocker goes before the next case, which needs a real autostart folder.
        QVERIFY(QFile::remove(configHome + "/autostart"));

        // A folder where the entry must go can be neither written nor removed.
        QVERIFY(QDir().mkpath(configHome + "/autostart/Pelmarovisto.desktop"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot write the autostart entry"));
        QVERIFY(!setAutoRun(true, "/usr/bin/pelmarovisto"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot remove the autostart entry"));
        QVERIFY(!setAutoRun(false, "/usr/bin/pelmarovisto"));
    }
};

QTEST_GUILESS_MAIN(TestAutostart)
#include "tst_autostart.moc"
