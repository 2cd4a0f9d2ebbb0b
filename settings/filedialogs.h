#pragma once

#include <QString>

class QWidget;

/// The file dialogs the settings pages ask for a file name with. The program uses the toolkit's;
/// a test installs its own answers.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;
    /// The name to save under; empty when the user cancels.
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                 const QString &filter) = 0;
    /// The existing file to open; empty when the user cancels.
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &dir,
                                 const QString &filter) = 0;
};

/// The dialogs in use: the toolkit's unless a test installed others.
FileDialogs &fileDialogs();

/// Makes fileDialogs() answer with dialogs; nullptr goes back to the toolkit's. dialogs must outlive
/// its use.
void setFileDialogs(FileDialogs *dialogs);
