#include <QtTest>

#include <QHostInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>

#include "fixedclock.h"
#include "historyfiles.h"
#include "smtp.h"
#include "tempfolders.h"

namespace {

const QString python = QStringLiteral("/usr/bin/python3");
const QString peerScript = QStringLiteral(PELMAROVISTO_SOURCE_DIR "/tests/email/smtp_peer.py");
// The account the real server takes (smtp_peer.py).
const QString user = QStringLiteral("meter@example.com");
const QString password = QStringLiteral("s3cret-pw");

// Every message the program writes, to show that no login ever reaches a log.
QMutex logMutex;
QStringList logged;
QtMessageHandler previousHandler = nullptr;

void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    {
        QMutexLocker locker(&logMutex);
        logged << text;
    }
    previousHandler(type, context, text);
}

// A peer process that prints "ready ..." once it listens and then lines of its own.
class PeerProcess
{
public:
    ~PeerProcess() { end(); }

    /// Starts smtp_peer.py with the arguments; the words after "ready".
    QStringList start(const QStringList &arguments)
    {
        process.start(python, QStringList{peerScript} + arguments);
        if (!process.waitForStarted(10000))
            return {};
        const QString ready = waitForLine(QStringLiteral("ready"), 60000);
        return ready.split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(1);
    }

    /// Waits for a line starting with `prefix`; every line up to it is kept in `lines`.
    QString waitForLine(const QString &prefix, int ms = 30000)
    {
        QDeadlineTimer deadline(ms);
        for (;;) {
            while (process.canReadLine()) {
                const QString line = QString::fromUtf8(process.readLine()).trimmed();
                lines << line;
                if (line.startsWith(prefix))
                    return line;
            }
            if (deadline.hasExpired() || process.state() == QProcess::NotRunning)
                return {};
            process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        }
    }

    void end()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.closeWriteChannel();
        process.terminate();
        if (!process.waitForFinished(10000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    QProcess process;
    QStringList lines;
};

// What a scripted server received on one connection: the command lines, the message collapsed to
// one entry "<message>".
QStringList dialogue(const QStringList &lines)
{
    QStringList commands;
    bool inData = false;
    for (const QString &line : lines) {
        if (!line.startsWith(QLatin1String("got ")))
            continue;
        const QString got = line.mid(4);
        if (inData) {
            if (got == QLatin1String(".")) {
                commands << QStringLiteral("<message>");
                inData = false;
            }
            continue;
        }
        commands << got;
        inData = got == QLatin1String("DATA");
    }
    return commands;
}

struct Outcome
{
    QStringList emitted; ///< "quit" for SuccessQuit(), the text of ErrorCloseAll() otherwise
    QString result() const { return emitted.isEmpty() ? QString() : emitted.last(); }
};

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

    QTemporaryDir serverDir;
    QTemporaryDir folders;
    QTemporaryDir tmp;
    PeerProcess server;
    int plainPort = 0;
    int tlsPort = 0;
    int wrongNamePort = 0;
    QSslConfiguration savedSsl;
    QList<QSslCertificate> testCa;
    FixedClock clock{QDateTime(QDate(2026, 12, 13), QTime(18, 30, 5))};
    const QString ehlo = Smtp::ehloLine(QHostInfo::localHostName());

    void trustTestCa(bool trust)
    {
        QSslConfiguration configuration = savedSsl;
        if (trust)
            configuration.addCaCertificates(testCa);
        QSslConfiguration::setDefaultConfiguration(configuration);
    }

    int mailCount() const
    {
        return int(QDir(serverDir.path()).entryList({QStringLiteral("mail-*.json")}, QDir::Files).size());
    }

    QStringList events() const
    {
        QFile file(serverDir.filePath(QStringLiteral("events.log")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The last mail the server stored, as Python's email package reads it.
    QJsonObject lastMail() const
    {
        QProcess parser;
        parser.start(python, {peerScript, QStringLiteral("parse"),
                              serverDir.filePath(QStringLiteral("mail-%1.json").arg(mailCount()))});
        if (!parser.waitForFinished(30000) || parser.exitCode() != 0) {
            qWarning("parse failed: %s", parser.readAllStandardError().constData());
            return {};
        }
        return QJsonDocument::fromJson(parser.readAllStandardOutput()).object();
    }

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

    static QStringList toStrings(const QJsonValue &value)
    {
        QStringList list;
        for (const QJsonValue &item : value.toArray())
            list << item.toString();
        return list;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(QSslSocket::supportsSsl());
        QVERIFY(serverDir.isValid() && tmp.isValid());
        QVERIFY(useTemporaryFolders(folders));
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        previousHandler = qInstallMessageHandler(recordMessage);
        savedSsl = QSslConfiguration::defaultConfiguration();
        Smtp::setDefaultLimits(SmtpLimits{});

        const QStringList ports = server.start({QStringLiteral("serve"), serverDir.path()});
        QCOMPARE(ports.size(), 3);
        plainPort = ports[0].toInt();
        tlsPort = ports[1].toInt();
        wrongNamePort = ports[2].toInt();
        testCa = QSslCertificate::fromPath(serverDir.filePath(QStringLiteral("ca.pem")));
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
        QCOMPARE(QStringLiteral("Date: ") + mail["date"].toString(), Smtp::dateHeader(clock.time));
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
        const QString database = history::filePath(history::DayGen, clock.time.date());
        QVERIFY(history::writeFile("fixture", database, history::DayGen, [](QSqlQuery &query) {
            return history::exec(query,
                                 {"insert into daygen values(96,'08:00','120'),(97,'08:05','260')", {}});
        }));
        Smtp smtp(account(plainPort, false));
        smtp.setClock(clock);
        const int before = mailCount();
        const Outcome outcome = watch(smtp, [&] {
            smtp.sendReportMail({"one@example.com", "two@example.net"}, QStringLiteral("day"));
        });
        QCOMPARE(outcome.emitted, QStringList({"quit", "success"}));
        QCOMPARE(mailCount(), before + 1);
        // The report's file lived only for the mail.
        QVERIFY(!smtp.reportFilePath().isEmpty());
        QVERIFY(!QFile::exists(smtp.reportFilePath()));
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

    // Without a clock of the test's own: the Date header and the report's date are today's.
    void reportOnTheSystemClock()
    {
        const QDate today = QDate::currentDate();
        QVERIFY(history::writeFile(
            "fixture", history::filePath(history::YearGen, today), history::YearGen, [&](QSqlQuery &query) {
                return history::exec(query, {"insert into yeargen values(?,?,'42.5')",
                                             {today.month(), today.toString("yyyyMM")}});
            }));
        Smtp smtp(account(plainPort, false));
        const Outcome outcome =
            watch(smtp, [&] { smtp.sendReportMail({"one@example.com"}, QStringLiteral("year")); });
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
        QTest::addColumn<QString>("result");
        QTest::addColumn<QStringList>("commands");
        const QStringList login{ehlo, "AUTH LOGIN", Smtp::encodeBase64(user), Smtp::encodeBase64(password)};
        const QStringList envelope = login + QStringList{"MAIL FROM: <station@example.com>"};
        const QStringList rcpts{"RCPT TO:<one@example.com>", "RCPT TO:<two@example.net>",
                                "RCPT TO:<three@example.org>"};
        const QStringList whole = envelope + rcpts + QStringList{"DATA", "<message>", "QUIT"};
        QTest::newRow("two-line greeting") << "twolinegreeting" << 10000 << 5000 << "success" << whole;
        QTest::newRow("554 at once") << "greeting554" << 10000 << 5000 << "error" << QStringList();
        QTest::newRow("EHLO reply in pieces") << "splitehlo" << 10000 << 5000 << "success" << whole;
        QTest::newRow("silent server") << "silentgreeting" << 800 << 5000 << "error" << QStringList();
        QTest::newRow("no answer to MAIL FROM") << "silentmail" << 10000 << 800 << "error" << envelope;
        QTest::newRow("second recipient refused")
            << "secondrcptrefused" << 10000 << 5000 << "error" << envelope + rcpts.mid(0, 2);
        QTest::newRow("refusal holding 250") << "refusal250" << 10000 << 5000 << "error" << envelope;
    }

    void scriptedFaults()
    {
        QFETCH(QString, scenario);
        QFETCH(int, greetingMs);
        QFETCH(int, replyMs);
        QFETCH(QString, result);
        QFETCH(QStringList, commands);
        PeerProcess scripted;
        const QStringList port = scripted.start({QStringLiteral("script"), scenario});
        QCOMPARE(port.size(), 1);

        // New objects take the process-wide limits; one object can be given its own.
        Smtp::setDefaultLimits(SmtpLimits{5000, greetingMs, 5000});
        Smtp smtp(account(port[0].toInt(), false));
        Smtp::setDefaultLimits(SmtpLimits{});
        smtp.setLimits(SmtpLimits{5000, greetingMs, replyMs});
        QElapsedTimer elapsed;
        elapsed.start();
        const Outcome outcome = watch(smtp, [&] {
            smtp.sendMail({"one@example.com", "two@example.net", "three@example.org"}, "s", "body");
        });
        QCOMPARE(outcome.result(), result);
        QCOMPARE(outcome.emitted.size(), result == "success" ? 2 : 1);
        if (greetingMs < 1000 || replyMs < 1000)
            QVERIFY(elapsed.elapsed() >= qMin(greetingMs, replyMs) - 5);
        QVERIFY(!scripted.waitForLine(QStringLiteral("closed")).isEmpty());
        QCOMPARE(dialogue(scripted.lines), commands);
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

        // The server takes connections in the order they came: when the first it sees is this probe,
        // the mail never connected.
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, quint16(port[0].toInt()));
        QVERIFY(probe.waitForConnected(10000));
        probe.write("PROBE\r\n");
        QVERIFY(probe.waitForBytesWritten(10000));
        QVERIFY(!scripted.waitForLine(QStringLiteral("got PROBE")).isEmpty());
        QCOMPARE(scripted.lines.mid(1), QStringList({"connected", "got PROBE"}));
    }
};

QTEST_GUILESS_MAIN(TestSmtpPeer)
#include "tst_smtppeer.moc"
