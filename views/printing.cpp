#include "printing.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>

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

} // namespace

PrintDialogs &printDialogs()
{
    return installed ? *installed : qtDialogs;
}

void setPrintDialogs(PrintDialogs *dialogs)
{
    installed = dialogs;
}

bool printHtml(const QString &html, QWidget *parent, QPrinter::PrinterMode mode)
{
    QPrinter printer(mode);
    printer.setDocName(QString());
    if (!printDialogs().choosePrinter(printer, parent))
        return false;
    QTextDocument document;
    document.setHtml(html);
    document.print(&printer);
    return true;
}
