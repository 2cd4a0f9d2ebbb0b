/*
 * Implements the title-bar buttons: QPopButton runs its menu on a click, and TitleBarImageButton
 * filters its own events to swap style sheets and turn a left release into clicked().
 * MinimumButton and MaximumButton connect that signal to a slot that hides, minimises or closes
 * the window they were built for. The two policy functions read a program setting under
 * settingsLock and combine it with the tray probe.
 */
#include "titlebarbuttons.h"

#include <QEvent>
#include <QMouseEvent>
#include <QReadLocker>

#include "core/settings.h"
#include "shell/systemtray.h"

QPopButton::QPopButton(QWidget *parent) : QPushButton(parent), menu(new QMenu(this))
{
    connect(this, &QPushButton::clicked, this, &QPopButton::popmenu);
    setFocusPolicy(Qt::NoFocus);
}

void QPopButton::popmenu()
{
    menu->exec(mapToGlobal(QPoint(width() / 2, height())));
}

TitleBarImageButton::TitleBarImageButton(QWidget *window, const char *enterSheet, const char *leaveSheet,
                                         const char *downSheet)
    : QLabel(window), target(window), enterLook(enterSheet), leaveLook(leaveSheet), downLook(downSheet)
{
    // The label watches its own events, changing the look first and then returning the base
    // class's answer, so the events still reach the label's own handlers.
    installEventFilter(this);
}

bool TitleBarImageButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        switch (event->type()) {
        case QEvent::Enter:
            setStyleSheet(enterLook);
            break;
        case QEvent::Leave:
            setStyleSheet(leaveLook);
            break;
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                setStyleSheet(downLook);
            break;
        case QEvent::MouseButtonRelease:
            // The release comes here even when the pointer has left: the press grabbed the mouse.
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
                setStyleSheet(leaveLook);
                emit clicked();
            }
            break;
        default:
            break;
        }
    }
    return QLabel::eventFilter(watched, event);
}

void TitleBarImageButton::mousePressEvent(QMouseEvent *event)
{
    // Accepted here, because QLabel's default leaves presses ignored and would pass them on to the
    // parent window.
    event->accept();
}

MinimumButton::MinimumButton(QWidget *window)
    : TitleBarImageButton(window, "border-image: url(:/images/min_enter.png)",
                          "border-image: url(:/images/min_leave.png)",
                          "border-image: url(:/images/min_down.png)")
{
    connect(this, &TitleBarImageButton::clicked, this, &MinimumButton::slotclicked);
}

namespace {

// Reads one bool member of publicParam, picked by pointer-to-member, while holding the settings
// read lock.
bool publicFlag(bool PublicSettings::*flag)
{
    QReadLocker locker(&settingsLock);
    return publicParam.*flag;
}

} // namespace

bool minimiseHidesWindow()
{
    // With toTrayFlag set but no tray available this gives false, so the window is minimised
    // rather than hidden.
    return publicFlag(&PublicSettings::toTrayFlag) && trayProbe().isAvailable();
}

bool closeEndsWindow()
{
    // With immediatelyClosedFlag clear and no tray available this still gives true, so the window
    // closes instead of hiding.
    return publicFlag(&PublicSettings::immediatelyClosedFlag) || !trayProbe().isAvailable();
}

void MinimumButton::slotclicked()
{
    // The window is held through a QPointer, which reads null once that window is destroyed; a
    // click then does nothing.
    if (!servedWindow())
        return;
    if (minimiseHidesWindow())
        servedWindow()->hide();
    else
        servedWindow()->showMinimized();
}

MaximumButton::MaximumButton(QWidget *window)
    : TitleBarImageButton(window, "background-image: url(:/images/close_enter.png)",
                          "background-image: url(:/images/close_leave.png)",
                          "background-image: url(:/images/close_down.png)")
{
    connect(this, &TitleBarImageButton::clicked, this, &MaximumButton::closeslots);
}

void MaximumButton::closeslots()
{
    if (!servedWindow())
        return;
    if (closeEndsWindow())
        servedWindow()->close();
    else
        servedWindow()->hide();
}
