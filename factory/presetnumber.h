#pragma once

#include <QString>
#include <QtGlobal>

/// A number typed into a preset field, taken in the register's units: the typed decimal number
/// times 10^decimals. The conversion works on the text, moving the point, so no binary fraction
/// can lose a digit on the way (0.7 in tenths is 7, never 6.999...).
struct PresetNumber
{
    /// The register value: the scaled number truncated toward zero (-1.25 in tenths gives -12).
    qint64 whole = 0;
    /// The sign of what the truncation cut off: 0 when nothing was cut, else -1 or +1.
    int rest = 0;

    /// Whether the exact, untruncated number lies in low..high (both included), so that 20.01
    /// stays above a limit of 20.0 although its tenths truncate to 200.
    bool within(qint64 low, qint64 high) const;
};

/// Reads `text` as a plain decimal number: blanks around it, an optional sign, digits and, only when
/// `decimals` is above 0, at most one point ("1.", ".5" and "-.5" are numbers; "." is not). An
/// exponent, "nan", "inf", hexadecimal, a comma or an empty text are refused (false).
bool readPresetNumber(const QString &text, int decimals, PresetNumber &number);
