#pragma once

#include <QDateTime>

#include "clock.h"

// A wall clock that shows the time the test chose.
class FixedClock : public Clock
{
public:
    explicit FixedClock(const QDateTime &at) : time(at) {}
    QDateTime now() const override { return time; }
    void sleep(int) override {}
    QDateTime time;
};
