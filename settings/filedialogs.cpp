/*
 * Routes the settings pages' file-name questions through one replaceable object. fileDialogs()
 * returns the installed one, or a default that calls QFileDialog's static getters.
 */
#include "filedialogs.h"

#include <QFileDialog>

namespace {

class ToolkitFileDialogs : public FileDialogs
{
public:
    QString saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                         const QString &filter) override
    {
        return QFileDialog::getSaveFileName(parent, caption, dir, filter);
    }
    QString openFileName(QWidget *parent, const QString &caption, const QString &dir,
                         const QString &filter) override
    {
        return QFileDialog::getOpenFileName(parent, caption, dir, filter);
    }
};

ToolkitFileDialogs toolkitDialogs;
FileDialogs *installed = nullptr;

} // namespace

FileDialogs &fileDialogs()
{
    // A null pointer falls back to the toolkit, so setFileDialogs(nullptr) restores it.
    return installed ? *installed : toolkitDialogs;
}

void setFileDialogs(FileDialogs *dialogs)
{
    installed = dialogs;
}
