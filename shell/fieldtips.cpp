/*
 * Keeps at most one tip label for each watched field, in a hash keyed by the field that also
 * records the grid and position for its label. showTick and showMessage both go through replace,
 * which deletes the old label and creates a new one in the grid. The event filter deletes the tip
 * when the mouse is pressed in the field. Labels belong to the grid and are held through QPointer,
 * so a label deleted along with its grid reads as null here.
 */
#include "fieldtips.h"

#include <QEvent>
#include <QLabel>

FieldTips::FieldTips(QObject *parent) : QObject(parent) {}

void FieldTips::watch(QWidget *field, QWidget *grid, const QPoint &position)
{
    places.insert(field, Place{grid, position, nullptr});
    field->installEventFilter(this);
}

QLabel *FieldTips::replace(QWidget *field)
{
    remove(field);
    auto it = places.find(field);
    // A field that is not watched, or one whose grid has been deleted, gets no label.
    if (it == places.end() || !it->grid)
        return nullptr;
    auto *label = new QLabel(it->grid);
    label->setGeometry(QRect(it->position, QSize(200, 20)));
    it->tip = label;
    return label;
}

void FieldTips::showTick(QWidget *field)
{
    if (QLabel *label = replace(field)) {
        label->setStyleSheet(QStringLiteral("background-color:transparent;background-image:url(:/images/"
                                            "right-tip.png);background-repeat:no-repeat;"
                                            "margin-left:4px;"));
        label->show();
    }
}

void FieldTips::showMessage(QWidget *field, const QString &message)
{
    if (QLabel *label = replace(field)) {
        label->setStyleSheet(QStringLiteral("margin-left:2px;"));
        label->setText(message);
        label->show();
    }
}

void FieldTips::remove(QWidget *field)
{
    auto it = places.find(field);
    if (it != places.end() && it->tip) {
        delete it->tip;
        it->tip = nullptr;
    }
}

QLabel *FieldTips::tip(QWidget *field) const
{
    const auto it = places.constFind(field);
    return it == places.cend() ? nullptr : it->tip.data();
}

bool FieldTips::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && places.contains(watched))
        remove(static_cast<QWidget *>(watched));
    // The press still reaches the field.
    return false;
}
