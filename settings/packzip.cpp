#include "packzip.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QtDebug>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>

#include <memory>
#include <vector>

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// A name that can only land inside the target folder, on Linux as on Windows: relative, no empty,
// "." or ".." component, and neither "\" nor ":" (a separator or a drive or stream on Windows).
bool staysInside(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QLatin1Char(':')) || name.contains(QChar(0)))
        return false;
    QStringList parts = name.split(QLatin1Char('/'));
    if (name.endsWith(QLatin1Char('/')))
        parts.removeLast();
    for (const QString &part : parts)
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    return true;
}

// Only regular files are unpacked; the Unix file type sits in the upper half of the attributes
// when the archive was made on a Unix-like system (0 there means "not recorded").
bool plainFile(const QuaZipFileInfo64 &info)
{
    if (info.isSymbolicLink())
        return false;
    const int host = info.versionCreated >> 8;
    if (host != 3 && host != 19)
        return true;
    const quint32 type = (info.externalAttr >> 16) & 0170000;
    return type == 0 || type == 0100000;
}

// Every folder from root down to the entry's parent must be a real folder or not exist yet, and the
// entry's place a plain file or nothing: a link there could carry the write elsewhere. Empty when the
// entry can be written; otherwise what stands in the way, for the user.
QString targetObstacle(const QString &root, const QString &relative)
{
    const QStringList parts = relative.split(QLatin1Char('/'));
    QString path = root;
    for (int i = 0; i < parts.size(); ++i) {
        path += QLatin1Char('/') + parts[i];
        const QString inFolder = parts.mid(0, i + 1).join(QLatin1Char('/'));
        const QFileInfo info(path);
        if (info.isSymLink())
            return PackZip::tr("\"%1\" in the settings folder is a link").arg(inFolder);
        if (!info.exists())
            return QString();
        if (i + 1 < parts.size()) {
            if (!info.isDir())
                return PackZip::tr(
                           "\"%1\" in the settings folder is a file where the entry \"%2\" needs a folder")
                    .arg(inFolder, relative);
        } else if (info.isDir()) {
            return PackZip::tr("\"%1\" in the settings folder is a folder").arg(inFolder);
        } else if (!info.isFile()) {
            return PackZip::tr("\"%1\" in the settings folder is not a plain file").arg(inFolder);
        }
    }
    return QString();
}

struct Entry
{
    QString name;
    QByteArray data;
};

} // namespace

PackZip::PackZip(const QString &sourceFolder, const QString &archivePath)
    : sourceDir(sourceFolder), zipPath(archivePath)
{
}

bool PackZip::zipFailed(const QString &reason)
{
    error = reason;
    qWarning("settings export to %s failed: %s", qPrintable(zipPath), qPrintable(reason));
    emit ZipError();
    return false;
}

void PackZip::collectFiles(const QString &folder)
{
    QDir dir(folder);
    if (!dir.exists())
        return;
    // Links are left out: one pointing at a parent folder would never end, and import takes none.
    const QFileInfoList entries = dir.entryInfoList(
        QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir())
            collectFiles(entry.absoluteFilePath());
        else if (entry.fileName() != zipName)
            fileList << entry.absoluteFilePath();
    }
}

bool PackZip::zip()
{
    error.clear();
    if (!sourceDir.endsWith(QLatin1Char('/')) || zipPath.isEmpty())
        return zipFailed(tr("no folder or no archive name was given"));
    zipName = QFileInfo(sourceDir.chopped(1)).fileName() + QLatin1String(".zip");
    fileList.clear();
    collectFiles(sourceDir);
    if (fileList.isEmpty())
        return zipFailed(tr("the settings folder holds no file"));

    // QSaveFile keeps the archive under a temporary name until the archive's close commits it, so
    // an existing file of the chosen name survives any failure.
    QSaveFile out(zipPath);
    if (!out.open(QIODevice::WriteOnly))
        return zipFailed(tr("%1 cannot be written").arg(shown(zipPath)));
    // The archive carries the mail account: for the owner's eyes only.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QuaZip archive(&out);
    if (!archive.open(QuaZip::mdCreate)) {
        out.cancelWriting();
        return zipFailed(tr("%1 cannot be written").arg(shown(zipPath)));
    }

    const QDir source(sourceDir);
    const int n = int(fileList.size());
    for (int i = 0; i < n; ++i) {
        const QString &path = fileList[i];
        QString failure;
        QFile in(path);
        QuaZipNewInfo info(source.relativeFilePath(path));
        info.dateTime = QFileInfo(path).lastModified();
        QuaZipFile entry(&archive);
        if (!in.open(QIODevice::ReadOnly)) {
            failure = tr("%1 cannot be read").arg(shown(path));
        } else if (!entry.open(QIODevice::WriteOnly, info)) {
            failure = tr("%1 cannot be written").arg(shown(zipPath));
        } else {
            char buffer[65536];
            qint64 got;
            while ((got = in.read(buffer, sizeof buffer)) > 0)
                if (entry.write(buffer, got) != got)
                    break;
            if (got < 0)
                failure = tr("%1 cannot be read").arg(shown(path));
            else if (got > 0 || entry.getZipError() != ZIP_OK)
                failure = tr("%1 cannot be written").arg(shown(zipPath));
            entry.close();
            if (failure.isEmpty() && entry.getZipError() != ZIP_OK)
                failure = tr("%1 cannot be written").arg(shown(zipPath));
        }
        if (!failure.isEmpty()) {
            out.cancelWriting();
            archive.close();
            return zipFailed(failure);
        }
        emit Status(100 * i / n);
    }
    archive.close();
    if (archive.getZipError() != ZIP_OK)
        return zipFailed(tr("%1 cannot be written").arg(shown(zipPath)));
    emit Status(100);
    emit ZipEnd(zipPath);
    return true;
}

PackZip::UnzipResult PackZip::unzip(const QString &archivePath, const QString &folder, QString *reason)
{
    const auto reject = [&](const QString &why) {
        *reason = why;
        qWarning("settings import from %s refused: %s", qPrintable(archivePath), qPrintable(why));
        return UnzipResult::Refused;
    };

    // The archive is read from memory: on a file, a header that claims more than the file holds sets
    // the zip reader seeking and reading past the end in tiny steps, which can hold the window for
    // seconds; in memory such a read fails at once. No archive the program takes comes near the
    // limit: its entries hold at most maxTotalSize bytes, and compression only makes them smaller.
    QFile archiveFile(archivePath);
    if (!archiveFile.open(QIODevice::ReadOnly))
        return reject(tr("the file is not a zip archive"));
    if (archiveFile.size() > maxArchiveSize)
        return reject(tr("the archive holds more than 10 MiB"));
    QBuffer bytes;
    bytes.setData(archiveFile.readAll());
    archiveFile.close();
    QuaZip archive(&bytes);
    if (!archive.open(QuaZip::mdUnzip))
        return reject(tr("the file is not a zip archive"));
    if (archive.getEntriesCount() > maxEntries)
        return reject(tr("the archive holds more than %1 entries").arg(maxEntries));

    // Everything is read and checked before the first byte is written.
    std::vector<Entry> entries;
    QSet<QString> folders;
    qint64 total = 0;
    int count = 0;
    for (bool more = archive.goToFirstFile(); more; more = archive.goToNextFile()) {
        if (++count > maxEntries)
            return reject(tr("the archive holds more than %1 entries").arg(maxEntries));
        QuaZipFileInfo64 info;
        if (!archive.getCurrentFileInfo(&info))
            return reject(tr("the archive is damaged"));
        const QString name = info.name;
        if (!staysInside(name))
            return reject(tr("the entry \"%1\" would be written outside the settings folder").arg(name));
        if (name.endsWith(QLatin1Char('/')))
            continue;
        if (!plainFile(info))
            return reject(tr("the entry \"%1\" is a link or not a plain file").arg(name));
        if (info.isEncrypted())
            return reject(tr("the entry \"%1\" is protected by a password").arg(name));
        if (info.uncompressedSize > quint64(maxEntrySize))
            return reject(tr("the entry \"%1\" is larger than 1 MiB").arg(name));

        // The sizes in the archive are the archive's word: the limits count the bytes read.
        QuaZipFile file(&archive);
        if (!file.open(QIODevice::ReadOnly))
            return reject(tr("the entry \"%1\" cannot be read").arg(name));
        const QByteArray data = file.read(maxEntrySize + 1);
        const bool whole = file.atEnd();
        file.close();
        if (data.size() > maxEntrySize)
            return reject(tr("the entry \"%1\" is larger than 1 MiB").arg(name));
        if (!whole || file.getZipError() != UNZ_OK)
            return reject(tr("the entry \"%1\" is damaged").arg(name));
        total += data.size();
        if (total > maxTotalSize)
            return reject(tr("the archive holds more than 10 MiB"));
        entries.push_back({name, data});
        const QStringList parts = name.split(QLatin1Char('/'));
        for (int i = 1; i < parts.size(); ++i)
            folders << parts.mid(0, i).join(QLatin1Char('/'));
    }
    if (archive.getZipError() != UNZ_OK)
        return reject(tr("the archive is damaged"));
    if (entries.empty())
        return reject(tr("the archive holds no file"));

    for (const Entry &entry : entries) {
        if (folders.contains(entry.name))
            return reject(tr("the entry \"%1\" is both a file and a folder").arg(entry.name));
        const QString obstacle = targetObstacle(folder, entry.name);
        if (!obstacle.isEmpty())
            return reject(obstacle);
    }

    // Folders first, then every file under a temporary name; only when all are written do they
    // take their places, so a full disk or a failing file leaves the folder as it was.
    QStringList madeFolders;
    const auto undoFolders = [&] {
        for (auto it = madeFolders.crbegin(); it != madeFolders.crend(); ++it)
            QDir().rmdir(*it);
    };
    QStringList sortedFolders(folders.cbegin(), folders.cend());
    sortedFolders.sort();
    sortedFolders.prepend(QString());
    for (const QString &relative : sortedFolders) {
        const QString path = relative.isEmpty() ? folder : folder + QLatin1Char('/') + relative;
        if (QFileInfo(path).isDir())
            continue;
        if (!QDir().mkdir(path)) {
            undoFolders();
            return reject(tr("%1 cannot be created").arg(shown(path)));
        }
        madeFolders << path;
    }
    std::vector<std::unique_ptr<QSaveFile>> files;
    for (const Entry &entry : entries) {
        const QString path = folder + QLatin1Char('/') + entry.name;
        auto file = std::make_unique<QSaveFile>(path);
        if (!file->open(QIODevice::WriteOnly) || file->write(entry.data) != entry.data.size()) {
            files.clear();
            undoFolders();
            return reject(tr("%1 cannot be written").arg(shown(path)));
        }
        // Settings files may carry the mail account.
        file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        files.push_back(std::move(file));
    }
    UnzipResult result = UnzipResult::Unpacked;
    for (auto &file : files) {
        if (!file->commit()) {
            qWarning("settings import: %s cannot be written: %s", qPrintable(file->fileName()),
                     qPrintable(file->errorString()));
            *reason = tr("%1 cannot be written").arg(shown(file->fileName()));
            result = UnzipResult::Incomplete;
        }
    }
    return result;
}
