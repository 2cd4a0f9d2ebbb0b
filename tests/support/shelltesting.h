#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "shell/systemtray.h"

/// A desktop with or without a system tray, as the test says.
class FixedTray : public TrayProbe
{
public:
    explicit FixedTray(bool trayAvailable) : available(trayAvailable) { installTrayProbe(this); }
    ~FixedTray() override { installTrayProbe(nullptr); }
    bool isAvailable() const override { return available; }

private:
    bool available;
};

/// Sends a mouse event as the window system would: at a global position, to the widget under it,
/// from where the application passes an ignored event on to the parents.
inline void sendMouse(QWidget *target, QEvent::Type type, const QPoint &global, Qt::MouseButton button,
                      Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(target->mapFromGlobal(global)), QPointF(global), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

/// Presses with button on target at its point local, moves the pointer by motion in two steps and
/// lets go.
inline void dragFrom(QWidget *target, const QPoint &local, const QPoint &motion,
                     Qt::MouseButton button = Qt::LeftButton)
{
    const QPoint start = target->mapToGlobal(local);
    sendMouse(target, QEvent::MouseButtonPress, start, button, button);
    sendMouse(target, QEvent::MouseMove, start + motion / 2, Qt::NoButton, button);
    sendMouse(target, QEvent::MouseMove, start + motion, Qt::NoButton, button);
    sendMouse(target, QEvent::MouseButtonRelease, start + motion, button, Qt::NoButton);
}
