/*
 * Sets the stop flag under the mutex and wakes waiters, which wait until it is set or time runs
 * out.
 */
#include "stopflag.h"

#include <QDeadlineTimer>

void StopFlag::set()
{
    QMutexLocker locker(&mutex);
    flag = true;
    woken.wakeAll();
}

bool StopFlag::waitWithStop(int milliseconds) const
{
    QDeadlineTimer deadline(qMax(0, milliseconds));
    QMutexLocker locker(&mutex);
    // The loop re-checks after spurious wakeups; setting under the same mutex means no wake is
    // missed.
    while (!flag && !deadline.hasExpired())
        woken.wait(&mutex, deadline);
    return !flag;
}
