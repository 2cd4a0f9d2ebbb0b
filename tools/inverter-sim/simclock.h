#pragma once

#include <QDateTime>

/// Where the simulated inverter takes its time of day from.
class SimClock
{
public:
    virtual ~SimClock() = default;
    virtual QDateTime now() const = 0;
};

/// The computer's local time.
class SystemSimClock : public SimClock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

/// A clock that stands still until it is moved; gives repeatable values.
class FixedSimClock : public SimClock
{
public:
    explicit FixedSimClock(const QDateTime &time) : m_time(time) {}
    QDateTime now() const override { return m_time; }
    void setNow(const QDateTime &time) { m_time = time; }

private:
    QDateTime m_time;
};
