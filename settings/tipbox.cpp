/*
 * Shows modal tip boxes with translated buttons, and reads a whole number from a line edit after
 * checking its range, putting the shown value back when the input is rejected.
 */
#include "tipbox.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

void TipBox::inform(const QString &text)
{
    QMessageBox box(QMessageBox::Information, tr("Tip"), text);
    box.addButton(tr("Ok"), QMessageBox::AcceptRole);
    box.exec();
}

bool TipBox::ask(const QString &question)
{
    QMessageBox box(QMessageBox::Information, tr("Tip"), question);
    QPushButton *ok = box.addButton(tr("Ok"), QMessageBox::AcceptRole);
    box.addButton(tr("Cancel"), QMessageBox::RejectRole);
    box.exec();
    // Closing the box with Escape or its window button also gives false.
    return box.clickedButton() == ok;
}

bool TipBox::takeWholeNumber(QLineEdit *field, int low, int high, const QString &current, int &value)
{
    bool ok = false;
    // The text is read in base 10: a form such as "0x1F" is refused, and "010" reads as 10.
    const int typed = field->text().trimmed().toInt(&ok, 10);
    if (ok && typed >= low && typed <= high) {
        value = typed;
        return true;
    }
    field->setText(current);
    inform(tr("The set value is out of the given range,please input the right data!"));
    return false;
}
