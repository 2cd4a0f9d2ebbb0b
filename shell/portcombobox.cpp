#include "portcombobox.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStylePainter>

PortComboBox::PortComboBox(QWidget *parent) : QComboBox(parent) {}

void PortComboBox::showPopup()
{
    QAbstractItemView *list = view();
    int needed = list->sizeHintForColumn(0) + 2 * list->frameWidth();
    if (count() > maxVisibleItems())
        needed += list->verticalScrollBar()->sizeHint().width();
    list->setMinimumWidth(qMax(needed, width()));
    QComboBox::showPopup();
}

bool PortComboBox::event(QEvent *event)
{
    // Asked for when shown, so that it follows a choice made while the combo's signals were blocked.
    if (event->type() == QEvent::ToolTip)
        setToolTip(currentText());
    return QComboBox::event(event);
}

void PortComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // Ports of one machine or one simulator share the start of their paths and differ in the device's
    // own name at the end, so the end is the part to keep. The label is drawn one pixel in from each
    // side of the field.
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    option.currentText = option.fontMetrics.elidedText(option.currentText, Qt::ElideLeft, field.width() - 2);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
