/*
 * Tests PackZip's export of a settings folder to a zip file and its import back, against real
 * archive tools. init() gives each test function and data row a fresh temporary tree with a
 * settings folder, a folder beside it that no import may reach, and a staging folder. Export cases
 * plant files, call zip(), check the emitted Status, ZipEnd and ZipError signals, and read the
 * result with unzip and Python's zipfile. Import cases build archives through /bin/sh with zip or
 * Python, call the static unzip(), and compare the tree against a snapshot taken beforehand. A
 * refused archive must therefore leave every file, inside the settings folder or out, exactly as
 * it was.
 */
#include <QDateTime>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "tests/settings/archivetools.h"
#include "settings/packzip.h"

namespace {

// goodIni is what archives carry and originalIni what the settings folder holds beforehand; they
// differ, so a written param.ini shows in its content.
const QByteArray goodIni = "[PublicParam]\nLanguage=1\n";
const QByteArray originalIni = "[PublicParam]\nLanguage=0\nDataSaveTime=60\n";

// Format facts of every entry, read by Python's zipfile: name, method, attributes, extra and
// comment sizes, the encryption flag, the entry time and the content.
const char *describeArchive = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    for i in z.infolist():
        print(i.filename, i.compress_type, i.external_attr, len(i.extra), len(i.comment), i.flag_bits & 1,
              '%04d-%02d-%02dT%02d:%02d:%02d' % i.date_time, z.read(i).decode().replace('\n', '|'))
    print('archive comment', len(z.comment))
)";

// What stands in the settings folder before an import.
enum class Planted {
    Nothing,
    LinkAtSub,        ///< "sub" links to a folder outside
    FileAtSub,        ///< "sub" is a file
    FolderAtNotesTxt, ///< "notes.txt" is a folder
};

// Every permission bit outside the owner's; a file's permissions ANDed with it give an empty set
// only when the file is owner-only.
constexpr auto groupOrOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                               QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

} // namespace

class TestPackZip : public QObject
{
    Q_OBJECT

private:
    // Replaced by init() for every test function and data row, which removes the previous
    // directory as its QTemporaryDir is destroyed.
    std::unique_ptr<QTemporaryDir> tmp;
    // root is the temporary directory, param the settings folder at data/param, outside a sibling
    // archives must never write into, and stage a scratch folder where shell commands assemble
    // archive contents.
    QString root, param, outside, stage;

private Q_SLOTS:
    void init()
    {
        tmp = std::make_unique<QTemporaryDir>();
        root = tmp->path();
        param = root + "/data/param";
        outside = root + "/outside";
        stage = root + "/stage";
        // One failed mkpath stops the test before anything uses paths that do not exist.
        QVERIFY(QDir().mkpath(param) && QDir().mkpath(outside) && QDir().mkpath(stage));
    }

    void exportWritesStandardArchive()
    {
        // Even seconds, because zip entry times have two-second resolution and an odd second would
        // not read back unchanged.
        const QDateTime stamp(QDate(2023, 5, 6), QTime(7, 8, 10));
        // QMap orders keys by code point, putting "B.txt" before "a.txt"; the archive must still
        // list a.txt first, so the export's own order ignores case.
        const QMap<QString, QByteArray> files = {{"param.ini", goodIni},
                                                 {"B.txt", "bee"},
                                                 {"a.txt", "ay"},
                                                 {"sub/notes.txt", "notes"},
                                                 {"param.zip", "an old archive"},
                                                 {"sub/param.zip", "another"},
                                                 {".hidden", "not archived"}};
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            QVERIFY(writeFile(param + "/" + it.key(), it.value()));
            QFile file(param + "/" + it.key());
            QVERIFY(file.open(QIODevice::ReadWrite));
            // The time is set after the content is written, since writing would move it again;
            // setFileTime needs the file open, hence ReadWrite.
            QVERIFY(file.setFileTime(stamp, QFileDevice::FileModificationTime));
        }
        QVERIFY(writeFile(outside + "/secret.txt", "not through a link"));
        // A link inside the settings folder to a file outside it, whose content must not reach the
        // archive.
        QVERIFY(QFile::link(outside + "/secret.txt", param + "/link.txt"));
        const QString target = root + "/target folder";
        // writeFile creates missing parent folders. This param.zip in the target folder shares the
        // default archive name and must stay untouched.
        QVERIFY(writeFile(target + "/param.zip", "unrelated"));
        const QString chosen = target + "/my settings.zip";

        // The source carries a trailing slash, and the chosen path has blanks in both the folder
        // and the file name.
        PackZip pack(param + "/", chosen);
        QSignalSpy status(&pack, &PackZip::Status), end(&pack, &PackZip::ZipEnd),
            error(&pack, &PackZip::ZipError);
        QVERIFY(pack.zip());

        QList<int> percents;
        for (const QList<QVariant> &args : status)
            percents << args.at(0).toInt();
        // Four files are archived: one Status at 0 before the first and one after each, at 100 ×
        // done / 4, giving 25, 50, 75 and 100.
        QCOMPARE(percents, (QList<int>{0, 25, 50, 75, 100}));
        QCOMPARE(end.size(), 1);
        QCOMPARE(end.at(0).at(0).toString(), chosen);
        QCOMPARE(error.size(), 0);

        // Entries in name order regardless of case, folders walked where they stand, no folder
        // entries, and neither hidden files, links nor files named like the archive.
        const Run list = run("unzip", {"-Z1", chosen});
        QCOMPARE(list.exitCode, 0);
        QCOMPARE(list.out, QByteArray("a.txt\nB.txt\nparam.ini\nsub/notes.txt\n"));
        const Run test = run("unzip", {"-t", chosen});
        QVERIFY2(test.exitCode == 0, test.out.constData());

        const Run described = python(describeArchive, {chosen});
        QCOMPARE(described.exitCode, 0);
        // Each expected line reads: method 8 (deflate), external attributes 0, no extra field, no
        // comment, encryption bit clear, the planted stamp, then the content with newlines shown
        // as |.
        QCOMPARE(
            QString::fromUtf8(described.out).split('\n', Qt::SkipEmptyParts),
            (QStringList{"a.txt 8 0 0 0 0 2023-05-06T07:08:10 ay", "B.txt 8 0 0 0 0 2023-05-06T07:08:10 bee",
                         "param.ini 8 0 0 0 0 2023-05-06T07:08:10 [PublicParam]|Language=1|",
                         "sub/notes.txt 8 0 0 0 0 2023-05-06T07:08:10 notes", "archive comment 0"}));

        // Owner-only, and the unrelated archive beside it untouched with nothing else left behind.
        QCOMPARE(QFile::permissions(chosen) & groupOrOthers, QFileDevice::Permissions());
        QCOMPARE(readFile(target + "/param.zip"), QByteArray("unrelated"));
        // Hidden is included, so a leftover temporary file starting with a dot would also fail
        // this comparison.
        QCOMPARE(QDir(target).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"my settings.zip", "param.zip"}));
    }

    void exportReplacesExistingFile()
    {
        QVERIFY(writeFile(param + "/param.ini", goodIni));
        const QString chosen = root + "/param.zip";
        // The earlier file is longer than the new archive; the checks then show the file reads
        // back as a whole archive holding only param.ini.
        QVERIFY(writeFile(chosen, "yesterday's export, a little longer than today's"));
        PackZip pack(param + "/", chosen);
        QVERIFY(pack.zip());
        QCOMPARE(run("unzip", {"-p", chosen, "param.ini"}).out, goodIni);
        QCOMPARE(run("unzip", {"-Z1", chosen}).out, QByteArray("param.ini\n"));
    }

    void failedExportLeavesTargetAsItWas_data()
    {
        QTest::addColumn<bool>("settingsEmpty");
        QTest::addColumn<QString>("chosen");
        // Checked for "folder" before emptiness, so a row cannot plant a file whose content is the
        // word folder.
        QTest::addColumn<QByteArray>("existing"); // "folder", a file's content, or empty for none
        QTest::newRow("empty settings folder") << true << "/target/settings.zip" << QByteArray();
        QTest::newRow("empty folder, existing file kept")
            << true << "/target/settings.zip" << QByteArray("an earlier export");
        // The archive's folder is never created, so the export cannot open its output.
        QTest::newRow("target folder missing") << false << "/no such folder/settings.zip" << QByteArray();
        // A folder stands at the chosen name, so the output file cannot be created there.
        QTest::newRow("chosen name is a folder") << false << "/target/settings.zip" << QByteArray("folder");
    }
    void failedExportLeavesTargetAsItWas()
    {
        QFETCH(bool, settingsEmpty);
        QFETCH(QString, chosen);
        QFETCH(QByteArray, existing);
        // Hidden files and empty folders alone give nothing to archive.
        QVERIFY(writeFile(param + "/.hidden", "x"));
        QVERIFY(QDir().mkpath(param + "/empty"));
        if (!settingsEmpty)
            QVERIFY(writeFile(param + "/param.ini", goodIni));
        QVERIFY(QDir().mkpath(root + "/target"));
        if (existing == "folder")
            QVERIFY(QDir().mkpath(root + chosen));
        else if (!existing.isEmpty())
            QVERIFY(writeFile(root + chosen, existing));
        // Taken after all planting, so the comparison covers the target folder and the settings
        // folder alike.
        const auto before = snapshot(root);

        PackZip pack(param + "/", root + chosen);
        QSignalSpy end(&pack, &PackZip::ZipEnd), error(&pack, &PackZip::ZipError);
        // A failure must give a non-empty errorString and exactly one ZipError, with no ZipEnd.
        QVERIFY(!pack.zip());
        QVERIFY(!pack.errorString().isEmpty());
        QCOMPARE(error.size(), 1);
        QCOMPARE(end.size(), 0);
        QCOMPARE(snapshot(root), before);
    }

    void importWritesEveryFile_data()
    {
        QTest::addColumn<QString>("shell");
        QTest::addColumn<QStringList>("files");
        // $1 the archive, $2 a staging folder.
        QTest::newRow("zip -r with folder entries")
            << R"(cd "$2" && printf 'short\n' > param.ini && mkdir -p sub/deeper && printf 'x' > sub/deeper/x.txt &&
                  zip -q -r "$1" param.ini sub)"
            << QStringList{"param.ini", "sub/deeper/x.txt"};
        // Exactly 100 entries, one of exactly 1 MiB: the limits that refusal rows go one past.
        QTest::newRow("100 entries, one of 1 MiB") << R"(/usr/bin/python3 -c '
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("param.ini", "short\n")
    z.writestr("big.bin", bytes(1024 * 1024))
    for i in range(98):
        z.writestr("many/%d.txt" % i, str(i))
' "$1")" << QStringList{"param.ini", "big.bin", "many/0.txt", "many/97.txt"};
    }
    void importWritesEveryFile()
    {
        QFETCH(QString, shell);
        QFETCH(QStringList, files);
        QVERIFY(writeFile(param + "/param.ini", originalIni));
        QVERIFY(writeFile(param + "/kept.txt", "not in the archive"));
        const QString archive = root + "/import me.zip";
        // With sh -c, the word after the script fills $0, so the archive arrives as $1 and the
        // stage as $2.
        const Run made = run("/bin/sh", {"-c", shell, "sh", archive, stage});
        QVERIFY2(made.exitCode == 0, made.out.constData());

        QString reason;
        QCOMPARE(PackZip::unzip(archive, param, &reason), PackZip::UnzipResult::Unpacked);
        // A shorter entry leaves exactly its own bytes.
        QCOMPARE(readFile(param + "/param.ini"), QByteArray("short\n"));
        // Each listed file must match its archive entry byte for byte and be owner-only.
        for (const QString &file : files) {
            QCOMPARE(readFile(param + "/" + file), run("unzip", {"-p", archive, file}).out);
            QCOMPARE(QFile::permissions(param + "/" + file) & groupOrOthers, QFileDevice::Permissions());
        }
        // A file absent from the archive survives, so import adds and overwrites but does not
        // clear the folder.
        QCOMPARE(readFile(param + "/kept.txt"), QByteArray("not in the archive"));
    }

    void exportThenImportRestoresFolder()
    {
        QVERIFY(writeFile(param + "/param.ini", originalIni));
        QVERIFY(writeFile(param + "/sub/recipients.txt", "a@example.org\n"));
        // Saved before the export; once the folder is removed and rebuilt by the import, every
        // byte compared came from the archive.
        const auto saved = snapshot(param);
        PackZip pack(param + "/", root + "/saved.zip");
        QVERIFY(pack.zip());
        QVERIFY(QDir(param).removeRecursively());
        QVERIFY(QDir().mkpath(param));
        QString reason;
        QCOMPARE(PackZip::unzip(root + "/saved.zip", param, &reason), PackZip::UnzipResult::Unpacked);
        QCOMPARE(snapshot(param), saved);
    }

    void refusedArchiveChangesNothing_data()
    {
        QTest::addColumn<QString>("shell");
        QTest::addColumn<Planted>("planted");
        QTest::addColumn<QString>("because"); // a part of the reason the user is given
        // $1 the archive, $2 a folder outside the settings folder (holding victim.txt), $3 a staging
        // folder. Every archive starts with a good param.ini, so a partial import would show.
        const QString py = "/usr/bin/python3 -c '\nimport sys, zipfile\nGOOD = b\"" +
                           QString(goodIni).replace("\n", "\\n") +
                           "\"\nz = zipfile.ZipFile(sys.argv[1], \"w\", zipfile.ZIP_DEFLATED)\n"
                           "z.writestr(\"param.ini\", GOOD)\n%1\nz.close()\n' \"$1\" \"$2\"";
        // QString::arg replaces only %1, so the %d in a body passes through to Python untouched.
        const auto pyRow = [&](const char *name, const char *because, const QString &body,
                               Planted planted = Planted::Nothing) {
            QTest::newRow(name) << py.arg(body) << planted << QString(because);
        };
        // Shell prefix for rows built by zip: writes a good param.ini into the stage and leaves
        // the command open to be chained with &&.
        const QString zipGood = R"(cd "$3" && printf '[PublicParam]\nLanguage=1\n' > param.ini && )";

        pyRow("../ entry", "outside", R"(z.writestr("../escape.txt", b"x"))");
        pyRow("../ further in", "outside", R"(z.writestr("sub/../../escape.txt", b"x"))");
        // argv[2] is the outside folder, so this entry names victim.txt there by its absolute
        // path.
        pyRow("absolute entry", "outside",
              R"(z.writestr(zipfile.ZipInfo(sys.argv[2] + "/victim.txt"), b"pwned"))");
        pyRow("backslash entry", "outside", R"(z.writestr("..\\escape.txt", b"x"))");
        pyRow("drive letter entry", "outside", R"(z.writestr("C:/escape.txt", b"x"))");
        // create_system 3 declares Unix attributes, and file type bits 0o120000 in the high 16
        // bits of external_attr mark a symbolic link whose content, the outside folder, is its
        // target; the next entry then writes through it.
        pyRow("symlink entry, then a file through it", "\"link\" is a link", R"(
i = zipfile.ZipInfo("link")
i.create_system = 3
i.external_attr = 0o120777 << 16
z.writestr(i, sys.argv[2])
z.writestr("link/victim.txt", b"pwned"))");
        // zip -y stores the link itself rather than the file it points at.
        QTest::newRow("symlink entry made by zip -y")
            << zipGood + R"(ln -s "$2/victim.txt" victim.txt && zip -q -y "$1" param.ini victim.txt)"
            << Planted::Nothing << QString("is a link");
        // File type bits 0o010000 mark a FIFO.
        pyRow("fifo entry", "\"fifo\" is a link or not a plain file", R"(
i = zipfile.ZipInfo("fifo")
i.create_system = 3
i.external_attr = 0o010644 << 16
z.writestr(i, b""))");
        // One byte over the per-entry limit that big.bin in the import rows meets exactly.
        pyRow("entry over 1 MiB", "larger than 1 MiB", R"(z.writestr("big.bin", bytes(1024 * 1024 + 1)))");
        // Ten entries of exactly 1 MiB each pass the per-entry limit, and param.ini takes the
        // total past 10 MiB.
        pyRow("over 10 MiB in all", "more than 10 MiB", R"(
for i in range(10):
    z.writestr("big%d.bin" % i, bytes(1024 * 1024)))");
        // param.ini plus f1.txt to f100.txt makes 101 entries.
        QTest::newRow("101 entries made by zip")
            << zipGood +
                   R"(for i in $(seq 1 100); do echo $i > f$i.txt; done && zip -q "$1" param.ini f*.txt)"
            << Planted::Nothing << QString("more than 100 entries");
        QTest::newRow("password") << zipGood + R"(zip -q -P secret "$1" param.ini)" << Planted::Nothing
                                  << QString("password");
        // Stored uncompressed so the content lies in the file as written; changing its last byte
        // afterwards leaves the recorded CRC wrong.
        pyRow("damaged data", "damaged", R"(
i = zipfile.ZipInfo("notes.txt")
i.compress_type = zipfile.ZIP_STORED
z.writestr(i, b"AAAAAAAAAAAAAAAA")
z.close()
data = open(sys.argv[1], "rb").read().replace(b"AAAAAAAAAAAAAAAA", b"AAAAAAAAAAAAAAAB")
open(sys.argv[1], "wb").write(data))");
        // Entry "a" is a file, while "a/b" needs "a" to be a folder.
        pyRow("file and folder of one name", "both a file and a folder", R"(
z.writestr("a", b"file")
z.writestr("a/b", b"inside"))");
        pyRow("link planted in the settings folder", "\"sub\" in the settings folder is a link",
              R"(z.writestr("sub/victim.txt", b"pwned"))", Planted::LinkAtSub);
        pyRow("file where a folder must go",
              "\"sub\" in the settings folder is a file where the entry \"sub/victim.txt\" needs a folder",
              R"(z.writestr("sub/victim.txt", b"pwned"))", Planted::FileAtSub);
        pyRow("folder where a file must go", "\"notes.txt\" in the settings folder is a folder",
              R"(z.writestr("notes.txt", b"x"))", Planted::FolderAtNotesTxt);
        // The directory entry claims a 64 KiB extra field the file does not have.
        pyRow("extra field past the end", "damaged", R"(
z.close()
data = bytearray(open(sys.argv[1], "rb").read())
at = data.rfind(b"PK\x01\x02")
data[at + 30:at + 32] = b"\xff\xff"
open(sys.argv[1], "wb").write(data))");
        // 11534337 is 11 × 1048576 + 1; random data stored with -0 makes the archive file itself
        // larger than 11 MiB.
        QTest::newRow("archive file over 11 MiB")
            << zipGood + R"(head -c 11534337 /dev/urandom > noise.bin && zip -q -0 "$1" param.ini noise.bin)"
            << Planted::Nothing << QString("more than 10 MiB");
        QTest::newRow("not a zip file")
            << R"(printf 'plain text' > "$1")" << Planted::Nothing << QString("not a zip archive");
        // zip -r of an empty folder stores only a folder entry.
        QTest::newRow("no file in it")
            << R"(cd "$3" && mkdir empty && zip -q -r "$1" empty)" << Planted::Nothing << QString("no file");
    }
    void refusedArchiveChangesNothing()
    {
        QFETCH(QString, shell);
        QFETCH(Planted, planted);
        QFETCH(QString, because);
        QVERIFY(writeFile(param + "/param.ini", originalIni));
        QVERIFY(writeFile(outside + "/victim.txt", "original"));
        switch (planted) {
        case Planted::Nothing:
            break;
        case Planted::LinkAtSub:
            // Here "sub" links to the outside folder, so writing sub/victim.txt would land in
            // outside.
            QVERIFY(QFile::link(outside, param + "/sub"));
            break;
        case Planted::FileAtSub:
            QVERIFY(writeFile(param + "/sub", "a file of the user's"));
            break;
        case Planted::FolderAtNotesTxt:
            QVERIFY(QDir().mkpath(param + "/notes.txt"));
            break;
        }
        const QString archive = root + "/crafted.zip";
        // $1 the archive, $2 the outside folder, $3 the stage, as the data rows expect.
        const Run made = run("/bin/sh", {"-c", shell, "sh", archive, outside, stage});
        QVERIFY2(made.exitCode == 0, made.out.constData());
        // Taken over the whole root, outside included, so a write through any link or path would
        // show.
        const auto before = snapshot(root);

        QString reason;
        QCOMPARE(PackZip::unzip(archive, param, &reason), PackZip::UnzipResult::Refused);
        // Only a part of the reason is matched, leaving the wording around it free to change.
        QVERIFY2(reason.contains(because), qPrintable(reason));
        QCOMPARE(snapshot(root), before);
    }
};

// A QCoreApplication is enough, since no widget is created here.
QTEST_GUILESS_MAIN(TestPackZip)
#include "tst_packzip.moc"
