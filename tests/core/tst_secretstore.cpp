/*
 * Tests the secret store. protectSecret turns a password into an "enc1:" base64 form under a
 * 32-byte key file beside the settings folder, and revealSecret turns it back or gives an empty
 * string for anything it cannot open. readEmailSet and writeEmailSet pass the sender password
 * through these functions. Further tests cover loadOrCreateKey under concurrent first use and
 * writeOwnerOnlyFile, which replaces a file with one only its owner may read and write. The
 * temporary dir lives for the whole class, and init rebuilds the data location before each test,
 * so every test starts without a key or settings.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

#include "core/folders.h"
#include "core/secretstore.h"
#include "core/settings.h"

namespace {

// The nine read, write and execute bits of owner, group and others; QFileInfo also reports flags
// for the current user, which the mask drops so the comparisons test only the file's mode.
constexpr QFile::Permissions modeMask = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                        QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

QFile::Permissions mode(const QString &path)
{
    return QFileInfo(path).permissions() & modeMask;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QString protect(const QString &clear)
{
    QString stored;
    // A text that no expected value equals, so a failed protect shows up as a mismatch.
    if (!protectSecret(clear, &stored))
        return "protect failed";
    return stored;
}

} // namespace

class TestSecretStore : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;

    void useDataLocation(const QString &name)
    {
        // The program folder stays fixed; only the data location changes, and the key's location
        // follows it through pathParam.
        initDirectoriesIn(dir.path() + "/" + name, dir.path() + "/program");
    }

private Q_SLOTS:
    void init()
    {
        // Removing both data locations clears any key and settings left by the test before.
        QDir(dir.path() + "/data").removeRecursively();
        QDir(dir.path() + "/other").removeRecursively();
        useDataLocation("data");
    }

    void storedPasswordForms_data()
    {
        // "{protected}" and "{changed}" stand for the written form of the expected password, as it is
        // and with one character of it changed in the file.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("protected") << "{protected}"
                                   << "pässwörd with blanks";
        QTest::newRow("clear text of an older file") << "secret"
                                                     << "secret";
        // Without the colon "enc" does not carry the prefix, so it is taken as clear text.
        QTest::newRow("clear text that starts like the prefix") << "enc"
                                                                << "enc";
        QTest::newRow("changed in the file") << "{changed}"
                                             << "";
        QTest::newRow("not base64") << "enc1:@@@@"
                                    << "";
        // AAAA decodes to only three bytes, too few to open.
        QTest::newRow("too short") << "enc1:AAAA"
                                   << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void storedPasswordForms()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        if (stored == "{protected}") {
            // A real protected form: it carries the prefix and shows no part of the clear text.
            stored = protect(expected);
            QVERIFY(stored.startsWith("enc1:"));
            QVERIFY(!stored.contains(expected));
        } else if (stored == "{changed}") {
            stored = protect("pässwörd with blanks");
            // One character near the end of the base64 text changes between A and B; a changed
            // value must read as empty, never as some other password.
            const int at = int(stored.size()) - 3;
            stored[at] = stored.at(at) == 'A' ? 'B' : 'A';
        }
        // Through the loader, as the program reads it.
        QSettings(pathParam.paramIniPath, QSettings::IniFormat).setValue("EmailSet/SenderPassword", stored);
        readEmailSet();
        QCOMPARE(emailSetParam.senderPassword, expected);
    }

    void archiveOnAnotherMachineReadsEmpty()
    {
        {
            QWriteLocker locker(&emailSetLock);
            emailSetParam.senderAccount = "me";
            emailSetParam.senderPassword = "secret";
        }
        writeEmailSet();
        const QByteArray ini = fileBytes(pathParam.paramIniPath);
        // The written settings hold no clear password.
        QVERIFY(!ini.contains("secret"));

        // The settings folder alone travels: the other machine has a key of its own.
        useDataLocation("other");
        // Protecting a value makes the other location's own key, different from the first.
        QVERIFY(protect("x").startsWith("enc1:"));
        writeBytes(pathParam.paramIniPath, ini);
        readEmailSet();
        QCOMPARE(emailSetParam.senderAccount, QString("me"));
        // The account travels with the file, but the password cannot be opened under the other key
        // and reads as empty.
        QCOMPARE(emailSetParam.senderPassword, QString());

        useDataLocation("data");
        readEmailSet();
        // Back at the first location, its key opens the same file again.
        QCOMPARE(emailSetParam.senderPassword, QString("secret"));
    }

    void keyFileIsOwnerOnlyOutsideTheSettingsFolder()
    {
        const QString keyPath = secretKeyPath();
        // The key file shares the param folder's parent but lies outside the param folder.
        QCOMPARE(QFileInfo(keyPath).absolutePath(), QFileInfo(pathParam.paramDir).absolutePath());
        QVERIFY(!keyPath.startsWith(pathParam.paramDir + "/"));

        // Revealing a value with no key present gives empty and leaves the key file uncreated.
        QCOMPARE(revealSecret("enc1:" + QByteArray(40, 'A').toBase64()), QString());
        QVERIFY2(!QFile::exists(keyPath), "reading creates no key");
        QCOMPARE(protect(""), QString());
        QVERIFY2(!QFile::exists(keyPath), "an empty password needs no key");

        const QString first = protect("one");
        const QByteArray key = fileBytes(keyPath);
        // The first real protect creates a 32-byte key readable and writable by its owner only.
        QCOMPARE(key.size(), 32);
        QCOMPARE(mode(keyPath), QFile::ReadOwner | QFile::WriteOwner);
        const QString second = protect("one");
        // Protecting the same text twice gives different results under the same key, and both
        // still open.
        QVERIFY2(first != second, "every value has its own nonce");
        QCOMPARE(fileBytes(keyPath), key);
        QCOMPARE(revealSecret(first), QString("one"));
        // Only the key file is left in the folder, with no temporary files beside it.
        QCOMPARE(QDir(secretsDir()).entryList(QDir::Files | QDir::Hidden), QStringList{"secret.key"});
    }

    void startsCreatingTheKeyTogetherShareOne()
    {
        const QString keyPath = secretKeyPath();
        constexpr int starts = 8;
        std::vector<QByteArray> keys(starts);
        std::vector<std::thread> threads;
        std::atomic<bool> go{false};
        for (int i = 0; i < starts; ++i)
            threads.emplace_back([&, i] {
                // Each thread waits until all are created, so their first loads overlap as far as
                // possible.
                while (!go)
                    std::this_thread::yield();
                keys[i] = loadOrCreateKey(keyPath, 32);
            });
        go = true;
        for (std::thread &t : threads)
            t.join();
        const QByteArray onDisk = fileBytes(keyPath);
        QCOMPARE(onDisk.size(), 32);
        for (const QByteArray &key : keys)
            QCOMPARE(key, onDisk);
        // All eight threads got the key now on disk, and no leftover file of a losing attempt
        // remains.
        QCOMPARE(QDir(secretsDir()).entryList(QDir::Files | QDir::Hidden), QStringList{"secret.key"});
    }

    void unusableKeyFile_data()
    {
        QTest::addColumn<bool>("folderInPlace");
        QTest::addColumn<QString>("expectedPassword");
        // A key of the wrong length cannot open anything, so it is replaced and the password kept.
        QTest::newRow("damaged key") << false << "secret";
        // Without a key the password is left out, never written in clear text.
        QTest::newRow("folder in place of the key") << true << "";
    }

    void unusableKeyFile()
    {
        QFETCH(bool, folderInPlace);
        QFETCH(QString, expectedPassword);
        // A folder at the key path can be neither read nor replaced, while a short key can be
        // replaced.
        if (folderInPlace)
            QVERIFY(QDir().mkdir(secretKeyPath()));
        else
            writeBytes(secretKeyPath(), "short");
        // Each ignored warning must also appear, or the test fails.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("key file"));
        if (folderInPlace)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not stored"));
        {
            QWriteLocker locker(&emailSetLock);
            emailSetParam.senderPassword = "secret";
        }
        writeEmailSet();
        // In both cases the password is not in the settings file as clear text.
        QVERIFY(!fileBytes(pathParam.paramIniPath).contains("secret"));
        readEmailSet();
        QCOMPARE(emailSetParam.senderPassword, expectedPassword);
    }

    void ownerOnlyFileReplacesInOneStep()
    {
        const QString path = secretsDir() + "/access";
        writeBytes(path, "old and longer");
        // The old file starts readable by others; the replacement must not keep that.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        QVERIFY(writeOwnerOnlyFile(path, "new"));
        QCOMPARE(fileBytes(path), QByteArray("new"));
        QCOMPARE(mode(path), QFile::ReadOwner | QFile::WriteOwner);

        // A link at the path is replaced; the file it points at stays as it was.
        const QString linked = secretsDir() + "/linked";
        writeBytes(path + ".target", "target");
        QVERIFY(QFile::link(path + ".target", linked));
        QVERIFY(writeOwnerOnlyFile(linked, "new"));
        // The link itself was replaced by a plain file rather than written through.
        QVERIFY(!QFileInfo(linked).isSymLink());
        QCOMPARE(fileBytes(linked), QByteArray("new"));
        QCOMPARE(fileBytes(path + ".target"), QByteArray("target"));

        QVERIFY(QDir().mkdir(secretsDir() + "/blocked"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot write"));
        // A folder at the path makes the write fail with a warning.
        QVERIFY(!writeOwnerOnlyFile(secretsDir() + "/blocked", "x"));
    }
};

QTEST_GUILESS_MAIN(TestSecretStore)
#include "tst_secretstore.moc"
