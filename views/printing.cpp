#include "printing.h"

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPrintDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace {

class QtPrintDialogs : public PrintDialogs
{
public:
    bool choosePrinter(QPrinter &printer, QWidget *parent) override
    {
        QPrintDialog dialog(&printer, parent);
        // A title bar with a close button only. The dialog must stay a window of its own: flags
        // without a window type would make it a child drawn inside the page, with no modality.
        dialog.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        dialog.setStyleSheet(printWindowStyle());
        const bool accepted = dialog.exec() == QDialog::Accepted;
        dialog.close();
        return accepted;
    }

    static QString printWindowStyle() { return QStringLiteral("background-color: rgb(205, 240, 255);"); }
};

QtPrintDialogs qtDialogs;
PrintDialogs *installed = nullptr;

// The sizes a table may print in, largest first: the pages' own size, down to the least that reads
// without strain on paper.
constexpr std::array<qreal, 3> pointSizes = {9, 8, 7};
constexpr qreal smallestPointSize = pointSizes.back();
// The room kept free around the text on either side, inside the printer's margins, as printed
// documents of this program always had; a printer without margins gets a little more.
constexpr qreal pageMarginMillimetres = 20;
constexpr qreal noMarginMillimetres = 2;
// Around a cell's text, and the lines between the cells.
constexpr qreal paddingPoints = 1.5;
constexpr qreal lineWidthPoints = 0.5;
// A column is this much wider than its widest text, for the rounding of the positions on the page.
constexpr qreal slackPoints = 0.5;
// A column's texts wrap only when the column is too wide for any page beside the first one.
constexpr int wrapFlags = Qt::TextWordWrap | Qt::TextWrapAnywhere;

qreal pointsToPixels(qreal points, const QPaintDevice &device)
{
    return points * device.logicalDpiY() / 72;
}

// Where the text goes on a page of `device`, in its painter's coordinates: the printer's printable
// area, which the painter starts at, less the margin on every side.
QRectF textArea(const QPagedPaintDevice &device)
{
    const QPageLayout layout = device.pageLayout();
    const QRectF paintable(QPointF(0, 0), layout.paintRectPixels(device.logicalDpiX()).size());
    qreal millimetres = pageMarginMillimetres;
    if (layout.margins(QPageLayout::Millimeter).isNull())
        millimetres += noMarginMillimetres;
    const qreal x = millimetres / 25.4 * device.logicalDpiX();
    const qreal y = millimetres / 25.4 * device.logicalDpiY();
    return paintable.adjusted(x, y, -x, -y);
}

QFont printedFont(qreal pointSize, bool bold)
{
    QFont font = QGuiApplication::font();
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

// A cell as one line of text: the history files can hold line breaks and tabs, which a printed cell
// shows as spaces.
QString printable(const QString &text)
{
    const auto control = [](QChar c) {
        return c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar::LineSeparator ||
               c == QChar::ParagraphSeparator;
    };
    if (std::none_of(text.begin(), text.end(), control))
        return text;
    QString line = text;
    std::replace_if(line.begin(), line.end(), control, QChar(' '));
    return line;
}

// The ways `title` may be broken into lines, fewest lines first: unbroken, then at a space (which
// goes) or before "(", into at most three lines.
QList<QStringList> titleBreaks(const QString &title)
{
    QList<int> starts; // where a further line may begin
    for (int i = 1; i < title.size(); ++i)
        if (title[i - 1] == QLatin1Char(' ') || title[i] == QLatin1Char('('))
            starts << i;
    const auto cut = [&](QList<int> at) {
        at.prepend(0);
        at.append(title.size());
        QStringList lines;
        for (int k = 0; k + 1 < at.size(); ++k)
            lines << title.mid(at[k], at[k + 1] - at[k]).trimmed();
        return lines;
    };
    QList<QStringList> ways{{title}};
    for (int a = 0; a < starts.size(); ++a)
        ways << cut({starts[a]});
    for (int a = 0; a < starts.size(); ++a)
        for (int b = a + 1; b < starts.size(); ++b)
            ways << cut({starts[a], starts[b]});
    ways.removeIf([](const QStringList &lines) { return lines.contains(QString()); });
    return ways;
}

// The columns of each part printed: as many as fit beside each other in `room`, each part after
// the first starting again with column 0.
QList<QList<int>> partColumns(const QList<qreal> &widths, qreal room)
{
    if (widths.isEmpty())
        return {{}};
    QList<QList<int>> parts{{0}};
    qreal used = widths[0];
    for (int column = 1; column < widths.size(); ++column) {
        if (parts.last().size() > 1 && used + widths[column] > room) {
            parts.append(QList<int>{0});
            used = widths[0];
        }
        parts.last() << column;
        used += widths[column];
    }
    return parts;
}

} // namespace

TablePages::TablePages(const PrintedTable &printed, const QPagedPaintDevice &paintDevice)
    : table(printed), device(paintDevice), area(textArea(paintDevice))
{
    widest.fill(QList<qreal>(printed.titles.size(), 0));
}

QFont TablePages::font(qreal pointSize, bool bold) const
{
    // Resolved for the device, so that the painter lays it out as it was measured.
    return QFont(printedFont(pointSize, bold), &device);
}

qreal TablePages::textWidth(const QString &text, const QFont &textFont) const
{
    return QFontMetricsF(textFont, &device).horizontalAdvance(printable(text));
}

bool TablePages::measureRows(qsizetype count)
{
    if (laidOut)
        return true;
    // Each text is measured once (a day's values repeat a great deal), at every size: in a font
    // hinted to whole pixels, sizes do not scale alike, and the widest text at one size need not be
    // the widest at another.
    static_assert(std::tuple_size_v<Widths> == pointSizes.size());
    std::array<std::unique_ptr<QFontMetricsF>, pointSizes.size()> metrics;
    for (size_t size = 0; size < pointSizes.size(); ++size)
        metrics[size] = std::make_unique<QFontMetricsF>(font(pointSizes[size], false), &device);
    const qsizetype end = std::min(table.rows.size(), measured + std::max<qsizetype>(count, 0));
    for (; measured < end; ++measured) {
        const QVector<QString> row = table.rows.row(measured);
        for (qsizetype column = 0; column < row.size() && column < table.titles.size(); ++column) {
            auto widths = measuredTexts.constFind(row[column]);
            if (widths == measuredTexts.constEnd()) {
                const QString text = printable(row[column]);
                Widths measuredWidths;
                for (size_t size = 0; size < pointSizes.size(); ++size)
                    measuredWidths[size] = metrics[size]->horizontalAdvance(text);
                widths = measuredTexts.insert(row[column], measuredWidths);
            }
            for (size_t size = 0; size < pointSizes.size(); ++size)
                widest[size][column] = std::max(widest[size][column], (*widths)[size]);
        }
    }
    if (measured < table.rows.size())
        return false;
    measuredTexts = {};

    // The largest size that splits the columns into no more parts than the smallest; at it, the
    // titles stay on one line unless breaking them saves a part.
    const qsizetype fewest = layOutAt(smallestPointSize, true).parts.size();
    for (qreal size : pointSizes) {
        chosen = layOutAt(size, false);
        if (chosen.parts.size() > fewest)
            chosen = layOutAt(size, true);
        if (chosen.parts.size() <= fewest)
            break;
    }
    const QFontMetricsF regular(font(chosen.pointSize, false), &device);
    const QFontMetricsF bold(font(chosen.pointSize, true), &device);
    const QFontMetricsF heading(font(pointSizes.front(), true), &device);
    lineHeight = std::max(regular.height(), bold.height());
    ascent = std::max(regular.ascent(), bold.ascent());
    padding = pointsToPixels(paddingPoints, device);
    headingHeight = heading.height() * 1.5;
    int titleLines = 1;
    for (int column = 0; column < chosen.titleLines.size(); ++column) {
        int lines = int(chosen.titleLines[column].size());
        if (chosen.wraps[column]) {
            const QRectF room(0, 0, chosen.widths[column] - 2 * padding, 1e9);
            lines = int(std::ceil(
                bold.boundingRect(room, wrapFlags, table.titles[column]).height() / lineHeight - 0.01));
        }
        titleLines = std::max(titleLines, lines);
    }
    titleHeight = titleLines * lineHeight + 2 * padding;
    paginate();
    laidOut = true;
    return true;
}

void TablePages::layOut()
{
    measureRows(table.rows.size());
}

TablePages::Layout TablePages::layOutAt(qreal pointSize, bool breakTitles) const
{
    Layout layout;
    layout.pointSize = pointSize;
    const QFont bold = font(pointSize, true);
    const qreal frame = pointsToPixels(2 * paddingPoints + slackPoints, device);
    const auto size = std::find(pointSizes.begin(), pointSizes.end(), pointSize) - pointSizes.begin();
    for (int column = 0; column < table.titles.size(); ++column) {
        const qreal value = widest[size][column];
        const auto lineWidth = [&](const QStringList &lines) {
            qreal width = 0;
            for (const QString &line : lines)
                width = std::max(width, textWidth(line, bold));
            return width;
        };
        QStringList lines{table.titles[column]};
        if (breakTitles) {
            // The fewest lines that make the column no wider than the narrowest the title can be,
            // or than its widest value.
            const QList<QStringList> ways = titleBreaks(table.titles[column]);
            qreal narrowest = lineWidth(lines);
            for (const QStringList &way : ways)
                narrowest = std::min(narrowest, lineWidth(way));
            const qreal target = std::max(narrowest, value);
            lines = *std::find_if(ways.begin(), ways.end(),
                                  [&](const QStringList &way) { return lineWidth(way) <= target; });
        }
        layout.titleLines << lines;
        layout.widths << std::max(value, lineWidth(lines)) + frame;
        layout.wraps << false;
    }
    // A text too wide for any page (the history files can be edited) wraps rather than runs off the
    // paper: the first column takes at most half the page, every other the rest beside it.
    if (!layout.widths.isEmpty() && layout.widths[0] > area.width() / 2) {
        layout.widths[0] = area.width() / 2;
        layout.wraps[0] = true;
    }
    for (int column = 1; column < layout.widths.size(); ++column) {
        if (layout.widths[0] + layout.widths[column] > area.width()) {
            layout.widths[column] = area.width() - layout.widths[0];
            layout.wraps[column] = true;
        }
    }
    layout.parts = partColumns(layout.widths, area.width());
    return layout;
}

void TablePages::paginate()
{
    rowLines.clear();
    if (chosen.wraps.contains(true)) {
        const QFontMetricsF metrics(font(chosen.pointSize, false), &device);
        for (const QVector<QString> &row : table.rows) {
            int lines = 1;
            for (int column = 0; column < chosen.wraps.size(); ++column) {
                if (!chosen.wraps[column] || column >= row.size())
                    continue;
                const QRectF room(0, 0, chosen.widths[column] - 2 * padding, 1e9);
                const qreal height = metrics.boundingRect(room, wrapFlags, printable(row[column])).height();
                lines = std::max(lines, int(std::ceil(height / lineHeight - 0.01)));
            }
            rowLines << lines;
        }
    }
    // Every part of a block holds the same rows: the block is what fits under the titles (and the
    // heading, on the first page). A row taller than a page has a page of its own.
    blockStarts = {0};
    qreal room = area.height() - headingHeight - titleHeight;
    qreal used = 0;
    for (qsizetype row = 0; row < table.rows.size(); ++row) {
        const qreal height = rowHeightOf(row);
        if (used > 0 && used + height > room) {
            blockStarts << row;
            room = area.height() - titleHeight;
            used = 0;
        }
        used += height;
    }
    // The parts of each block follow each other, one under the other where there is room (a short
    // table's on one page), else each on the next page.
    const qreal gap = lineHeight;
    pages = {{}};
    qreal top = area.top() + headingHeight;
    for (qsizetype block = 0; block < blockStarts.size(); ++block) {
        qreal height = titleHeight;
        for (qsizetype row = blockStarts[block]; row < blockEnd(block); ++row)
            height += rowHeightOf(row);
        for (int part = 0; part < chosen.parts.size(); ++part) {
            if (!pages.last().isEmpty()) {
                top += gap;
                if (top + height > area.bottom()) {
                    pages.append(QList<Piece>());
                    top = area.top();
                }
            }
            pages.last().append({block, part, top});
            top += height;
        }
    }
}

qreal TablePages::rowHeightOf(qsizetype row) const
{
    return (rowLines.isEmpty() ? 1 : rowLines[row]) * lineHeight + 2 * padding;
}

qsizetype TablePages::blockEnd(qsizetype block) const
{
    return block + 1 < blockStarts.size() ? blockStarts[block + 1] : table.rows.size();
}

int TablePages::pageCount() const
{
    return int(pages.size());
}

void TablePages::paintPage(QPainter &painter, int page) const
{
    painter.setPen(QPen(Qt::black, pointsToPixels(lineWidthPoints, device)));
    if (page == 0) {
        const QFont heading = font(pointSizes.front(), true);
        painter.setFont(heading);
        painter.drawText(QPointF(area.left(), area.top() + QFontMetricsF(heading, &device).ascent()),
                         printable(table.heading));
    }
    for (const Piece &piece : pages[page])
        paintPiece(painter, piece);
}

void TablePages::paintPiece(QPainter &painter, const Piece &piece) const
{
    const QList<int> &columns = chosen.parts[piece.part];
    QList<qreal> edges{area.left()};
    for (int column : columns)
        edges << edges.last() + chosen.widths[column];

    // A text that does not wrap is drawn on one line from its start.
    const auto drawCell = [&](int i, qreal y, qreal height, const QStringList &lines) {
        const int column = columns[i];
        if (chosen.wraps[column]) {
            const QRectF cell(edges[i] + padding, y + padding, chosen.widths[column] - 2 * padding,
                              height - 2 * padding);
            painter.drawText(cell, wrapFlags, lines.join(QLatin1Char(' ')));
            return;
        }
        for (int line = 0; line < lines.size(); ++line)
            painter.drawText(QPointF(edges[i] + padding, y + padding + ascent + line * lineHeight),
                             lines[line]);
    };

    painter.setFont(font(chosen.pointSize, true));
    for (int i = 0; i < columns.size(); ++i)
        drawCell(i, piece.top, titleHeight,
                 chosen.wraps[columns[i]] ? QStringList{table.titles[columns[i]]}
                                          : chosen.titleLines[columns[i]]);
    QList<qreal> rules{piece.top, piece.top + titleHeight};
    painter.setFont(font(chosen.pointSize, false));
    for (qsizetype row = blockStarts[piece.block]; row < blockEnd(piece.block); ++row) {
        const QVector<QString> cells = table.rows.row(row);
        const qreal height = rowHeightOf(row);
        for (int i = 0; i < columns.size(); ++i)
            drawCell(i, rules.last(), height, {printable(cells.value(columns[i]))});
        rules << rules.last() + height;
    }
    for (qreal y : rules)
        painter.drawLine(QPointF(edges.first(), y), QPointF(edges.last(), y));
    for (qreal x : edges)
        painter.drawLine(QPointF(x, rules.first()), QPointF(x, rules.last()));
}

namespace {

// A printer as the print dialog first offers it: the page upright, or across for a table wider than
// that at its largest size (as most are that have many columns). Each column is taken as wide as its
// title or its longest text, which is near enough for the offer and quick for a day of rows.
void setUpPrinter(QPrinter &printer, const PrintedTable &table)
{
    printer.setDocName(QString());
    printer.setPageOrientation(QPageLayout::Portrait);
    QStringList longest(table.titles.size());
    for (const QVector<QString> &row : table.rows)
        for (qsizetype column = 0; column < row.size() && column < longest.size(); ++column)
            if (row[column].size() > longest[column].size())
                longest[column] = row[column];
    const QFontMetricsF regular(QFont(printedFont(pointSizes.front(), false), &printer), &printer);
    const QFontMetricsF bold(QFont(printedFont(pointSizes.front(), true), &printer), &printer);
    qreal width = 0;
    for (qsizetype column = 0; column < table.titles.size(); ++column)
        width += std::max(bold.horizontalAdvance(table.titles[column]),
                          regular.horizontalAdvance(printable(longest[column]))) +
                 pointsToPixels(2 * paddingPoints + slackPoints, printer);
    if (width > textArea(printer).width())
        printer.setPageOrientation(QPageLayout::Landscape);
}

// The pages in the order they go to the printer: those of the range chosen in the dialog, in its
// order, as many times over as copies were asked for where the printer does not make them itself.
QList<int> pageSequence(const QPrinter &printer, int pageCount, bool printerMakesCopies)
{
    QList<int> pages;
    for (int page = 0; page < pageCount; ++page)
        if (printer.printRange() != QPrinter::PageRange || printer.pageRanges().contains(page + 1))
            pages << page;
    if (printer.pageOrder() == QPrinter::LastPageFirst)
        std::reverse(pages.begin(), pages.end());
    const int copies = printerMakesCopies ? 1 : std::max(1, printer.copyCount());
    QList<int> sequence;
    if (printer.collateCopies()) {
        for (int copy = 0; copy < copies; ++copy)
            sequence << pages;
    } else {
        for (int page : pages)
            for (int copy = 0; copy < copies; ++copy)
                sequence << page;
    }
    return sequence;
}

// Qt's PDF printer, whose file the print writes itself. A printer with engines of its own (a QPrinter
// subclass's, set with QPrinter::setEngines) gets the pages through them whatever its output format
// says: where the system has no printer, every QPrinter says PDF.
bool isPdfPrinter(const QPrinter &printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat &&
           printer.paintEngine()->type() == QPaintEngine::Pdf;
}

// Says that a print failed and why: to the user in a box, and once in the log.
void showFailure(QWidget *parent, const QString &target, const QString &reason)
{
    qWarning("print: printing to %s failed: %s", qPrintable(target), qPrintable(reason));
    const QString text =
        QCoreApplication::translate("PrintProgress", "Printing to %1 failed.").arg(target) + "\n" + reason;
    QMessageBox box(QMessageBox::Warning, QCoreApplication::translate("PrintProgress", "Print"), text,
                    QMessageBox::NoButton, parent);
    box.addButton(QCoreApplication::translate("PrintProgress", "OK"), QMessageBox::AcceptRole);
    box.exec();
}

// The modal window that shows how far a print has gone, with its Cancel.
class ProgressWindow
{
public:
    explicit ProgressWindow(QWidget *parent) : window(new QDialog(parent))
    {
        window->setObjectName("printProgress");
        window->setWindowTitle(QCoreApplication::translate("PrintProgress", "Print"));
        window->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        window->setStyleSheet(QtPrintDialogs::printWindowStyle());
        window->setWindowModality(Qt::ApplicationModal);
        window->setMinimumWidth(320);
        label = new QLabel(window);
        label->setObjectName("progressLabel");
        bar = new QProgressBar(window);
        bar->setObjectName("progressBar");
        auto *cancel = new QPushButton(QCoreApplication::translate("PrintProgress", "Cancel"), window);
        cancel->setObjectName("cancelButton");
        QObject::connect(cancel, &QPushButton::clicked, window, &QDialog::reject);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(cancel);
        auto *layout = new QVBoxLayout(window);
        layout->addWidget(label);
        layout->addWidget(bar);
        layout->addLayout(buttons);
    }
    ~ProgressWindow() { delete window.data(); }
    ProgressWindow(const ProgressWindow &) = delete;
    ProgressWindow &operator=(const ProgressWindow &) = delete;

    QDialog *dialog() const { return window; }
    void preparing(qsizetype rows, qsizetype measured)
    {
        label->setText(QCoreApplication::translate("PrintProgress", "Preparing the pages…"));
        bar->setRange(0, int(std::max<qsizetype>(rows, 1)));
        bar->setValue(int(measured));
    }
    void printing(int page, int pages)
    {
        label->setText(
            QCoreApplication::translate("PrintProgress", "Printing page %1 of %2").arg(page).arg(pages));
        bar->setRange(0, pages);
        bar->setValue(page - 1);
    }

private:
    QPointer<QDialog> window;
    QLabel *label = nullptr;
    QProgressBar *bar = nullptr;
};

// How long the work may hold the window between two of its events.
constexpr int sliceMs = 15;
constexpr qsizetype rowsPerMeasure = 64;

} // namespace

std::unique_ptr<QPrinter> PrintDialogs::makePrinter(QPrinter::PrinterMode mode)
{
    return std::make_unique<QPrinter>(mode);
}

PrintDialogs &printDialogs()
{
    return installed ? *installed : qtDialogs;
}

void setPrintDialogs(PrintDialogs *dialogs)
{
    installed = dialogs;
}

bool printTable(const PrintedTable &table, QWidget *parent, QPrinter::PrinterMode mode)
{
    const std::unique_ptr<QPrinter> made = printDialogs().makePrinter(mode);
    QPrinter &printer = *made;
    setUpPrinter(printer, table);
    if (!printDialogs().choosePrinter(printer, parent))
        return false;
    // A PDF printer without a file has nowhere to put the pages (Qt's print dialog asks for one).
    if (isPdfPrinter(printer) && printer.outputFileName().isEmpty()) {
        showFailure(parent, QStringLiteral("PDF"),
                    QCoreApplication::translate("PrintProgress", "No file name was given."));
        return false;
    }

    // A PDF file is written under a temporary name beside its own and takes that name only when it is
    // whole: a print cancelled or failed halfway leaves the folder as it was.
    std::unique_ptr<QSaveFile> file;
    std::unique_ptr<QPdfWriter> writer;
    QPagedPaintDevice *device = &printer;
    const bool toFile = isPdfPrinter(printer);
    if (toFile) {
        file = std::make_unique<QSaveFile>(printer.outputFileName());
        if (!file->open(QIODevice::WriteOnly)) {
            showFailure(parent, printer.outputFileName(), file->errorString());
            return false;
        }
        writer = std::make_unique<QPdfWriter>(file.get());
        writer->setPdfVersion(printer.pdfVersion());
        writer->setResolution(printer.resolution());
        writer->setPageLayout(printer.pageLayout());
        writer->setTitle(printer.docName());
        writer->setCreator(printer.creator());
        device = writer.get();
    }

    // Laid out for the page chosen: which columns fit beside each other depends on it. The pages are
    // prepared and painted a slice at a time between the window's events, so the window goes on
    // answering and drawing (its clock ticks on) while a long table prints.
    TablePages pages(table, *device);
    ProgressWindow progress(parent);
    QPainter painter;
    QList<int> sequence;
    int painted = 0;
    bool cancelled = false;
    QString failure; // why the print stopped, when it failed
    QEventLoop loop;
    QObject::connect(progress.dialog(), &QDialog::rejected, &loop, [&] {
        cancelled = true;
        loop.quit();
    });
    QObject::connect(progress.dialog(), &QObject::destroyed, &loop, [&] {
        cancelled = true;
        loop.quit();
    });
    const auto work = [&] {
        // The window may have gone with its page (the loop ends at the next turn).
        if (cancelled || !progress.dialog())
            return false;
        QElapsedTimer slice;
        slice.start();
        do {
            if (!pages.measureRows(rowsPerMeasure))
                continue;
            if (!painter.isActive()) {
                sequence =
                    pageSequence(printer, pages.pageCount(), !toFile && printer.supportsMultipleCopies());
                // Every page of a range lies past the table's end when none is in it.
                if (sequence.isEmpty()) {
                    failure = QCoreApplication::translate(
                                  "PrintProgress", "The table ends at page %1, before the range chosen.")
                                  .arg(pages.pageCount());
                    return false;
                }
                if (!painter.begin(device)) {
                    failure = QCoreApplication::translate("PrintProgress", "The print could not begin.");
                    return false;
                }
            } else {
                device->newPage();
            }
            pages.paintPage(painter, sequence[painted++]);
            if (painted == sequence.size())
                return false;
        } while (!slice.hasExpired(sliceMs));
        if (painter.isActive())
            progress.printing(painted + 1, int(sequence.size()));
        else
            progress.preparing(table.rows.size(), pages.rowsMeasured());
        return true;
    };
    QTimer slices;
    QObject::connect(&slices, &QTimer::timeout, &loop, [&] {
        if (!work())
            loop.quit();
    });
    progress.preparing(table.rows.size(), 0);
    progress.dialog()->show();
    slices.start(0);
    loop.exec();
    slices.stop();
    if (progress.dialog())
        progress.dialog()->hide();

    if (painter.isActive()) {
        // A printer may take the pages so far unless told to drop the job.
        if (cancelled && !toFile && !printer.abort())
            qWarning("the printer could not abort the print; it may print the pages so far");
        // A printer's job can still fail at its end, when the pages are handed on (an aborted one
        // ends so too, and says nothing below). A PDF file's end is known when it is committed.
        if (!painter.end() && !toFile)
            failure = QCoreApplication::translate("PrintProgress", "The printer did not finish the job.");
    }
    bool whole = !cancelled && failure.isEmpty();
    if (toFile) {
        writer.reset();
        if (!whole) {
            file->cancelWriting();
        } else if (!file->commit()) {
            whole = false;
            failure = file->errorString();
        }
    }
    if (!whole && !cancelled)
        showFailure(parent, toFile ? printer.outputFileName() : printer.printerName(), failure);
    return whole;
}
