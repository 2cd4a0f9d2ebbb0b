#include "printing.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <numeric>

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
        dialog.setStyleSheet("background-color: rgb(205, 240, 255);");
        const bool accepted = dialog.exec() == QDialog::Accepted;
        dialog.close();
        return accepted;
    }
};

QtPrintDialogs qtDialogs;
PrintDialogs *installed = nullptr;

// The sizes a table may print in, largest first: the pages' own size, down to the least that reads
// without strain on paper.
constexpr std::array<qreal, 3> pointSizes = {9, 8, 7};
constexpr qreal smallestPointSize = pointSizes.back();
constexpr qreal pointsPerMillimetre = 72 / 25.4;
constexpr int cellPadding = 2;
// What a cell takes beside its text, in the document's pixels: the padding and a border on either side.
constexpr int cellFramePixels = 2 * cellPadding + 2 * 1;

// The document's lengths (padding, borders) are pixels at the screen's resolution, which the printer
// scales to its own.
qreal pointsPerDocumentPixel()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return 72 / (screen ? screen->logicalDotsPerInchX() : 96);
}

// The width the text gets on the page: QTextDocument::print keeps 2 cm on either side of it, inside
// the printer's margins, and gives a printer without margins 2 mm.
qreal textWidthPoints(const QPrinter &printer)
{
    const QPageLayout layout = printer.pageLayout();
    qreal millimetres = layout.paintRect(QPageLayout::Millimeter).width() - 2 * 20;
    if (layout.margins(QPageLayout::Millimeter).isNull())
        millimetres -= 2 * 2;
    return millimetres * pointsPerMillimetre;
}

QFont printedFont(qreal pointSize, bool bold)
{
    QFont font = QGuiApplication::font();
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

// The widest cell text of each column. A day's values repeat a great deal: each text is measured once.
QStringList widestCells(const PrintedTable &table, const QPaintDevice &printer)
{
    const QFontMetricsF metrics(printedFont(smallestPointSize, false), &printer);
    QStringList widest(table.titles.size());
    QList<qreal> widths(table.titles.size(), -1);
    QHash<QString, qreal> measured;
    for (const QVector<QString> &row : table.rows) {
        for (qsizetype column = 0; column < row.size() && column < widths.size(); ++column) {
            auto width = measured.constFind(row[column]);
            if (width == measured.constEnd())
                width = measured.insert(row[column], metrics.horizontalAdvance(row[column]));
            if (*width > widths[column]) {
                widths[column] = *width;
                widest[column] = row[column];
            }
        }
    }
    return widest;
}

// Each column's width in points at `pointSize`: its title in bold or its widest cell, and the frame.
QList<qreal> columnWidths(const QStringList &titles, const QStringList &widest, qreal pointSize,
                          const QPaintDevice &printer)
{
    const QFontMetricsF titleMetrics(printedFont(pointSize, true), &printer);
    const QFontMetricsF cellMetrics(printedFont(pointSize, false), &printer);
    const qreal pointsPerPixel = 72.0 / printer.logicalDpiX();
    // Half a point more for the layout's rounding.
    const qreal frame = cellFramePixels * pointsPerDocumentPixel() + 0.5;
    QList<qreal> widths;
    for (qsizetype column = 0; column < titles.size(); ++column)
        widths << std::max(titleMetrics.horizontalAdvance(titles[column]),
                           cellMetrics.horizontalAdvance(widest.value(column))) *
                          pointsPerPixel +
                      frame;
    return widths;
}

// The columns of each table printed: as many as fit beside each other in `room`, each table after
// the first starting again with column 0.
QList<QList<int>> tableColumns(const QList<qreal> &widths, qreal room)
{
    QList<QList<int>> tables{{0}};
    qreal used = widths.value(0);
    for (int column = 1; column < widths.size(); ++column) {
        if (tables.last().size() > 1 && used + widths[column] > room) {
            tables.append(QList<int>{0});
            used = widths[0];
        }
        tables.last() << column;
        used += widths[column];
    }
    return tables;
}

// How a table is printed on a page: its size and the columns of each of its parts.
struct TableLayout
{
    qreal pointSize;
    QList<qreal> widths;
    QList<QList<int>> tables;
};

// The largest size at which the table is split into no more parts than at the smallest.
TableLayout layOut(const QStringList &titles, const QStringList &widest, const QPrinter &printer)
{
    const qreal room = textWidthPoints(printer);
    const qsizetype fewest =
        tableColumns(columnWidths(titles, widest, smallestPointSize, printer), room).size();
    TableLayout layout;
    for (qreal pointSize : pointSizes) {
        layout.pointSize = pointSize;
        layout.widths = columnWidths(titles, widest, pointSize, printer);
        layout.tables = tableColumns(layout.widths, room);
        if (layout.tables.size() <= fewest)
            break;
    }
    return layout;
}

// A printer as the print dialog first offers it: the page upright, or across for a table wider than
// that at its largest size (as most are that have many columns).
void setUpPrinter(QPrinter &printer, const QStringList &titles, const QStringList &widest)
{
    printer.setDocName(QString());
    printer.setPageOrientation(QPageLayout::Portrait);
    const QList<qreal> widths = columnWidths(titles, widest, pointSizes.front(), printer);
    if (std::accumulate(widths.begin(), widths.end(), 0.0) > textWidthPoints(printer))
        printer.setPageOrientation(QPageLayout::Landscape);
}

QString tableHtml(const PrintedTable &table, const QStringList &widest, const QPrinter &printer)
{
    QString html = "<p style=\"font-weight:bold\">" + table.heading.toHtmlEscaped() + "</p>";
    if (table.titles.isEmpty())
        return html;
    const TableLayout layout = layOut(table.titles, widest, printer);
    const qreal room = textWidthPoints(printer);
    const QString opening = QString("<table border=\"1\" cellspacing=\"0\" cellpadding=\"%1\" "
                                    "style=\"font-size:%2pt; white-space:nowrap\"><thead>"
                                    "<tr style=\"font-weight:bold\">")
                                .arg(cellPadding)
                                .arg(layout.pointSize);
    for (const QList<int> &columns : layout.tables) {
        if (&columns != &layout.tables.first())
            html += "<br>";
        // A text too wide for the page beside the first column (history files can be edited) wraps
        // rather than runs off the paper.
        qreal used = 0;
        for (int column : columns)
            used += layout.widths[column];
        QStringList cellTags;
        for (int column : columns)
            cellTags << (used > room && column > 0 ? "<td style=\"white-space:normal\">" : "<td>");
        html += opening;
        for (int i = 0; i < columns.size(); ++i)
            html += cellTags[i] + table.titles[columns[i]].toHtmlEscaped() + "</td>";
        html += "</tr></thead>";
        // The cells come from the history files, which anyone can edit: they must stay text.
        for (const QVector<QString> &row : table.rows) {
            html += "<tr>";
            for (int i = 0; i < columns.size(); ++i)
                html += cellTags[i] + row.value(columns[i]).toHtmlEscaped() + "</td>";
            html += "</tr>";
        }
        html += "</table>";
    }
    return html;
}

} // namespace

PrintDialogs &printDialogs()
{
    return installed ? *installed : qtDialogs;
}

void setPrintDialogs(PrintDialogs *dialogs)
{
    installed = dialogs;
}

QString printedTableHtml(const PrintedTable &table, QPrinter::PrinterMode mode)
{
    QPrinter printer(mode);
    const QStringList widest = widestCells(table, printer);
    setUpPrinter(printer, table.titles, widest);
    return tableHtml(table, widest, printer);
}

bool printTable(const PrintedTable &table, QWidget *parent, QPrinter::PrinterMode mode)
{
    QPrinter printer(mode);
    const QStringList widest = widestCells(table, printer);
    setUpPrinter(printer, table.titles, widest);
    if (!printDialogs().choosePrinter(printer, parent))
        return false;
    // Laid out for the page chosen: which columns fit beside each other depends on it.
    QTextDocument document;
    document.setHtml(tableHtml(table, widest, printer));
    document.print(&printer);
    return true;
}
