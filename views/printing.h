#pragma once

#include <QFont>
#include <QHash>
#include <QList>
#include <QPrinter>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

#include "views/textrows.h"

class QPagedPaintDevice;
class QPainter;
class QWidget;

/// Where the user chooses a printer. The program shows Qt's print dialog (whose "print to PDF" works
/// without a printer); a test installs its own chooser that aims the printer at a PDF file, or gives a
/// printer of its own.
class PrintDialogs
{
public:
    virtual ~PrintDialogs() = default;
    /// The printer the dialog sets up: Qt's, in resolution mode `mode`.
    virtual std::unique_ptr<QPrinter> makePrinter(QPrinter::PrinterMode mode);
    /// Lets the user set up `printer`; true when the user chose to print.
    virtual bool choosePrinter(QPrinter &printer, QWidget *parent) = 0;
};

/// The print dialogs in use (Qt's unless a test installed others).
PrintDialogs &printDialogs();
/// Makes `dialogs` the ones in use; nullptr restores Qt's. The caller keeps ownership.
void setPrintDialogs(PrintDialogs *dialogs);

/// A table as a history page prints it.
struct PrintedTable
{
    QString heading;    ///< the bold line above the table: which day or month it holds
    QStringList titles; ///< the column titles, at the top of every page
    TextRows rows;      ///< the cells, printed as the plain text they are
};

/// How a table lies on the pages of a paint device, and the painting of each page. Every value stays
/// on one line and every column is as wide as its widest text, in the largest of 9, 8 and 7 pt that
/// splits the columns into no more parts than 7 pt would; a title may take up to three lines, broken
/// at a space or before "(", where that lets more columns share a page. Columns that do not fit beside
/// the others go into further parts, each starting again with the first column; the rows are printed
/// in blocks of a page, the parts of a block one after the other, each on the page of the part before
/// where there is room (as a short table's are), else on the next page: the parts of a block, and so
/// the values of a row, stand on pages that follow each other. The title rows head every page, the
/// heading the first.
/// The cells are measured a slice of rows at a time, so that a long table can be prepared between the
/// events of a window.
class TablePages
{
public:
    /// Pages of `device`'s page layout and resolution; the device is only measured here, and must
    /// outlive this.
    TablePages(const PrintedTable &table, const QPagedPaintDevice &device);

    /// Measures the cells of up to `count` more rows; once every row is measured, lays the pages out.
    /// True when the pages are laid out.
    bool measureRows(qsizetype count);
    /// Measures whatever is left and lays the pages out.
    void layOut();
    qsizetype rowsMeasured() const { return measured; }

    /// Valid once laid out.
    int pageCount() const;
    /// Paints page `page` (from 0) with `painter`, which paints on a device like the one measured.
    void paintPage(QPainter &painter, int page) const;

private:
    struct Layout
    {
        qreal pointSize = 0;
        QList<qreal> widths;           // of each column, its frame included, in device pixels
        QList<bool> wraps;             // a column too wide for any page, whose texts wrap
        QList<QStringList> titleLines; // each title as it is broken into lines
        QList<QList<int>> parts;       // the columns of each part
    };

    // A part of a block of rows, its titles on top, where it stands on its page.
    struct Piece
    {
        qsizetype block;
        int part;
        qreal top;
    };

    Layout layOutAt(qreal pointSize, bool breakTitles) const;
    qreal rowHeightOf(qsizetype row) const;
    qsizetype blockEnd(qsizetype block) const;
    void paintPiece(QPainter &painter, const Piece &piece) const;
    QFont font(qreal pointSize, bool bold) const;
    qreal textWidth(const QString &text, const QFont &font) const;
    void paginate();

    PrintedTable table;
    const QPagedPaintDevice &device;
    QRectF area; // where the text goes on the page, in the painter's coordinates
    qsizetype measured = 0;
    // The widths of a text at each of the sizes a table may print in, largest first.
    using Widths = std::array<qreal, 3>;
    QHash<QString, Widths> measuredTexts;
    std::array<QList<qreal>, 3> widest; // each column's widest text, at each size

    Layout chosen;
    bool laidOut = false;
    qreal lineHeight = 0;
    qreal ascent = 0;
    qreal padding = 0;
    qreal headingHeight = 0;
    qreal titleHeight = 0;
    QList<qsizetype> blockStarts; // the first row of each block of rows
    QList<int> rowLines;          // lines of each row; empty when every row takes one
    QList<QList<Piece>> pages;
};

/// Prints `table`: a printer of the given resolution mode with no document name, set up in the print
/// dialog, gets the table laid out for the page chosen there (see TablePages); nothing is printed when
/// the user cancels. The dialog first offers the page upright, or across when the table is wider than
/// an upright page. While the pages are prepared and painted, one at a time between the window's
/// events, a modal window shows how far the print has gone and offers Cancel: a PDF file is written
/// under a temporary name and takes its own only when whole (a cancelled one leaves the folder as it
/// was); a printer's job is aborted. A print that fails (a file that cannot be written, a printer that
/// does not begin or does not finish the job, a PDF printer given no file, a page range past the
/// table's end) writes nothing and says why in a message box and in a warning; a cancelled one says
/// nothing. True when the whole document went to the printer.
bool printTable(const PrintedTable &table, QWidget *parent,
                QPrinter::PrinterMode mode = QPrinter::HighResolution);
