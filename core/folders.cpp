#include "folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtDebug>

PathSettings pathParam;

namespace {

QString slashes(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// One level at a time: a folder whose parent is missing is not created.
void makeFolder(const QString &path)
{
    if (!QFileInfo(path).isDir())
        QDir().mkdir(path);
}

// An installed program's folder is usually read-only; the history then goes to the user's
// data location instead.
bool usableDatabaseRoot(const QString &root)
{
    const QFileInfo info(root);
    if (info.exists())
        return info.isDir() && info.isWritable();
    const QFileInfo parent(QFileInfo(root).absolutePath());
    return parent.isDir() && parent.isWritable() && QDir().mkdir(root);
}

} // namespace

void initDirectoriesIn(const QString &dataLocationIn, const QString &programDir)
{
    const QString dataLocation = slashes(dataLocationIn);
    PathSettings &p = pathParam;
    p.paramDir = dataLocation + "/param";
    p.paramIniPath = p.paramDir + "/param.ini";

    // A fresh account may lack the parents of its data location.
    QDir().mkpath(dataLocation);
    makeFolder(p.paramDir);

    QString dbRoot = slashes(programDir) + "/db";
    if (!usableDatabaseRoot(dbRoot)) {
        const QString fallback = dataLocation + "/db";
        qWarning("The program folder cannot hold the history (%s); using %s", qPrintable(dbRoot),
                 qPrintable(fallback));
        dbRoot = fallback;
        makeFolder(dbRoot);
    }

    p.dataDbDir = dbRoot + "/datadb";
    p.eventDbDir = dbRoot + "/eventdb";
    p.smsDbDir = dbRoot + "/smsdb";
    p.curveDbDir = dbRoot + "/curvedb";
    p.dayGenDbDir = dbRoot + "/daygendb";
    p.monthGenDbDir = dbRoot + "/monthgendb";
    p.yearGenDbDir = dbRoot + "/yeargendb";
    p.totalGenDbDir = dbRoot + "/totalgendb";
    for (const QString *dir : {&p.dataDbDir, &p.eventDbDir, &p.smsDbDir, &p.curveDbDir, &p.dayGenDbDir,
                               &p.monthGenDbDir, &p.yearGenDbDir, &p.totalGenDbDir})
        makeFolder(*dir);
}

void initDirectories()
{
    initDirectoriesIn(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                      QCoreApplication::applicationDirPath());
}
