#pragma once

// The lines of text a widget shows, read from what it paints: where its own layout breaks a text
// (word wrap, a width too small), the lines read back break there too, whatever the text it holds.

#include <QList>
#include <QMap>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <QWidget>

/// One line as painted, in the coordinates of the widget that was rendered.
struct ShownLine
{
    QString text;
    QRectF box; ///< from the first glyph's left to the last one's right, ascent to descent
};

namespace shownlines {

// Keeps every run of text painted on it, at its place; draws nothing.
class RecordingEngine : public QPaintEngine
{
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &changed) override
    {
        if (changed.state() & QPaintEngine::DirtyTransform)
            transform = changed.transform();
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawTextItem(const QPointF &origin, const QTextItem &item) override
    {
        const QPointF at = transform.map(origin);
        const QRectF run(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        // A line that mixes scripts (Chinese and Latin letters) comes in runs of one font each, all
        // on the line's baseline.
        ShownLine &line = lines[qRound(at.y())][at.x()];
        line.text += item.text();
        line.box = line.box.isNull() ? run : line.box.united(run);
    }
    Type type() const override { return QPaintEngine::User; }

    QTransform transform;
    QMap<int, QMap<qreal, ShownLine>> lines; ///< baseline -> left edge -> run
};

class RecordingDevice : public QPaintDevice
{
public:
    explicit RecordingDevice(const QWidget &shown) : widget(shown) {}
    QPaintEngine *paintEngine() const override { return &engine; }

    mutable RecordingEngine engine;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return widget.width();
        case PdmHeight:
            return widget.height();
        case PdmWidthMM:
            return widget.widthMM();
        case PdmHeightMM:
            return widget.heightMM();
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        // The widget's own resolution, so that its fonts measure as they do on the screen.
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return widget.logicalDpiX();
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return widget.logicalDpiY();
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    const QWidget &widget;
};

} // namespace shownlines

/// The lines of text `widget` (and the children it paints) shows, top to bottom, each with the
/// place its ink takes in the widget.
inline QList<ShownLine> shownLines(QWidget &widget)
{
    shownlines::RecordingDevice device(widget);
    widget.render(&device);
    QList<ShownLine> lines;
    for (const auto &runs : std::as_const(device.engine.lines)) {
        ShownLine line;
        for (const ShownLine &run : runs) {
            line.text += run.text;
            line.box = line.box.isNull() ? run.box : line.box.united(run.box);
        }
        lines.append(line);
    }
    return lines;
}

/// The texts of shownLines alone.
inline QStringList shownTexts(QWidget &widget)
{
    QStringList texts;
    for (const ShownLine &line : shownLines(widget))
        texts.append(line.text);
    return texts;
}
