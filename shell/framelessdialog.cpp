/*
 * Gives each frameless dialog its frame once the subclass has built its form, and moves the window
 * by passing mouse press, move and release to the WindowDrag member.
 */
#include "framelessdialog.h"

#include <QPixmap>

#include "shell/titlebarbuttons.h"

FramelessDialog::FramelessDialog(QWidget *parent) : QDialog(parent) {}

void FramelessDialog::setUpFrame(const char *background, const QRect &closeGeometry, const char *closeLook)
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint);
    QPalette look = palette();
    // The picture is scaled once, to the dialog's current size; a later resize does not scale it
    // again.
    look.setBrush(QPalette::Window,
                  QBrush(QPixmap(background).scaled(size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    setPalette(look);
    setWindowIcon(QIcon(":images/traymenu/Pelmarovisto.png"));
    closer = new MaximumButton(this);
    closer->setGeometry(closeGeometry);
    closer->setStyleSheet(closeLook);
}

void FramelessDialog::mousePressEvent(QMouseEvent *event)
{
    drag.press(this, event);
}

void FramelessDialog::mouseMoveEvent(QMouseEvent *event)
{
    drag.move(this, event);
}

void FramelessDialog::mouseReleaseEvent(QMouseEvent *event)
{
    drag.release();
    // Only the release is also passed on to QDialog; press and move are not.
    QDialog::mouseReleaseEvent(event);
}
