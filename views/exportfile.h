#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QTextStream;
class QWidget;

/// Writes an export file, replacing its content, through a text stream in the system's text
/// encoding (the one the user's spreadsheet program expects). When the file cannot be opened or not
/// be written whole, a box titled "file open failed" shows the file's error text and the result is
/// false; true means every byte reached the file.
bool writeExportFile(QWidget *parent, const QString &path, const std::function<void(QTextStream &)> &write);

/// One cell of an exported CSV file: as it is, unless it holds the separator (a comma), a double quote
/// or a line break; then in double quotes, each quote doubled, as spreadsheet programs read it (RFC
/// 4180). The cells come from history files anyone can edit, and a cell must never split its row or
/// run into the next cell.
QString csvCell(const QString &text);

/// The cells of one CSV row, each as csvCell makes it, joined by commas (no line end).
QString csvRow(const QStringList &cells);
