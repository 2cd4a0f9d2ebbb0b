#pragma once

#include <QElapsedTimer>
#include <QList>

#include <algorithm>
#include <functional>

/// The median and the longest of several runs of one piece of work, in milliseconds.
struct Timing
{
    double median = 0;
    double max = 0;
};

/// The median and the longest of measurements taken elsewhere, in milliseconds.
inline Timing medianAndMax(QList<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms.isEmpty() ? Timing{} : Timing{ms.at(ms.size() / 2), ms.last()};
}

inline Timing timeRuns(int repeats, const std::function<void()> &work)
{
    QList<double> ms;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        ms << timer.nsecsElapsed() / 1e6;
    }
    return medianAndMax(ms);
}
