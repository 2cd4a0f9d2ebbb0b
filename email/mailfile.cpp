#include "mailfile.h"

MailFile::MailFile(QFile &file) : fileInfo(file)
{
    // An unnamed file is a report that could not be written: an empty part, and no warning of its own.
    if (!file.fileName().isEmpty() && file.open(QIODevice::ReadOnly)) {
        content = QString::fromLatin1(file.readAll().toBase64());
        file.close();
    }
    filePath = file.fileName();
    fileName = QFileInfo(filePath).fileName();
}

QString MailFile::encodedText() const
{
    // Lines of 75, then 74: the length readers of these mails have always been given.
    constexpr int firstLine = 75;
    constexpr int otherLines = 74;
    QString text;
    text.reserve(content.size() + content.size() / otherLines * 2 + 2);
    text += content.left(firstLine);
    for (qsizetype at = firstLine; at < content.size(); at += otherLines)
        text += QStringLiteral("\r\n") + content.mid(at, otherLines);
    return text;
}

Attachment::Attachment(QFile &file)
    : MailFile(file), header(QStringLiteral("Content-transfer-encoding:Base64\r\n"
                                            "Content-type:application/octet-stream;name=\"%1\"\r\n"
                                            "Content-disposition:attachment;filename=\"%1\"\r\n\r\n\r\n")
                                 .arg(fileName))
{
}

QString Attachment::encodedText() const
{
    return header + MailFile::encodedText() + QStringLiteral("\r\n");
}
