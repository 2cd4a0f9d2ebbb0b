#include <QtTest>

#include <QHostAddress>
#include <QJsonArray>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTranslator>

#include <ctime>
#include <memory>

#include "email/email.h"
#include "core/eventqueues.h"
#include "core/eventtexts.h"
#include "logging/historyfiles.h"
#include "email/reportschedule.h"
#include "core/settings.h"
#include "sms/smsmessage.h"
#include "email/smtp.h"
#include "tests/support/smtppeer.h"
#include "tests/support/fakeclock.h"
#include "tests/support/tempfolders.h"

namespace {

using smtppeer::PeerProcess;
using smtppeer::toStrings;

// The recipients stand in slots 2 and 5: the blank slots are left out of every mail.
const QStringList recipients{"one@example.com", "two@example.net"};

QDateTime at(const QString &text)
{
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

int queued()
{
    QReadLocker locker(&EmailEventQueueLock);
    return int(EmailEventQueue.size());
}

void queue(const EventItem &item)
{
    QWriteLocker locker(&EmailEventQueueLock);
    EmailEventQueue << item;
}

void clearQueue()
{
    QWriteLocker locker(&EmailEventQueueLock);
    EmailEventQueue.clear();
}

// The settings of a server on this machine that takes the test account's login over plain TCP.
void useServer(int port, const QStringList &addresses = recipients)
{
    EmailSettings e;
    e.emailServer = QStringLiteral("127.0.0.1");
    e.emailPort = port;
    e.senderAddress = QStringLiteral("station@example.com");
    e.passwordAuthFlag = true;
    e.senderAccount = smtppeer::user;
    e.senderPassword = smtppeer::password;
    e.account[1] = addresses.value(0);
    e.account[4] = addresses.value(1);
    for (const QString &address : e.account)
        e.receiverList << address;
    QWriteLocker locker(&emailSetLock);
    emailSetParam = e;
}

void setReports(const QString &day, bool dayOn, const QString &month, bool monthOn, const QString &year,
                bool yearOn)
{
    QWriteLocker locker(&emailSetLock);
    emailSetParam.sendDayReportTime = day;
    emailSetParam.sendDayReportFlag = dayOn;
    emailSetParam.sendMonthReportTime = month;
    emailSetParam.sendMonthReportFlag = monthOn;
    emailSetParam.sendYearReportTime = year;
    emailSetParam.sendYearReportFlag = yearOn;
}

// A worker on a clock the test steps; stopped and waited for when the test ends.
struct SteppedWorker
{
    explicit SteppedWorker(const QDateTime &start) : clock(start, FakeClock::Sleeps::Held) { worker.start(); }
    ~SteppedWorker()
    {
        worker.stop();
        clock.release();
        worker.wait();
    }
    FakeClock clock;
    thread::Email worker{clock};
};

QString attachmentName(const QJsonObject &mail)
{
    const QJsonArray parts = mail["parts"].toArray();
    return parts.size() < 2 ? QString() : parts[1]["filename"].toString();
}

QByteArray attachment(const QJsonObject &mail)
{
    const QJsonArray parts = mail["parts"].toArray();
    return parts.size() < 2 ? QByteArray() : QByteArray::fromBase64(parts[1]["bytes"].toString().toLatin1());
}

struct GenerationKind
{
    const char *kind;
    history::Kind file;
    const char *table;
    const char *valueColumn;
    const char *title;
    const char *attachmentName; ///< %1: the period as the file names it
    const char *dateFormat;
    const char *header;
};

const GenerationKind generationKinds[] = {
    {"day", history::DayGen, "daygen", "power", "Day Report", "DayReport%1.csv", "yyyyMMdd", "time,power"},
    {"month", history::MonthGen, "monthgen", "gen", "Month Report", "MonthReport%1.csv", "yyyyMM",
     "date,gen"},
    {"year", history::YearGen, "yeargen", "gen", "Year Report", "YearReport%1.csv", "yyyy", "date,gen"},
};

// The generation file of `date` in the logger's layout, its values `value`: a day file with two
// five-minute rows, a month file with the day's row, a year file with the month's row.
bool writeGeneration(const GenerationKind &kind, const QDate &date, const QString &value)
{
    QList<QStringList> rows;
    if (kind.file == history::DayGen)
        rows = {{"23:50", value}, {"23:55", value}};
    else
        rows = {{date.toString(kind.file == history::MonthGen ? "yyyyMMdd" : "yyyyMM"), value}};
    return history::writeFile(
        "fixture", history::filePath(kind.file, date), kind.file, [&](QSqlQuery &query) {
            int num = 0;
            for (const QStringList &row : rows) {
                if (!history::exec(query, {QStringLiteral("insert into %1 values(?,?,?)").arg(kind.table),
                                           {++num, row[0], row[1]}}))
                    return false;
            }
            return true;
        });
}

// What a report of the generation file of `date` must carry, read by the sqlite3 shell rather than
// by the program.
QByteArray expectedReport(const GenerationKind &kind, const QDate &date)
{
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"),
                {QStringLiteral("-batch"), QStringLiteral("-separator"), QStringLiteral(","),
                 history::filePath(kind.file, date),
                 QStringLiteral("select time,%1 from %2").arg(kind.valueColumn, kind.table)});
    if (!shell.waitForFinished(30000) || shell.exitCode() != 0)
        return "<sqlite3 failed>";
    return QByteArray(kind.header) + '\n' + shell.readAllStandardOutput();
}

} // namespace

// The worker's report schedule, and its mails at a real SMTP server (aiosmtpd) and at scripted ones.
class TestEmail : public QObject
{
    Q_OBJECT

    QTemporaryDir folders;
    QTemporaryDir tmp;
    smtppeer::MailServer server;

    QStringList temporaryFiles() const
    {
        return QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A zone whose clock skips an hour in spring (last Sunday of March, 02:00 to 03:00), as a
        // user's computer may keep; the reports read the local clock.
        qputenv("TZ", "Europe/Berlin");
        tzset();
        QVERIFY2(!QDateTime(QDate(2026, 3, 29), QTime(2, 30)).isValid(), "no zone data for Europe/Berlin");
        QVERIFY(useTemporaryFolders(folders));
        // The report files go to the temporary folder: it must be empty again after each report.
        QVERIFY(tmp.isValid());
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        initEventTexts();
        QVERIFY(server.start());
    }

    void init()
    {
        clearQueue();
        useServer(server.plainPort);
        setReports({}, false, {}, false, {}, false);
        Smtp::setDefaultLimits(SmtpLimits{});
    }

    void cleanup() { clearQueue(); }

    void cleanupTestCase() { server.end(); }

    // Each check lists its time, followed by " due" when the report must be due there, and by the
    // minute it is due for where that is not the check's own; the first time is the check before
    // them all (the worker's start).
    void schedule_data()
    {
        QTest::addColumn<int>("period");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QStringList>("checks");
        const int day = ReportSchedule::Day, month = ReportSchedule::Month, year = ReportSchedule::Year;
        QTest::newRow("once in its minute, again the next day")
            << day << "18:30"
            << QStringList{"2026-12-13 18:29:58", "2026-12-13 18:29:59",    "2026-12-13 18:30:00 due",
                           "2026-12-13 18:30:01", "2026-12-13 18:30:59",    "2026-12-13 18:31:00",
                           "2026-12-14 18:29:59", "2026-12-14 18:30:00 due"};
        QTest::newRow("busy from before the minute to after it")
            << day << "18:30"
            << QStringList{"2026-12-13 18:29:59", "2026-12-13 18:31:05 due 2026-12-13 18:30",
                           "2026-12-13 18:31:06"};
        QTest::newRow("busy for two days: sent once")
            << day << "18:30"
            << QStringList{"2026-12-11 10:00:00", "2026-12-13 19:00:00 due 2026-12-13 18:30"};
        QTest::newRow("a start within the minute sends")
            << day << "18:30" << QStringList{"2026-12-13 18:30:20", "2026-12-13 18:30:21 due"};
        QTest::newRow("a start after the minute waits for the next day")
            << day << "18:30"
            << QStringList{"2026-12-13 18:31:00", "2026-12-13 18:31:01", "2026-12-14 18:30:00 due"};
        QTest::newRow("over midnight")
            << day << "00:00" << QStringList{"2026-12-13 23:59:59", "2026-12-14 00:00:00 due"};
        QTest::newRow("clock set back within the minute: not again")
            << day << "18:30"
            << QStringList{"2026-12-13 18:29:59", "2026-12-13 18:30:40 due", "2026-12-13 18:30:10",
                           "2026-12-13 18:30:20"};
        // Late across the end of the period: the minute, and so the period reported, is the old one.
        QTest::newRow("late across a day's end")
            << day << "23:59"
            << QStringList{"2026-12-13 23:58:59", "2026-12-14 00:00:40 due 2026-12-13 23:59"};
        QTest::newRow("month: late across the month's end")
            << month << "30 23:59"
            << QStringList{"2026-11-30 23:58:59", "2026-12-01 00:00:40 due 2026-11-30 23:59"};
        QTest::newRow("year: late across the year's end")
            << year << "12-31 23:59"
            << QStringList{"2026-12-31 23:58:59", "2027-01-01 00:00:40 due 2026-12-31 23:59"};
        QTest::newRow("month: late after 29 February")
            << month << "29 23:59"
            << QStringList{"2028-02-29 23:58:59", "2028-03-01 00:00:40 due 2028-02-29 23:59"};
        // The clock set back a day and half a minute just after the report: neither the day before
        // nor the same day goes again, both having been reported.
        QTest::newRow("clock set back a day: no period again")
            << day << "12:00"
            << QStringList{"2026-12-12 11:59:59",     "2026-12-12 12:00:00 due", "2026-12-13 11:59:59",
                           "2026-12-13 12:00:00 due", "2026-12-12 11:59:30",     "2026-12-12 12:00:00",
                           "2026-12-13 12:00:00",     "2026-12-14 12:00:00 due"};
        QTest::newRow("month: clock set back a month: no period again")
            << month << "13 12:00"
            << QStringList{"2026-11-13 11:59:59",     "2026-11-13 12:00:00 due", "2026-12-13 11:59:59",
                           "2026-12-13 12:00:00 due", "2026-11-13 11:59:30",     "2026-11-13 12:00:00",
                           "2026-12-13 12:00:00",     "2027-01-13 12:00:00 due"};
        QTest::newRow("year: clock set back a year: no period again")
            << year << "12-13 12:00"
            << QStringList{"2025-12-13 11:59:59",     "2025-12-13 12:00:00 due", "2026-12-13 11:59:59",
                           "2026-12-13 12:00:00 due", "2025-12-13 11:59:30",     "2025-12-13 12:00:00",
                           "2026-12-13 12:00:00",     "2027-12-13 12:00:00 due"};
        // Only a period that was reported is held back: a clock that ran ahead and was corrected
        // reports the periods it comes to, yet not the one it reported while ahead.
        QTest::newRow("clock set back to a day not reported: that day goes")
            << day << "12:00"
            << QStringList{"2026-12-13 11:59:59", "2026-12-13 12:00:00 due", "2026-12-12 11:59:30",
                           "2026-12-12 12:00:00 due", "2026-12-13 12:00:00"};
        QTest::newRow("clock ahead a year, corrected")
            << day << "12:00"
            << QStringList{"2027-06-02 11:59:59",     "2027-06-02 12:00:00 due", "2026-06-03 11:59:00",
                           "2026-06-03 12:00:00 due", "2026-06-04 12:00:00 due", "2027-06-02 12:30:00",
                           "2027-06-03 12:00:00 due"};
        QTest::newRow("month: clock ahead a year, corrected")
            << month << "02 12:00"
            << QStringList{"2027-06-02 11:59:59",     "2027-06-02 12:00:00 due", "2026-06-03 11:59:00",
                           "2026-07-02 12:00:00 due", "2027-06-02 12:30:00",     "2027-07-02 12:00:00 due"};
        QTest::newRow("year: clock ahead two years, corrected")
            << year << "06-02 12:00"
            << QStringList{"2028-06-02 11:59:59",     "2028-06-02 12:00:00 due", "2026-06-01 11:59:00",
                           "2026-06-02 12:00:00 due", "2027-06-02 12:00:00 due", "2028-06-02 12:30:00",
                           "2029-06-02 12:00:00 due"};
        // 2026-03-29 02:00 to 03:00 does not exist in the tests' zone: the first check after the
        // skip sends the report of that day, month and year.
        QTest::newRow("a time the clock skips goes after the skip")
            << day << "02:30"
            << QStringList{"2026-03-29 01:59:59", "2026-03-29 03:00:00 due", "2026-03-29 03:30:00",
                           "2026-03-30 02:30:00 due"};
        QTest::newRow("a time the clock skips, busy across the skip")
            << day << "02:30"
            << QStringList{"2026-03-29 01:58:00", "2026-03-29 03:05:00 due 2026-03-29 03:00"};
        QTest::newRow("month: a time the clock skips goes after the skip")
            << month << "29 02:30"
            << QStringList{"2026-03-29 01:59:59", "2026-03-29 03:00:00 due", "2026-04-29 02:30:00 due"};
        QTest::newRow("year: a time the clock skips goes after the skip")
            << year << "03-29 02:30"
            << QStringList{"2026-03-29 01:59:59", "2026-03-29 03:00:00 due", "2026-03-29 03:30:00",
                           "2027-03-29 02:30:00 due"};
        QTest::newRow("month: once, again the next month")
            << month << "13 18:30"
            << QStringList{"2026-11-13 18:29:59", "2026-11-13 18:30:00 due", "2026-11-13 18:30:30",
                           "2026-12-13 18:29:59", "2026-12-13 18:30:00 due"};
        QTest::newRow("month: day 31 skips a 30-day month")
            << month << "31 08:00"
            << QStringList{"2027-04-30 07:59:59", "2027-04-30 08:00:00", "2027-05-01 08:00:00",
                           "2027-05-31 07:59:59", "2027-05-31 08:00:00 due"};
        QTest::newRow("year: once, again the next year")
            << year << "12-13 18:30"
            << QStringList{"2026-12-13 18:29:59", "2026-12-13 18:30:00 due", "2026-12-14 18:30:00",
                           "2027-12-13 18:30:00 due"};
        QTest::newRow("year: 29 February only in leap years")
            << year << "02-29 12:00"
            << QStringList{"2027-02-28 11:59:59", "2027-02-28 12:00:00",     "2027-03-01 12:00:00",
                           "2028-02-29 11:59:59", "2028-02-29 12:00:00 due", "2028-02-29 12:00:30"};
        for (const char *bad : {"", "8:30", "18.30", "24:00", "18:60", "18:30 ", "１８:３０"})
            QTest::addRow("day setting \"%s\" never", bad)
                << day << QString::fromUtf8(bad) << QStringList{"2026-12-13 00:00:00", "2026-12-14 23:59:59"};
        for (const char *bad : {"", "32 08:00", "00 08:00", "1 08:00", "01 25:00", "01-01 08:00"})
            QTest::addRow("month setting \"%s\" never", bad)
                << month << QString::fromUtf8(bad)
                << QStringList{"2026-01-01 00:00:00", "2026-12-31 23:59:59"};
        for (const char *bad : {"", "13-01 08:00", "02-30 08:00", "00-01 08:00", "01 08:00"})
            QTest::addRow("year setting \"%s\" never", bad)
                << year << QString::fromUtf8(bad)
                << QStringList{"2024-01-01 00:00:00", "2032-12-31 23:59:59"};
    }

    void schedule()
    {
        QFETCH(int, period);
        QFETCH(QString, setting);
        QFETCH(QStringList, checks);
        ReportSchedule schedule(static_cast<ReportSchedule::Period>(period));
        QDateTime previous = at(checks.first());
        QVERIFY(previous.isValid());
        for (const QString &check : checks.mid(1)) {
            const QDateTime now = at(check.left(19));
            QVERIFY(now.isValid());
            QDateTime due;
            if (check.size() > 19)
                due = check.size() > 23
                          ? QDateTime::fromString(check.mid(24), QStringLiteral("yyyy-MM-dd hh:mm"))
                          : QDateTime(now.date(), QTime(now.time().hour(), now.time().minute()));
            QCOMPARE(schedule.take(setting, previous, now, true), due);
            previous = now;
        }
    }

    // A time set later in a period whose report went does not send that period again; one whose
    // report the switch held back still goes at the later time, though not when the switch comes on
    // within the minute that went by.
    void settingChangedWithinAPeriod()
    {
        ReportSchedule sent(ReportSchedule::Day);
        QCOMPARE(sent.take("12:00", at("2026-12-13 11:59:59"), at("2026-12-13 12:00:00"), true),
                 at("2026-12-13 12:00:00"));
        QCOMPARE(sent.take("18:00", at("2026-12-13 17:59:59"), at("2026-12-13 18:00:00"), true), QDateTime());
        QCOMPARE(sent.take("18:00", at("2026-12-14 17:59:59"), at("2026-12-14 18:00:00"), true),
                 at("2026-12-14 18:00:00"));

        ReportSchedule held(ReportSchedule::Day);
        QCOMPARE(held.take("12:00", at("2026-12-13 11:59:59"), at("2026-12-13 12:00:00"), false),
                 QDateTime());
        QCOMPARE(held.take("12:00", at("2026-12-13 12:00:00"), at("2026-12-13 12:00:30"), true), QDateTime());
        QCOMPARE(held.take("18:00", at("2026-12-13 17:59:59"), at("2026-12-13 18:00:00"), true),
                 at("2026-12-13 18:00:00"));
    }

    // The record of reported periods is bounded: once full, the period reported longest ago is
    // forgotten, and a clock set back to it reports it again; the latest ones are still held back.
    void reportedPeriodsAreBounded()
    {
        ReportSchedule schedule(ReportSchedule::Day);
        const QDate first(2026, 1, 1);
        // Each check is a pass just before the report's minute and one in it, as after a clock step.
        auto take = [&](const QDate &day) {
            return schedule.take("12:00", QDateTime(day, QTime(11, 59, 59)), QDateTime(day, QTime(12, 0)),
                                 true);
        };
        for (int n = 0; n < ReportSchedule::periodsRemembered; ++n)
            QVERIFY(take(first.addDays(n)).isValid());
        // Full: every day so far is held back.
        QVERIFY(!take(first).isValid());
        const QDate next = first.addDays(ReportSchedule::periodsRemembered);
        QVERIFY(take(next).isValid());
        for (const QDate &day : {first.addDays(1), next.addDays(-1), next})
            QVERIFY2(!take(day).isValid(), qPrintable(day.toString(Qt::ISODate)));
        QCOMPARE(take(first), QDateTime(first, QTime(12, 0)));
    }

    void reportsAcrossClockSteps_data()
    {
        QTest::addColumn<QStringList>("settings"); ///< day, month, year; all three switched on
        /// The worker's start, then each pass: its time and the attachments of the mails it sends.
        QTest::addColumn<QStringList>("passes");
        QTest::newRow("set back a day and half a minute just after the reports")
            << QStringList{"12:00", "13 12:00", "12-13 12:00"}
            << QStringList{
                   "2026-12-12 11:59:00",
                   "2026-12-12 12:00:00 DayReport20261212.csv",
                   "2026-12-13 11:59:59",
                   "2026-12-13 12:00:00 DayReport20261213.csv MonthReport202612.csv YearReport2026.csv",
                   "2026-12-12 11:59:30",
                   "2026-12-12 12:00:00",
                   "2026-12-13 12:00:00",
                   "2026-12-14 12:00:00 DayReport20261214.csv"};
        QTest::newRow("a time the clock skips")
            << QStringList{"02:30", "29 02:30", "03-29 02:30"}
            << QStringList{
                   "2026-03-29 01:59:00", "2026-03-29 01:59:59",
                   "2026-03-29 03:00:00 DayReport20260329.csv MonthReport202603.csv YearReport2026.csv",
                   "2026-03-29 03:30:00", "2026-03-30 02:30:00 DayReport20260330.csv"};
        // A clock run ahead a year and corrected: the reports go on from the corrected day, and the
        // periods reported while it was ahead are not sent again when it gets there once more.
        QTest::newRow("run ahead a year, then corrected")
            << QStringList{"12:00", "02 12:00", "06-02 12:00"}
            << QStringList{
                   "2027-06-02 11:59:00",
                   "2027-06-02 12:00:00 DayReport20270602.csv MonthReport202706.csv YearReport2027.csv",
                   "2026-06-03 11:59:00",
                   "2026-06-03 12:00:00 DayReport20260603.csv",
                   "2026-06-04 12:00:00 DayReport20260604.csv",
                   "2026-07-02 12:00:00 DayReport20260702.csv MonthReport202607.csv",
                   "2027-06-02 12:30:00",
                   "2027-06-03 12:00:00 DayReport20270603.csv"};
    }

    // The worker on a clock that is set back or skips an hour: each period's report goes once, and
    // one whose time the clock stepped over goes at the first pass after the step.
    void reportsAcrossClockSteps()
    {
        QFETCH(QStringList, settings);
        QFETCH(QStringList, passes);
        QSet<QString> written;
        // Other tests write generation files of the same days.
        const auto removeWritten = qScopeGuard([&] {
            for (const QString &file : std::as_const(written))
                QFile::remove(file);
        });
        for (const QString &pass : passes) {
            for (const GenerationKind &kind : generationKinds) {
                const QString file = history::filePath(kind.file, at(pass.left(19)).date());
                if (!written.contains(file)) {
                    written << file;
                    QFile::remove(file);
                    QVERIFY(writeGeneration(kind, at(pass.left(19)).date(), QStringLiteral("7")));
                }
            }
        }
        setReports(settings[0], true, settings[1], true, settings[2], true);

        // Compared as a whole, so that a failure shows every pass.
        QStringList expected, sent;
        SteppedWorker stepped(at(passes.first()));
        for (const QString &pass : passes.mid(1)) {
            const int before = server.mailCount();
            QVERIFY(stepped.clock.step(at(pass.left(19))));
            QStringList names;
            for (int i = before + 1; i <= server.mailCount(); ++i)
                names << attachmentName(server.mail(i));
            sent << (pass.left(19) + ' ' + names.join(' ')).trimmed();
            expected << pass;
        }
        QCOMPARE(sent.join(QStringLiteral(" | ")), expected.join(QStringLiteral(" | ")));
        QCOMPARE(temporaryFiles(), QStringList());
    }

    // Day and year reports at their minute with their CSV files from the generation files; the
    // month report's switch is off, so it is not sent although its time comes.
    void reportsAtTheirTimes()
    {
        const QDate day(2026, 12, 13);
        QVERIFY(history::writeFile(
            "fixture", history::filePath(history::DayGen, day), history::DayGen, [](QSqlQuery &query) {
                return history::exec(query, {"insert into daygen values(96,'08:00','120'),"
                                             "(97,'08:05','260')",
                                             {}});
            }));
        QVERIFY(history::writeFile(
            "fixture", history::filePath(history::YearGen, day), history::YearGen, [](QSqlQuery &query) {
                return history::exec(query, {"insert into yeargen values(12,'202612','42.5')", {}});
            }));
        setReports("18:30", true, "13 18:30", false, "12-13 18:30", true);

        SteppedWorker stepped(at("2026-12-13 18:29:00"));
        const int before = server.mailCount();
        QVERIFY(stepped.clock.step(at("2026-12-13 18:29:59")));
        QCOMPARE(server.mailCount(), before);
        QVERIFY(stepped.clock.step(at("2026-12-13 18:30:00")));
        QCOMPARE(server.mailCount(), before + 2);

        const QJsonObject dayMail = server.mail(before + 1);
        QCOMPARE(dayMail["subject"].toString(), QStringLiteral("Day Report"));
        QCOMPARE(toStrings(dayMail["rcpt_tos"]), recipients);
        QCOMPARE(dayMail["from_name"].toString(), QStringLiteral("station"));
        QCOMPARE(attachmentName(dayMail), QStringLiteral("DayReport20261213.csv"));
        QCOMPARE(attachment(dayMail), QByteArray("time,power\n08:00,120\n08:05,260\n"));
        const QJsonObject yearMail = server.mail(before + 2);
        QCOMPARE(yearMail["subject"].toString(), QStringLiteral("Year Report"));
        QCOMPARE(toStrings(yearMail["rcpt_tos"]), recipients);
        QCOMPARE(attachmentName(yearMail), QStringLiteral("YearReport2026.csv"));
        QCOMPARE(attachment(yearMail), QByteArray("date,gen\n202612,42.5\n"));
        QCOMPARE(temporaryFiles(), QStringList());

        // Later passes in the minute, and the first after it, send nothing.
        QVERIFY(stepped.clock.step(at("2026-12-13 18:30:30")));
        QVERIFY(stepped.clock.step(at("2026-12-13 18:31:00")));
        QCOMPARE(server.mailCount(), before + 2);
        // The next day at the same minute: the day report again.
        QVERIFY(stepped.clock.step(at("2026-12-14 18:30:00")));
        QCOMPARE(server.mailCount(), before + 3);
        QCOMPARE(server.lastMail()["subject"].toString(), QStringLiteral("Day Report"));
    }

    // A worker that was busy sending alarms through the whole report minute sends the report when
    // it comes back.
    void reportAfterABusyMinute()
    {
        setReports("18:30", true, {}, false, {}, false);
        SteppedWorker stepped(at("2026-12-13 18:29:00"));
        QVERIFY(stepped.clock.step(at("2026-12-13 18:29:59")));
        const int before = server.mailCount();
        QVERIFY(stepped.clock.step(at("2026-12-13 18:31:05")));
        QCOMPARE(server.mailCount(), before + 1);
        QCOMPARE(server.lastMail()["subject"].toString(), QStringLiteral("Day Report"));
    }

    void lateReportsCarryTheirPeriod_data()
    {
        QTest::addColumn<QString>("monthSetting"); ///< empty: the month report is off
        QTest::addColumn<QString>("yearSetting");  ///< empty: the year report is off
        QTest::addColumn<QDateTime>("minute");     ///< the reports' minute; the day report's is 23:59
        QTest::addColumn<QDateTime>("late");       ///< the first pass after it
        QTest::newRow("a day's end") << QString() << QString() << at("2026-12-13 23:59:00")
                                     << at("2026-12-14 00:00:40");
        QTest::newRow("a month's end")
            << "30 23:59" << QString() << at("2026-11-30 23:59:00") << at("2026-12-01 00:00:40");
        QTest::newRow("a year's end")
            << "31 23:59"
            << "12-31 23:59" << at("2026-12-31 23:59:00") << at("2027-01-01 00:00:40");
        QTest::newRow("29 February") << "29 23:59"
                                     << "02-29 23:59" << at("2028-02-29 23:59:00")
                                     << at("2028-03-01 00:00:40");
    }

    // The worker is busy from before the reports' minute to after midnight (a slow server, or the
    // clock stepped): each report still carries the day, month or year of its minute, read from that
    // period's generation file and not from the one of the moment it goes.
    void lateReportsCarryTheirPeriod()
    {
        QFETCH(QString, monthSetting);
        QFETCH(QString, yearSetting);
        QFETCH(QDateTime, minute);
        QFETCH(QDateTime, late);
        const QDate period = minute.date();
        for (const GenerationKind &kind : generationKinds) {
            QFile::remove(history::filePath(kind.file, period));
            QFile::remove(history::filePath(kind.file, late.date()));
            QVERIFY(writeGeneration(kind, period, QStringLiteral("11.5")));
            // The period the reports go in has begun already: a report of it would look plausible.
            QVERIFY(writeGeneration(kind, late.date(), QStringLiteral("0.1")));
        }
        setReports("23:59", true, monthSetting, !monthSetting.isEmpty(), yearSetting, !yearSetting.isEmpty());
        QList<const GenerationKind *> expected{&generationKinds[0]};
        if (!monthSetting.isEmpty())
            expected << &generationKinds[1];
        if (!yearSetting.isEmpty())
            expected << &generationKinds[2];

        SteppedWorker stepped(minute.addSecs(-120));
        QVERIFY(stepped.clock.step(minute.addSecs(-1)));
        const int before = server.mailCount();
        QVERIFY(stepped.clock.step(late));
        QCOMPARE(server.mailCount(), before + int(expected.size()));
        for (int i = 0; i < expected.size(); ++i) {
            const GenerationKind &kind = *expected[i];
            const QJsonObject mail = server.mail(before + 1 + i);
            QCOMPARE(mail["subject"].toString(), QString::fromLatin1(kind.title));
            QCOMPARE(attachmentName(mail),
                     QString::fromLatin1(kind.attachmentName).arg(period.toString(kind.dateFormat)));
            QCOMPARE(attachment(mail), expectedReport(kind, period));
        }
        QCOMPARE(temporaryFiles(), QStringList());
        // Nothing is due again once the next day's passes go on.
        QVERIFY(stepped.clock.step(late.addSecs(1)));
        QCOMPARE(server.mailCount(), before + int(expected.size()));
    }

    void alarmMails_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("timeLabel");
        QTest::addColumn<QString>("eventLabel");
        QTest::addColumn<QString>("noText"); // what an id without an event text carries
        QTest::newRow("English") << false << "Time:"
                                 << "Log Event:"
                                 << "Event 470";
        QTest::newRow("Chinese") << true << QStringLiteral("时间：") << QStringLiteral("记录事件：")
                                 << QStringLiteral("事件 470");
    }

    // One mail and one session per event, in queue order, each to both recipients; the event texts
    // stay English in both languages, and an id without a text is named by its number in the
    // program's language, as its SMS names it.
    void alarmMails()
    {
        QFETCH(bool, chinese);
        QFETCH(QString, timeLabel);
        QFETCH(QString, eventLabel);
        QFETCH(QString, noText);
        QTranslator translator;
        if (chinese) {
            QVERIFY(translator.load(":/language/ch.qm"));
            QCoreApplication::installTranslator(&translator);
        }
        const QList<EventItem> events = {
            {"2026/12/13 18:30:00", 0}, {"2026/12/13 18:30:01", 230}, {"2026/12/13 18:30:02", 470}};
        const QStringList texts = {"System fault", eventText(230), noText};
        QCOMPARE(smsMessageText(events[2]), events[2].time + "," + noText);
        for (const EventItem &item : events)
            queue(item);

        SteppedWorker stepped(at("2026-12-13 18:30:02"));
        const int mailsBefore = server.mailCount();
        const int sessionsBefore = server.sessions();
        QVERIFY(stepped.clock.step(at("2026-12-13 18:30:03")));
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(queued(), 0);
        QCOMPARE(server.mailCount(), mailsBefore + 3);
        QCOMPARE(server.sessions(), sessionsBefore + 3);
        for (int i = 0; i < 3; ++i) {
            const QJsonObject mail = server.mail(mailsBefore + 1 + i);
            QCOMPARE(toStrings(mail["rcpt_tos"]), recipients);
            QCOMPARE(toStrings(mail["to"]), recipients);
            QVERIFY(mail["authenticated"].toBool());
            QCOMPARE(mail["subject"].toString(), "Pelmarovisto" + texts[i]);
            const QJsonArray parts = mail["parts"].toArray();
            QCOMPARE(parts.size(), 1);
            QCOMPARE(parts[0]["text"].toString(),
                     "\r\n\r\n" + timeLabel + events[i].time + "<br/>" + eventLabel + texts[i] + "\r\n");
        }
    }

    // With no recipient every queued event is taken without a mail, and a report due is neither
    // written nor sent.
    void noRecipient()
    {
        useServer(server.plainPort, {});
        setReports("18:30", true, {}, false, {}, false);
        for (int id : {0, 1, 2, 3, 4})
            queue({"2026/12/13 18:29:59", id});
        SteppedWorker stepped(at("2026-12-13 18:29:59"));
        const int mailsBefore = server.mailCount();
        const int sessionsBefore = server.sessions();
        QVERIFY(stepped.clock.step(at("2026-12-13 18:30:00")));
        QCOMPARE(queued(), 0);
        QCOMPARE(server.mailCount(), mailsBefore);
        QCOMPARE(server.sessions(), sessionsBefore);
        QCOMPARE(temporaryFiles(), QStringList());
    }

    // The server turns the first connection away: that event is not mailed again, the next one is.
    void failedMailNotRetried()
    {
        PeerProcess scripted;
        const QStringList port = scripted.start({QStringLiteral("script"), QStringLiteral("firstrefused")});
        QCOMPARE(port.size(), 1);
        useServer(port[0].toInt());
        queue({"2026/12/13 18:30:00", 0});
        queue({"2026/12/13 18:30:01", 1});
        SteppedWorker stepped(at("2026-12-13 18:30:01"));
        QTest::ignoreMessage(QtWarningMsg, "smtp: 127.0.0.1 greeted with \"554 busy, try later\"");
        QVERIFY(stepped.clock.step(at("2026-12-13 18:30:02")));
        QCOMPARE(queued(), 0);
        QVERIFY(stepped.clock.step(at("2026-12-13 18:30:03")));

        // The server takes connections in turn: a probe after the passes is the third connection.
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, quint16(port[0].toInt()));
        QVERIFY(probe.waitForConnected(10000));
        probe.write("PROBE\r\n");
        QVERIFY(probe.waitForBytesWritten(10000));
        QVERIFY(!scripted.waitForLine(QStringLiteral("got PROBE")).isEmpty());
        QCOMPARE(scripted.lines.filter(QRegularExpression("^connected$")).size(), 3);
        const QStringList commands = smtppeer::dialogue(scripted.lines);
        QCOMPARE(commands.count(QStringLiteral("<message>")), 1);
        QCOMPARE(commands.count(QStringLiteral("MAIL FROM: <station@example.com>")), 1);
    }

    // A report whose mail fails leaves no file behind: the mail is not tried again.
    void failedReportLeavesNoFile()
    {
        // A port nobody listens on: the connection is refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const int port = closed.serverPort();
        closed.close();
        useServer(port);
        QVERIFY(writeGeneration(generationKinds[0], QDate(2026, 12, 13), QStringLiteral("120")));
        setReports("18:30", true, {}, false, {}, false);
        SteppedWorker stepped(at("2026-12-13 18:29:59"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^smtp: cannot connect to 127.0.0.1"));
        QVERIFY(stepped.clock.step(at("2026-12-13 18:30:00")));
        QCOMPARE(temporaryFiles(), QStringList());
    }

    void stopDuringDrain_data()
    {
        QTest::addColumn<QString>("peer");
        QTest::newRow("greeting never comes") << "silentgreeting";
        QTest::newRow("connection never answered") << "full";
    }

    // A stop while a mail waits on a server gives that mail up at once and leaves the rest of the
    // queue unsent; the limits are a minute long, so only the stop can end the wait in time.
    void stopDuringDrain()
    {
        QFETCH(QString, peer);
        PeerProcess scripted;
        const QStringList port =
            scripted.start(peer == "full" ? QStringList{peer} : QStringList{QStringLiteral("script"), peer});
        QCOMPARE(port.size(), 1);
        useServer(port[0].toInt());
        Smtp::setDefaultLimits(SmtpLimits{60000, 60000, 60000});
        for (int i = 0; i < 50; ++i)
            queue({"2026/12/13 18:30:00", i});

        auto stepped = std::make_unique<SteppedWorker>(at("2026-12-13 18:30:00"));
        QVERIFY(stepped->clock.advance(at("2026-12-13 18:30:01")));
        if (peer == "full")
            QTRY_VERIFY_WITH_TIMEOUT(smtppeer::synSentTo(port[0].toInt()), 20000);
        else
            QVERIFY(!scripted.waitForLine(QStringLiteral("connected")).isEmpty());
        stepped->worker.stop();
        QVERIFY(stepped->worker.wait(20000));
        QCOMPARE(queued(), 49);
        if (peer != "full") {
            QVERIFY(!scripted.waitForLine(QStringLiteral("closed")).isEmpty());
            QCOMPARE(scripted.lines.filter(QRegularExpression("^connected$")).size(), 1);
        }
        stepped.reset();
    }

    // A stop while the worker sleeps ends it without another pass.
    void stopWhileAsleep()
    {
        queue({"2026/12/13 18:30:00", 0});
        FakeClock clock(at("2026-12-13 18:30:00"), FakeClock::Sleeps::Held);
        thread::Email worker(clock);
        worker.start();
        worker.stop();
        clock.release();
        QVERIFY(worker.wait(20000));
        QCOMPARE(queued(), 1);
    }

    // The worker as the program runs it, on the system clock.
    void onTheSystemClock()
    {
        thread::Email worker;
        worker.start();
        const int before = server.mailCount();
        queue({QDateTime::currentDateTime().toString(eventTimeFormat), 5});
        QTRY_COMPARE_WITH_TIMEOUT(server.mailCount(), before + 1, 30000);
        QCOMPARE(server.lastMail()["subject"].toString(), "Pelmarovisto" + eventText(5));
        QCOMPARE(queued(), 0);
        worker.stop();
        QVERIFY(worker.wait(20000));
    }

    // A day report set for this minute, on the system clock: it carries the file of the minute's day.
    void reportOnTheSystemClock()
    {
        // Far enough from the minute's end that the worker starts within it.
        QTRY_VERIFY_WITH_TIMEOUT(QTime::currentTime().second() < 55, 10000);
        const QDateTime minute = QDateTime::currentDateTime();
        const GenerationKind &day = generationKinds[0];
        QFile::remove(history::filePath(day.file, minute.date()));
        QVERIFY(writeGeneration(day, minute.date(), QStringLiteral("240")));
        setReports(minute.toString(QStringLiteral("hh:mm")), true, {}, false, {}, false);
        const int before = server.mailCount();
        thread::Email worker;
        worker.start();
        QTRY_COMPARE_WITH_TIMEOUT(server.mailCount(), before + 1, 30000);
        worker.stop();
        QVERIFY(worker.wait(20000));
        const QJsonObject mail = server.lastMail();
        QCOMPARE(mail["subject"].toString(), QStringLiteral("Day Report"));
        QCOMPARE(attachmentName(mail), "DayReport" + minute.date().toString("yyyyMMdd") + ".csv");
        QCOMPARE(attachment(mail), expectedReport(day, minute.date()));
        QCOMPARE(temporaryFiles(), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestEmail)
#include "tst_email.moc"
