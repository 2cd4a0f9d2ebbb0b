#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

/// The settings archive: a standard zip file with one deflated entry per file of the settings folder,
/// named by its path relative to that folder.
class PackZip : public QObject
{
    Q_OBJECT

public:
    /// At most this many entries, bytes in one entry and bytes in all are taken from an archive.
    static constexpr int maxEntries = 100;
    static constexpr qint64 maxEntrySize = 1024 * 1024;
    static constexpr qint64 maxTotalSize = 10 * 1024 * 1024;
    /// A larger archive file is refused unread: its entries and their headers could not fit the limits.
    static constexpr qint64 maxArchiveSize = maxTotalSize + 1024 * 1024;

    /// sourceDir is the folder to archive, ending in "/"; zipPath the archive to write.
    PackZip(const QString &sourceDir, const QString &zipPath);

    /// Archives every file of sourceDir (hidden files, links and files named like the folder's own
    /// archive left out) into zipPath. The archive is written under a temporary name beside zipPath
    /// and takes its place only when complete, readable by its owner only; on failure zipPath is
    /// left as it was. Emits Status per file, then ZipEnd, or ZipError on failure.
    bool zip();

    /// Why the last zip() failed, for the user.
    QString errorString() const { return error; }

    enum class UnzipResult {
        Unpacked,
        Refused,   ///< nothing was written
        Incomplete ///< a file could not take its place after the checks passed (a full disk)
    };

    /// Unpacks archive into folder, all or nothing: every entry must be a plain file (folder entries
    /// are passed over) whose name stays inside folder, within the size and entry limits above, and
    /// must read back whole. On failure *reason says why, for the user.
    static UnzipResult unzip(const QString &archive, const QString &folder, QString *reason);

Q_SIGNALS:
    void ZipEnd(QString zipPath);
    void ZipError();
    void Status(int percent);

private:
    void collectFiles(const QString &folder);
    bool zipFailed(const QString &reason);

    QStringList fileList; ///< absolute path of every file to archive
    QString sourceDir;    ///< ends in "/"
    QString zipPath;
    QString zipName; ///< the folder's own archive name ("param.zip"), never archived
    QString error;
};
