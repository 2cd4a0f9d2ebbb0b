/*
 * Tests initDirectoriesIn, which fills the global pathParam with a param folder under the data
 * location and eight database folders under program/db, creating any that are missing. When the
 * program folder cannot take a db folder, the database folders go under the data location's db
 * folder instead, with a warning. Directory snapshots taken before and after a second call show
 * that repeated runs change nothing. main has a second mode in which the binary, restarted under
 * another user by setpriv, runs only the folder set-up and reports through its exit code.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "core/folders.h"

namespace {

// The database folder names the set-up must create under db, in either location.
const QStringList dbFolders = {"datadb",   "eventdb",    "smsdb",     "curvedb",
                               "daygendb", "monthgendb", "yeargendb", "totalgendb"};

// Lists every entry below root, hidden ones included, as a path relative to root with a leading
// slash. Sorting makes two snapshots comparable whatever order the iterator walks in.
QStringList allEntries(const QString &root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << it.next().mid(root.size());
    entries.sort();
    return entries;
}

} // namespace

class TestFolders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstRunCreatesEveryFolder()
    {
        QTemporaryDir tmp;
        // A fresh account may lack the parents of its data location.
        const QString data = tmp.path() + "/home/.local/share/Pelmarovisto";
        const QString program = tmp.path() + "/program";
        QVERIFY(QDir().mkdir(program));
        initDirectoriesIn(data, program);

        QCOMPARE(pathParam.paramDir, data + "/param");
        QCOMPARE(pathParam.paramIniPath, data + "/param/param.ini");
        QCOMPARE(pathParam.dataDbDir, program + "/db/datadb");
        QCOMPARE(pathParam.totalGenDbDir, program + "/db/totalgendb");
        QVERIFY(QFileInfo(pathParam.paramDir).isDir());
        for (const QString &name : dbFolders)
            QVERIFY2(QFileInfo(program + "/db/" + name).isDir(), qPrintable(name));
        // Folders only: no file anywhere.
        for (const QString &entry : allEntries(tmp.path()))
            QVERIFY2(QFileInfo(tmp.path() + entry).isDir(), qPrintable(entry));

        // A second run changes nothing.
        QFile marker(pathParam.dataDbDir + "/AnalogData20261214.db");
        // An existing file in datadb shows that a second run neither removes nor recreates what is
        // already there.
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        const QStringList before = allEntries(tmp.path());
        initDirectoriesIn(data, program);
        QCOMPARE(allEntries(tmp.path()), before);
    }

    void unusableProgramFolderFallsBack_data()
    {
        QTest::addColumn<QString>("how");
        // A plain file named db stands where the folder must go, so the folder cannot be made
        // there.
        QTest::newRow("a file where db must go") << "file";
        QTest::newRow("program folder missing") << "missing";
    }

    void unusableProgramFolderFallsBack()
    {
        QFETCH(QString, how);
        QTemporaryDir tmp;
        const QString data = tmp.path() + "/data";
        QString program = tmp.path() + "/program";
        if (how == "file") {
            QVERIFY(QDir().mkdir(program));
            QFile blocker(program + "/db");
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        } else {
            program = tmp.path() + "/no/such/folder";
        }
        // ignoreMessage also fails the test if no matching warning comes, so the warning must name
        // the fallback db path.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot hold the history.*" + data + "/db"));
        initDirectoriesIn(data, program);
        QCOMPARE(pathParam.dataDbDir, data + "/db/datadb");
        for (const QString &name : dbFolders)
            QVERIFY2(QFileInfo(data + "/db/" + name).isDir(), qPrintable(name));
        QVERIFY(QFileInfo(pathParam.paramDir).isDir());
    }

    // Root ignores file modes, so a real unwritable program folder needs another user.
    void programFolderOfAnotherUser()
    {
        if (QStandardPaths::findExecutable("setpriv").isEmpty())
            QSKIP("setpriv missing");
        QTemporaryDir tmp;
        // The temporary folder is opened to other users so that the child, running as user 65534,
        // can create the data location inside it.
        QVERIFY(QFile::setPermissions(tmp.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                      QFile::ReadOther | QFile::WriteOther |
                                                      QFile::ExeOther));
        const QString program = tmp.path() + "/program";
        QVERIFY(QDir().mkdir(program));
        // Others may read and enter the program folder but not write it, so the child cannot make
        // db there.
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                   QFile::ReadOther | QFile::ExeOther));
        const QString data = tmp.path() + "/data";
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        // setpriv sets the real and effective user and group to 65534, drops extra groups, and
        // runs this same binary in child mode.
        child.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups",
                                QCoreApplication::applicationFilePath(), "-child", data, program});
        QVERIFY(child.waitForFinished(30000));
        // The merged output of the child is shown if it fails.
        QVERIFY2(child.exitCode() == 0, child.readAll().constData());
        // The child fell back to the data location and left the program folder untouched.
        QVERIFY(!QFileInfo::exists(program + "/db"));
        QVERIFY(QFileInfo(data + "/db/eventdb").isDir());
        QVERIFY(QFileInfo(data + "/param").isDir());
    }

    void backslashesBecomeSlashes()
    {
        QTemporaryDir tmp;
        QString data = tmp.path() + "/data";
        // The data path is now spelled only with backslashes.
        data.replace('/', '\\');
        // On this platform a backslash is an ordinary file-name character; only the spelling of
        // the paths is checked here.
        initDirectoriesIn(data, tmp.path());
        for (const QString &path : {pathParam.paramDir, pathParam.paramIniPath, pathParam.dataDbDir})
            QVERIFY2(!path.contains('\\'), qPrintable(path));
        // The spelling carries no trailing slash either, so appended names give no double slash.
        QVERIFY(!pathParam.paramDir.endsWith('/'));
    }

    void dataLocationComesFromTheApplicationName()
    {
        QTemporaryDir tmp;
        // On XDG platforms this moves the writable data location; initDirectories builds its path
        // from the application name that main sets.
        qputenv("XDG_DATA_HOME", (tmp.path() + "/xdg").toUtf8());
        initDirectories();
        QCOMPARE(pathParam.paramDir, tmp.path() + "/xdg/Pelmarovisto/param");
        QVERIFY(QFileInfo(pathParam.paramDir).isDir());
    }
};

int main(int argc, char *argv[])
{
    // "-child DATA PROGRAM": run the folder set-up in this process (started as another user).
    if (argc == 4 && qstrcmp(argv[1], "-child") == 0) {
        QCoreApplication app(argc, argv);
        initDirectoriesIn(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
        return QFileInfo(pathParam.eventDbDir).isDir() ? 0 : 1;
    }
    QCoreApplication app(argc, argv);
    // The name becomes the last folder of the data location checked in
    // dataLocationComesFromTheApplicationName.
    QCoreApplication::setApplicationName("Pelmarovisto");
    TestFolders test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_folders.moc"
