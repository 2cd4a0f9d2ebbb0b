/*
 * Drives the mail code through a Qt Test object whose slots run in declaration order. Each Date
 * test sets TZ and calls tzset before formatting, and cleanup puts back the TZ saved in
 * initTestCase so no zone leaks into the next slot. A FakeClock handed to Smtp through setClock
 * fixes the time a composed message is stamped with, so whole messages can be compared as strings.
 * The encoding tests write their inputs into one QTemporaryDir through writeFile, then read them
 * back through MailFile and Attachment.
 */
#include <QtTest>

#include <ctime>

#include "tests/support/fakeclock.h"
#include "email/mailfile.h"
#include "email/smtp.h"

// The texts that go after DATA, checked byte for byte: the Date header in several zones, the alarm
// message, line ends and dot-stuffing, and the Base64 lines of an attachment.
class TestMailText : public QObject
{
    Q_OBJECT

    QByteArray savedTz;
    // Holds every file writeFile creates and goes away with the test object; its validity is
    // checked once in initTestCase.
    QTemporaryDir dir;

    // tzset must follow the change so the C library rereads TZ; without it, local-time conversions
    // may keep the zone read before.
    static void setZone(const QByteArray &zone)
    {
        qputenv("TZ", zone);
        tzset();
    }

    // Returns the file's path, or an empty string when the file cannot be opened or not every byte
    // was written; mkpath lets names carry subfolders such as reports/.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // A short write counts as failure, so a test never reads a partial input as if it were
        // whole.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Captured before any row changes TZ, so cleanup can restore the process's own zone.
        savedTz = qgetenv("TZ");
        QVERIFY(dir.isValid());
    }

    void cleanup()
    {
        // Runs after each test function, unsetting TZ when none was saved and otherwise restoring
        // the saved value, then rereading it.
        if (savedTz.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", savedTz);
        tzset();
    }

    void dateHeaderFollowsTheLocalZone_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("utc");
        QTest::addColumn<QString>("header");
        // POSIX zone rules, so no zone database is needed; the offset is west of UTC in TZ.
        const QDateTime morning(QDate(2015, 1, 5), QTime(1, 7, 3), Qt::UTC);
        // CST-8 lies eight hours east: 01:07:03 UTC becomes 09:07:03 and the header carries +0800.
        QTest::newRow("UTC+8") << QByteArray("CST-8") << morning << "Date: Mon, 5 Jan 2015 09:07:03 +0800";
        // Going five hours back from 01:07:03 crosses midnight, so both the day name and the day
        // number drop by one.
        QTest::newRow("UTC-5, the day before")
            << QByteArray("EST5") << morning << "Date: Sun, 4 Jan 2015 20:07:03 -0500";
        // 20:00 UTC plus 5:30 gives 01:30 on the next day; the half hour shows in the offset as
        // +0530.
        QTest::newRow("UTC+5:30, the day after")
            << QByteArray("IST-5:30") << QDateTime(QDate(2015, 1, 5), QTime(20, 0), Qt::UTC)
            << "Date: Tue, 6 Jan 2015 01:30:00 +0530";
        // 01:07:03 minus 3:30 is 21:37:03 on the previous day, and the offset keeps its minutes as
        // -0330.
        QTest::newRow("UTC-3:30") << QByteArray("NST3:30") << morning
                                  << "Date: Sun, 4 Jan 2015 21:37:03 -0330";
        QTest::newRow("UTC") << QByteArray("UTC0")
                             << QDateTime(QDate(2021, 12, 31), QTime(23, 59, 59), Qt::UTC)
                             << "Date: Fri, 31 Dec 2021 23:59:59 +0000";
        // The rule adds one hour between the last Sundays of March and October, so noon UTC in
        // July is 14:00 at +0200.
        QTest::newRow("summer time") << QByteArray("CET-1CEST,M3.5.0,M10.5.0/3")
                                     << QDateTime(QDate(2021, 7, 1), QTime(12, 0), Qt::UTC)
                                     << "Date: Thu, 1 Jul 2021 14:00:00 +0200";
        // November lies outside that span, so the standard +0100 applies and noon UTC is 13:00.
        QTest::newRow("winter time") << QByteArray("CET-1CEST,M3.5.0,M10.5.0/3")
                                     << QDateTime(QDate(2021, 11, 7), QTime(12, 0), Qt::UTC)
                                     << "Date: Sun, 7 Nov 2021 13:00:00 +0100";
    }

    void dateHeaderFollowsTheLocalZone()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, utc);
        QFETCH(QString, header);
        setZone(zone);
        // The static form converts the given UTC instant in whatever zone is now set.
        QCOMPARE(Smtp::dateHeader(utc), header);
        // The object's clock shows local time, as the system clock does.
        FakeClock clock(utc.toLocalTime());
        Smtp smtp;
        smtp.setClock(clock);
        // The member form reads the clock instead; both paths must give the same header.
        QCOMPARE(smtp.dateHeader(), header);
    }

    void alarmMessageIsExact()
    {
        setZone("CST-8");
        // A QDateTime with no zone given is local time, which under CST-8 stands at +0800, as the
        // expected Date line shows.
        FakeClock clock(QDateTime(QDate(2021, 3, 24), QTime(10, 15, 2)));
        // The non-ASCII display name forces the From line to carry an encoded word rather than raw
        // text.
        Smtp smtp(SmtpServerConfig{QStringLiteral("光伏站"), QStringLiteral("station@example.com"),
                                   QStringLiteral("mail.example.com"), 25, false, false});
        smtp.setClock(clock);
        const QString message = smtp.composeMail(
            {"a@example.com", "b@example.com", "c@example.com"}, QStringLiteral("Pelmarovisto系统故障"),
            QStringLiteral("Time:2021/03/24 10:15:00<br/>Log Event:System fault"));
        // Headers are CRLF-separated and followed by a blank line and two more CRLFs; the body is
        // sent as given with no trailing line end, and the sender name and subject go as UTF-8
        // Base64 encoded words.
        const QString expected = QStringLiteral("Date: Wed, 24 Mar 2021 10:15:02 +0800\r\n"
                                                "User-Agent: Pelmarovisto/1.4\r\n"
                                                "MIME-Version: 1.0\r\n"
                                                "To: <a@example.com>,<b@example.com>,<c@example.com>\r\n"
                                                "From: \"=?utf-8?B?5YWJ5LyP56uZ?=\" <station@example.com>\r\n"
                                                "Subject: =?utf-8?B?UGVsbWFyb3Zpc3Rv57O757uf5pWF6Zqc?=\r\n"
                                                "Content-Type: text/html; charset=UTF-8;\r\n"
                                                "Content-transfer-encoding: 7BIT\r\n\r\n\r\n\r\n"
                                                "Time:2021/03/24 10:15:00<br/>Log Event:System fault");
        QCOMPARE(message, expected);

        // One recipient: no comma; an empty sender name: an empty encoded word.
        Smtp bare(
            SmtpServerConfig{QString(), QStringLiteral("s@x.org"), QStringLiteral("h"), 25, false, false});
        bare.setClock(clock);
        const QString single =
            bare.composeMail({"only@example.com"}, QStringLiteral("s"), QStringLiteral("b"));
        QVERIFY(single.contains(QLatin1String("\r\nTo: <only@example.com>\r\n")));
        QVERIFY(single.contains(QLatin1String("\r\nFrom: \"=?utf-8?B?\?=\" <s@x.org>\r\n")));
    }

    void lineEndsAndDotStuffing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sent");
        // transparent turns every bare LF into CRLF and doubles a dot only where it starts a line.
        QTest::newRow("bare line feeds") << "a\nb\n"
                                         << "a\r\nb\r\n";
        // An existing CRLF is kept as is, not turned into CR CR LF.
        QTest::newRow("CR LF kept") << "a\r\nb"
                                    << "a\r\nb";
        QTest::newRow("first line") << ".start"
                                    << "..start";
        QTest::newRow("a lone dot") << "a\n.\nb"
                                    << "a\r\n..\r\nb";
        QTest::newRow("two dot lines in a row") << "a\r\n.\r\n.\r\nb"
                                                << "a\r\n..\r\n..\r\nb";
        // Dots already doubled get one more, since the function cannot tell the text was stuffed
        // before.
        QTest::newRow("dots already doubled") << "a\n..x"
                                              << "a\r\n...x";
        QTest::newRow("last line") << "a\r\n."
                                   << "a\r\n..";
        QTest::newRow("a dot inside a line") << "a.b\n c."
                                             << "a.b\r\n c.";
        // A leading LF becomes CRLF, and the dot after it counts as a line start.
        QTest::newRow("a line feed first") << "\n.x"
                                           << "\r\n..x";
    }

    void lineEndsAndDotStuffing()
    {
        QFETCH(QString, text);
        QFETCH(QString, sent);
        QCOMPARE(Smtp::transparent(text), sent);
    }

    void bodyCannotEndTheDataEarly()
    {
        FakeClock clock(QDateTime(QDate(2021, 3, 24), QTime(10, 15)));
        Smtp smtp(SmtpServerConfig{"n", "s@x.org", "h", 25, false, false});
        smtp.setClock(clock);
        // Mixed LF and CRLF ends around three dot-only lines, the last with no line end after it.
        const QString message = smtp.composeMail({"r@x.org"}, "s", "one\n.\n.\r\ntwo\n.");
        QVERIFY(message.endsWith(QLatin1String("\r\n\r\none\r\n..\r\n..\r\ntwo\r\n..")));
        // With the terminator the client adds, the only end-of-data line is the last one.
        const QString onWire = message + QStringLiteral("\r\n.\r\n");
        // indexOf finds the first CRLF dot CRLF; its equality with size minus five proves no
        // earlier one exists.
        QCOMPARE(onWire.indexOf(QLatin1String("\r\n.\r\n")), onWire.size() - 5);
        // The lookbehind matches any LF without a CR before it, so none may remain anywhere in the
        // message.
        QVERIFY(!onWire.contains(QRegularExpression(QStringLiteral("(?<!\\r)\\n"))));
    }

    void base64Lines_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QList<int>>("lines");
        // An empty file gives empty text, which splits into a single empty piece.
        QTest::newRow("empty") << 0 << QList<int>{0};
        // 56 bytes make 19 groups of four, 76 characters: the first line takes 75 and one is left
        // over.
        QTest::newRow("56 bytes") << 56 << QList<int>{75, 1};
        // 111 bytes make 37 groups, 148 characters: 75 and then 73.
        QTest::newRow("111 bytes") << 111 << QList<int>{75, 73};
        // 112 bytes make 38 groups, 152 characters: 75, 74 and 3, since the first line is one
        // longer than the rest.
        QTest::newRow("112 bytes") << 112 << QList<int>{75, 74, 3};
        QTest::newRow("4000 bytes") << 4000 << [] {
            QList<int> lengths{75};
            // 4000 bytes encode to 1334 groups, 5336 characters; after the first 75, full
            // 74-character lines follow and the remainder, 7, closes the list.
            int left = 5336 - 75;
            for (; left > 74; left -= 74)
                lengths << 74;
            return lengths << left;
        }();
    }

    void base64Lines()
    {
        QFETCH(int, size);
        QFETCH(QList<int>, lines);
        QByteArray bytes;
        for (int i = 0; i < size; ++i)
            bytes.append(char(i * 37 + 11));
        QFile file(writeFile(QStringLiteral("b%1.bin").arg(size), bytes));
        // The QFile is handed over unopened; MailFile works from it as given.
        const MailFile mailFile(file);
        const QString text = mailFile.encodedText();
        // Had the text ended with CRLF, the split would leave an empty last piece; the expected
        // lists have none, so the text must not end with a line end.
        const QStringList split = text.split(QStringLiteral("\r\n"));
        QList<int> lengths;
        for (const QString &line : split)
            lengths << int(line.size());
        QCOMPARE(lengths, lines);
        // Joining the lines and decoding must give the input back, so breaks fall only between
        // Base64 characters.
        QCOMPARE(QByteArray::fromBase64(split.join(QString()).toLatin1()), bytes);
        // Asking again gives the same text.
        QCOMPARE(mailFile.encodedText(), text);
    }

    void attachmentPart()
    {
        // The subfolder checks that only the file name, not the path, goes into name and filename.
        const QString path =
            writeFile(QStringLiteral("reports/DayReport20150105.csv"), "time,power\n08:00,120\n");
        QFile file(path);
        const Attachment attachment(file);
        QCOMPARE(attachment.getFilePath(), path);
        // Headers with no space after the colon, a blank line plus two CRLFs, then the Base64 body
        // with one closing CRLF.
        QCOMPARE(
            attachment.encodedText(),
            QStringLiteral("Content-transfer-encoding:Base64\r\n"
                           "Content-type:application/octet-stream;name=\"DayReport20150105.csv\"\r\n"
                           "Content-disposition:attachment;filename=\"DayReport20150105.csv\"\r\n\r\n\r\n"
                           "dGltZSxwb3dlcgowODowMCwxMjAK\r\n"));

        // No report file was written: the part still stands, with no name and no content.
        QFile unnamed;
        // A default QFile has no name: both name fields and the body are empty, leaving four CRLFs
        // at the end.
        QCOMPARE(Attachment(unnamed).encodedText(),
                 QStringLiteral("Content-transfer-encoding:Base64\r\n"
                                "Content-type:application/octet-stream;name=\"\"\r\n"
                                "Content-disposition:attachment;filename=\"\"\r\n\r\n\r\n\r\n"));
        // A named but absent file keeps its name in the headers yet has no content.
        QFile missing(dir.filePath(QStringLiteral("gone.csv")));
        QVERIFY(Attachment(missing).encodedText().endsWith(
            QLatin1String("filename=\"gone.csv\"\r\n\r\n\r\n\r\n")));
    }

    void greetingAndEncodedWords()
    {
        // An empty host name falls back to localhost.
        QCOMPARE(Smtp::ehloLine(QString()), QStringLiteral("ehlo localhost"));
        QCOMPARE(Smtp::ehloLine(QStringLiteral("site-pc")), QStringLiteral("ehlo site-pc"));
        QCOMPARE(Smtp::encodeBase64(QString()), QString());
        // Two bytes are padded with one equals sign.
        QCOMPARE(Smtp::encodeBase64(QStringLiteral("ab")), QStringLiteral("YWI="));
        // Non-ASCII text is encoded from its UTF-8 bytes: six bytes make eight characters with no
        // padding.
        QCOMPARE(Smtp::encodeBase64(QStringLiteral("张三")), QStringLiteral("5byg5LiJ"));
    }
};

// A main with a QCoreApplication is enough, since nothing here needs a GUI.
QTEST_GUILESS_MAIN(TestMailText)
#include "tst_mailtext.moc"
