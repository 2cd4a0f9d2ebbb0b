#include "platform/helpertool.h"

#include <QRegularExpression>

QString shellQuoted(const QString &path)
{
    // Letters, digits and these marks mean nothing to a POSIX shell; anything else (a blank, a
    // quote, "$", "*", a non-ASCII letter a locale might not take) goes inside single quotes, where
    // only the single quote itself needs its own treatment.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./+,:=@%-]+$"));
    if (plain.match(path).hasMatch())
        return path;
    QString quoted = path;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString executableFileName(const QString &name)
{
    return name;
}
