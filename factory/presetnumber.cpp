#include "presetnumber.h"

#include <algorithm>

namespace {

// Far beyond every register value; a longer number is kept at this size, which is out of every
// range a row can have, rather than overflowing.
constexpr qint64 ceiling = Q_INT64_C(1000000000000000);

} // namespace

bool PresetNumber::within(qint64 low, qint64 high) const
{
    const bool aboveLow = rest < 0 ? whole > low : whole >= low;
    const bool belowHigh = rest > 0 ? whole < high : whole <= high;
    return aboveLow && belowHigh;
}

bool readPresetNumber(const QString &text, int decimals, PresetNumber &number)
{
    const QString typed = text.trimmed();
    int at = 0;
    bool negative = false;
    if (at < typed.size() && (typed[at] == QLatin1Char('-') || typed[at] == QLatin1Char('+'))) {
        negative = typed[at] == QLatin1Char('-');
        ++at;
    }
    QString integerDigits, fractionDigits;
    bool point = false;
    for (; at < typed.size(); ++at) {
        const QChar c = typed[at];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            (point ? fractionDigits : integerDigits).append(c);
        } else if (c == QLatin1Char('.') && !point && decimals > 0) {
            point = true;
        } else {
            return false;
        }
    }
    if (integerDigits.isEmpty() && fractionDigits.isEmpty())
        return false;

    // Move the point `decimals` places to the right; the digits still behind it are cut off.
    const QString shifted =
        integerDigits + fractionDigits.left(decimals).leftJustified(decimals, QLatin1Char('0'));
    const QString cut = fractionDigits.mid(decimals);
    qint64 whole = 0;
    for (const QChar c : shifted) {
        whole = whole * 10 + (c.unicode() - '0');
        if (whole >= ceiling) {
            whole = ceiling;
            break;
        }
    }
    const bool somethingCut =
        std::any_of(cut.cbegin(), cut.cend(), [](QChar c) { return c != QLatin1Char('0'); });
    number.whole = negative ? -whole : whole;
    number.rest = somethingCut ? (negative ? -1 : 1) : 0;
    return true;
}
