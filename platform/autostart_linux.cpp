/*
 * Writes or removes the XDG autostart desktop entry in the folder that autostartFolder resolves
 * from XDG_CONFIG_HOME or the home folder. setAutoRun builds the entry text around
 * desktopExecValue and writes it through QSaveFile. Every failure is logged with qWarning and
 * reported as false.
 */
#include "platform/autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtDebug>

namespace {

QString autostartFolder()
{
    // Relative values are invalid by the base-directory rules and must be ignored.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QLatin1String("/.config");
    return config + QLatin1String("/autostart");
}

} // namespace

QString autoRunEntryPath()
{
    return autostartFolder() + QLatin1String("/Pelmarovisto.desktop");
}

bool setAutoRun(bool on, const QString &programPath)
{
    const QString path = autoRunEntryPath();
    if (!on) {
        const QFileInfo entry(path);
        // A dangling symbolic link reports exists() as false but is still an entry, so it is
        // removed too.
        if (!entry.exists() && !entry.isSymLink())
            return true;
        if (QFile::remove(path))
            return true;
        qWarning("cannot remove the autostart entry %s", qPrintable(path));
        return false;
    }

    // mkpath also succeeds when the folder already exists, so only a failed creation stops here.
    if (!QDir().mkpath(autostartFolder())) {
        qWarning("cannot create the autostart folder %s", qPrintable(autostartFolder()));
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning("cannot write the autostart entry %s: %s", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    const QString text = QLatin1String("[Desktop Entry]\n"
                                       "Type=Application\n"
                                       "Name=Pelmarovisto\n"
                                       "Exec=") +
                         desktopExecValue(programPath) +
                         QLatin1String("\n"
                                       "Terminal=false\n");
    file.write(text.toUtf8());
    // QSaveFile replaces the old entry only on commit, so a failed write or commit leaves any
    // previous file as it was.
    if (!file.commit()) {
        qWarning("cannot write the autostart entry %s: %s", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    return true;
}
