#pragma once

#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QString>

/// A file's bytes as Base64 text, for a mail part.
class MailFile : public QObject
{
public:
    /// Reads the whole file. A file that cannot be opened (or has no name) reads as empty.
    explicit MailFile(QFile &file);

    /// The Base64 text in lines of 75, then 74 characters, separated by CR LF; the last line has no
    /// line end of its own.
    virtual QString encodedText() const;

    /// The file's name as the file object holds it.
    QString getFilePath() const { return filePath; }

protected:
    QString content;  ///< Base64 of every byte, one line
    QString fileName; ///< the last component of the path
    QString filePath;
    QFileInfo fileInfo;
};

/// One MIME body part carrying a file as an attachment.
class Attachment : public MailFile
{
public:
    explicit Attachment(QFile &file);

    /// The part's headers, the empty lines after them, the Base64 lines and a CR LF.
    QString encodedText() const override;

private:
    QString header;
};
