#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <memory>

#include "tests/support/heldlock.h"
#include "tests/support/historytest.h"

// Things that keep a history file from being opened or written while nothing is wrong with the file
// itself, as root meets them too: such a file is never set aside.
enum class Obstacle {
    FolderInPlaceOfFile,
    FileInPlaceOfFolder,
    FolderInPlaceOfJournal,
    LockedByAnotherProgram,
};

// Lays an obstacle in the way of `path`, and takes it away again when it goes.
class LaidObstacle
{
public:
    LaidObstacle(Obstacle kind, const QString &target)
        : obstacle(kind), path(target), folder(QFileInfo(target).absolutePath())
    {
        switch (obstacle) {
        case Obstacle::FolderInPlaceOfFile:
            QDir().mkpath(path);
            break;
        case Obstacle::FileInPlaceOfFolder: {
            QDir(folder).removeRecursively();
            QFile f(folder);
            f.open(QIODevice::WriteOnly);
            break;
        }
        case Obstacle::FolderInPlaceOfJournal:
            sqlite3Write(path, "create table other(x)");
            QDir().mkpath(path + "-journal");
            break;
        case Obstacle::LockedByAnotherProgram:
            sqlite3Write(path, "create table other(x)");
            lock = std::make_unique<HeldLock>(path, "BEGIN EXCLUSIVE");
            break;
        }
        contents = readBytes(path);
    }
    ~LaidObstacle() { clear(); }

    bool laid() const { return !lock || lock->held(); }
    // What lay at the path once the obstacle was in place: a file in the way is never touched.
    bool leftAlone() const { return readBytes(path) == contents && filesIn(folder, "*damaged*").isEmpty(); }
    void clear()
    {
        switch (obstacle) {
        case Obstacle::FolderInPlaceOfFile:
            QDir(path).removeRecursively();
            break;
        case Obstacle::FileInPlaceOfFolder:
            if (QFileInfo(folder).isFile()) {
                QFile::remove(folder);
                QDir().mkdir(folder);
            }
            break;
        case Obstacle::FolderInPlaceOfJournal:
            QDir(path + "-journal").removeRecursively();
            break;
        case Obstacle::LockedByAnotherProgram:
            lock.reset();
            break;
        }
    }

private:
    static QByteArray readBytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
    }

    Obstacle obstacle;
    QString path;
    QString folder;
    QByteArray contents;
    std::unique_ptr<HeldLock> lock;
};

inline void addObstacleRows()
{
    QTest::addColumn<Obstacle>("obstacle");
    QTest::newRow("folder where the file goes") << Obstacle::FolderInPlaceOfFile;
    QTest::newRow("file where the folder goes") << Obstacle::FileInPlaceOfFolder;
    QTest::newRow("folder where the journal goes") << Obstacle::FolderInPlaceOfJournal;
    QTest::newRow("locked by another program") << Obstacle::LockedByAnotherProgram;
}
