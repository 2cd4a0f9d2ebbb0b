/*
 * Writes an export file through the CSV writer. If that fails, it shows the writer's error text in
 * a box with one OK button, parented to the caller's window. The box's texts are translated in the
 * "ExportFile" context.
 */
#include "exportfile.h"

#include <QCoreApplication>
#include <QMessageBox>

#include "core/csvwriter.h"

namespace {

void showFailure(QWidget *parent, const QString &error)
{
    QMessageBox box(QMessageBox::Information, QCoreApplication::translate("ExportFile", "file open failed"),
                    error, QMessageBox::NoButton, parent);
    box.addButton(QCoreApplication::translate("ExportFile", "OK"), QMessageBox::AcceptRole);
    box.exec();
}

} // namespace

bool writeExportFile(QWidget *parent, const QString &path, const std::function<void(QTextStream &)> &write)
{
    QString error;
    if (writeCsvFile(path, write, &error))
        return true;
    showFailure(parent, error);
    return false;
}
