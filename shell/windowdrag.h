#pragma once

#include <QMouseEvent>
#include <QPoint>
#include <QWidget>

/// Moving a frameless window with the mouse: a press that reaches the window starts a drag, and the
/// moves that follow keep the pointer at the same spot of the window. Moves that no press on the
/// window began (a press kept by a child, such as the title-bar buttons) move nothing.
class WindowDrag
{
public:
    void press(QWidget *window, QMouseEvent *event)
    {
        pressPosition = window->pos();
        pressPointer = event->globalPosition().toPoint();
        offset = pressPointer - pressPosition;
        dragging = true;
    }

    void move(QWidget *window, QMouseEvent *event)
    {
        if (dragging && event->buttons() != Qt::NoButton)
            window->move(event->globalPosition().toPoint() - offset);
    }

    void release() { dragging = false; }

    QPoint dragOffset() const { return offset; }

private:
    QPoint pressPosition;
    QPoint pressPointer;
    QPoint offset;
    bool dragging = false;
};
