#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QTextStream;

/// One cell of a CSV file: as it is, unless it holds the separator (a comma), a double quote or a
/// line break; then in double quotes, each quote doubled, as spreadsheet programs read it (RFC 4180).
/// The cells come from history files anyone can edit, and a cell must never split its row or run
/// into the next cell.
QString csvCell(const QString &text);

/// The cells of one CSV row, each as csvCell makes it, joined by commas (no line end).
QString csvRow(const QStringList &cells);

/// Writes a CSV file, replacing its content, through `write` on a text stream in the system's text
/// encoding (the one the user's spreadsheet program expects) with the system's line ends. True only
/// when every byte reached the file; otherwise false, with the file's error text in `error` when
/// given. A file that failed part way keeps what was written; the caller decides what becomes of it.
bool writeCsvFile(const QString &path, const std::function<void(QTextStream &)> &write,
                  QString *error = nullptr);
