/*
 * Serves either the desktop file dialogs or a replacement installed through one global pointer,
 * and adds a default suffix to typed file names. The desktop save dialog is built by hand only
 * when a suffix is given, because the static helper takes no default suffix.
 */
#include "filedialogs.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

class DesktopFileDialogs : public FileDialogs
{
public:
    QString saveFileName(QWidget *parent, const QString &title, const QString &folder, const QString &filter,
                         const QString &defaultSuffix) override
    {
        if (defaultSuffix.isEmpty())
            return QFileDialog::getSaveFileName(parent, title, folder, filter);
        QFileDialog dialog(parent, title, folder, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setViewMode(QFileDialog::List);
        dialog.setDefaultSuffix(defaultSuffix);
        // A cancel, or an accepted dialog with no selected file, gives an empty text.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().constFirst();
    }

    QString openFileName(QWidget *parent, const QString &title, const QString &folder,
                         const QString &filter) override
    {
        return QFileDialog::getOpenFileName(parent, title, folder, filter);
    }
};

DesktopFileDialogs desktopDialogs;
FileDialogs *installed = nullptr;

} // namespace

QString withDefaultSuffix(const QString &path, const QString &suffix)
{
    const QFileInfo file(path);
    // Example: "/home/u/conf" with "zip" gives "/home/u/conf.zip". "conf.tar", a path ending in
    // "/" (empty file name) and an existing file are all returned unchanged.
    if (path.isEmpty() || suffix.isEmpty() || file.fileName().isEmpty() || file.fileName().contains('.') ||
        file.exists())
        return path;
    return path + '.' + suffix;
}

FileDialogs &fileDialogs()
{
    return installed ? *installed : desktopDialogs;
}

void setFileDialogs(FileDialogs *dialogs)
{
    installed = dialogs;
}
