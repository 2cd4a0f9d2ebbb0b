#pragma once

// What counts as an English word on a Chinese page, for the checks of the catalogue, the pages and
// the pictures alike.

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextDocumentFragment>

/// The words that read the same in both languages: language/same-in-both.txt, one or more a line,
/// "#" starting a comment.
inline QSet<QString> sameInBothWords()
{
    QSet<QString> words;
    QFile file(PELMAROVISTO_SOURCE_DIR "/language/same-in-both.txt");
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return words;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).section('#', 0, 0);
        for (const QString &word : line.split(' ', Qt::SkipEmptyParts))
            words.insert(word.trimmed());
    }
    words.remove(QString());
    return words;
}

/// The words of `text`, as a page shows it, that are English: runs of Latin letters that
/// language/same-in-both.txt does not list. Placeholders (%1, %L1, %n) and markup are not shown.
inline QStringList englishWords(QString text, const QSet<QString> &same)
{
    static const QRegularExpression placeholder(QStringLiteral("%L?(\\d+|n)"));
    static const QRegularExpression word(QStringLiteral("[A-Za-z]+"));
    text.remove(placeholder);
    if (Qt::mightBeRichText(text))
        text = QTextDocumentFragment::fromHtml(text).toPlainText();
    QStringList english;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QString found = it.next().captured();
        if (!same.contains(found) && !english.contains(found))
            english << found;
    }
    return english;
}
