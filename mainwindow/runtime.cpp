/*
 * Defines the shared tick counter and formats seconds as a zero-padded clock.
 */
#include "runtime.h"

#include <QObject>

int runTimeSeconds = 0;

QString formatRunTime(unsigned seconds)
{
    const unsigned days = seconds / 86400;
    seconds %= 86400;
    const unsigned hours = seconds / 3600;
    seconds %= 3600;
    const unsigned minutes = seconds / 60;
    seconds %= 60;
    auto two = [](unsigned n) { return QString("%1").arg(n, 2, 10, QChar('0')); };
    const QString clock = two(hours) + ":" + two(minutes) + ":" + two(seconds);
    // For example, 90061 seconds gives "01d:01:01:01"; below 86400 no day field appears.
    return days > 0 ? two(days) + QObject::tr("d:") + clock : clock;
}
