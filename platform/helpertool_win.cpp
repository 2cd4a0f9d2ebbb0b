#include "platform/helpertool.h"

#include <QRegularExpression>

QString shellQuoted(const QString &path)
{
    // A path with a blank, "&", "(" or the like goes inside double quotes, which cmd.exe and
    // PowerShell both take and which a Windows path cannot contain itself.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.:\\\\-]+$"));
    if (plain.match(path).hasMatch())
        return path;
    return QLatin1Char('"') + path + QLatin1Char('"');
}

QString executableFileName(const QString &name)
{
    return name + QLatin1String(".exe");
}
