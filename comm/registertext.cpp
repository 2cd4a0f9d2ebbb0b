/*
 * Turns raw 16-bit register words into display text and byte arrays. The fixed-point and energy
 * forms share scaledText, which splits a value into a whole part and a zero-padded fraction using
 * integer division only.
 */
#include "registertext.h"

namespace {

QString scaledText(qint64 value, int decimals)
{
    if (decimals <= 0)
        return QString::number(value);
    // divisor is 10^decimals. For -123 with 1 decimal, the magnitude is 123, the whole part 12 and
    // the fraction 3, giving "-12.3".
    qint64 divisor = 1;
    for (int i = 0; i < decimals; ++i)
        divisor *= 10;
    const qint64 magnitude = value < 0 ? -value : value;
    // Whole and fraction are formatted apart so that no floating-point rounding can change a digit.
    return QStringLiteral("%1%2.%3")
        .arg(value < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / divisor)
        .arg(magnitude % divisor, decimals, 10, QLatin1Char('0'));
}

} // namespace

QString integerText(uint16_t reg)
{
    return QString::number(static_cast<int16_t>(reg));
}

QString fixedText(uint16_t reg, int decimals)
{
    return scaledText(static_cast<int16_t>(reg), decimals);
}

QString hexText(uint16_t reg)
{
    return QString::number(reg, 16);
}

QString energyText(uint16_t low, uint16_t high)
{
    const qint64 upper = high < 0x8000 ? high : 0;
    // A high word of 1 and a low word of 2 make 65538 hundredths, shown as "655.38".
    return scaledText(upper * 65536 + low, 2);
}

QByteArray registerBytes(const uint16_t *regs, int count, bool highFirst)
{
    QByteArray bytes;
    bytes.reserve(count * 2);
    for (int i = 0; i < count; ++i) {
        const char high = static_cast<char>(regs[i] >> 8);
        const char low = static_cast<char>(regs[i] & 0xFF);
        bytes.append(highFirst ? high : low);
        bytes.append(highFirst ? low : high);
    }
    return bytes;
}
