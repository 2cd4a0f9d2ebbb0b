#include "platform/localsocketpath.h"

#include <QDir>
#include <QFile>
#include <QtDebug>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder that is ours and closed to everyone else; a symbolic link is refused, since another user
// could point it elsewhere.
bool privateFolder(const QString &path)
{
    struct stat info;
    if (lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

} // namespace

QString userLocalServerName(const QString &applicationName)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && privateFolder(runtime))
        return runtime + QLatin1Char('/') + applicationName;

    const QString folder =
        QDir::tempPath() + QStringLiteral("/%1-%2").arg(applicationName.toLower()).arg(geteuid());
    mkdir(QFile::encodeName(folder).constData(), 0700); // an existing folder is checked below
    if (privateFolder(folder))
        return folder + QLatin1Char('/') + applicationName;
    qWarning("%s is not a private folder; other starts will not be noticed", qPrintable(folder));
    return QString();
}
