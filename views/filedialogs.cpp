/*
 * Gives the save-file dialog the program uses: the one installed with setFileDialogs, or
 * QFileDialog while none is installed. Passing nullptr goes back to QFileDialog, and the installed
 * object is not owned.
 */
#include "filedialogs.h"

#include <QFileDialog>

namespace {

class DesktopFileDialogs : public FileDialogs
{
public:
    QString saveFileName(QWidget *parent, const QString &title, const QString &folder,
                         const QString &filter) override
    {
        return QFileDialog::getSaveFileName(parent, title, folder, filter);
    }
};

DesktopFileDialogs desktopDialogs;
FileDialogs *installed = nullptr;

} // namespace

FileDialogs &fileDialogs()
{
    return installed ? *installed : desktopDialogs;
}

void setFileDialogs(FileDialogs *dialogs)
{
    installed = dialogs;
}
