#include "flowstrips.h"

#include <QImageReader>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <array>
#include <numeric>

namespace {

// The arrow animations drawn by images/make-images: one tile rolled a little further in each frame.
const char *const arrowFiles[] = {":/images/gif/right.gif", ":/images/gif/left.gif", ":/images/gif/up.gif",
                                  ":/images/gif/down.gif"};

// The frames of each arrow that the strips show, in the order they show them. The animations hold
// a frame every 60 ms, each rolled 2 px further; showing every n-th of them (n = frameInterval / 60,
// 3 at 200 ms: 6 px a step) keeps the arrows' look and about their speed at a fraction of the
// repaints. The frames are taken round the roll (with 10 frames and every third: 0, 3, 6, 9, 2, 5,
// ...), so every step is as long. Images rather than pixmaps, since they outlive the application.
// Each animation is read once: it is built into the program and cannot change, so one that cannot be
// read is told once, not at every step of the arrows, and its strips stand blank.
const QList<QImage> &framesOf(FlowStrips::Arrow arrow)
{
    static std::array<QList<QImage>, 4> frames;
    static std::array<bool, 4> read{};
    const size_t index = size_t(arrow) - 1;
    const char *file = arrowFiles[index];
    QList<QImage> &shown = frames[index];
    if (read[index])
        return shown;
    read[index] = true;
    QImageReader reader(QLatin1String{file});
    QList<QImage> all;
    int delay = 0; // known once the first frame is read
    for (QImage image = reader.read(); !image.isNull(); image = reader.read()) {
        all.append(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        if (all.size() == 1)
            delay = reader.nextImageDelay();
    }
    if (all.isEmpty()) {
        qWarning("The flow arrow %s cannot be read", file);
        return shown;
    }
    const qsizetype step = std::max(1, FlowStrips::frameInterval / std::max(1, delay));
    const qsizetype count = all.size() / std::gcd(all.size(), step);
    for (qsizetype i = 0; i < count; ++i)
        shown.append(all.at(i * step % all.size()));
    return shown;
}

} // namespace

FlowStrips::FlowStrips(QWidget *picture, const QList<QRect> &places) : QWidget(picture->parentWidget())
{
    QRect bounds;
    for (const QRect &place : places)
        bounds |= place;
    setGeometry(bounds);
    QRegion covered;
    for (const QRect &place : places) {
        // The piece of the picture under the strip, as the picture draws it.
        strips.append({place.translated(-bounds.topLeft()),
                       picture->grab(QRect(place.topLeft() - picture->pos(), place.size()))});
        covered += strips.last().place;
    }
    setMask(covered);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    timer.setInterval(frameInterval);
    connect(&timer, &QTimer::timeout, this, &FlowStrips::step);
}

void FlowStrips::setArrow(int strip, Arrow arrow)
{
    Strip &s = strips[strip];
    if (s.arrow == arrow)
        return;
    s.arrow = arrow;
    update(s.place);
    // The arrows move only while some strip shows them.
    const bool moving = !flowing().isEmpty();
    if (!moving)
        timer.stop();
    else if (!timer.isActive())
        timer.start();
}

QRegion FlowStrips::flowing() const
{
    QRegion region;
    for (const Strip &s : strips) {
        if (s.arrow != Arrow::None)
            region += s.place;
    }
    return region;
}

void FlowStrips::step()
{
    // The four arrows are drawn from the same rolled frames, so they have as many places.
    frame = (frame + 1) % std::max(1, int(framesOf(Arrow::Right).size()));
    update(flowing());
}

void FlowStrips::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // The picture first under every strip, then the arrows from the bottom strip up: where strips
    // overlap (the riser on the DC bus), the lower one's arrows show through the upper one's.
    for (const Strip &s : strips) {
        if (event->region().intersects(s.place))
            painter.drawPixmap(s.place.topLeft(), s.backdrop);
    }
    for (const Strip &s : strips) {
        if (s.arrow == Arrow::None || !event->region().intersects(s.place))
            continue;
        const QList<QImage> &frames = framesOf(s.arrow);
        // The frames are as long as the longest strip and start at its top left corner.
        if (!frames.isEmpty())
            painter.drawImage(s.place.topLeft(), frames.at(frame % frames.size()),
                              QRect(QPoint(), s.place.size()));
    }
}
