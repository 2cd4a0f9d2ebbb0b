#pragma once

#include <QString>

#include <functional>

class QTextStream;
class QWidget;

/// Writes an export file through the CSV writer (replacing its content, in the system's text
/// encoding). When the file cannot be opened or not be written whole, a box titled "file open
/// failed" shows the file's error text and the result is false; true means every byte reached the
/// file.
bool writeExportFile(QWidget *parent, const QString &path, const std::function<void(QTextStream &)> &write);
