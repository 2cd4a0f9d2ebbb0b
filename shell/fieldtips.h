#pragma once

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>

class QLabel;
class QWidget;

/// The tips beside a page's fields: a tick for a text that reads well, or a short message (rich text,
/// red), placed in the section's grid to the right of the field. A field has at most one tip; a mouse
/// press into the field takes it away, while coming to the field with the keyboard leaves it.
class FieldTips : public QObject
{
    Q_OBJECT

public:
    explicit FieldTips(QObject *parent = nullptr);

    /// Watches `field`; its tip goes into `grid` at `position`, 200 x 20 pixels.
    void watch(QWidget *field, QWidget *grid, const QPoint &position);
    /// Replaces the field's tip with a tick.
    void showTick(QWidget *field);
    /// Replaces the field's tip with `message`.
    void showMessage(QWidget *field, const QString &message);
    /// Removes the field's tip, if it has one.
    void remove(QWidget *field);
    /// The field's tip; null while it has none.
    QLabel *tip(QWidget *field) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Place
    {
        QPointer<QWidget> grid;
        QPoint position;
        QPointer<QLabel> tip;
    };

    /// Removes the field's tip and puts a fresh, empty one in its place.
    QLabel *replace(QWidget *field);

    QHash<const QObject *, Place> places;
};
