#include <QtTest>

#include <QHostInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>

#include "tests/support/fakeclock.h"
#include "logging/historyfiles.h"
#include "email/reportfile.h"
#include "email/smtp.h"
#include "tests/support/smtppeer.h"
#include "core/stopflag.h"
#include "tests/support/tempfolders.h"

namespace {

using smtppeer::dialogue;
using smtppeer::PeerProcess;
using smtppeer::synSentTo;
using smtppeer::toStrings;
const QString user = smtppeer::user;
const QString password = smtppeer::password;

// Every message the program writes, to show that no login ever reaches a log.
QMutex logMutex;
QStringList logged;
QStringList warned; ///< the warnings among them
QtMessageHandler previousHandler = nullptr;

void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    {
        QMutexLocker locker(&logMutex);
        logged << text;
        if (type == QtWarningMsg)
            warned << text;
    }
    previousHandler(type, context, text);
}

struct Outcome
{
    QStringList emitted; ///< "quit" for SuccessQuit(), the text of ErrorCloseAll() otherwise
    QString result() const { return emitted.isEmpty() ? QString() : emitted.last(); }
};

bool loggedLine(const QString &text)
{
    QMutexLocker locker(&logMutex);
    return logged.contains(text);
}

QStringList warnings()
{
    QMutexLocker locker(&logMutex);
    return warned;
}

Outcome watch(Smtp &smtp, const std::function<void()> &send)
{
    Outcome outcome;
    QObject::connect(&smtp, &Smtp::SuccessQuit, [&] { outcome.emitted << QStringLiteral("quit"); });
    QObject::connect(&smtp, &Smtp::ErrorCloseAll, [&](const QString &result) { outcome.emitted << result; });
    send();
    return outcome;
}

} // namespace

// Mails against a real SMTP server (aiosmtpd: plain with AUTH LOGIN, implicit TLS), read back with
// Python's email package, and against a scripted server for the faults a real one rarely shows.
class TestSmtpPeer : public QObject
{
    Q_OBJECT

    QTemporaryDir folders;
    QTemporaryDir tmp;
    smtppeer::MailServer server;
    int plainPort = 0;
    int tlsPort = 0;
    int wrongNamePort = 0;
    QSslConfiguration savedSsl;
    QList<QSslCertificate> testCa;
    FakeClock clock{QDateTime(QDate(2026, 12, 13), QTime(18, 30, 5))};
    const QString ehlo = Smtp::ehloLine(QHostInfo::localHostName());

    void trustTestCa(bool trust)
    {
        QSslConfiguration configuration = savedSsl;
        if (trust)
            configuration.addCaCertificates(testCa);
        QSslConfiguration::setDefaultConfiguration(configuration);
    }

    // The server takes connections in the order they came: when the first it sees is this probe,
    // nothing connected before.
    static void neverConnected(PeerProcess &scripted, int port)
    {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, quint16(port));
        QVERIFY(probe.waitForConnected(10000));
        probe.write("PROBE\r\n");
        QVERIFY(probe.waitForBytesWritten(10000));
        QVERIFY(!scripted.waitForLine(QStringLiteral("got PROBE")).isEmpty());
        QCOMPARE(scripted.lines.mid(1), QStringList({"connected", "got PROBE"}));
    }

    int mailCount() const { return server.mailCount(); }
    QStringList events() const { return server.events(); }
    QJsonObject lastMail() const { return server.lastMail(); }

    SmtpAccountConfig account(int port, bool ssl, const QString &host = QStringLiteral("127.0.0.1")) const
    {
        return SmtpAccountConfig{QStringLiteral("光伏电站"),
                                 QStringLiteral("station@example.com"),
                                 host,
                                 port,
                                 user,
                                 password,
                                 true,
                                 ssl};
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(QSslSocket::supportsSsl());
        QVERIFY(tmp.isValid());
        QVERIFY(useTemporaryFolders(folders));
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        previousHandler = qInstallMessageHandler(recordMessage);
        savedSsl = QSslConfiguration::defaultConfiguration();
        Smtp::setDefaultLimits(SmtpLimits{});

        QVERIFY(server.start());
        plainPort = server.plainPort;
        tlsPort = server.tlsPort;
        wrongNamePort = server.wrongNamePort;
        testCa = server.testCa();
        QCOMPARE(testCa.size(), 1);
    }

    void cleanup() { QSslConfiguration::setDefaultConfiguration(savedSsl); }

    void cleanupTestCase()
    {
        server.end();
        qInstallMessageHandler(previousHandler);
        // No log line of the whole run holds the login, in clear or as sent.
        QMutexLocker locker(&logMutex);
        for (const QString &secret :
             {user, password, Smtp::encodeBase64(user), Smtp::encodeBase64(password)}) {
            for (const QString &line : std::as_const(logged))
                QVERIFY2(!line.contains(secret), qPrintable(line));
        }
    }

    void alarmMailDelivered()
    {
        Smtp smtp(account(plainPort, false));
        smtp.setClock(clock);
        const QStringList recipients{"one@example.com", "two@example.net", "three@example.org"};
        const QString subject = QStringLiteral("Pelmarovisto系统故障");
        // Lines of dots must arrive as they were written, and must not end the data early.
        const QString body = QStringLiteral("Time:2026/12/13 18:30:00<br/>Log Event:系统故障\n.\n..two\n.");
        const int before = mailCount();
        const Outcome outcome = watch(smtp, [&] { smtp.sendMail(recipients, subject, body); });
        QCOMPARE(outcome.emitted, QStringList({"quit", "success"}));
        QCOMPARE(mailCount(), before + 1);

        const QJsonObject mail = lastMail();
        QCOMPARE(mail["mail_from"].toString(), QStringLiteral("station@example.com"));
        QCOMPARE(toStrings(mail["rcpt_tos"]), recipients);
        QCOMPARE(mail["ehlo"].toString(), ehlo.mid(5));
        QVERIFY(mail["authenticated"].toBool());
        QCOMPARE(QStringLiteral("Date: ") + mail["date"].toString(), Smtp::dateHeader(clock.now()));
        QCOMPARE(mail["user_agent"].toString(), QStringLiteral("Pelmarovisto/1.4"));
        QCOMPARE(toStrings(mail["to"]), recipients);
        QCOMPARE(mail["from_name"].toString(), QStringLiteral("光伏电站"));
        QCOMPARE(mail["from_address"].toString(), QStringLiteral("station@example.com"));
        QCOMPARE(mail["subject"].toString(), subject);
        QCOMPARE(mail["content_type"].toString(), QStringLiteral("text/html"));
        const QJsonArray parts = mail["parts"].toArray();
        QCOMPARE(parts.size(), 1);
        QCOMPARE(
            parts[0]["text"].toString(),
            QStringLiteral("\r\n\r\nTime:2026/12/13 18:30:00<br/>Log Event:系统故障\r\n.\r\n..two\r\n.\r\n"));
    }

    void reportMailDelivered()
    {
        const QString database = history::filePath(history::DayGen, clock.now().date());
        QVERIFY(history::writeFile("fixture", database, history::DayGen, [](QSqlQuery &query) {
            return history::exec(query,
                                 {"insert into daygen values(96,'08:00','120'),(97,'08:05','260')", {}});
        }));
        QString reportPath;
        const int before = mailCount();
        {
            const ReportFile report(QStringLiteral("day"), clock.now().date());
            reportPath = report.csvPath();
            Smtp smtp(account(plainPort, false));
            smtp.setClock(clock);
            const Outcome outcome = watch(smtp, [&] {
                smtp.sendReportMail({"one@example.com", "two@example.net"}, QStringLiteral("day"),
                                    reportPath);
            });
            QCOMPARE(outcome.emitted, QStringList({"quit", "success"}));
        }
        QCOMPARE(mailCount(), before + 1);
        // The report's file lived only for the mail.
        QVERIFY(!reportPath.isEmpty());
        QVERIFY(!QFile::exists(reportPath));
        QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

        const QJsonObject mail = lastMail();
        QCOMPARE(toStrings(mail["rcpt_tos"]), QStringList({"one@example.com", "two@example.net"}));
        QCOMPARE(mail["subject"].toString(), QStringLiteral("Day Report"));
        QCOMPARE(mail["from_name"].toString(), QStringLiteral("光伏电站"));
        QCOMPARE(mail["content_type"].toString(), QStringLiteral("multipart/mixed"));
        const QJsonArray parts = mail["parts"].toArray();
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[0]["content_type"].toString(), QStringLiteral("text/html"));
        QVERIFY(parts[0]["text"].toString().contains(QLatin1String("Day Report")));
        QCOMPARE(parts[1]["content_type"].toString(), QStringLiteral("application/octet-stream"));
        QCOMPARE(parts[1]["filename"].toString(), QStringLiteral("DayReport20261213.csv"));
        QCOMPARE(QByteArray::fromBase64(parts[1]["bytes"].toString().toLatin1()),
                 QByteArray("time,power\n08:00,120\n08:05,260\n"));
    }

    void tls_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<bool>("auth");
        QTest::addColumn<QString>("result");
        QTest::newRow("trusted, by name") << "localhost"
                                          << "tls" << true << true << "success";
        QTest::newRow("trusted, by address") << "127.0.0.1"
                                             << "tls" << true << true << "success";
        QTest::newRow("unknown authority") << "localhost"
                                           << "tls" << false << true << "error";
        QTest::newRow("certificate for another name") << "127.0.0.1"
                                                      << "wrongname" << true << true << "error";
        QTest::newRow("server speaks plain SMTP") << "127.0.0.1"
                                                  << "plain" << true << true << "error";
        // SSL asked for without a login: a plain connection, and no AUTH.
        QTest::newRow("no login, so no TLS") << "127.0.0.1"
                                             << "plain" << false << false << "success";
    }

    void tls()
    {
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(bool, trusted);
        QFETCH(bool, auth);
        QFETCH(QString, result);
        trustTestCa(trusted);
        const int number = port == "tls" ? tlsPort : port == "wrongname" ? wrongNamePort : plainPort;
        std::unique_ptr<Smtp> smtp;
        if (auth)
            smtp = std::make_unique<Smtp>(account(number, true, host));
        else
            smtp = std::make_unique<Smtp>(
                SmtpServerConfig{"site", "station@example.com", host, number, false, true});
        const int mailsBefore = mailCount();
        const int eventsBefore = int(events().size());
        if (result == "error")
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^smtp: TLS with .* failed: "));
        const Outcome outcome = watch(*smtp, [&] { smtp->sendMail({"one@example.com"}, "TLS", "over TLS"); });
        QCOMPARE(outcome.result(), result);
        if (result == "success") {
            QCOMPARE(mailCount(), mailsBefore + 1);
            QCOMPARE(lastMail()["authenticated"].toBool(), auth);
        } else {
            // Not even EHLO reached the server.
            QCOMPARE(mailCount(), mailsBefore);
            QCOMPARE(events().mid(eventsBefore), QStringList());
        }
    }

    // Without a clock of the test's own: the Date header is today's, and so is a report of today.
    void reportOnTheSystemClock()
    {
        const QDate today = QDate::currentDate();
        QVERIFY(history::writeFile(
            "fixture", history::filePath(history::YearGen, today), history::YearGen, [&](QSqlQuery &query) {
                return history::exec(query, {"insert into yeargen values(?,?,'42.5')",
                                             {today.month(), today.toString("yyyyMM")}});
            }));
        const ReportFile report(QStringLiteral("year"), today);
        Smtp smtp(account(plainPort, false));
        const Outcome outcome = watch(smtp, [&] {
            smtp.sendReportMail({"one@example.com"}, QStringLiteral("year"), report.csvPath());
        });
        QCOMPARE(outcome.emitted, QStringList({"quit", "success"}));
        const QJsonObject mail = lastMail();
        const QDateTime sent = QDateTime::fromString(mail["date"].toString(), Qt::RFC2822Date);
        QVERIFY2(qAbs(sent.secsTo(QDateTime::currentDateTime())) < 600, qPrintable(mail["date"].toString()));
        const QJsonArray parts = mail["parts"].toArray();
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[1]["filename"].toString(), "YearReport" + today.toString("yyyy") + ".csv");
        QCOMPARE(QByteArray::fromBase64(parts[1]["bytes"].toString().toLatin1()),
                 "date,gen\n" + today.toString("yyyyMM").toLatin1() + ",42.5\n");
    }

    void replyGivenTwice_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QStringList>("recipients");
        QTest::addColumn<bool>("delivered");
        const QStringList taken{"one@example.com", "two@example.net"};
        const QStringList refused{"nobody@refused.invalid"};
        QTest::newRow("plain, recipients taken") << false << taken << true;
        QTest::newRow("plain, the recipient refused") << false << refused << false;
        QTest::newRow("TLS, recipients taken") << true << taken << true;
        QTest::newRow("TLS, the recipient refused") << true << refused << false;
    }

    // The real server answers MAIL FROM with two "250" lines at once. What is left of one reply must
    // not answer the next command: each command is judged on its own reply, so the mail goes out
    // whole when the server takes everything else, and a refused recipient ends it before DATA.
    void replyGivenTwice()
    {
        QFETCH(bool, tls);
        QFETCH(QStringList, recipients);
        QFETCH(bool, delivered);
        trustTestCa(tls);
        SmtpAccountConfig config = account(tls ? tlsPort : plainPort, tls,
                                           tls ? QStringLiteral("localhost") : QStringLiteral("127.0.0.1"));
        config.senderAddress = QStringLiteral("twice@example.com");
        Smtp smtp(config);
        smtp.setClock(clock);
        const int mailsBefore = mailCount();
        const int eventsBefore = int(events().size());
        if (!delivered)
            QTest::ignoreMessage(QtWarningMsg,
                                 qPrintable(QStringLiteral("smtp: %1 refused RCPT TO: \"550 5.1.1 "
                                                           "mailbox unavailable\"")
                                                .arg(config.host)));
        const Outcome outcome = watch(smtp, [&] { smtp.sendMail(recipients, "Twice", "Log Event:twice"); });

        QCOMPARE(outcome.emitted, delivered ? QStringList({"quit", "success"}) : QStringList({"error"}));
        QCOMPARE(mailCount(), mailsBefore + (delivered ? 1 : 0));
        // What the server was sent: DATA only when every recipient was taken.
        QStringList expected{"ehlo " + ehlo.mid(5), "login LOGIN ok", "mail twice@example.com"};
        for (const QString &address : recipients)
            expected << "rcpt " + address + (delivered ? " ok" : " refused");
        if (delivered)
            expected << "data";
        QCOMPARE(events().mid(eventsBefore), expected);
        QVERIFY(loggedLine(QStringLiteral("smtp: %1 sent 8 bytes beyond its reply; discarded before RCPT TO")
                               .arg(config.host)));
        if (!delivered)
            return;
        const QJsonObject mail = lastMail();
        QCOMPARE(mail["mail_from"].toString(), QStringLiteral("twice@example.com"));
        QCOMPARE(toStrings(mail["rcpt_tos"]), recipients);
        QCOMPARE(toStrings(mail["to"]), recipients);
        QCOMPARE(mail["subject"].toString(), QStringLiteral("Twice"));
        QCOMPARE(mail["defects"].toArray(), QJsonArray());
        const QJsonArray parts = mail["parts"].toArray();
        QCOMPARE(parts.size(), 1);
        QCOMPARE(parts[0]["text"].toString(), QStringLiteral("\r\n\r\nLog Event:twice\r\n"));
    }

    void refusedLogin()
    {
        SmtpAccountConfig config = account(plainPort, false);
        config.password = QStringLiteral("not-the-password");
        Smtp smtp(config);
        const int before = mailCount();
        const int eventsBefore = int(events().size());
        QTest::ignoreMessage(QtWarningMsg, "smtp: 127.0.0.1 refused login password with code 535");
        const Outcome outcome = watch(smtp, [&] { smtp.sendMail({"one@example.com"}, "s", "b"); });
        QCOMPARE(outcome.emitted, QStringList({"error"}));
        QCOMPARE(mailCount(), before);
        QCOMPARE(events().mid(eventsBefore), QStringList({"ehlo " + ehlo.mid(5), "login LOGIN refused"}));
    }

    void scriptedFaults_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<int>("greetingMs");
        QTest::addColumn<int>("replyMs");
        QTest::addColumn<QStringList>("emitted"); ///< the signals of the send, in order
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QStringList>("orCommands"); ///< what the timing of a late line may give instead
        QTest::addColumn<QString>("warning");        ///< a text the send's warnings must hold
        const QStringList login{ehlo, "AUTH LOGIN", Smtp::encodeBase64(user), Smtp::encodeBase64(password)};
        const QStringList envelope = login + QStringList{"MAIL FROM: <station@example.com>"};
        const QStringList rcpts{"RCPT TO:<one@example.com>", "RCPT TO:<two@example.net>",
                                "RCPT TO:<three@example.org>"};
        const QStringList whole = envelope + rcpts + QStringList{"DATA", "<message>", "QUIT"};
        const QStringList sent{"quit", "success"};
        const QStringList failed{"error"};
        QTest::newRow("two-line greeting")
            << "twolinegreeting" << 10000 << 5000 << sent << whole << QStringList() << QString();
        QTest::newRow("554 at once") << "greeting554" << 10000 << 5000 << failed << QStringList()
                                     << QStringList() << QString();
        QTest::newRow("EHLO reply in pieces")
            << "splitehlo" << 10000 << 5000 << sent << whole << QStringList() << QString();
        QTest::newRow("silent server")
            << "silentgreeting" << 800 << 5000 << failed << QStringList() << QStringList() << QString();
        QTest::newRow("no answer to MAIL FROM")
            << "silentmail" << 10000 << 800 << failed << envelope << QStringList() << QString();
        QTest::newRow("second recipient refused") << "secondrcptrefused" << 10000 << 5000 << failed
                                                  << envelope + rcpts.mid(0, 2) << QStringList() << QString();
        QTest::newRow("refusal holding 250")
            << "refusal250" << 10000 << 5000 << failed << envelope << QStringList() << QString();
        // The second "220" or "250" is waiting when the next command goes out: it is not that
        // command's reply.
        QTest::newRow("greeting given twice")
            << "greetingtwice" << 10000 << 5000 << sent << whole << QStringList() << QString();
        QTest::newRow("MAIL FROM answered twice")
            << "mailtwice" << 10000 << 5000 << sent << whole << QStringList() << QString();
        QTest::newRow("MAIL FROM answered twice, first recipient refused")
            << "mailtwicercptrefused" << 10000 << 5000 << failed << envelope + rcpts.mid(0, 1)
            << QStringList() << QString();
        // A reply given again arrives where the next command's answer is awaited, so that answer comes
        // behind it. A refusal among the lines no command has read ends the mail before DATA and is
        // named in the warning. A refusal in a write of its own may come only after the next
        // recipient has gone out: it is then read as that recipient's answer, which ends the mail
        // all the same.
        const QString rejected = QStringLiteral("550 5.1.1 <one@example.com>: Recipient address rejected");
        QTest::newRow("MAIL FROM's reply again, with the first recipient's refusal")
            << "rcptrefusedbehindrepeat" << 10000 << 5000 << failed << envelope + rcpts.mid(0, 1)
            << QStringList() << rejected;
        QTest::newRow("MAIL FROM's reply again 300 ms late, with the first recipient's refusal")
            << "rcptrefusedbehindlaterepeat" << 10000 << 5000 << failed << envelope + rcpts.mid(0, 1)
            << QStringList() << rejected;
        QTest::newRow("MAIL FROM's reply again 300 ms late, then the first recipient's refusal")
            << "rcptrefusedafterlaterepeat" << 10000 << 5000 << failed << envelope + rcpts.mid(0, 1)
            << envelope + rcpts.mid(0, 2) << rejected;
        QTest::newRow("the refusal behind a repeat cut short")
            << "rcptrefusalcut" << 10000 << 5000 << failed << envelope + rcpts.mid(0, 1) << QStringList()
            << "\"550 5.1.1 <one@exa\"";
        // The password is not sent, and the warning gives the code alone: the refusal's text holds the
        // user name (the test's end looks for it in every log line).
        QTest::newRow("a refusal behind the password prompt")
            << "refusalafteruser" << 10000 << 5000 << failed << login.mid(0, 3) << QStringList()
            << "a reply with code 535";
        QTest::newRow("a refusal behind the message's acceptance")
            << "refusalaftermessage" << 10000 << 5000 << failed << whole.mid(0, whole.size() - 1)
            << QStringList() << "\"554 5.7.1 message refused\"";
        // A server may announce at any time that it shuts down (421). Behind the message's acceptance
        // the mail has been taken: it counts as sent, with a warning that quotes the notice, whether
        // the connection stays open or is closed before QUIT. A refusal behind the notice still ends
        // the mail, and so does the notice behind an earlier reply, before the message was taken.
        // Where the connection is closed with the acceptance, no QUIT can go out, and SuccessQuit()
        // does not come; closed 300 ms later, QUIT has gone out by then.
        const QString shutdown = QStringLiteral("\"421 4.3.2 Service shutting down\"");
        const QStringList beforeQuit = whole.mid(0, whole.size() - 1);
        const QStringList sentWithoutQuit{"success"};
        QTest::newRow("a 421 behind the message's acceptance")
            << "shutdownaftermessage" << 10000 << 5000 << sent << whole << QStringList() << shutdown;
        QTest::newRow("a 421 behind the message's acceptance, then closed")
            << "shutdownaftermessage-close" << 10000 << 5000 << sentWithoutQuit << beforeQuit << QStringList()
            << shutdown;
        QTest::newRow("a 421 300 ms after the message's acceptance, then closed")
            << "lateshutdownaftermessage-close" << 10000 << 5000 << sent << beforeQuit << QStringList()
            << QString();
        QTest::newRow("closed after the message's acceptance")
            << "aftermessage-close" << 10000 << 5000 << sentWithoutQuit << beforeQuit << QStringList()
            << QString();
        QTest::newRow("a 421 and a refusal behind the message's acceptance")
            << "shutdownrefusalaftermessage" << 10000 << 5000 << failed << beforeQuit << QStringList()
            << "\"554 5.7.1 message refused\" came after the reply read, before QUIT";
        // Only a 421 is a shutdown notice: another 4xx there says the mail may not be kept.
        QTest::newRow("a 451 behind the message's acceptance")
            << "localerroraftermessage" << 10000 << 5000 << failed << beforeQuit << QStringList()
            << "\"451 4.3.0 Error: queue file write error\" came after the reply read, before QUIT";
        QTest::newRow("a 452 behind the message's acceptance")
            << "nostorageaftermessage" << 10000 << 5000 << failed << beforeQuit << QStringList()
            << "\"452 4.3.1 Insufficient system storage\" came after the reply read, before QUIT";
        QTest::newRow("a 421 behind the sender's acceptance")
            << "shutdownaftermail" << 10000 << 5000 << failed << envelope << QStringList()
            << shutdown + " came after the reply read, before RCPT TO";
        // A line no command asked for: one mail, or a failure that says why, never a silent one.
        QTest::newRow("a stray line after the EHLO reply")
            << "strayafterehlo" << 10000 << 5000 << sent << whole << QStringList() << QString();
        QTest::newRow("a stray refusal after the EHLO reply")
            << "refusalafterehlo" << 10000 << 5000 << failed << QStringList{ehlo} << QStringList()
            << "554 5.7.1 stray refusal";
        QTest::newRow("a stray line 300 ms after the EHLO reply")
            << "strayafterehlolate" << 10000 << 5000 << failed << login.mid(0, 2) << QStringList()
            << "refused AUTH LOGIN with code 250";
    }

    void scriptedFaults()
    {
        QFETCH(QString, scenario);
        QFETCH(int, greetingMs);
        QFETCH(int, replyMs);
        QFETCH(QStringList, emitted);
        QFETCH(QStringList, commands);
        QFETCH(QStringList, orCommands);
        QFETCH(QString, warning);
        const QString result = emitted.last();
        PeerProcess scripted;
        const QStringList port = scripted.start({QStringLiteral("script"), scenario});
        QCOMPARE(port.size(), 1);

        // New objects take the process-wide limits; one object can be given its own.
        Smtp::setDefaultLimits(SmtpLimits{5000, greetingMs, 5000});
        Smtp smtp(account(port[0].toInt(), false));
        Smtp::setDefaultLimits(SmtpLimits{});
        smtp.setLimits(SmtpLimits{5000, greetingMs, replyMs});
        const qsizetype warningsBefore = warnings().size();
        QElapsedTimer elapsed;
        elapsed.start();
        const Outcome outcome = watch(smtp, [&] {
            smtp.sendMail({"one@example.com", "two@example.net", "three@example.org"}, "s", "body");
        });
        QCOMPARE(outcome.emitted, emitted);
        if (greetingMs < 1000 || replyMs < 1000)
            QVERIFY(elapsed.elapsed() >= qMin(greetingMs, replyMs) - 5);
        QVERIFY(!scripted.waitForLine(QStringLiteral("closed")).isEmpty());
        const QStringList said = dialogue(scripted.lines);
        if (orCommands.isEmpty() || said != orCommands)
            QCOMPARE(said, commands);
        // No mail fails without saying why.
        const QString warnedHere = warnings().mid(warningsBefore).join(QLatin1Char('\n'));
        if (result == "error")
            QVERIFY(!warnedHere.isEmpty());
        QVERIFY2(warnedHere.contains(warning), qPrintable(warnedHere));
        // A mail that went warns only with a reason to give, and once.
        if (result == "success")
            QCOMPARE(warnings().size() - warningsBefore, warning.isEmpty() ? 0 : 1);
    }

    // The stop flag, set from another thread, ends a send in whichever wait it is, closes the
    // connection and ends with "error"; set before the send, it keeps the send from connecting. The
    // limits are a minute long, so only the stop can end these sends within the test's wait.
    void stopFlagEndsTheSend_data()
    {
        QTest::addColumn<QString>("peer");
        QTest::addColumn<QString>("stopAt"); ///< the peer's line after which the flag is set
        QTest::addColumn<QString>("step");
        QTest::addColumn<QStringList>("commands");
        QTest::newRow("connection never answered") << "full"
                                                   << ""
                                                   << "connecting" << QStringList();
        QTest::newRow("greeting never comes") << "silentgreeting"
                                              << "connected"
                                              << "waiting for a reply" << QStringList();
        QTest::newRow("MAIL FROM never answered")
            << "silentmail"
            << "got MAIL FROM"
            << "waiting for a reply"
            << QStringList{ehlo, "AUTH LOGIN", Smtp::encodeBase64(user), Smtp::encodeBase64(password),
                           "MAIL FROM: <station@example.com>"};
        QTest::newRow("DATA never answered") << "silentdata"
                                             << "got DATA"
                                             << "waiting for a reply"
                                             << QStringList{ehlo,
                                                            "AUTH LOGIN",
                                                            Smtp::encodeBase64(user),
                                                            Smtp::encodeBase64(password),
                                                            "MAIL FROM: <station@example.com>",
                                                            "RCPT TO:<one@example.com>",
                                                            "DATA"};
        QTest::newRow("set before the send") << "plain"
                                             << "-"
                                             << "about to connect" << QStringList();
    }

    void stopFlagEndsTheSend()
    {
        QFETCH(QString, peer);
        QFETCH(QString, stopAt);
        QFETCH(QString, step);
        QFETCH(QStringList, commands);
        PeerProcess scripted;
        const QStringList port =
            scripted.start(peer == "full" ? QStringList{peer} : QStringList{QStringLiteral("script"), peer});
        QCOMPARE(port.size(), 1);

        StopFlag stop;
        if (stopAt == "-")
            stop.set();
        QString result;
        std::unique_ptr<QThread> sender(QThread::create([&] {
            Smtp smtp(account(port[0].toInt(), false));
            smtp.setLimits(SmtpLimits{60000, 60000, 60000});
            smtp.setStopFlag(&stop);
            result = watch(smtp, [&] { smtp.sendMail({"one@example.com"}, "s", "b"); }).result();
        }));
        sender->start();
        if (peer == "full")
            QTRY_VERIFY_WITH_TIMEOUT(synSentTo(port[0].toInt()), 20000);
        else if (stopAt != "-")
            QVERIFY(!scripted.waitForLine(stopAt).isEmpty());
        stop.set();
        QVERIFY(sender->wait(20000));
        QCOMPARE(result, QStringLiteral("error"));
        QVERIFY(loggedLine(
            QStringLiteral("smtp: stopped while %1 with 127.0.0.1; the mail is not sent").arg(step)));
        if (peer == "full") {
            QTRY_VERIFY_WITH_TIMEOUT(!synSentTo(port[0].toInt()), 20000);
        } else if (stopAt == "-") {
            neverConnected(scripted, port[0].toInt());
        } else {
            // The connection is closed at once, not left to the server.
            QVERIFY(!scripted.waitForLine(QStringLiteral("closed")).isEmpty());
            QCOMPARE(dialogue(scripted.lines), commands);
        }
    }

    void unsafeAddressesNeverConnect_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("recipient");
        QTest::newRow("CR LF in a recipient") << "station@example.com"
                                              << "one@example.com\r\nRCPT TO:<evil@example.com>";
        QTest::newRow("LF in the sender") << "station@example.com\nDATA"
                                          << "one@example.com";
        QTest::newRow("NUL") << "station@example.com" << QStringLiteral("one@example.com") + QChar(0) + "x";
        QTest::newRow("tab") << "station@example.com"
                             << "one@\texample.com";
        QTest::newRow("DEL") << "station@example.com"
                             << "one@example.com\x7f";
        QTest::newRow("closing bracket") << "station@example.com"
                                         << "one@example.com> NOTIFY=NEVER";
        QTest::newRow("opening bracket") << "<station@example.com"
                                         << "one@example.com";
    }

    void unsafeAddressesNeverConnect()
    {
        QFETCH(QString, sender);
        QFETCH(QString, recipient);
        PeerProcess scripted;
        const QStringList port = scripted.start({QStringLiteral("script"), QStringLiteral("plain")});
        QCOMPARE(port.size(), 1);
        SmtpAccountConfig config = account(port[0].toInt(), false);
        config.senderAddress = sender;
        Smtp smtp(config);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^smtp: an address holds"));
        const Outcome outcome = watch(smtp, [&] { smtp.sendMail({"ok@example.com", recipient}, "s", "b"); });
        QCOMPARE(outcome.emitted, QStringList({"error"}));
        neverConnected(scripted, port[0].toInt());
    }
};

QTEST_GUILESS_MAIN(TestSmtpPeer)
#include "tst_smtppeer.moc"
