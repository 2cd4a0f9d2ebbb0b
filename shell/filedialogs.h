#pragma once

#include <QString>

class QWidget;

/// The desktop's file dialogs, as the pages ask for them. The program uses the real ones; a test
/// installs its own to choose (or refuse) a file without driving a native dialog.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;
    /// A modal save-file dialog starting at `folder` (a folder, or a file name to propose in it),
    /// listing `filter`; `defaultSuffix`, when given, is added to a chosen name that has no suffix.
    /// The chosen path, or an empty text when the user cancelled.
    virtual QString saveFileName(QWidget *parent, const QString &title, const QString &folder,
                                 const QString &filter, const QString &defaultSuffix) = 0;
    /// A modal open-file dialog for an existing file; empty when the user cancelled.
    virtual QString openFileName(QWidget *parent, const QString &title, const QString &folder,
                                 const QString &filter) = 0;
};

/// `path` with "." and `suffix` added when its file name has no suffix, as the save dialog adds its
/// default suffix: a name typed without one still gets the kind of file the dialog offered (and the
/// open dialog's filter finds it again). Any suffix typed is kept, and so is the name of an existing
/// file chosen to be replaced; an empty path stays empty.
QString withDefaultSuffix(const QString &path, const QString &suffix);

/// The file dialogs in use (the desktop's unless a test installed others).
FileDialogs &fileDialogs();
/// Makes `dialogs` the ones in use; nullptr restores the desktop's. The caller keeps ownership.
void setFileDialogs(FileDialogs *dialogs);
