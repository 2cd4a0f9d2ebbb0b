#pragma once

#include <QByteArray>
#include <QString>

/// How a message's text travels: the GSM 7-bit default alphabet, or UCS-2 (UTF-16 units).
enum class SmsCoding {
    Gsm7Bit,
    Ucs2,
};

/// One message holds at most this many septets, or this many UTF-16 units in UCS-2.
constexpr int smsMaxSeptets = 160;
constexpr int smsMaxUcs2Units = 70;

/// 7-bit text for the English program, UCS-2 for any other language value.
SmsCoding smsCodingForLanguage(int language);
/// True when the GSM 7-bit default alphabet, with its extension table, holds every character of
/// `text`.
bool fitsGsmAlphabet(const QString &text);
/// The language's coding for `text`, except that a text the 7-bit alphabet cannot carry (Chinese
/// texts after a switch to English, a user's own words) goes in UCS-2 rather than as "?".
SmsCoding smsCodingFor(const QString &text, int language);
/// smsCodingFor with the program language as it is set now (read under settingsLock).
SmsCoding currentSmsCoding(const QString &text);

/// Checks a phone number before anything goes to the modem: 1 to 20 ASCII digits, optionally after
/// one leading "+", which is dropped (the address type is always international). Anything else
/// (letters, blanks, control characters) is refused, so no typed text can reach the modem. On
/// success `digits` (may be null) receives the digits.
bool checkPhoneNumber(const QString &number, QString *digits);

/// The SMS-SUBMIT header up to and including the validity period, for a number of digits only:
/// no service-centre address, no reply path, a 10-minute validity, the coding's scheme byte.
QString buildPduHeader(const QString &number, SmsCoding coding);

/// The user-data length and the user data of `text`, first cut to one message (160 septets, or
/// 70 UTF-16 units without splitting a surrogate pair).
QString buildUserData(const QString &text, SmsCoding coding);

/// The longest start of `text` that fits one message in the coding.
QString fitOneMessage(const QString &text, SmsCoding coding);

/// The text's characters in the GSM 7-bit default alphabet, one septet per byte; characters of the
/// extension table take an escape septet and their own, characters the alphabet lacks become "?".
QByteArray gsmSeptets(const QString &text);

/// The septets of `text` packed into octets (the first septet in the low bits of the first
/// octet), as lowercase hex digits.
QString encode7BitHex(const QString &text);

/// Every UTF-16 unit of `text` as four lowercase hex digits, most significant first.
QString encodeUcs2Hex(const QString &text);

/// One message ready for the modem in PDU mode.
struct SmsPdu
{
    /// Header and user data as hex digits, without the closing Ctrl-Z; empty when the number was
    /// refused.
    QString text;

    bool isValid() const { return !text.isEmpty(); }
    /// Octets after the service-centre length octet: the number AT+CMGS announces.
    int length() const;
    /// "AT+CMGS=nnn\r".
    QString command() const;
    /// What is written after the prompt: the hex digits and Ctrl-Z, as ASCII bytes.
    QByteArray bytes() const;
};

/// Builds the message for a number and a text; an invalid SmsPdu when checkPhoneNumber refuses the
/// number.
SmsPdu buildSmsPdu(const QString &number, const QString &text, SmsCoding coding);
