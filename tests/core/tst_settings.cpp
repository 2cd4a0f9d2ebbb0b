/*
 * Exercises the settings readers and writers against one INI file inside a temporary directory.
 * Each test starts from init, which points the program folders into that directory and deletes the
 * file. A test then either writes raw INI text through writeIni, or fills the shared records
 * (publicParam, communicationSetParam, emailSetParam, smsSetParam) under their locks and calls the
 * writers. loadAll runs the four readers in a fixed order, which is also the order in which
 * warnings about unusable values are expected. Results are checked on the records, on the file's
 * bytes against fixtures, on its permissions and on logged warnings.
 */
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <map>

#include "core/eventqueues.h"
#include "core/folders.h"
#include "core/settings.h"
#include "tests/support/warningrecorder.h"

// A QtTest object: QtTest calls init before each test function and runs a test function once for
// each row added by its matching _data function.
class TestSettings : public QObject
{
    Q_OBJECT

private:
    // One temporary directory for the whole run, removed when the object is destroyed; init reuses
    // it for every test and every row.
    QTemporaryDir dir;

    // Replaces the settings file with exactly these bytes; Truncate drops the tail of a longer
    // earlier file. On failure QVERIFY returns only from this helper, so the caller goes on and
    // its own checks fail instead.
    void writeIni(const QByteArray &text)
    {
        QFile file(pathParam.paramIniPath);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    // The readers run in the order public, communication, email, SMS; the warning rows of
    // unusableValuesNamed list their messages in exactly this order.
    void loadAll()
    {
        readPublicParam();
        readCommunicationSet();
        readEmailSet();
        readSMSSet();
    }

private Q_SLOTS:
    // Runs before every test function and data row: it points the program's folders into the
    // temporary directory and deletes the settings file, so no test sees what the previous one
    // wrote.
    void init()
    {
        initDirectoriesIn(dir.path() + "/data", dir.path() + "/program");
        QFile::remove(pathParam.paramIniPath);
    }

    // With no file, each reader must fill its record with built-in defaults and must not create
    // the file.
    void defaultsWithoutFile()
    {
        loadAll();
        QCOMPARE(publicParam.language, 0);
        QCOMPARE(publicParam.autoRunFlag, false);
        QCOMPARE(publicParam.toTrayFlag, true);
        QCOMPARE(publicParam.immediatelyClosedFlag, false);
        QCOMPARE(publicParam.dataSaveTime, 10);

        const CommunicationSettings &c = communicationSetParam;
        QCOMPARE(c.protocol, 0);
        QCOMPARE(c.port, QString("None"));
        QCOMPARE(c.baudrate, QString("9600"));
        QCOMPARE(c.dataBit, 8);
        QCOMPARE(c.parityBit, 0);
        QCOMPARE(c.stopBit, 1); // two stop bits when the key is absent
        QCOMPARE(c.deviceAddress, 1);

        QVERIFY(emailSetParam.emailServer.isEmpty());
        QCOMPARE(emailSetParam.emailPort, 0);
        QVERIFY(!emailSetParam.passwordAuthFlag && !emailSetParam.sslFlag);
        QVERIFY(!emailSetParam.sendDayReportFlag && !emailSetParam.sendYearReportFlag);
        // receiverList always has eight entries, one per Account key, empty when unset; numberList
        // below has seven and shows an unset number as "none".
        QCOMPARE(emailSetParam.receiverList, QStringList(8, QString()));

        QCOMPARE(smsSetParam.port, QString("None"));
        QCOMPARE(smsSetParam.baudRate, QString("9600"));
        QCOMPARE(smsSetParam.dataBit, 8);
        QCOMPARE(smsSetParam.parity, 0);
        QCOMPARE(smsSetParam.stopBit, 1);
        QCOMPARE(smsSetParam.numberList, QStringList(7, "none"));

        // Loading writes nothing.
        QVERIFY(!QFile::exists(pathParam.paramIniPath));
    }

    // A file written by hand: keys it lacks fall back to defaults, "yes" reads as true under the
    // bool rule, and only the Account and Number keys present fill their slots.
    void handWrittenFile()
    {
        writeIni("[PublicParam]\nLanguage=1\nAutoRunFlag=true\nToTrayFlag=false\n"
                 "ImmediatelyClosedFlag=yes\nDataSaveTime=30\n"
                 "[CommunicationSet]\nProtocol=1\nPort=/dev/ttyUSB0\nBaudrate=2400\nParityBit=2\n"
                 "StopBit=0\nDeviceAddress=247\n"
                 "[EmailSet]\nEmailSever=mail.example.org\nEmailPort=465\nSenderPassword=secret\n"
                 "SSLFlag=1\nSenderMonthReportFlag=true\nSendMonthReportTime=01 08:00\n"
                 "Account2=b@example.org\nAccount8=h@example.org\n"
                 "[SMSSet]\nSMSPort=COM5\nSMSBaudRate=19200\nSMSParity=2\nNumber2=13800000000\n");
        loadAll();
        QCOMPARE(publicParam.language, 1);
        QCOMPARE(publicParam.autoRunFlag, true);
        QCOMPARE(publicParam.toTrayFlag, false);
        QCOMPARE(publicParam.immediatelyClosedFlag, true);
        QCOMPARE(publicParam.dataSaveTime, 30);
        QCOMPARE(communicationSetParam.protocol, 1);
        QCOMPARE(communicationSetParam.port, QString("/dev/ttyUSB0"));
        QCOMPARE(communicationSetParam.baudrate, QString("2400"));
        QCOMPARE(communicationSetParam.parityBit, 2);
        QCOMPARE(communicationSetParam.stopBit, 0);
        QCOMPARE(communicationSetParam.deviceAddress, 247);
        QCOMPARE(emailSetParam.emailServer, QString("mail.example.org"));
        QCOMPARE(emailSetParam.emailPort, 465);
        QCOMPARE(emailSetParam.senderPassword, QString("secret")); // clear text of an older file
        QCOMPARE(emailSetParam.sslFlag, true);
        QCOMPARE(emailSetParam.sendMonthReportFlag, true);
        QCOMPARE(emailSetParam.sendMonthReportTime, QString("01 08:00"));
        // Account2 and Account8 land at indexes 1 and 7; the other six receivers stay empty.
        QCOMPARE(emailSetParam.receiverList,
                 QStringList({"", "b@example.org", "", "", "", "", "", "h@example.org"}));
        // The port never ends up in the baud rate.
        QCOMPARE(smsSetParam.port, QString("COM5"));
        QCOMPARE(smsSetParam.baudRate, QString("19200"));
        QCOMPARE(smsSetParam.parity, 2);
        // Number2 lands at index 1; every other slot shows "none".
        QCOMPARE(smsSetParam.numberList,
                 QStringList({"none", "13800000000", "none", "none", "none", "none", "none"}));
    }

    // A hand-edited or imported file may hold a text with a comma and no quotes; every text key
    // keeps it as written.
    void textsWithCommas_data()
    {
        // Each row gives the full key, the raw bytes after "=", and the text the reader must
        // produce from them.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("text");
        QStringList keys{"CommunicationSet/Port",       "CommunicationSet/Baudrate",
                         "EmailSet/EmailSever",         "EmailSet/SenderAddress",
                         "EmailSet/SenderAccount",      "EmailSet/SenderPassword",
                         "EmailSet/SendDayReportTime",  "EmailSet/SendMonthReportTime",
                         "EmailSet/SendYearReportTime", "SMSSet/SMSPort",
                         "SMSSet/SMSBaudRate"};
        // Adding Account1 to 8 and Number1 to 7 to the 11 single keys gives 26 keys; with seven
        // values each that is 182 rows.
        for (int i = 1; i <= 8; ++i)
            keys << QString("EmailSet/Account%1").arg(i);
        for (int i = 1; i <= 7; ++i)
            keys << QString("SMSSet/Number%1").arg(i);
        // QSettings' INI format reads an unquoted comma as a list separator and strips double
        // quotes; the expected texts require the line back as written, and the last two rows show
        // that quoted parts only lose their quotes.
        const struct
        {
            const char *name;
            QByteArray line;
            QString text;
        } values[] = {
            {"port", "/dev/ttyUSB0,x", "/dev/ttyUSB0,x"},
            {"two addresses", "a@b.c,d@e.f", "a@b.c,d@e.f"},
            {"digits", "123,456", "123,456"},
            {"blanks around the comma", "a , b,  c", "a , b,  c"},
            {"comma at the ends", ",x,", ",x,"},
            {"quoted", "\"a, b\"", "a, b"},
            {"quoted piece", "a,\"b;c\"", "a,b;c"},
        };
        // Row names join key and case, for example "SMSSet/SMSPort, digits".
        for (const QString &key : keys)
            for (const auto &value : values)
                QTest::addRow("%s, %s", qPrintable(key), value.name) << key << value.line << value.text;
    }

    // Writes one key between First and Last of its group plus a same-named key in [Other], loads
    // everything and checks the field bound to that key. For EmailSet/SenderAddress the file is
    // "[EmailSet]", "First=1,2", "SenderAddress=<line>", "Last=3,4", "[Other]",
    // "SenderAddress=other,text".
    void textsWithCommas()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, line);
        QFETCH(QString, text);
        // The key between two others of its group, so that no neighbour's value is taken for it.
        writeIni("[" + key.section('/', 0, 0).toUtf8() + "]\nFirst=1,2\n" + key.section('/', 1).toUtf8() +
                 "=" + line + "\nLast=3,4\n[Other]\n" + key.section('/', 1).toUtf8() + "=other,text\n");
        loadAll();
        // Maps each single-valued key to the field it loads into; at() throws for a key not listed
        // here, so a key added to the data needs an entry here too.
        const std::map<QString, QString> loaded{
            {"CommunicationSet/Port", communicationSetParam.port},
            {"CommunicationSet/Baudrate", communicationSetParam.baudrate},
            {"EmailSet/EmailSever", emailSetParam.emailServer},
            {"EmailSet/SenderAddress", emailSetParam.senderAddress},
            {"EmailSet/SenderAccount", emailSetParam.senderAccount},
            {"EmailSet/SenderPassword", emailSetParam.senderPassword}, // clear text of an older file
            {"EmailSet/SendDayReportTime", emailSetParam.sendDayReportTime},
            {"EmailSet/SendMonthReportTime", emailSetParam.sendMonthReportTime},
            {"EmailSet/SendYearReportTime", emailSetParam.sendYearReportTime},
            {"SMSSet/SMSPort", smsSetParam.port},
            {"SMSSet/SMSBaudRate", smsSetParam.baudRate},
        };
        // The key's last character gives the slot: "EmailSet/Account8" gives 8 − 1 = 7. For other
        // keys it is a letter, toInt yields 0 and the index −1 is never used.
        const int index = key.right(1).toInt() - 1;
        // Numbered keys fill both the fixed array and the list built from it, and both must hold
        // the same text.
        if (key.startsWith("EmailSet/Account")) {
            QCOMPARE(emailSetParam.account[index], text);
            QCOMPARE(emailSetParam.receiverList[index], text);
        } else if (key.startsWith("SMSSet/Number")) {
            QCOMPARE(smsSetParam.number[index], text);
            QCOMPARE(smsSetParam.numberList[index], text);
        } else {
            QCOMPARE(loaded.at(key), text);
        }
    }

    // What the writers store comes back unchanged, commas and all.
    void commasRoundTrip()
    {
        {
            // Each record is set under the lock that guards it, as the writers read it.
            QWriteLocker locker(&settingsLock);
            communicationSetParam = {0, "/dev/ttyUSB0,x", "9600", 8, 0, 0, 1};
        }
        {
            QWriteLocker locker(&emailSetLock);
            // Starting from an empty record keeps fields from earlier tests out of the file.
            emailSetParam = {};
            emailSetParam.account[0] = "a@b.c, d@e.f";
            emailSetParam.senderPassword = "pa,ss";
        }
        smsSetParam.number[0] = "123,456";
        // The three writers each store their own group in the one file; loadAll then reads all
        // four groups back.
        writeCommunicationSet();
        writeEmailSet();
        writeSMSSet();
        loadAll();
        QCOMPARE(communicationSetParam.port, QString("/dev/ttyUSB0,x"));
        QCOMPARE(emailSetParam.account[0], QString("a@b.c, d@e.f"));
        QCOMPARE(emailSetParam.senderPassword, QString("pa,ss"));
        QCOMPARE(smsSetParam.number[0], QString("123,456"));
    }

    // Each row pairs a DeviceAddress with a DataSaveTime. An address outside 1 to 247 or not a
    // number becomes 1; a save time below 1 or not a number becomes 10, while any value of 1 or
    // more is kept, even 600.
    void clamping_data()
    {
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<int>("expectedAddress");
        QTest::addColumn<QByteArray>("saveTime");
        QTest::addColumn<int>("expectedSaveTime");
        QTest::newRow("zero") << QByteArray("0") << 1 << QByteArray("0") << 10;
        QTest::newRow("above range") << QByteArray("300") << 1 << QByteArray("600") << 600;
        QTest::newRow("edges") << QByteArray("247") << 247 << QByteArray("1") << 1;
        QTest::newRow("hand-set small period") << QByteArray("12") << 12 << QByteArray("5") << 5;
        QTest::newRow("negative") << QByteArray("-3") << 1 << QByteArray("-10") << 10;
        QTest::newRow("text") << QByteArray("abc") << 1 << QByteArray("abc") << 10;
    }

    // Only the two readers concerned run, so the email and SMS groups play no part.
    void clamping()
    {
        QFETCH(QByteArray, address);
        QFETCH(int, expectedAddress);
        QFETCH(QByteArray, saveTime);
        QFETCH(int, expectedSaveTime);
        writeIni("[CommunicationSet]\nDeviceAddress=" + address +
                 "\n[PublicParam]\nDataSaveTime=" + saveTime + "\n");
        readPublicParam();
        readCommunicationSet();
        QCOMPARE(communicationSetParam.deviceAddress, expectedAddress);
        QCOMPARE(publicParam.dataSaveTime, expectedSaveTime);
    }

    // A value the program cannot use as it stands is named once at start, quoted as the file holds it
    // (cut to a line one can read), with what is taken instead; good values and empty ones are not.
    void unusableValuesNamed_data()
    {
        // Each row is a whole file plus the pieces each warning must contain, matched with
        // contains, so a row may give only the start of a message.
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QStringList>("expected"); // what each warning holds, in loading order
        // 1024 × 1024 = 1048576 characters; a warning quotes only the first 60, then "..." and the
        // full length, which is what cut spells out.
        const QByteArray megabyte(1024 * 1024, 'm');
        const QString cut = "\"" + QString(60, 'm') + "...\" (1048576 characters)";

        // Twenty digits are too large to parse as a number, so the port becomes 0; this row also
        // checks the "settings: " prefix of the message.
        QTest::newRow("port too large for a number")
            << QByteArray("[EmailSet]\nEmailPort=99999999999999999999\n")
            << QStringList{
                   "settings: EmailSet/EmailPort = \"99999999999999999999\" is not a whole number from 0 "
                   "to 65535; taken as 0"};
        // 70000 parses as a number and is named as out of range, yet the warning says it is kept
        // as 70000.
        QTest::newRow("port past 65535")
            << QByteArray("[EmailSet]\nEmailPort=70000\n")
            << QStringList{
                   "EmailSet/EmailPort = \"70000\" is not a whole number from 0 to 65535; taken as 70000"};
        // A server name longer than 253 characters is dropped; the last checks of the test expect
        // an empty emailServer for it.
        QTest::newRow("server name of a megabyte")
            << "[EmailSet]\nEmailSever=" + megabyte + "\n"
            << QStringList{"EmailSet/EmailSever = " + cut +
                           " is longer than the 253 characters it can have; taken as empty"};
        // 255 characters is one over the 254 allowed for an address, and still only 60 of them are
        // quoted.
        QTest::newRow("addresses too long")
            << "[EmailSet]\nSenderAddress=" + QByteArray(255, 'a') + "\nAccount8=" + megabyte + "\n"
            << QStringList{"EmailSet/SenderAddress = \"" + QString(60, 'a') +
                               "...\" (255 characters) is longer "
                               "than the 254",
                           "EmailSet/Account8 = " + cut + " is longer than the 254"};
        // Five bad keys give five warnings in key order; only DeviceAddress is replaced, by 1,
        // while the others keep their value or become 0 when not a number.
        QTest::newRow("link settings")
            << QByteArray("[CommunicationSet]\nProtocol=2\nDataBit=eight\nParityBit=3\nStopBit=-1\n"
                          "DeviceAddress=300\n")
            << QStringList{
                   "CommunicationSet/Protocol = \"2\" is not a whole number from 0 to 1; taken as 2",
                   "CommunicationSet/DataBit = \"eight\" is not a whole number; taken as 0",
                   "CommunicationSet/ParityBit = \"3\" is not a whole number from 0 to 2; taken as 3",
                   "CommunicationSet/StopBit = \"-1\" is not a whole number from 0 to 1; taken as -1",
                   "CommunicationSet/DeviceAddress = \"300\" is not a whole number from 1 to 247; taken "
                   "as 1"};
        // Language has only a number check and no range; a DataSaveTime of 0 falls back to 10.
        QTest::newRow("program settings")
            << QByteArray("[PublicParam]\nLanguage=chinese\nDataSaveTime=0\n")
            << QStringList{
                   "PublicParam/Language = \"chinese\" is not a whole number; taken as 0",
                   "PublicParam/DataSaveTime = \"0\" is not a whole number of at least 1; taken as 10"};
        // The modem line has its own ranges, data bits 6 to 8 and stop bits 1 to 2; parity is only
        // checked for being a number, as SMSParity=4 in the last row logs nothing.
        QTest::newRow("modem line")
            << QByteArray("[SMSSet]\nSMSDataBit=9\nSMSParity=x\nSMSStopBit=0\n")
            << QStringList{"SMSSet/SMSDataBit = \"9\" is not a whole number from 6 to 8; taken as 9",
                           "SMSSet/SMSParity = \"x\" is not a whole number; taken as 0",
                           "SMSSet/SMSStopBit = \"0\" is not a whole number from 1 to 2; taken as 0"};
        // A line break the file escapes must not split the warning into two lines.
        QTest::newRow("control characters")
            << QByteArray("[EmailSet]\nEmailPort=25\\r\\nQUIT\n")
            << QStringList{"EmailSet/EmailPort = \"25\\x0d\\x0aQUIT\" is not"};
        // The password is not checked, and never printed, however long it is.
        QTest::newRow("password of a megabyte")
            << "[EmailSet]\nSenderPassword=" + QByteArray(1024 * 1024, 'p') + "\nEmailPort=1e3\n"
            << QStringList{"EmailSet/EmailPort = \"1e3\" is not"};
        // Values at the top of their ranges, at the length limits of 253 and 254 characters, and
        // empty values such as StopBit= and EmailPort= must log nothing.
        QTest::newRow("usable and empty values")
            << QByteArray("[PublicParam]\nLanguage=1\nDataSaveTime=5\n[CommunicationSet]\nProtocol=1\n"
                          "DeviceAddress=247\nStopBit=\n[EmailSet]\nEmailPort=\nEmailSever=") +
                   QByteArray(253, 'h') + "\nAccount1=" + QByteArray(254, 'a') +
                   "\n[SMSSet]\nSMSDataBit=6\nSMSStopBit=2\nSMSParity=4\n"
            << QStringList{};
    }

    // Loads a file while recording warnings, then checks their count, their text, their length and
    // what the records hold afterwards.
    void unusableValuesNamed()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QStringList, expected);
        writeIni(ini);
        WarningRecorder recorder;
        loadAll();
        const QStringList warnings = recorder.warnings();
        // A different count fails before any message is compared, so an extra or missing warning
        // is caught even when the others match.
        QCOMPARE(warnings.size(), expected.size());
        for (int i = 0; i < warnings.size(); ++i) {
            // The failure message is cut to 300 characters so a megabyte value cannot flood the
            // log.
            QVERIFY2(warnings[i].contains(expected[i]), qPrintable(warnings[i].left(300)));
            // Each warning must stay under 200 characters, however long the value it names.
            QVERIFY2(warnings[i].size() < 200, qPrintable(QString("%1 characters").arg(warnings[i].size())));
            // "ppp" would appear if any part of the megabyte password reached a message.
            QVERIFY(!warnings[i].contains("SenderPassword") && !warnings[i].contains("ppp"));
        }
        // What the program goes on with.
        if (ini.contains("EmailSever=m"))
            QCOMPARE(emailSetParam.emailServer, QString());
        // Account8 over the limit leaves its receiver slot empty.
        if (ini.contains("Account8=m"))
            QCOMPARE(emailSetParam.receiverList.last(), QString());
        // Exactly 253 characters is within the limit and is kept whole.
        if (ini.contains("EmailSever=h"))
            QCOMPARE(emailSetParam.emailServer, QString(253, 'h'));
    }

    // Only an empty value, "0" and "false" read as false; any other text, even "no", reads as
    // true.
    void boolRule_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("empty") << QByteArray("") << false;
        QTest::newRow("0") << QByteArray("0") << false;
        QTest::newRow("false") << QByteArray("false") << false;
        QTest::newRow("true") << QByteArray("true") << true;
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("other text") << QByteArray("no") << true;
    }

    // Reads only the public group and checks one flag per row.
    void boolRule()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, expected);
        // ToTrayFlag defaults to true, so an empty value must still read false.
        writeIni("[PublicParam]\nToTrayFlag=" + text + "\n");
        readPublicParam();
        QCOMPARE(publicParam.toTrayFlag, expected);
    }

    // Writes two groups from filled records, clears the records, reads them back and checks the
    // raw text too.
    void writersRoundTrip()
    {
        {
            QWriteLocker locker(&settingsLock);
            publicParam = {1, true, false, true, 120};
            communicationSetParam = {0, "/dev/pts/7", "4800", 8, 1, 0, 17};
        }
        writePublicParam();
        writeCommunicationSet();
        // Clearing first means the values compared below can only come from the file.
        publicParam = {};
        communicationSetParam = {};
        readPublicParam();
        readCommunicationSet();
        QCOMPARE(publicParam.dataSaveTime, 120);
        QCOMPARE(publicParam.immediatelyClosedFlag, true);
        QCOMPARE(communicationSetParam.port, QString("/dev/pts/7"));
        QCOMPARE(communicationSetParam.parityBit, 1);
        QCOMPARE(communicationSetParam.deviceAddress, 17);

        // The file itself must hold numbers as digits and flags as "true".
        QFile file(pathParam.paramIniPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(text.contains("DataSaveTime=120"));
        QVERIFY(text.contains("AutoRunFlag=true"));
    }

    // Writes every email field, checks the file holds the password only protected, then reads the
    // record back.
    void emailSetRoundTrip()
    {
        {
            QWriteLocker locker(&emailSetLock);
            EmailSettings &e = emailSetParam;
            e = {};
            e.emailServer = "127.0.0.1";
            e.emailPort = 2525;
            e.senderAddress = "inverter@example.org";
            e.passwordAuthFlag = true;
            e.senderAccount = "inverter";
            // The password holds "=", ";" and "#", which carry meaning in INI text.
            e.senderPassword = "s3cr=t;#pw";
            e.sslFlag = true;
            e.sendYearReportFlag = true;
            e.sendDayReportTime = "07:30";
            e.sendMonthReportTime = "01 08:00";
            e.sendYearReportTime = "12-31 23:59";
            e.account[1] = "b@example.org";
            e.account[4] = "e@example.org";
        }
        writeEmailSet();
        QFile file(pathParam.paramIniPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // The clear password must not appear anywhere in the file; the stored value starts with
        // "enc1:".
        QVERIFY(!text.contains("s3cr"));
        QVERIFY(QSettings(pathParam.paramIniPath, QSettings::IniFormat)
                    .value("EmailSet/SenderPassword")
                    .toString()
                    .startsWith("enc1:"));
        // Every key is written, including false flags and the empty Account8; the "\n" before each
        // key requires it at the start of a line.
        for (const char *key : {"EmailSever", "EmailPort", "SenderAddress", "PasswordAuthFlag",
                                "SenderAccount", "SenderPassword", "SSLFlag", "SendDayReportFlag",
                                "SenderMonthReportFlag", "SenderYearReportFlag", "SendDayReportTime",
                                "SendMonthReportTime", "SendYearReportTime", "Account1", "Account8"})
            QVERIFY2(text.contains(QString("\n%1=").arg(key)), key);

        // Reading back must turn the stored value into the exact original password.
        emailSetParam = {};
        readEmailSet();
        const EmailSettings &e = emailSetParam;
        QCOMPARE(e.emailServer, QString("127.0.0.1"));
        QCOMPARE(e.emailPort, 2525);
        QCOMPARE(e.senderAddress, QString("inverter@example.org"));
        QVERIFY(e.passwordAuthFlag && e.sslFlag && e.sendYearReportFlag);
        QVERIFY(!e.sendDayReportFlag && !e.sendMonthReportFlag);
        QCOMPARE(e.senderAccount, QString("inverter"));
        QCOMPARE(e.senderPassword, QString("s3cr=t;#pw"));
        QCOMPARE(e.sendDayReportTime, QString("07:30"));
        QCOMPARE(e.sendMonthReportTime, QString("01 08:00"));
        QCOMPARE(e.sendYearReportTime, QString("12-31 23:59"));
        // Only indexes 1 and 4 were set; all other receivers come back empty.
        QCOMPARE(e.receiverList, QStringList({"", "b@example.org", "", "", "e@example.org", "", "", ""}));
    }

    // Every writer on one file, from records that hold the awkward texts a user can type (commas,
    // quotes, semicolons, a backslash, a leading blank, Chinese): the file comes out byte for byte as
    // the program has always written it (tests/data/param*.ini), also over an older hand-edited file,
    // and loads back into the same records. Only the protected password differs from one write to
    // the next; it must decrypt.
    void writtenFileAsAlways_data()
    {
        QTest::addColumn<QByteArray>("older"); // the file before the writers run; empty: none
        QTest::addColumn<QString>("fixture");
        // No older file: the writers create it.
        QTest::newRow("new file") << QByteArray() << "param.ini";
        // The older file has a comment line, keys the program does not write and a group it never
        // uses; its expected bytes are in a fixture of their own.
        QTest::newRow("over a hand-edited file")
            << QByteArray("; kept by hand\n[SMSSet]\nSMSStopBit=1\nNumber1=555\nExtra=kept\n\n"
                          "[PublicParam]\nLanguage=0\nUnknown=1\n\n[Other]\nKey=value\n")
            << "param-over-older.ini";
    }

    void writtenFileAsAlways()
    {
        QFETCH(QByteArray, older);
        QFETCH(QString, fixture);
        if (!older.isEmpty())
            writeIni(older);
        // The records to write; every text field holds something a plain INI value would mangle.
        const PublicSettings publicSet{1, true, false, true, 120};
        const CommunicationSettings communicationSet{1, "/dev/ttyUSB0,x", "4800", 7, 2, 0, 247};
        EmailSettings email;
        email.emailServer = "smtp.example.org";
        email.emailPort = 465;
        email.senderAddress = "inverter@example.org";
        email.passwordAuthFlag = true;
        email.senderAccount = "inverter; \"roof\"";
        email.senderPassword = "pa,ss=w\xc3\xb6rd";
        email.sslFlag = true;
        email.sendMonthReportFlag = true;
        email.sendDayReportTime = "18:30";
        email.sendMonthReportTime = "01 08:00";
        email.sendYearReportTime = "12-31 23:59";
        // Eight account texts with a comma, Chinese characters, a leading blank, a backslash and a
        // leading "#", plus two empty slots.
        email.account = {"a@example.org, b@example.org",
                         "",
                         QString::fromUtf8("电站@example.org"),
                         " lead@example.org",
                         "back\\slash@example.org",
                         "#hash@example.org",
                         "",
                         "h@example.org"};
        // Seven numbers, three of them empty; those come back as "none" in numberList but stay
        // empty in number.
        const std::array<QString, 7> numbers = {"13800000000", "", "123,456", "+8613900000000", "", "",
                                                "1234"};
        {
            QWriteLocker locker(&settingsLock);
            publicParam = publicSet;
            communicationSetParam = communicationSet;
        }
        {
            QWriteLocker locker(&emailSetLock);
            emailSetParam = email;
        }
        {
            // smsSetParam is filled under SmsEventQueueLock.
            QWriteLocker locker(&SmsEventQueueLock);
            smsSetParam.port = "/dev/ttyS1";
            smsSetParam.baudRate = "115200";
            smsSetParam.dataBit = 7;
            smsSetParam.parity = 2;
            smsSetParam.stopBit = 2;
            smsSetParam.number = numbers;
        }
        // All four writers add to the same file in turn.
        writePublicParam();
        writeCommunicationSet();
        writeEmailSet();
        writeSMSSet();

        QFile written(pathParam.paramIniPath);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QByteArray bytes = written.readAll();
        written.close();
        // The lookbehind takes the rest of the SenderPassword line, the stored value alone.
        const QRegularExpression password("(?<=\nSenderPassword=)[^\n]*");
        const QString stored = password.match(QString::fromUtf8(bytes)).captured();
        QVERIFY2(stored.startsWith("enc1:"), qPrintable(stored));
        // The stored value changes from one write to the next, so it becomes "<protected>" before
        // the byte comparison.
        bytes.replace(stored.toUtf8(), "<protected>");
        // The source-directory macro is a string literal, joined at compile time to the fixture
        // folder.
        QFile expected(PELMAROVISTO_SOURCE_DIR "/tests/data/" + fixture);
        QVERIFY(expected.open(QIODevice::ReadOnly));
        QCOMPARE(bytes, expected.readAll());

        // Cleared records make loadAll's results come from the file alone.
        publicParam = {};
        communicationSetParam = {};
        emailSetParam = {};
        smsSetParam.number = {};
        loadAll();
        QCOMPARE(publicParam.language, publicSet.language);
        QCOMPARE(publicParam.autoRunFlag, publicSet.autoRunFlag);
        QCOMPARE(publicParam.toTrayFlag, publicSet.toTrayFlag);
        QCOMPARE(publicParam.immediatelyClosedFlag, publicSet.immediatelyClosedFlag);
        QCOMPARE(publicParam.dataSaveTime, publicSet.dataSaveTime);
        const CommunicationSettings &c = communicationSetParam;
        // One QCOMPARE over QVariantLists prints every field at once when any of them differs.
        QCOMPARE(QVariantList(
                     {c.protocol, c.port, c.baudrate, c.dataBit, c.parityBit, c.stopBit, c.deviceAddress}),
                 QVariantList({communicationSet.protocol, communicationSet.port, communicationSet.baudrate,
                               communicationSet.dataBit, communicationSet.parityBit, communicationSet.stopBit,
                               communicationSet.deviceAddress}));
        const EmailSettings &e = emailSetParam;
        QCOMPARE(
            QVariantList({e.emailServer, e.emailPort, e.senderAddress, e.passwordAuthFlag, e.senderAccount,
                          e.senderPassword, e.sslFlag, e.sendDayReportFlag, e.sendMonthReportFlag,
                          e.sendYearReportFlag, e.sendDayReportTime, e.sendMonthReportTime,
                          e.sendYearReportTime}),
            QVariantList({email.emailServer, email.emailPort, email.senderAddress, email.passwordAuthFlag,
                          email.senderAccount, email.senderPassword, email.sslFlag, email.sendDayReportFlag,
                          email.sendMonthReportFlag, email.sendYearReportFlag, email.sendDayReportTime,
                          email.sendMonthReportTime, email.sendYearReportTime}));
        QCOMPARE(e.account, email.account);
        // receiverList mirrors account slot for slot, empty slots staying empty.
        QCOMPARE(e.receiverList, QStringList(email.account.begin(), email.account.end()));
        QCOMPARE(smsSetParam.port, QString("/dev/ttyS1"));
        QCOMPARE(smsSetParam.baudRate, QString("115200"));
        QCOMPARE(smsSetParam.dataBit, 7);
        QCOMPARE(smsSetParam.parity, 2);
        QCOMPARE(smsSetParam.stopBit, 2);
        QCOMPARE(smsSetParam.number, numbers);
        QCOMPARE(smsSetParam.numberList,
                 QStringList({"13800000000", "none", "123,456", "+8613900000000", "none", "none", "1234"}));
    }

    // Four writers × two starting states give eight rows.
    void writersLeaveTheFileOwnerOnly_data()
    {
        QTest::addColumn<int>("writer");
        QTest::addColumn<bool>("olderOpenFile");
        const char *names[] = {"PublicParam", "CommunicationSet", "EmailSet", "SMSSet"};
        for (int writer = 0; writer < 4; ++writer) {
            QTest::addRow("%s, new file", names[writer]) << writer << false;
            QTest::addRow("%s, older file readable by all", names[writer]) << writer << true;
        }
    }

    // Whichever writer runs, the file must end up readable and writable by its owner only, even
    // when an older file let group and others read it.
    void writersLeaveTheFileOwnerOnly()
    {
        QFETCH(int, writer);
        QFETCH(bool, olderOpenFile);
        if (olderOpenFile) {
            writeIni("[PublicParam]\nLanguage=1\n");
            QVERIFY(QFile::setPermissions(pathParam.paramIniPath, QFile::ReadOwner | QFile::WriteOwner |
                                                                      QFile::ReadGroup | QFile::ReadOther));
        }
        // Indexed by the row's writer number, in the same order as the names in the data function.
        void (*const writers[])() = {writePublicParam, writeCommunicationSet, writeEmailSet, writeSMSSet};
        writers[writer]();
        // QFileInfo::permissions also reports the ReadUser, WriteUser and ExeUser flags of the
        // current user; this mask keeps only the owner, group and other bits.
        const QFile::Permissions all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                       QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                       QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFileInfo(pathParam.paramIniPath).permissions() & all, QFile::ReadOwner | QFile::WriteOwner);
    }

    // A directory in the file's place makes every write fail, and the writer must log a warning
    // containing "Cannot write the settings file"; QTest::ignoreMessage also fails the test if
    // that message never arrives.
    void unwritableFileIsReported()
    {
        QVERIFY(QDir().mkdir(pathParam.paramIniPath));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot write the settings file"));
        writeSMSSet();
        // Removing the directory lets the next test's init delete and recreate the file, which
        // QFile::remove could not do with a directory in the way.
        QVERIFY(QDir().rmdir(pathParam.paramIniPath));
    }
};

// Runs the tests under a QCoreApplication with no GUI; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
