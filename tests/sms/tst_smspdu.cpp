/*
 * Checks the SMS PDU builder against hex strings worked out by hand. It covers the SMS-SUBMIT
 * header with its nibble-swapped number, the user data in packed GSM 7-bit or UCS-2 form, and the
 * cut of a text to one message's capacity. It also checks the AT+CMGS command that wraps a whole
 * PDU, the phone number check, and how the coding is chosen from the language setting and the
 * text. Each data-driven pair fills QTest rows in a _data slot, and its test slot fetches them.
 * The last test passes every kind of built PDU to a separate decoder and compares the number,
 * coding, text and validity it reads back.
 */
#include <QtTest>

#include "tests/support/pdudecoder.h"
#include "core/settings.h"
#include "sms/smspdu.h"

// Registering SmsCoding as a metatype is what lets it serve as a QTest column type and be read
// back with QFETCH.
Q_DECLARE_METATYPE(SmsCoding)

namespace {

// U+1F600 lies outside the first plane, so the QString holds a surrogate pair; the tests check
// that the pair is never split and that it becomes a single "?" in 7-bit.
const QString smiley = QString::fromUcs4(U"\U0001F600"); // one code point, two UTF-16 units
const QString chineseTest = QString::fromUtf8("短信测试信息");

} // namespace

class TestSmsPdu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void header_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<SmsCoding>("coding");
        QTest::addColumn<QString>("header");
        // Header fields: 00 is an SMSC length of zero, 11 is SMS-SUBMIT with a relative validity
        // period, 00 is the reference, 05 is the digit count and 91 the international type. The
        // digits are swapped by nibble with F padding the odd count (12345 -> 21 43 F5), then come
        // PID 00, DCS 00 or 08, and validity 01.
        QTest::newRow("odd, 7-bit") << "12345" << SmsCoding::Gsm7Bit << "00110005912143F5000001";
        QTest::newRow("odd, UCS-2") << "12345" << SmsCoding::Ucs2 << "00110005912143F5000801";
        QTest::newRow("even") << "123456" << SmsCoding::Gsm7Bit << "0011000691214365000001";
        // The digit count is printed as lowercase hex (0b = 11), while the padding nibble stays an
        // uppercase F: 13912345678 gives 31 19 32 54 76 F8.
        QTest::newRow("11 digits") << "13912345678" << SmsCoding::Gsm7Bit << "0011000b913119325476F8000001";
        QTest::newRow("13 digits") << "8613912345678" << SmsCoding::Gsm7Bit
                                   << "0011000d91683119325476F8000001";
        // An even count of 20 gives 10 octets with no F, and the length is 0x14.
        QTest::newRow("20 digits") << "12345678901234567890" << SmsCoding::Ucs2
                                   << "00110014912143658709214365870900"
                                      "0801";
    }
    void header()
    {
        QFETCH(QString, number);
        QFETCH(SmsCoding, coding);
        QTEST(buildPduHeader(number, coding), "header");
    }

    void userData_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<SmsCoding>("coding");
        QTest::addColumn<QString>("userData");
        // In 7-bit the UDL counts septets. Packing a=0x61, b=0x62, c=0x63 gives 0x61 | (0x62<<7 &
        // 0xff) = 0x61, then (0x62>>1) | (0x63<<6 & 0xff) = 0xf1, then 0x63>>2 = 0x18.
        QTest::newRow("abc") << "abc" << SmsCoding::Gsm7Bit << "0361f118";
        QTest::newRow("hellohello") << "hellohello" << SmsCoding::Gsm7Bit << "0ae8329bfd4697d9ec37";
        // 8 septets take 56 bits, so they fill 7 octets exactly with no spare bits.
        QTest::newRow("8 characters, 7 octets") << "abcdefgh" << SmsCoding::Gsm7Bit << "0861f1985c369fd1";
        QTest::newRow("empty") << "" << SmsCoding::Gsm7Bit << "00";
        // In UCS-2 the UDL counts octets, so 3 characters give 06.
        QTest::newRow("ASCII in UCS-2") << "abc" << SmsCoding::Ucs2 << "06006100620063";
        QTest::newRow("line feed in UCS-2") << "A\n" << SmsCoding::Ucs2 << "040041000a";
        QTest::newRow("Chinese") << chineseTest << SmsCoding::Ucs2 << "0c77ed4fe16d4b8bd54fe1606f";
        QTest::newRow("U+901A") << QString(QChar(0x901A)) << SmsCoding::Ucs2 << "02901a";
        // The pair goes out as its two UTF-16 units, which makes 4 octets.
        QTest::newRow("surrogate pair in UCS-2") << smiley << SmsCoding::Ucs2 << "04d83dde00";
        // The GSM alphabet: @ is septet 0, $ is 2, the euro sign an escaped 0x65.
        QTest::newRow("@$") << "@$" << SmsCoding::Gsm7Bit << "020001";
        // The euro sign is escape 0x1b plus 0x65, two septets: 0x1b | (0x65<<7 & 0xff) = 0x9b,
        // then 0x65>>1 = 0x32.
        QTest::newRow("euro escaped") << QString::fromUtf8("€") << SmsCoding::Gsm7Bit << "029b32";
        // A character the alphabet lacks becomes "?", which is septet 0x3f.
        QTest::newRow("missing character") << QString::fromUtf8("中") << SmsCoding::Gsm7Bit << "013f";
        QTest::newRow("missing pair is one ?") << smiley << SmsCoding::Gsm7Bit << "013f";
    }
    void userData()
    {
        QFETCH(QString, text);
        QFETCH(SmsCoding, coding);
        QTEST(buildUserData(text, coding), "userData");
    }

    // The event texts, times and the message template keep their ASCII codes as septets, so what
    // the modem gets for them is exactly the Latin-1 packing.
    void eventCharactersKeepTheirCodes()
    {
        const QString characters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 !%(),-./:";
        // gsmSeptets yields one byte per septet; for these characters each septet equals the ASCII
        // code.
        QCOMPARE(gsmSeptets(characters), characters.toLatin1());
        // 0x2c = 44 septets for 44 characters, which shows that no character in the event line
        // needs an escape.
        QCOMPARE(buildUserData("2026/12/14 08:00:00,110%load overload appear", SmsCoding::Gsm7Bit).left(2),
                 "2c");
    }

    void alphabet()
    {
        // Each of these characters maps to a single septet of the basic table.
        QCOMPARE(gsmSeptets(QString::fromUtf8("£¥èÄÖÑÜ§¿äöñüà_Δ")),
                 QByteArray("\x01\x03\x04\x5b\x5c\x5d\x5e\x5f\x60\x7b\x7c\x7d\x7e\x7f\x11\x10"));
        // Each extension character becomes the escape 0x1b followed by its code, so 8 characters
        // give 16 septets.
        QCOMPARE(gsmSeptets("[]{}\\^~|"),
                 QByteArray("\x1b\x3c\x1b\x3e\x1b\x28\x1b\x29\x1b\x2f\x1b\x14\x1b\x3d"
                            "\x1b\x40"));
        // Characters the alphabet lacks, one "?" each.
        QCOMPARE(gsmSeptets(QString::fromUtf8("`ÿ中") + smiley), QByteArray("????"));
    }

    void oneMessage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<SmsCoding>("coding");
        QTest::addColumn<QString>("fitted");
        QTest::addColumn<QString>("udl");
        const QString a160(160, 'a');
        // One message holds 160 septets (a0) or 70 UTF-16 units, which is 140 octets (8c).
        QTest::newRow("160 septets fit") << a160 << SmsCoding::Gsm7Bit << a160 << "a0";
        QTest::newRow("200 cut to 160") << QString(200, 'a') << SmsCoding::Gsm7Bit << a160 << "a0";
        // 159 septets plus the 2 of the euro would need 161, so the euro is dropped whole along
        // with everything after it, and the UDL becomes 9f = 159.
        QTest::newRow("escape pair not split")
            << QString(159, 'a') + QString::fromUtf8("€b") << SmsCoding::Gsm7Bit << QString(159, 'a') << "9f";
        // 158 + 2 = 160 fits exactly, so only the "b" is lost.
        QTest::newRow("escape pair fits") << QString(158, 'a') + QString::fromUtf8("€b") << SmsCoding::Gsm7Bit
                                          << QString(158, 'a') + QString::fromUtf8("€") << "a0";
        QTest::newRow("70 units fit")
            << QString(70, QChar(0x4fe1)) << SmsCoding::Ucs2 << QString(70, QChar(0x4fe1)) << "8c";
        QTest::newRow("81 units cut to 70")
            << QString(81, 'x') << SmsCoding::Ucs2 << QString(70, 'x') << "8c";
        // 69 units plus a pair would need 71, so the pair is dropped and 69 units remain, which is
        // 138 octets (8a).
        QTest::newRow("surrogate pair not split")
            << QString(69, 'x') + smiley << SmsCoding::Ucs2 << QString(69, 'x') << "8a";
        QTest::newRow("surrogate pair fits")
            << QString(68, 'x') + smiley + "y" << SmsCoding::Ucs2 << QString(68, 'x') + smiley << "8c";
    }
    void oneMessage()
    {
        QFETCH(QString, text);
        QFETCH(SmsCoding, coding);
        QFETCH(QString, fitted);
        QCOMPARE(fitOneMessage(text, coding), fitted);
        // buildUserData applies the fit by itself: its first two hex digits are the UDL, and the
        // rest must match the support helpers' encoding of the fitted text.
        const QString userData = buildUserData(text, coding);
        QTEST(userData.left(2), "udl");
        const QString expected = coding == SmsCoding::Gsm7Bit ? encode7BitHex(fitted) : encodeUcs2Hex(fitted);
        QCOMPARE(userData.mid(2), expected);
    }

    void wholeMessage()
    {
        // The length of 14 counts the octets after the SMSC field: 30 hex digits are 15 octets,
        // less the leading 00. bytes() appends Ctrl-Z (0x1a), which ends PDU input.
        const SmsPdu pdu = buildSmsPdu("12345", "abc", SmsCoding::Gsm7Bit);
        QVERIFY(pdu.isValid());
        QCOMPARE(pdu.text, "00110005912143F50000010361f118");
        QCOMPARE(pdu.length(), 14);
        QCOMPARE(pdu.command(), "AT+CMGS=014\r");
        QCOMPARE(pdu.bytes(), QByteArray("00110005912143F50000010361f118\x1a"));
        // A leading "+" is the international form the address type already says.
        QCOMPARE(buildSmsPdu("+12345", "abc", SmsCoding::Gsm7Bit).text, pdu.text);
        // After the SMSC field there are 14 header octets (7 of them number octets), then 1 octet
        // of UDL and 140 of data, which gives 155.
        QCOMPARE(buildSmsPdu("8613912345678", QString(70, QChar(0x4fe1)), SmsCoding::Ucs2).command(),
                 "AT+CMGS=155\r");
    }

    void phoneNumbers_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("digits");
        // Accepted numbers are 1 to 20 ASCII digits with at most one leading "+"; the digits come
        // back without the "+", and the output is left empty when the number is rejected.
        QTest::newRow("digits") << "8613912345678" << true << "8613912345678";
        QTest::newRow("plus dropped") << "+358401112222" << true << "358401112222";
        QTest::newRow("one digit") << "1" << true << "1";
        QTest::newRow("20 digits") << QString(20, '9') << true << QString(20, '9');
        QTest::newRow("21 digits") << QString(21, '9') << false << "";
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("plus alone") << "+" << false << "";
        QTest::newRow("two plus signs") << "++123" << false << "";
        QTest::newRow("plus inside") << "12+3" << false << "";
        QTest::newRow("letters") << "12a45" << false << "";
        QTest::newRow("blank") << "123 45" << false << "";
        // These rows check that characters with a meaning on an AT command line, such as CR,
        // Ctrl-Z, ESC and ";", are refused along with any other non-digit.
        QTest::newRow("carriage return") << "123\rAT+CFUN=0" << false << "";
        QTest::newRow("Ctrl-Z") << QString("123") + QChar(0x1A) << false << "";
        QTest::newRow("ESC") << QString(QChar(0x1B)) + "123" << false << "";
        QTest::newRow("semicolon") << "123;+CMGS=5" << false << "";
        // Digits of other scripts are refused too, so only ASCII 0 to 9 pass.
        QTest::newRow("other digits") << QString::fromUtf8("١٢٣") << false << "";
        QTest::newRow("full-width digits") << QString::fromUtf8("１２３") << false << "";
    }
    void phoneNumbers()
    {
        QFETCH(QString, number);
        QString digits;
        QTEST(checkPhoneNumber(number, &digits), "accepted");
        QTEST(digits, "digits");
        QFETCH(bool, accepted);
        // buildSmsPdu applies the same check, so its validity matches the accepted column.
        QCOMPARE(buildSmsPdu(number, "text", SmsCoding::Gsm7Bit).isValid(), accepted);
    }

    void codingFollowsTheLanguage()
    {
        QCOMPARE(smsCodingForLanguage(0), SmsCoding::Gsm7Bit);
        // Language 0 maps to 7-bit and language 1 to UCS-2.
        QCOMPARE(smsCodingForLanguage(1), SmsCoding::Ucs2);
        {
            // currentSmsCoding reads the shared publicParam, so the setting is written under
            // settingsLock.
            QWriteLocker locker(&settingsLock);
            publicParam.language = 1;
        }
        QCOMPARE(currentSmsCoding("abc"), SmsCoding::Ucs2);
        {
            QWriteLocker locker(&settingsLock);
            // Setting the language back to 0 leaves the English setting in place for the checks
            // that follow.
            publicParam.language = 0;
        }
        QCOMPARE(currentSmsCoding("abc"), SmsCoding::Gsm7Bit);
        // Text that 7-bit cannot hold forces UCS-2 even under the English setting.
        QCOMPARE(currentSmsCoding(QString::fromUtf8("短信")), SmsCoding::Ucs2);
    }

    // The English setting keeps 7-bit text while the alphabet (with its extension table) holds
    // every character, and goes to UCS-2 for a text it does not; Chinese keeps UCS-2 for all.
    void codingFollowsTheText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("language");
        QTest::addColumn<SmsCoding>("coding");
        QTest::newRow("event text") << "2026/03/14 09:59:58,System fault" << 0 << SmsCoding::Gsm7Bit;
        QTest::newRow("extension table") << QString::fromUtf8("[5 €] {a|b}") << 0 << SmsCoding::Gsm7Bit;
        QTest::newRow("accents of the alphabet") << QString::fromUtf8("Ç é Ñ ß") << 0 << SmsCoding::Gsm7Bit;
        QTest::newRow("question mark") << "Fault?" << 0 << SmsCoding::Gsm7Bit;
        QTest::newRow("Chinese") << QString::fromUtf8("2026/03/14 09:59:58,短信测试信息") << 0
                                 << SmsCoding::Ucs2;
        // Only the capital Ç is in the basic table, so the small one sends the whole text as
        // UCS-2.
        QTest::newRow("small c cedilla, not in the alphabet")
            << QString::fromUtf8("ç") << 0 << SmsCoding::Ucs2;
        QTest::newRow("outside the first plane") << QString::fromUtf8("\U0001F600") << 0 << SmsCoding::Ucs2;
        QTest::newRow("ASCII, Chinese setting") << "abc" << 1 << SmsCoding::Ucs2;
        QTest::newRow("empty") << "" << 0 << SmsCoding::Gsm7Bit;
    }
    void codingFollowsTheText()
    {
        QFETCH(QString, text);
        QFETCH(int, language);
        QTEST(smsCodingFor(text, language), "coding");
    }

    // Every kind of message we build, read back by a decoder written apart from ours.
    void independentDecoderReadsWhatWeBuild()
    {
        struct Case
        {
            QString number;
            QString text;
            SmsCoding coding;
        };
        const QList<Case> cases{
            {"12345", "abc", SmsCoding::Gsm7Bit},
            {"+8613912345678", "2026/12/14 08:00:00,System fault", SmsCoding::Gsm7Bit},
            {"358401112222", "2026/12/14 08:00:01,110%load overload appear", SmsCoding::Gsm7Bit},
            {"123456", "2026/12/14 08:00:02,Inverter to land leakcurrent overweight(graph 1)",
             SmsCoding::Gsm7Bit},
            {"1", QString::fromUtf8("@£$¥ èéùìòÇØøÅåΔ_ΦΓΛΩΠΨΣΘΞÆæßÉ ¤¡ÄÖÑÜ§¿äöñüà"), SmsCoding::Gsm7Bit},
            {"12345678901234567890", QString::fromUtf8("[brackets] {braces} \\ ^ ~ | €"), SmsCoding::Gsm7Bit},
            {"13912345678", "abcdefgh", SmsCoding::Gsm7Bit},
            {"13912345678", "abcdefg", SmsCoding::Gsm7Bit},
            {"13912345678", QString(200, 'z'), SmsCoding::Gsm7Bit},
            {"13912345678", QString(159, 'a') + QString::fromUtf8("€"), SmsCoding::Gsm7Bit},
            {"8613912345678", "2026/12/14 08:00:00," + chineseTest, SmsCoding::Ucs2},
            {"8613912345678", "2026/12/14 08:00:00,System fault", SmsCoding::Ucs2},
            {"8613912345678", QString::fromUtf8("é中\n") + smiley, SmsCoding::Ucs2},
            {"8613912345678", QString(100, QChar(0x4fe1)), SmsCoding::Ucs2},
        };
        QStringList pdus;
        for (const Case &c : cases)
            pdus << buildSmsPdu(c.number, c.text, c.coding).text;
        QString failure;
        // decodePdus returns one JSON object per PDU in the same order, and sets failure when the
        // decoder itself could not run.
        const QList<QJsonObject> decoded = decodePdus(pdus, &failure);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        for (int i = 0; i < cases.size(); ++i) {
            const Case &c = cases.at(i);
            const QJsonObject &sms = decoded.at(i);
            const QString fitted = fitOneMessage(c.text, c.coding);
            QVERIFY2(!sms.contains("error"), qPrintable(pdus.at(i)));
            QCOMPARE(sms.value("type").toString(), "Submit");
            // Type 91 marks the number as international, so the decoder reads it back with a "+".
            QCOMPARE(sms.value("number").toString(), c.number.startsWith('+') ? c.number : "+" + c.number);
            QCOMPARE(sms.value("coding").toString(),
                     c.coding == SmsCoding::Gsm7Bit ? "Default_No_Compression" : "Unicode_No_Compression");
            QString text = sms.value("text").toString();
            // The decoder counts the escape septet of an extension character as a character of
            // its own and fills the text up with that many stray characters after the end.
            if (c.coding == SmsCoding::Gsm7Bit)
                text.truncate(text.size() - (gsmSeptets(fitted).size() - fitted.size()));
            QCOMPARE(text, fitted);
            // The relative validity octet 01 stands for (1 + 1) × 5 minutes = 10 minutes.
            QCOMPARE(sms.value("validity").toString(), "10M");
        }
    }
};

// No widget is needed here, so a GUI-less application runs the tests.
QTEST_GUILESS_MAIN(TestSmsPdu)
#include "tst_smspdu.moc"
