#include <QAbstractButton>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolBox>
#include <QtTest>

#include <memory>

#include "email/emailset.h"
#include "tests/app/endtoendrun.h"
#include "logging/historyfiles.h"
#include "views/maininfodialog.h"
#include "tests/support/smtppeer.h"

namespace {

const QStringList recipients{"operator@example.com", "service@example.net"};

// Rows of the analog file of today (or of yesterday, should the run cross midnight), read by the
// sqlite3 shell as an independent reader.
int analogRows()
{
    int rows = 0;
    for (const QDate &day : {QDate::currentDate(), QDate::currentDate().addDays(-1)}) {
        const QString file = history::filePath(history::AnalogData, day);
        if (!QFile::exists(file))
            continue;
        QProcess shell;
        shell.start("sqlite3", {"-batch", "-readonly", file, "select count(*) from analogdata"});
        if (shell.waitForFinished(30000))
            rows += shell.readAllStandardOutput().trimmed().toInt();
    }
    return rows;
}

// The rows of today's day generation file as CSV lines, read by the sqlite3 shell.
QByteArray dayGenerationRows()
{
    QProcess shell;
    shell.start("sqlite3",
                {"-batch", "-readonly", "-csv", history::filePath(history::DayGen, QDate::currentDate()),
                 "select time,power from daygen"});
    if (!shell.waitForFinished(30000))
        return {};
    return shell.readAllStandardOutput().replace("\r\n", "\n");
}

} // namespace

// A person's first run with the simulator, as `./scripts/run --simulator` sets it up: CTest runs this
// test under scripts/with-simulator, so the port is the one the script offers. The real main window
// is opened offscreen, the communication page is reached through the navigation, the port chosen and
// Connect pressed; the link must come up and the logging worker must store what it reads. The e-mail
// page points the program at a real mail server (aiosmtpd): a status bit the simulator raises
// arrives as an alarm mail, and the day report at its time with the day's generation file attached.
class TestEndToEnd : public QObject
{
    Q_OBJECT

    EndToEndRun run;
    smtppeer::MailServer mailServer;

    QList<QJsonObject> parsedMails;

    // The first stored mail from number `first` on whose subject is `subject`; empty when none came.
    // Each mail is read once.
    QJsonObject mailWithSubject(int first, const QString &subject)
    {
        while (parsedMails.size() < mailServer.mailCount())
            parsedMails << mailServer.mail(int(parsedMails.size()) + 1);
        for (int n = first; n <= parsedMails.size(); ++n) {
            if (parsedMails[n - 1]["subject"].toString() == subject)
                return parsedMails[n - 1];
        }
        return {};
    }

    EmailSet *openEmailPage() { return qobject_cast<EmailSet *>(run.openPage(settingsGroup, emailEntry)); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(mailServer.start());
        // Rows every 2 s so one lands quickly; the day's generation so far, as the logging worker
        // stored it earlier in the day.
        QString why;
        QVERIFY2(run.start(&why,
                           [](QSettings &ini) {
                               ini.setValue("PublicParam/DataSaveTime", 2);
                               history::writeFile("fixture",
                                                  history::filePath(history::DayGen, QDate::currentDate()),
                                                  history::DayGen, [](QSqlQuery &query) {
                                                      return history::exec(
                                                          query, {"insert into daygen values(0,'00:00','0'),"
                                                                  "(1,'00:05','0')",
                                                                  {}});
                                                  });
                           }),
                 qPrintable(why));
        QVERIFY(QFile::exists(history::filePath(history::DayGen, QDate::currentDate())));
        // The report files go to a temporary folder of the test's own.
        QVERIFY(QDir().mkpath(run.home.path() + "/tmp"));
        qputenv("TMPDIR", QFile::encodeName(run.home.path() + "/tmp"));
    }

    void cleanupTestCase()
    {
        run.window.reset();
        mailServer.end();
    }

    void connectThroughTheCommunicationPage()
    {
        // No link before Connect (the worker's first pass may already have reported it failed).
        QVERIFY(tcp.linkStatus.load() != linkSuccessful);
        QString why;
        QVERIFY2(run.connectInverter(&why), qPrintable(why));
        auto *page = qobject_cast<CommunicationDialog *>(run.window->currentPage());
        QVERIFY(page);
        QVERIFY(page->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(run.window->findChild<QLabel *>("connectstatus_2")->text(),
                                  QString("Successful"), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(analogRows() > 0, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(page->isEnabled(), 10000);

        // The choice is kept for the next start.
        QCOMPARE(
            QSettings(pathParam.paramIniPath, QSettings::IniFormat).value("CommunicationSet/Port").toString(),
            run.inverterPort);
    }

    // The mail server and two recipients, entered on the e-mail page and confirmed with OK; the
    // login goes over plain TCP, as the user chose.
    void emailSettingsThroughThePage()
    {
        EmailSet *page = openEmailPage();
        QVERIFY(page);
        QVERIFY(page->isVisible());
        page->findChild<QLineEdit *>("server")->setText("127.0.0.1");
        page->findChild<QLineEdit *>("port")->setText(QString::number(mailServer.plainPort));
        page->findChild<QLineEdit *>("address")->setText("station@example.com");
        page->findChild<QComboBox *>("password_Or_Not_Combobox")->setCurrentIndex(0);
        page->findChild<QLineEdit *>("account")->setText(smtppeer::user);
        page->findChild<QLineEdit *>("password")->setText(smtppeer::password);
        page->findChild<QComboBox *>("ssl_comboBox")->setCurrentIndex(1);
        page->findChild<QLineEdit *>("accout_1")->setText(recipients[0]);
        page->findChild<QLineEdit *>("accout_3")->setText(recipients[1]);
        QTest::mouseClick(page->findChild<QPushButton *>("okButton"), Qt::LeftButton);
        QReadLocker locker(&emailSetLock);
        QCOMPARE(emailSetParam.emailPort, mailServer.plainPort);
        QCOMPARE(emailSetParam.receiverList.size(), 8);
    }

    // The overview shows the inverter's PV power in its first tile: the simulator is told a power
    // no clock-driven value would give, and the tile must follow it.
    void overviewShowsTheSimulatorsPvPower()
    {
        QVERIFY(run.control("input 18 2345"));
        auto *overview = qobject_cast<MainInfoDialog *>(run.openPage(mainGroup, overviewEntry));
        QVERIFY(overview);
        QTRY_COMPARE_WITH_TIMEOUT(overview->findChild<QLabel *>("pvpower_value")->text(), QString("2345W"),
                                  30000);
    }

    void statusBitArrivesAsAlarmMail()
    {
        const int first = mailServer.mailCount() + 1;
        QVERIFY(run.control("bit 5 1"));
        const QString subject = "Pelmarovisto" + eventText(5);
        QJsonObject mail;
        QTRY_VERIFY_WITH_TIMEOUT(!(mail = mailWithSubject(first, subject)).isEmpty(), 60000);
        QCOMPARE(smtppeer::toStrings(mail["rcpt_tos"]), recipients);
        QVERIFY(mail["authenticated"].toBool());
        const QString body = mail["parts"].toArray()[0].toObject()["text"].toString().trimmed();
        QVERIFY2(QRegularExpression(
                     "^Time:\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d<br/>Log Event:" + eventText(5) + "$")
                     .match(body)
                     .hasMatch(),
                 qPrintable(body));
    }

    // The day report switched on for the minute under way (the next one when it is nearly over):
    // it goes out within that minute, its CSV made from today's generation file.
    void dayReportArrivesAtItsTime()
    {
        EmailSet *page = openEmailPage();
        QVERIFY(page);
        QTime when = QTime::currentTime();
        if (when.second() > 45)
            when = when.addSecs(60);
        page->findChild<QComboBox *>("daily_report_comboBox")->setCurrentIndex(0);
        page->findChild<QTimeEdit *>("day_report_time")->setTime(QTime(when.hour(), when.minute()));
        const int first = mailServer.mailCount() + 1;
        QTest::mouseClick(page->findChild<QPushButton *>("okButton"), Qt::LeftButton);

        QJsonObject mail;
        QTRY_VERIFY_WITH_TIMEOUT(!(mail = mailWithSubject(first, "Day Report")).isEmpty(), 120000);
        QCOMPARE(smtppeer::toStrings(mail["rcpt_tos"]), recipients);
        const QJsonArray parts = mail["parts"].toArray();
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[1]["filename"].toString(),
                 "DayReport" + QDate::currentDate().toString("yyyyMMdd") + ".csv");
        const QByteArray csv = QByteArray::fromBase64(parts[1]["bytes"].toString().toLatin1());
        QVERIFY2(csv.startsWith("time,power\n00:00,0\n00:05,0\n"), csv.constData());
        // Rows the logging worker may have added since are further down the file.
        QVERIFY2(("time,power\n" + dayGenerationRows()).startsWith(csv), csv.constData());
        // Only the one report in that minute, and its file is gone.
        QCOMPARE(QDir(run.home.path() + "/tmp").entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList());
    }

    void disconnectStopsPolling()
    {
        auto *page = qobject_cast<CommunicationDialog *>(run.openPage(settingsGroup, communicationEntry));
        QVERIFY(page);
        QTest::mouseClick(page->findChild<QPushButton *>("stopBtn"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(tcp.linkStatus.load(), 2, 30000);
    }
};

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
