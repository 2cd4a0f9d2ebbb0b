#pragma once

// A printer for tests where no real one is: a QPrinter whose engines (QPrinter::setEngines) take the
// pages as a printer would, painting nothing, and note what the job went through. Like a spooler that
// refuses a job, it can fail the job at its end.

#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPrintEngine>
#include <QPrinter>
#include <QVariant>

#include <climits>

/// The name a stand-in printer goes by.
inline const char *const standInPrinterName = "Test printer";

/// What a stand-in printer's job went through, and how it ends.
struct PrintJob
{
    bool failAtEnd = false; ///< the job fails at its end, its pages all taken
    int pages = 0;          ///< pages begun
    bool aborted = false;
    bool ended = false;
};

class StandInPrintEngine : public QPaintEngine, public QPrintEngine
{
public:
    explicit StandInPrintEngine(PrintJob &printJob) : QPaintEngine(QPaintEngine::AllFeatures), job(printJob)
    {
        properties[PPK_PrinterName] = QString::fromLatin1(standInPrinterName);
        properties[PPK_CopyCount] = 1;
    }

    bool begin(QPaintDevice *) override
    {
        jobState = QPrinter::Active;
        job.pages = 1;
        return true;
    }
    // An aborted job does not end well either, as with a real printer.
    bool end() override
    {
        job.ended = true;
        const bool whole = jobState == QPrinter::Active && !job.failAtEnd;
        jobState = QPrinter::Idle;
        return whole;
    }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPath(const QPainterPath &) override {}
    // Qt's own two forms of this call each other; the one of the lines between the cells must end.
    using QPaintEngine::drawPolygon;
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF &, const QTextItem &) override {}
    Type type() const override { return QPaintEngine::User; }

    void setProperty(PrintEnginePropertyKey key, const QVariant &value) override
    {
        switch (key) {
        case PPK_QPageLayout:
            layout = value.value<QPageLayout>();
            break;
        case PPK_Orientation:
            layout.setOrientation(QPageLayout::Orientation(value.toInt()));
            break;
        case PPK_PageSize:
            layout.setPageSize(QPageSize(QPageSize::PageSizeId(value.toInt())));
            break;
        default:
            properties[key] = value;
        }
    }
    QVariant property(PrintEnginePropertyKey key) const override
    {
        switch (key) {
        case PPK_QPageLayout:
            return QVariant::fromValue(layout);
        case PPK_Orientation:
            return layout.orientation();
        case PPK_PageSize:
            return layout.pageSize().id();
        case PPK_Resolution:
            return resolution;
        default:
            return properties.value(key);
        }
    }
    bool newPage() override
    {
        ++job.pages;
        return true;
    }
    bool abort() override
    {
        job.aborted = true;
        jobState = QPrinter::Aborted;
        return true;
    }
    int metric(QPaintDevice::PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case QPaintDevice::PdmWidth:
            return layout.paintRectPixels(resolution).width();
        case QPaintDevice::PdmHeight:
            return layout.paintRectPixels(resolution).height();
        case QPaintDevice::PdmWidthMM:
            return qRound(layout.paintRect(QPageLayout::Millimeter).width());
        case QPaintDevice::PdmHeightMM:
            return qRound(layout.paintRect(QPageLayout::Millimeter).height());
        case QPaintDevice::PdmDpiX:
        case QPaintDevice::PdmDpiY:
        case QPaintDevice::PdmPhysicalDpiX:
        case QPaintDevice::PdmPhysicalDpiY:
            return resolution;
        case QPaintDevice::PdmNumColors:
            return INT_MAX;
        case QPaintDevice::PdmDepth:
            return 32;
        case QPaintDevice::PdmDevicePixelRatio:
            return 1;
        case QPaintDevice::PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }
    QPrinter::PrinterState printerState() const override { return jobState; }

private:
    static constexpr int resolution = 300;
    PrintJob &job;
    QPrinter::PrinterState jobState = QPrinter::Idle;
    QPageLayout layout{QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5),
                       QPageLayout::Millimeter};
    QHash<PrintEnginePropertyKey, QVariant> properties;
};

/// A QPrinter that prints through a StandInPrintEngine, noting its job in `job`.
class StandInPrinter : public QPrinter
{
public:
    StandInPrinter(QPrinter::PrinterMode mode, PrintJob &job) : QPrinter(mode), engine(job)
    {
        setEngines(&engine, &engine);
    }

private:
    StandInPrintEngine engine;
};
