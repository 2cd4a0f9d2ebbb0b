/*
 * Runs the password tool as a child process through runPasswordTool or setPasswordWithTool. It
 * gives the tool the password on standard input and points it at a temporary folder with
 * --data-dir. It then reads the resulting file back with hasAccessPassword and
 * checkAccessPassword, the core functions the program itself checks passwords with. The cases
 * cover which forms each kind of password may take and that both kinds live side by side in one
 * file. They also check that storage differs on each write and never holds the clear text, that a
 * link at the file path is replaced rather than followed, and that damaged files open nothing.
 * Each test makes its own QTemporaryDir, so no state passes between tests.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "core/accesspasswords.h"
#include "tests/support/passwordtool.h"

// The access passwords as an installer sets them with pelmarovisto-passwd, and as the program then
// checks them.

class TestPasswordTool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows expect a factory password of exactly five lowercase letters and a maintenance
    // password of exactly six digits. A trailing LF, a CRLF or no line end at all is accepted. A
    // leading blank, a two-byte UTF-8 letter, an empty line or no input at all are refused.
    void acceptsOnlyTheFormOfEachPassword_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("factory") << "--factory" << QByteArray("qwert\n") << true;
        QTest::newRow("factory, no line end") << "--factory" << QByteArray("qwert") << true;
        QTest::newRow("factory, CRLF") << "--factory" << QByteArray("qwert\r\n") << true;
        QTest::newRow("factory, four") << "--factory" << QByteArray("qwer\n") << false;
        QTest::newRow("factory, six") << "--factory" << QByteArray("qwerty\n") << false;
        QTest::newRow("factory, capital") << "--factory" << QByteArray("Qwert\n") << false;
        QTest::newRow("factory, digit") << "--factory" << QByteArray("qwer1\n") << false;
        QTest::newRow("factory, blank") << "--factory" << QByteArray(" qwer\n") << false;
        QTest::newRow("factory, accented") << "--factory" << QByteArray("qw\xc3\xa9rt\n") << false;
        QTest::newRow("maintenance") << "--maintenance" << QByteArray("007123\n") << true;
        QTest::newRow("maintenance, five") << "--maintenance" << QByteArray("12345\n") << false;
        QTest::newRow("maintenance, seven") << "--maintenance" << QByteArray("1234567\n") << false;
        QTest::newRow("maintenance, letter") << "--maintenance" << QByteArray("12a456\n") << false;
        QTest::newRow("maintenance, sign") << "--maintenance" << QByteArray("-12345\n") << false;
        QTest::newRow("empty") << "--maintenance" << QByteArray("\n") << false;
        QTest::newRow("nothing") << "--factory" << QByteArray() << false;
    }

    void acceptsOnlyTheFormOfEachPassword()
    {
        QFETCH(QString, option);
        QFETCH(QByteArray, input);
        QFETCH(bool, accepted);
        QTemporaryDir dir;
        const PasswordToolRun run = runPasswordTool({option, "--data-dir", dir.path()}, input);
        QVERIFY(run.finished);
        // The exit code alone decides whether the tool accepted the password.
        QCOMPARE(run.exitCode == 0, accepted);
        const QString file = accessPasswordPathIn(dir.path());
        const AccessKind kind = option == "--factory" ? AccessKind::Factory : AccessKind::Maintenance;
        // hasAccessPassword must agree with the exit code, so a refused run leaves no entry of
        // that kind behind.
        QCOMPARE(hasAccessPassword(file, kind), accepted);
        if (accepted) {
            // The line end is not part of the password, so "qwert\r\n" is checked as "qwert".
            QString typed = QString::fromUtf8(input).trimmed();
            QVERIFY(checkAccessPassword(file, kind, typed));
            // Only the owner may have any access: every group and every other bit must be clear.
            const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                              QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
            QCOMPARE(QFile::permissions(file) & others, QFile::Permissions());
            QFile stored(file);
            QVERIFY(stored.open(QIODevice::ReadOnly));
            // The stored bytes must not contain the typed password, so only a derived form may be
            // kept.
            QVERIFY(!stored.readAll().contains(typed.toUtf8()));
        }
    }

    // Setting the factory password twice while a maintenance one exists shows that each run
    // replaces only the entry of its own kind.
    void changingOnePasswordKeepsTheOther()
    {
        QTemporaryDir dir;
        const QString file = accessPasswordPathIn(dir.path());
        QVERIFY(setPasswordWithTool(dir.path(), "--factory", "abcde"));
        QVERIFY(setPasswordWithTool(dir.path(), "--maintenance", "123456"));
        QVERIFY(setPasswordWithTool(dir.path(), "--factory", "vwxyz"));
        QVERIFY(checkAccessPassword(file, AccessKind::Factory, "vwxyz"));
        QVERIFY(!checkAccessPassword(file, AccessKind::Factory, "abcde"));
        QVERIFY(checkAccessPassword(file, AccessKind::Maintenance, "123456"));

        // A refused new password changes nothing.
        QVERIFY(!setPasswordWithTool(dir.path(), "--maintenance", "12345"));
        QVERIFY(checkAccessPassword(file, AccessKind::Maintenance, "123456"));
    }

    // The same password written into two folders must give different bytes, so something besides
    // the password changes with each write.
    void theSamePasswordIsStoredDifferentlyEachTime()
    {
        QTemporaryDir one, two;
        QVERIFY(setPasswordWithTool(one.path(), "--factory", "abcde"));
        QVERIFY(setPasswordWithTool(two.path(), "--factory", "abcde"));
        QFile a(accessPasswordPathIn(one.path())), b(accessPasswordPathIn(two.path()));
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QVERIFY(a.readAll() != b.readAll());
    }

    void defaultsToTheProgramsDataLocation()
    {
        // The program keeps the file beside its "param" folder in the per-user data location.
        QTemporaryDir home;
        // Without --data-dir the tool must find its location itself; this child environment points
        // XDG_DATA_HOME at a temporary folder so the real user data is not touched.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_HOME", home.path());
        const PasswordToolRun run = runPasswordTool({"--maintenance"}, "246810\n", environment);
        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.errors));
        // The expected file sits in the Pelmarovisto folder under that data home.
        QVERIFY(checkAccessPassword(accessPasswordPathIn(home.path() + "/Pelmarovisto"),
                                    AccessKind::Maintenance, "246810"));
    }

    void failsLoudlyWhenTheFileCannotBeWritten()
    {
        QTemporaryDir dir;
        // A folder named access.pw takes the file's path, so the tool cannot write the file and
        // must exit non-zero with "nothing was changed" in its error output.
        QVERIFY(QDir(dir.path()).mkdir("access.pw"));
        const PasswordToolRun run = runPasswordTool({"--factory", "--data-dir", dir.path()}, "abcde\n");
        QVERIFY(run.finished);
        QVERIFY(run.exitCode != 0);
        QVERIFY(run.errors.contains("nothing was changed"));
    }

    // A link put in place of the file must not steer the write elsewhere: the link itself is
    // replaced by the password file, and the file it pointed at keeps its content and mode.
    void aLinkAtTheFileIsReplacedNotFollowed()
    {
        // The target gets its own content and a mode that lets others read it, so any write
        // through the link would show in one of the two.
        QTemporaryDir dir, elsewhere;
        const QString file = accessPasswordPathIn(dir.path());
        const QString target = elsewhere.filePath("other");
        QFile other(target);
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("someone else's file\n");
        other.close();
        const QFile::Permissions otherMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther;
        QVERIFY(QFile::setPermissions(target, otherMode));
        QVERIFY(QFile::link(target, file));

        QVERIFY(setPasswordWithTool(dir.path(), "--maintenance", "135790"));
        QVERIFY(!QFileInfo(file).isSymLink());
        QVERIFY(QFileInfo(file).isFile());
        QVERIFY(checkAccessPassword(file, AccessKind::Maintenance, "135790"));
        // The User flags mirror the owner flags for whoever runs the test, so they are masked out,
        // and only owner read and write may remain.
        QCOMPARE(QFile::permissions(file) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        // The target is read back unchanged, and its mode is checked the same way.
        QVERIFY(other.open(QIODevice::ReadOnly));
        QCOMPARE(other.readAll(), QByteArray("someone else's file\n"));
        QCOMPARE(QFile::permissions(target) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 otherMode);
        // No temporary file is left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"access.pw"});
    }

    void wrongUseIsRefused_data()
    {
        // The rows give no password kind, both kinds, or the password as an argument; each must be
        // refused without creating a file.
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no kind") << QStringList{};
        QTest::newRow("both kinds") << QStringList{"--factory", "--maintenance"};
        QTest::newRow("password as argument") << QStringList{"--factory", "abcde"};
    }

    void wrongUseIsRefused()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir dir;
        // --data-dir is appended to the fetched list, so the rows differ only in their kind
        // options.
        const PasswordToolRun run = runPasswordTool(arguments << "--data-dir" << dir.path(), "abcde\n");
        QVERIFY(run.finished);
        QVERIFY(run.exitCode != 0);
        QVERIFY(!QFile::exists(accessPasswordPathIn(dir.path())));
    }

    // A damaged or foreign file opens nothing, and the program does not trip over it.
    void aDamagedFileOpensNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        // The salt is 16 bytes and the hash 32, both base64. Each row spoils one field only: the
        // scheme, a count of 1 or of 2000000000, a shorter hash, a missing salt or a salt that is
        // not base64.
        const QByteArray salt = QByteArray(16, 's').toBase64();
        const QByteArray hash = QByteArray(32, 'h').toBase64();
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("clear text") << QByteArray("factory abcde\n");
        QTest::newRow("other scheme") << "factory md5 600000 " + salt + " " + hash + "\n";
        QTest::newRow("cheap count") << "factory pbkdf2-sha256 1 " + salt + " " + hash + "\n";
        QTest::newRow("huge count") << "factory pbkdf2-sha256 2000000000 " + salt + " " + hash + "\n";
        QTest::newRow("short hash") << "factory pbkdf2-sha256 600000 " + salt + " aGFzaA==\n";
        QTest::newRow("no salt") << "factory pbkdf2-sha256 600000  " + hash + "\n";
        QTest::newRow("bad base64") << "factory pbkdf2-sha256 600000 !!! " + hash + "\n";
        // The explicit length of 10 keeps the literal from ending at its zero byte.
        QTest::newRow("binary") << QByteArray("\x00\xff\x01"
                                              "factory",
                                              10);
    }

    void aDamagedFileOpensNothing()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString file = accessPasswordPathIn(dir.path());
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
        out.close();
        // A damaged file counts as having no factory password, and neither the old password nor an
        // empty one may open it.
        QVERIFY(!hasAccessPassword(file, AccessKind::Factory));
        QVERIFY(!checkAccessPassword(file, AccessKind::Factory, "abcde"));
        QVERIFY(!checkAccessPassword(file, AccessKind::Factory, ""));
        // The tool puts a good entry in place of the damaged one.
        QVERIFY(setPasswordWithTool(dir.path(), "--factory", "abcde"));
        QVERIFY(checkAccessPassword(file, AccessKind::Factory, "abcde"));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestPasswordTool)
#include "tst_passwordtool.moc"
