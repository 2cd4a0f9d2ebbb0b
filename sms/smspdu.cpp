/*
 * Turns a phone number and a text into an SMS-SUBMIT PDU for PDU mode, as hex digits. The coding
 * follows the program language but falls back to UCS-2 when the 7-bit alphabet cannot hold the
 * text. buildSmsPdu checks the number and joins the header, which holds the nibble-swapped digits,
 * to the user data. The user data is cut to one message and is either packed septets or UTF-16
 * units. SmsPdu then gives the AT+CMGS command and the bytes written after the prompt.
 */
#include "smspdu.h"

#include <QReadLocker>

#include "core/settings.h"

namespace {

// Marks the escape slot, which has no character of its own; the search skips it, so a text holding
// U+FFFF never matches it.
constexpr char16_t none = 0xFFFF;
constexpr char escapeSeptet = 0x1B;
constexpr char missingSeptet = '?';
constexpr int maxPhoneDigits = 20;

// The GSM 7-bit default alphabet: the character of each septet. Letters, digits, the blank and
// most ASCII punctuation keep their ASCII codes, which is what the event texts and times use.
constexpr char16_t basicSet[128] = {
    u'@', u'£', u'$', u'¥', u'è', u'é', u'ù', u'ì',  u'ò', u'Ç', u'\n', u'Ø', u'ø', u'\r', u'Å', u'å',
    u'Δ', u'_', u'Φ', u'Γ', u'Λ', u'Ω', u'Π', u'Ψ',  u'Σ', u'Θ', u'Ξ',  none, u'Æ', u'æ',  u'ß', u'É',
    u' ', u'!', u'"', u'#', u'¤', u'%', u'&', u'\'', u'(', u')', u'*',  u'+', u',', u'-',  u'.', u'/',
    u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7',  u'8', u'9', u':',  u';', u'<', u'=',  u'>', u'?',
    u'¡', u'A', u'B', u'C', u'D', u'E', u'F', u'G',  u'H', u'I', u'J',  u'K', u'L', u'M',  u'N', u'O',
    u'P', u'Q', u'R', u'S', u'T', u'U', u'V', u'W',  u'X', u'Y', u'Z',  u'Ä', u'Ö', u'Ñ',  u'Ü', u'§',
    u'¿', u'a', u'b', u'c', u'd', u'e', u'f', u'g',  u'h', u'i', u'j',  u'k', u'l', u'm',  u'n', u'o',
    u'p', u'q', u'r', u's', u't', u'u', u'v', u'w',  u'x', u'y', u'z',  u'ä', u'ö', u'ñ',  u'ü', u'à',
};

// The extension table: these take the escape septet followed by their own.
struct Extension
{
    char16_t character;
    char septet;
};
constexpr Extension extensionSet[] = {
    {u'\f', 0x0A}, {u'^', 0x14}, {u'{', 0x28}, {u'}', 0x29}, {u'\\', 0x2F},
    {u'[', 0x3C},  {u'~', 0x3D}, {u']', 0x3E}, {u'|', 0x40}, {u'€', 0x65},
};

// The septets of one code point: one, two (escape first), or none when the alphabet lacks it.
QByteArray gsmSeptetsOf(char32_t codePoint)
{
    // The index of the first match is the septet itself.
    for (int i = 0; i < 128; ++i) {
        if (basicSet[i] != none && basicSet[i] == codePoint)
            return QByteArray(1, static_cast<char>(i));
    }
    // Only characters missing from the basic set are looked up here.
    for (const Extension &extension : extensionSet) {
        if (extension.character == codePoint) {
            QByteArray escaped;
            escaped.append(escapeSeptet).append(extension.septet);
            return escaped;
        }
    }
    return {};
}

// As gsmSeptetsOf, with the stand-in for a missing character.
QByteArray septetsOf(char32_t codePoint)
{
    const QByteArray septets = gsmSeptetsOf(codePoint);
    // '?' is septet 0x3F, which the basic set also shows as '?'.
    return septets.isEmpty() ? QByteArray(1, missingSeptet) : septets;
}

// Calls `take(codePoint, units)` for each code point of the text (a surrogate pair is one code
// point of two units; a lone surrogate is one of its own) until it returns false.
template <typename Take> void forEachCodePoint(const QString &text, Take take)
{
    for (qsizetype i = 0; i < text.size();) {
        const QChar unit = text.at(i);
        // A high surrogate without a low one after it goes on as a single unit, which no alphabet
        // entry matches.
        if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            if (!take(QChar::surrogateToUcs4(unit, text.at(i + 1)), 2))
                return;
            i += 2;
        } else {
            if (!take(char32_t(unit.unicode()), 1))
                return;
            ++i;
        }
    }
}

QString hexOctet(int value)
{
    // Masking keeps it to two lowercase digits, for example 12 gives "0c".
    return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0'));
}

} // namespace

SmsCoding smsCodingForLanguage(int language)
{
    // Only language 0 uses the 7-bit alphabet.
    return language == 0 ? SmsCoding::Gsm7Bit : SmsCoding::Ucs2;
}

bool fitsGsmAlphabet(const QString &text)
{
    bool fits = true;
    forEachCodePoint(text, [&](char32_t codePoint, int) {
        fits = !gsmSeptetsOf(codePoint).isEmpty();
        return fits;
    });
    return fits;
}

SmsCoding smsCodingFor(const QString &text, int language)
{
    const SmsCoding coding = smsCodingForLanguage(language);
    // For example, language 0 with a Chinese text gives Ucs2, while any other language gives Ucs2
    // whatever the text.
    return coding == SmsCoding::Gsm7Bit && !fitsGsmAlphabet(text) ? SmsCoding::Ucs2 : coding;
}

SmsCoding currentSmsCoding(const QString &text)
{
    int language = 0;
    {
        QReadLocker locker(&settingsLock);
        language = publicParam.language;
    }
    return smsCodingFor(text, language);
}

bool checkPhoneNumber(const QString &number, QString *digits)
{
    // Only one leading plus is dropped, so "++1" fails on its second '+'.
    const QString rest = number.startsWith(QLatin1Char('+')) ? number.mid(1) : number;
    // An empty number, or "+" alone, is refused here.
    if (rest.isEmpty() || rest.size() > maxPhoneDigits)
        return false;
    for (const QChar c : rest) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    if (digits)
        *digits = rest;
    return true;
}

QString buildPduHeader(const QString &number, SmsCoding coding)
{
    QString digits = number;
    // An odd count gets the filler nibble F, so "4912345" becomes "4912345F" and is swapped to
    // "942143F5".
    if (digits.size() % 2)
        digits += QLatin1Char('F');
    QString swapped;
    swapped.reserve(digits.size());
    for (qsizetype i = 0; i + 1 < digits.size(); i += 2) {
        swapped += digits.at(i + 1);
        swapped += digits.at(i);
    }
    // These are the protocol identifier 00, the coding scheme (00 for 7-bit, 08 for UCS-2) and the
    // validity-period octet.
    const QString tail = coding == SmsCoding::Gsm7Bit ? QStringLiteral("000001") : QStringLiteral("000801");
    // The address length counts the digits without the F filler; type 91 is international.
    return QStringLiteral("001100") + hexOctet(int(number.size())) + QStringLiteral("91") + swapped + tail;
}

QString fitOneMessage(const QString &text, SmsCoding coding)
{
    if (coding == SmsCoding::Ucs2) {
        if (text.size() <= smsMaxUcs2Units)
            return text;
        // Half of a surrogate pair would arrive as a broken character.
        const bool splitsPair = text.at(smsMaxUcs2Units - 1).isHighSurrogate();
        return text.left(splitsPair ? smsMaxUcs2Units - 1 : smsMaxUcs2Units);
    }
    qsizetype units = 0;
    int septets = 0;
    forEachCodePoint(text, [&](char32_t codePoint, int size) {
        // An escaped character is kept whole or not at all.
        const int cost = int(septetsOf(codePoint).size());
        // The cut happens at the first character that does not fit, so with 159 septets used a
        // two-septet '€' ends the message at 159.
        if (septets + cost > smsMaxSeptets)
            return false;
        septets += cost;
        units += size;
        return true;
    });
    return text.left(units);
}

QByteArray gsmSeptets(const QString &text)
{
    QByteArray septets;
    septets.reserve(text.size());
    forEachCodePoint(text, [&](char32_t codePoint, int) {
        septets += septetsOf(codePoint);
        return true;
    });
    return septets;
}

QString encode7BitHex(const QString &text)
{
    const QByteArray septets = gsmSeptets(text);
    QString hex;
    hex.reserve(septets.size() * 2);
    quint32 pending = 0;
    int pendingBits = 0;
    for (const char septet : septets) {
        // Each septet goes above the bits still pending, which never exceed 14. For example, 'A'
        // (0x41) then 'B' (0x42) give 0x2141, which yields the octets 0x41 and then 0x21.
        pending |= quint32(septet & 0x7F) << pendingBits;
        pendingBits += 7;
        while (pendingBits >= 8) {
            hex += hexOctet(int(pending & 0xFF));
            pending >>= 8;
            pendingBits -= 8;
        }
    }
    // Leftover bits go out in a last octet padded with zero bits.
    if (pendingBits > 0)
        hex += hexOctet(int(pending & 0xFF));
    return hex;
}

QString encodeUcs2Hex(const QString &text)
{
    QString hex;
    hex.reserve(text.size() * 4);
    for (const QChar unit : text)
        hex += QStringLiteral("%1").arg(unit.unicode(), 4, 16, QLatin1Char('0'));
    return hex;
}

QString buildUserData(const QString &text, SmsCoding coding)
{
    const QString message = fitOneMessage(text, coding);
    if (coding == SmsCoding::Ucs2)
        return hexOctet(int(message.size() * 2)) + encodeUcs2Hex(message);
    return hexOctet(int(gsmSeptets(message).size())) + encode7BitHex(message);
}

int SmsPdu::length() const
{
    // The text as sent, Ctrl-Z included, less the service-centre octet, in whole octets.
    return int((text.size() + 1 - 2) / 2);
}

QString SmsPdu::command() const
{
    // The length has three digits, zero-padded, so 19 gives "AT+CMGS=019\r".
    return QStringLiteral("AT+CMGS=%1\r").arg(length(), 3, 10, QLatin1Char('0'));
}

QByteArray SmsPdu::bytes() const
{
    // The hex digits are ASCII, so Latin-1 keeps them byte for byte; 0x1A (Ctrl-Z) ends the PDU.
    return text.toLatin1() + '\x1A';
}

SmsPdu buildSmsPdu(const QString &number, const QString &text, SmsCoding coding)
{
    QString digits;
    // A refused number leaves the text empty, so isValid() is false and nothing is sent.
    if (!checkPhoneNumber(number, &digits))
        return {};
    return {buildPduHeader(digits, coding) + buildUserData(text, coding)};
}
