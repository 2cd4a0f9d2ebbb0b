/*
 * Logs an access warning only when it differs from the last one; an empty text just resets it.
 */
#include "deviceaccess.h"

#include <QtGlobal>

void AccessWarning::openFailed(const QString &path, DeviceKind kind)
{
    const QString warning = deviceAccessProblem(path, kind);
    if (warning == lastWarning)
        return;
    lastWarning = warning;
    if (!warning.isEmpty())
        qWarning("%s", qPrintable(warning));
}
