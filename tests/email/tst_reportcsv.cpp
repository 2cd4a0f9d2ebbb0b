/*
 * Tests ReportFile, which turns one generation database into a CSV inside its own folder under the
 * system temp folder, and the Smtp calls that attach that CSV to a report mail. Generation files
 * are written by the sqlite3 shell as a child process, so the code under test reads data it did
 * not write itself. initTestCase points the app's folders and TMPDIR at temporary directories, and
 * privateFolders lists what is left in the temp one, showing that each ReportFile's folder lasts
 * only as long as the object. FakeClock fixes the date used in file names and message headers.
 */
#include <QtTest>

#include <QTcpServer>
#include <QTranslator>

#include <memory>

#include "tests/support/filesizelimit.h"
#include "tests/support/fakeclock.h"
#include "core/folders.h"
#include "logging/historyfiles.h"
#include "email/reportfile.h"
#include "email/smtp.h"
#include "tests/support/storedcsv.h"
#include "tests/support/tempfolders.h"

// The report CSV files, written from generation files laid down by the sqlite3 shell, the report
// mail that carries one, and what becomes of the file.
class TestReportCsv : public QObject
{
    Q_OBJECT

    QTemporaryDir folders;
    // Serves as QDir::tempPath through TMPDIR, so every folder in it belongs to a ReportFile.
    QTemporaryDir tmp;
    // Put back in cleanupTestCase.
    QByteArray savedTmpDir;
    FakeClock clock{QDateTime(storedcsv::date, QTime(18, 30))};

    // Returns true only on a normal exit with code 0 within 30 seconds; a shell that cannot be
    // started fails the wait and gives false.
    static bool sqlite3(const QString &file, const QString &sql)
    {
        QProcess shell;
        // -bail stops at the first failing statement, and the whole SQL goes as one argument.
        shell.start(QStringLiteral("sqlite3"),
                    {QStringLiteral("-batch"), QStringLiteral("-bail"), file, sql});
        return shell.waitForFinished(30000) && shell.exitStatus() == QProcess::NormalExit &&
               shell.exitCode() == 0;
    }

    // A generation file of `kind` for the test's date with the given (time, value) rows in this order.
    static bool writeGeneration(history::Kind kind, const QDate &date, const QList<QStringList> &rows)
    {
        // The table layout comes from history::createTable, so the test writes what the reader
        // expects; any kind other than day or month is written into yeargen.
        QString sql = history::createTable(kind) + QLatin1Char(';');
        const char *table = kind == history::DayGen     ? "daygen"
                            : kind == history::MonthGen ? "monthgen"
                                                        : "yeargen";
        // Rows get ids 1, 2, 3 in list order, which is the stored order the report must keep.
        int num = 0;
        for (const QStringList &row : rows)
            sql += QStringLiteral("insert into %1 values(%2,'%3','%4');")
                       .arg(table)
                       .arg(++num)
                       .arg(row[0], row[1]);
        const QString path = history::filePath(kind, date);
        // Removing first leaves only these rows, never rows from an earlier data row.
        QFile::remove(path);
        // With -bail, a failing statement stops the shell before commit, so no half-filled table
        // is kept.
        return sqlite3(path, QStringLiteral("begin;") + sql + QStringLiteral("commit;"));
    }

    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        // A sentinel that no expected content equals, so an unreadable file fails the comparison
        // instead of matching.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    QStringList privateFolders() const
    {
        // Hidden entries count too, so any leftover under the temp folder shows up.
        return QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(useTemporaryFolders(folders));
        QVERIFY(tmp.isValid());
        // Report files go under the system's temporary folder: this test's own.
        savedTmpDir = qgetenv("TMPDIR");
        // On Unix Qt takes tempPath from TMPDIR; the compare goes through canonical paths because
        // tmp may sit behind a symlink.
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        QCOMPARE(QDir(QDir::tempPath()).canonicalPath(), QDir(tmp.path()).canonicalPath());
    }

    void cleanupTestCase() { qputenv("TMPDIR", savedTmpDir); }

    void rowsInStoredOrder_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("file");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QList<QStringList>>("rows");
        QList<QStringList> day;
        // 222 slots five minutes apart starting at minute 300 end at minute 1405, which is 23:25.
        for (int slot = 0; slot < 222; ++slot) {
            // 05:00 to 23:25, one row per five minutes, the values in no particular order.
            const int minute = 300 + slot * 5;
            day << QStringList{QTime(minute / 60, minute % 60).toString("hh:mm"),
                               QString::number((slot * 7919) % 5000)};
        }
        QTest::newRow("day, 222 rows") << "day" << int(history::DayGen) << "DayReport20261213.csv"
                                       << "time,power" << day;
        // Stored order, not date order: nothing is sorted.
        QTest::newRow("month") << "month" << int(history::MonthGen) << "MonthReport202612.csv"
                               << "date,gen"
                               << QList<QStringList>{
                                      {"20261202", "12.5"}, {"20261201", "0.1"}, {"20261213", "7"}};
        // 1.23457e+06 is kept as text, so the report must not reformat numbers.
        QTest::newRow("year") << "year" << int(history::YearGen) << "YearReport2026.csv"
                              << "date,gen"
                              << QList<QStringList>{{"202601", "1.23457e+06"}, {"202612", "19.6"}};
        // The logger writes no such text; another program might. The value stays one cell.
        QTest::newRow("a value holding a comma or a quote is quoted")
            << "month" << int(history::MonthGen) << "MonthReport202612.csv"
            << "date,gen" << QList<QStringList>{{"20261201", "1,5"}, {"20261202", "say \"7\""}};
        // With no rows the file holds the header line alone.
        QTest::newRow("no row yet") << "day" << int(history::DayGen) << "DayReport20261213.csv"
                                    << "time,power" << QList<QStringList>{};
    }

    void rowsInStoredOrder()
    {
        QFETCH(QString, kind);
        QFETCH(int, file);
        QFETCH(QString, name);
        QFETCH(QString, header);
        QFETCH(QList<QStringList>, rows);
        // Read before the reports run, so the end of the test can show that reading left the
        // database unchanged.
        const QString database = history::filePath(history::Kind(file), clock.now().date());
        QVERIFY(writeGeneration(history::Kind(file), clock.now().date(), rows));
        const QByteArray before = readAll(database);

        QByteArray expected = header.toUtf8() + '\n';
        for (const QStringList &row : rows)
            expected += row.join(QLatin1Char(',')).toUtf8() + '\n';
        // Quoting wraps the cell and doubles inner quotes, so this row's expected text is written
        // out instead of joined.
        if (QTest::currentDataTag() == QLatin1String("a value holding a comma or a quote is quoted"))
            expected = "date,gen\n20261201,\"1,5\"\n20261202,\"say \"\"7\"\"\"\n";
        {
            // The scope ends the object, and with it its folder, before the checks that follow.
            const ReportFile report(kind, clock.now().date());
            const QString csv = report.csvPath();
            QCOMPARE(QFileInfo(csv).fileName(), name);
            QCOMPARE(readAll(csv), expected);
            // Checks the expectation itself: one line per row plus the header, which also shows no
            // value held a newline.
            QCOMPARE(expected.count('\n'), rows.size() + 1);
            // A folder of its own that nobody else can read or write.
            const QFileInfo folder(QFileInfo(csv).path());
            // The CSV sits two levels down: the parent of its folder is the temp folder itself.
            QCOMPARE(QFileInfo(folder.path()).canonicalFilePath(), QDir(tmp.path()).canonicalPath());
            // Any group or other permission bit left on would show in the masked value.
            QCOMPARE(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                             QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
                     QFile::Permissions());
            QCOMPARE(privateFolders().size(), 1);
        }
        // Destroying the ReportFile removed its file and its folder.
        QCOMPARE(privateFolders(), QStringList());
        {
            // A second report of the same kind and date (a restart within the report's minute)
            // stands alone: the first left nothing behind.
            const ReportFile again(kind, clock.now().date());
            QCOMPARE(readAll(again.csvPath()), expected);
            QCOMPARE(privateFolders().size(), 1);
        }
        QCOMPARE(privateFolders(), QStringList());
        // Byte equality proves the reports neither wrote to nor rewrote the database.
        QCOMPARE(readAll(database), before);
    }

    // The report files as their readers have always been sent them, byte for byte.
    void reportsKeepTheirStoredBytes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("file");
        QTest::addColumn<QString>("language");
        // ch loads the Chinese translation so the headers change; en installs none.
        for (const char *language : {"en", "ch"}) {
            QTest::addRow("day, %s", language) << "day" << int(history::DayGen) << language;
            QTest::addRow("month, %s", language) << "month" << int(history::MonthGen) << language;
            QTest::addRow("year, %s", language) << "year" << int(history::YearGen) << language;
        }
    }

    void reportsKeepTheirStoredBytes()
    {
        QFETCH(QString, kind);
        QFETCH(int, file);
        QFETCH(QString, language);
        QTranslator chinese;
        if (language == "ch") {
            // The :/ prefix names a Qt resource, so the .qm must be built into the test.
            QVERIFY(chinese.load(QStringLiteral(":/language/ch.qm")));
            QCoreApplication::installTranslator(&chinese);
        }
        // The guard removes the translator on every exit, a failed check below included, so later
        // tests see untranslated headers; removing one never installed just returns false.
        const auto untranslate = qScopeGuard([&] { QCoreApplication::removeTranslator(&chinese); });
        QVERIFY(storedcsv::layDown(history::Kind(file)));

        const ReportFile report(kind, storedcsv::date);
        // The expected bytes depend on both the language and the file name.
        QCOMPARE(readAll(report.csvPath()),
                 storedcsv::expected(language, QFileInfo(report.csvPath()).fileName()));
    }

    // A report the disk took only part of must not reach its readers as if it were whole: the mail
    // goes with an empty attachment part, as when no report could be written at all.
    void reportCutShortIsNotAttached()
    {
        QVERIFY(storedcsv::layDown(history::DayGen));
        std::unique_ptr<ReportFile> report;
        {
            // While limit is in scope, writes past 10 bytes fail, as the expected File too large
            // warning shows.
            const FileSizeLimit limit(10);
            // Without the limit in place the test would prove nothing.
            QVERIFY(limit.ok);
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("^report: .*DayReport20261213.csv.*File too large"));
            // Made inside the scope and kept after it through the unique_ptr, so its result is
            // checked with no limit in force.
            report = std::make_unique<ReportFile>(QStringLiteral("day"), storedcsv::date);
        }
        // A cut-short file yields an empty path, the same signal as no file at all.
        QCOMPARE(report->csvPath(), QString());
        Smtp smtp;
        smtp.setClock(clock);
        const QString message =
            smtp.composeReport({"r@example.com"}, QStringLiteral("day"), report->csvPath());
        // An empty attachment part ends the message just before the closing boundary; on failure
        // the last 200 characters are printed.
        QVERIFY2(
            message.endsWith(QStringLiteral("filename=\"\"\r\n\r\n\r\n\r\n\r\n--===ytttestformail--\r\n")),
            qPrintable(message.right(200)));
        // The partial file and its folder are already gone while the object still lives.
        QCOMPARE(privateFolders(), QStringList());
    }

    void noFileOrNoTableWritesNothing()
    {
        const QDate date = clock.now().date();
        const QString missing = history::filePath(history::YearGen, date);
        QFile::remove(missing);
        // A file without the table, as a damaged or foreign file would be.
        const QString foreign = history::filePath(history::MonthGen, date);
        QFile::remove(foreign);
        QVERIFY(sqlite3(foreign, QStringLiteral("create table other(x);")));

        // The missing file's warning is matched exactly; the foreign file's through a pattern on
        // its name and the sqlite error text.
        QTest::ignoreMessage(QtWarningMsg, qPrintable("report: no generation file " + missing));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^report: cannot read .*monthgen202612.db: no such table"));
        // week and an empty kind go through the same path; each must yield an empty path and no
        // folder.
        for (const QString &kind :
             {QStringLiteral("year"), QStringLiteral("month"), QStringLiteral("week"), QString()}) {
            const ReportFile report(kind, date);
            QCOMPARE(report.csvPath(), QString());
            QCOMPARE(privateFolders(), QStringList());
        }
        // Reading never creates a generation file.
        QVERIFY(!QFile::exists(missing));
        // No folder was left by any of the four attempts.
        QCOMPARE(privateFolders(), QStringList());
    }

    void chineseHeaders()
    {
        QTranslator chinese;
        QVERIFY(chinese.load(QStringLiteral(":/language/ch.qm")));
        QCoreApplication::installTranslator(&chinese);
        QVERIFY(writeGeneration(history::DayGen, clock.now().date(), {{"08:00", "120"}, {"08:05", "260"}}));
        QVERIFY(writeGeneration(history::YearGen, clock.now().date(), {{"202612", "3.5"}}));
        const ReportFile day(QStringLiteral("day"), clock.now().date());
        // The headers are translated while the rows are copied unchanged.
        QCOMPARE(readAll(day.csvPath()), QStringLiteral("时间,功率\n08:00,120\n08:05,260\n").toUtf8());
        const ReportFile year(QStringLiteral("year"), clock.now().date());
        QCOMPARE(readAll(year.csvPath()), QStringLiteral("日期,发电量\n202612,3.5\n").toUtf8());
        // The report's title comes out translated as well.
        Smtp smtp;
        smtp.setClock(clock);
        const QString message = smtp.composeReport({"r@example.com"}, QStringLiteral("year"), year.csvPath());
        // The subject carries the translated title as an encoded word, and the same title is the
        // body text before the first boundary.
        QVERIFY(message.contains(QStringLiteral("Subject: =?utf-8?B?") +
                                 Smtp::encodeBase64(QStringLiteral("年报表"))));
        QVERIFY(message.contains(QStringLiteral("\r\n年报表\r\n\r\n--===ytttestformail\r\n")));
        QCoreApplication::removeTranslator(&chinese);
    }

    void reportMessageCarriesTheFile()
    {
        QVERIFY(writeGeneration(history::MonthGen, clock.now().date(), {{"20261201", "4.5"}}));
        const ReportFile report(QStringLiteral("month"), clock.now().date());
        Smtp smtp(SmtpServerConfig{"site", "site@example.com", "127.0.0.1", 25, false, false});
        smtp.setClock(clock);
        const QString message =
            smtp.composeReport({"a@example.com", "b@example.com"}, QStringLiteral("month"), report.csvPath());
        // Boundary, three content headers, a blank line plus two CRLFs, the Base64 of the whole
        // short CSV on one line, then a blank line and the closing boundary with its trailing
        // dashes.
        const QString part =
            QStringLiteral("--===ytttestformail\r\n"
                           "Content-transfer-encoding:Base64\r\n"
                           "Content-type:application/octet-stream;name=\"MonthReport202612.csv\"\r\n"
                           "Content-disposition:attachment;filename=\"MonthReport202612.csv\"\r\n"
                           "\r\n\r\n") +
            QString::fromLatin1(QByteArray("date,gen\n20261201,4.5\n").toBase64()) +
            QStringLiteral("\r\n\r\n--===ytttestformail--\r\n");
        QVERIFY(message.endsWith(part));
        QVERIFY(message.contains(
            QStringLiteral("\r\nSubject: =?utf-8?B?") + Smtp::encodeBase64("Month Report") +
            QStringLiteral("?=\r\nContent-type:multipart/mixed;boundary=\"===ytttestformail\"")));
        // The report uses its own header set: a language hint and no MIME-Version line, unlike
        // composeMail.
        QVERIFY(message.contains(QLatin1String("\r\nX-Accept-Language: zh,zh-cn,zh-sg\r\n")));
        QVERIFY(!message.contains(QLatin1String("MIME-Version")));
        // Another kind sends the year report's title.
        QVERIFY(smtp.composeReport({"a@example.com"}, QStringLiteral("week"), QString())
                    .contains(QStringLiteral("Subject: =?utf-8?B?") + Smtp::encodeBase64("Year Report")));
    }

    // The mail only reads the file it is given, whatever its outcome; the file goes with its report.
    void fileGoesWithItsReport()
    {
        // A port nobody listens on: the connection is refused.
        QTcpServer closed;
        // Listening with no port given picks a free one; closing it right away leaves that port
        // unused, so a connection is refused.
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const int port = closed.serverPort();
        closed.close();

        QVERIFY(writeGeneration(history::DayGen, clock.now().date(), {{"08:00", "120"}}));
        QString path;
        {
            const ReportFile report(QStringLiteral("day"), clock.now().date());
            path = report.csvPath();
            QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("DayReport20261213.csv"));
            Smtp smtp(SmtpServerConfig{"site", "site@example.com", "127.0.0.1", port, false, false});
            smtp.setClock(clock);
            // The spy records each emission of ErrorCloseAll together with its text argument.
            QSignalSpy results(&smtp, &Smtp::ErrorCloseAll);
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^smtp: cannot connect to 127.0.0.1"));
            smtp.sendReportMail({"r@example.com"}, QStringLiteral("day"), path);
            // Checked right after the call, so the failed connection was reported exactly once
            // before sendReportMail returned.
            QCOMPARE(results.size(), 1);
            QCOMPARE(results.at(0).at(0).toString(), QStringLiteral("error"));
            // A failed send leaves the file untouched; the mail only read it.
            QCOMPARE(readAll(path), QByteArray("time,power\n08:00,120\n"));
        }
        // The file goes only when its ReportFile leaves scope.
        QVERIFY(!QFile::exists(path));
        QCOMPARE(privateFolders(), QStringList());
    }
};

// A main with a QCoreApplication is enough, since nothing here needs a GUI.
QTEST_GUILESS_MAIN(TestReportCsv)
#include "tst_reportcsv.moc"
