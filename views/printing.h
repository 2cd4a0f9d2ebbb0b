#pragma once

#include <QPrinter>
#include <QString>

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

/// Prints an HTML text: a printer of the given resolution mode with no document name, set up in the
/// print dialog; nothing is printed when the user cancels. True when the document went to the printer.
bool printHtml(const QString &html, QWidget *parent, QPrinter::PrinterMode mode = QPrinter::HighResolution);
