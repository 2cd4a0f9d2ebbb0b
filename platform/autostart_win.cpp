#include "platform/autostart.h"

#include <QDir>
#include <QSettings>

namespace {

const char *const runKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

} // namespace

QString autoRunEntryPath()
{
    return QLatin1String(runKey) + QLatin1String("\\Pelmarovisto");
}

bool setAutoRun(bool on, const QString &programPath)
{
    QSettings run(QLatin1String(runKey), QSettings::NativeFormat);
    if (on) {
        // Quoted: an unquoted path with blanks lets Windows try "C:\Program.exe" and the like first.
        run.setValue("Pelmarovisto",
                     QLatin1Char('"') + QDir::toNativeSeparators(programPath) + QLatin1Char('"'));
    } else {
        run.remove("Pelmarovisto");
    }
    run.sync();
    return run.status() == QSettings::NoError;
}
