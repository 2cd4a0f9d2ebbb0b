#pragma once

#include <QPrinter>
#include <QString>
#include <QStringList>

#include "views/textrows.h"

class QWidget;

/// Where the user chooses a printer. The program shows Qt's print dialog (whose "print to PDF" works
/// without a printer); a test installs its own chooser that aims the printer at a PDF file.
class PrintDialogs
{
public:
    virtual ~PrintDialogs() = default;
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

/// The HTML that prints `table` on the printer the print dialog first offers, in the given resolution
/// mode: the heading, then the table with every text on one line and every column as wide as its
/// widest text, in the largest of 9, 8 and 7 pt that splits it no more than 7 pt would. Columns that
/// do not fit beside the others on the page go into a further table below, which starts again with
/// the first column so that every line of it can be told by that column. The title row heads every
/// page.
QString printedTableHtml(const PrintedTable &table, QPrinter::PrinterMode mode = QPrinter::HighResolution);

/// Prints `table`: a printer of the given resolution mode with no document name, set up in the print
/// dialog, gets the table laid out for the page chosen there; nothing is printed when the user cancels.
/// The dialog first offers the page upright, or across when the table is wider than an upright page.
/// True when the document went to the printer.
bool printTable(const PrintedTable &table, QWidget *parent,
                QPrinter::PrinterMode mode = QPrinter::HighResolution);
