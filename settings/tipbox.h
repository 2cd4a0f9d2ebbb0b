#pragma once

#include <QCoreApplication>
#include <QString>

class QLineEdit;

/// The information boxes of the device pages: title "Tip", information icon, translated buttons.
/// They have no parent, so they stand as windows of their own over whichever page asked.
class TipBox
{
    Q_DECLARE_TR_FUNCTIONS(TipBox)

public:
    /// Shows `text` with one button "Ok" and waits until it is closed.
    static void inform(const QString &text);
    /// Asks `question` with "Ok" and "Cancel"; true only when "Ok" was pressed.
    static bool ask(const QString &question);
    /// Reads the whole number typed in `field` into `value` when it lies in low..high. Anything else
    /// (empty, not a number, a fraction, out of range) shows the out-of-range tip, puts `current`
    /// back into the field and gives false, so a slip of the keyboard never reaches the device.
    static bool takeWholeNumber(QLineEdit *field, int low, int high, const QString &current, int &value);
};
