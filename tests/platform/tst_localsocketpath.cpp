/*
 * Tests how userLocalServerName picks a folder for a local socket. It uses XDG_RUNTIME_DIR only
 * when that folder is private and not reached through a link. Otherwise it uses a per-user folder
 * under TMPDIR, and it gives no name, with a warning, when that folder is open to others, owned by
 * someone else, or is a file. Each row builds a fresh directory holding runtime and tmp folders.
 * It sets the two variables to point there and restores their former values through a scope guard.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

#include "platform/localsocketpath.h"

namespace {

// Owner read, write and execute only. openToAll adds group read and execute and all three for
// others.
constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions openToAll =
    ownerOnly | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

} // namespace

class TestLocalSocketPath : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void serverName_data()
    {
        QTest::addColumn<QString>("runtime");   // "" leaves XDG_RUNTIME_DIR unset
        QTest::addColumn<QString>("tempSetup"); // what waits at the temp folder's place
        QTest::addColumn<QString>("expected");  // "runtime", "temp" or "" for no name
        // The runtime folder is only used when it is private and named directly.
        QTest::newRow("private runtime folder") << "private"
                                                << ""
                                                << "runtime";
        QTest::newRow("no runtime folder") << ""
                                           << ""
                                           << "temp";
        QTest::newRow("runtime folder open to others") << "open"
                                                       << ""
                                                       << "temp";
        QTest::newRow("runtime folder through a link") << "link"
                                                       << ""
                                                       << "temp";
        // A private per-user temp folder that already exists is accepted and reused.
        QTest::newRow("temp folder from an earlier run") << ""
                                                         << "private"
                                                         << "temp";
        // An empty expected value means no usable name at all, and the warning must appear.
        QTest::newRow("temp folder open to others") << ""
                                                    << "open"
                                                    << "";
        QTest::newRow("temp folder of another user") << ""
                                                     << "foreign"
                                                     << "";
        QTest::newRow("file in place of the temp folder") << ""
                                                          << "file"
                                                          << "";
    }

    void serverName()
    {
        QFETCH(QString, runtime);
        QFETCH(QString, tempSetup);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString runtimeDir = dir.path() + "/runtime";
        const QString tempDir = dir.path() + "/tmp";
        // The per-user folder name carries the effective uid. For uid 1000 it is
        // tmp/pelmarovisto-1000.
        const QString userTemp = tempDir + QString("/pelmarovisto-%1").arg(geteuid());
        QVERIFY(QDir().mkdir(tempDir));
        // The runtime folder is always created owner-only. In rows with no runtime variable it
        // exists but is never named.
        QVERIFY(QDir().mkdir(runtimeDir, ownerOnly));
        if (runtime == "open")
            QVERIFY(QFile::setPermissions(runtimeDir, openToAll));
        // In the link row the variable names the link, and the private folder behind it must still
        // be refused.
        if (runtime == "link")
            QVERIFY(QFile::link(runtimeDir, dir.path() + "/runtime-link"));

        if (tempSetup == "private" || tempSetup == "open" || tempSetup == "foreign")
            QVERIFY(QDir().mkdir(userTemp, tempSetup == "open" ? openToAll : ownerOnly));
        if (tempSetup == "file") {
            QFile file(userTemp);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // Only root can change a folder's owner, so other users skip this row.
        if (tempSetup == "foreign") {
            if (geteuid() != 0)
                QSKIP("only root can hand a folder to another user");
            QVERIFY(chown(QFile::encodeName(userTemp).constData(), 65534, 65534) == 0);
        }

        // The guard puts back both variables even when a QCOMPARE below returns early.
        const QByteArray oldTemp = qgetenv("TMPDIR");
        const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        auto restore = qScopeGuard([&] {
            qputenv("TMPDIR", oldTemp);
            qputenv("XDG_RUNTIME_DIR", oldRuntime);
        });
        qputenv("TMPDIR", QFile::encodeName(tempDir));
        if (runtime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR",
                    QFile::encodeName(runtime == "link" ? dir.path() + "/runtime-link" : runtimeDir));

        // For the empty rows the warning is expected before the call that emits it.
        if (expected.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not a private folder"));
        const QString name = userLocalServerName("Pelmarovisto");
        if (expected == "runtime")
            QCOMPARE(name, runtimeDir + "/Pelmarovisto");
        else if (expected == "temp")
            QCOMPARE(name, userTemp + "/Pelmarovisto");
        else
            QCOMPARE(name, QString());
        // When the temp folder is chosen, whether made now or left by an earlier run, its
        // permission bits must end up owner-only.
        if (expected == "temp")
            QCOMPARE(QFileInfo(userTemp).permissions() & openToAll, ownerOnly);
    }
};

QTEST_GUILESS_MAIN(TestLocalSocketPath)
#include "tst_localsocketpath.moc"
