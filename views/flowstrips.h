#pragma once

#include <QList>
#include <QPixmap>
#include <QRect>
#include <QTimer>
#include <QWidget>

/// The arrows of the overview's power-flow picture: one widget that draws every strip on which
/// arrows run, each over the piece of the picture it lies on, and moves the arrows of all strips
/// together while any strip shows them. It covers the strips alone (a mask) and paints them whole,
/// so that moving arrows repaint the strips and nothing behind them.
class FlowStrips : public QWidget
{
    Q_OBJECT

public:
    enum class Arrow { None, Right, Left, Up, Down };

    /// Time between two places of the moving arrows, in ms. Each step repaints the strips, and on X
    /// every repaint waits for the server once: five steps a second keep the page, which is left
    /// open for days, light, and the arrows still clearly move the way they point.
    static constexpr int frameInterval = 200;

    /// Strips at `places` (in the coordinates of `picture`'s parent, which becomes this widget's
    /// parent), listed from the bottom up, lying on `picture`, which is drawn under them as it
    /// draws itself. Every strip starts blank.
    FlowStrips(QWidget *picture, const QList<QRect> &places);

    /// Shows arrows of that direction on the strip, or none; repaints only when it changes.
    void setArrow(int strip, Arrow arrow);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Strip
    {
        QRect place; // in this widget's coordinates
        QPixmap backdrop;
        Arrow arrow = Arrow::None;
    };

    void step();
    /// The places of the strips that show arrows.
    QRegion flowing() const;

    QList<Strip> strips;
    QTimer timer;
    int frame = 0;
};
