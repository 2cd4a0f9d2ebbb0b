/*
 * Drives a tool-box entry: a mouse press emits ssed, which the constructor routes to slot_ssed, so
 * the button selects itself and then hands itself to the window through signal_parent. Its look
 * follows two flags, selected and hovered, from which applyLook picks one of three style sheets.
 */
#include "mtoolbtn.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>

#include "resources/fonts.h"

namespace {

// The image paths carry no extension: the image loader finds the .png of the same name.
const char *const selectedLook =
    "border:1px solid black;border-image:url(:/images/drawermenu/clicksmalllabel)";
const char *const hoveredLook =
    "border:1px solid black;border-image:url(:/images/drawermenu/entersmalllabel)";
const char *const plainLook = "border:1px solid black;border-image:url(:/images/drawermenu/smalllabel1)";

} // namespace

MToolBtn::MToolBtn(const QString &iconFile, const QString &text, int position, QWidget *parent)
    : QPushButton(parent), index(position), iconPath(iconFile)
{
    QPalette look = palette();
    look.setColor(QPalette::ButtonText, QColor(0, 0, 0));
    setPalette(look);
    // Size and weight spelled out, so that the tool box's large tab font does not reach the entries.
    const QFont standard = QApplication::font();
    setFont(QFont(QString::fromUtf8(formFontFamily), standard.pointSize(), QFont::Normal));
    setIconSize(QSize(90, 30));
    setFixedSize(170, 30);
    setIcon(QIcon(iconPath));
    setText(text);
    // The press handler only emits, so selecting runs in slot_ssed, which as a public slot can
    // also be invoked from outside.
    connect(this, &MToolBtn::ssed, this, &MToolBtn::slot_ssed);
    setFocusPolicy(Qt::NoFocus);
    setStyleSheet(plainLook);
}

void MToolBtn::setSelected(bool on)
{
    // Down is set before the unchanged-state check, so the push button's down state is re-applied
    // on every call, even when the mark stays the same.
    setDown(on);
    if (on == selected)
        return;
    selected = on;
    applyLook();
}

void MToolBtn::slot_ssed()
{
    setSelected(true);
    emit signal_parent(this);
}

void MToolBtn::mousePressEvent(QMouseEvent *event)
{
    emit ssed();
    event->ignore();
}

void MToolBtn::mouseReleaseEvent(QMouseEvent *event)
{
    event->ignore();
}

void MToolBtn::enterEvent(QEnterEvent *)
{
    // A repeated enter while already hovered leaves the style sheet alone.
    if (hovered)
        return;
    hovered = true;
    applyLook();
}

void MToolBtn::leaveEvent(QEvent *)
{
    if (!hovered)
        return;
    hovered = false;
    applyLook();
}

void MToolBtn::applyLook()
{
    // Selected outranks hovered, so a chosen entry keeps its look under the pointer; clearing the
    // mark while hovered shows the hover look.
    setStyleSheet(selected ? selectedLook : hovered ? hoveredLook : plainLook);
    update();
}
