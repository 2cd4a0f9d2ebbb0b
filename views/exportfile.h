#pragma once

#include <QString>

#include <functional>

class QTextStream;
class QWidget;

/// Writes an export file, replacing its content, through a text stream in the system's text
/// encoding (the one the user's spreadsheet program expects). When the file cannot be opened or not
/// be written whole, a box titled "file open failed" shows the file's error text and the result is
/// false; true means every byte reached the file.
bool writeExportFile(QWidget *parent, const QString &path, const std::function<void(QTextStream &)> &write);
