/*
 * Tests for the SMS log page: each test writes month database files (the data table, one file per
 * month) into the SMS folder, builds SMSLogDialog on a clock fixed at noon on 2021-03-15, and
 * checks what the page shows, exports, prints and deletes. initTestCase prepares the shared
 * history-page setup and the event texts once, and init runs before every test, emptying the SMS
 * folder and resetting chosenFile and printer so no test sees another's files or answers. The page
 * reloads on a one-second timer, so tests either wait for its ticks with QTRY macros or call
 * showMonth to load at once.
 */
#include <QBuffer>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPdfWriter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

#include "core/eventtexts.h"
#include "tests/support/fakeclock.h"
#include "core/folders.h"
#include "tests/support/historypage.h"
#include "sms/smslog.h"
#include "views/smslogdialog.h"
#include "views/tablewidget.h"

namespace {

// The date the fake clock reports; the page opens on this month, so writeSmsMonth(today, ...)
// writes the March 2021 file.
const QDate today(2021, 3, 15);

// One row of the month table; event is an id the page turns into a text, and flag is the status,
// shown as "Successful" for 1 and "Failed" for 0 and 2 in the tests below.
struct Sms
{
    QString time;
    QString user;
    int event;
    int flag;
};

QString monthPath(const QDate &month)
{
    // Only year and month name the file, so any day of a month gives the same path, e.g.
    // 2021-02-28 gives <smsDbDir>/smsdatadb202102.db.
    return QString("%1/smsdatadb%2.db").arg(pathParam.smsDbDir, month.toString("yyyyMM"));
}

// A month file as the SMS worker writes it, one row at a time.
bool writeSmsMonth(const QDate &month, const QList<Sms> &messages)
{
    QList<QVariantList> rows;
    // Values go in the column order of the create statement below: time, user, event, flag.
    for (const Sms &sms : messages)
        rows.append({sms.time, sms.user, sms.event, sms.flag});
    return writeTable(monthPath(month),
                      "create table data(time varchar,user varchar,event INTEGER,flag INTEGER)", "data",
                      rows);
}

// n messages one a minute from 08:00, to two numbers in turn, all accepted.
QList<Sms> messages(int n)
{
    QList<Sms> list;
    // The index is the minute, padded to two digits, so n must stay at or below 60 for valid
    // times; even i goes to +358403334444, odd i to +358401112222.
    for (int i = 0; i < n; ++i)
        list.append({QString("2021-03-02 08:%1:00").arg(i, 2, 10, QChar('0')),
                     i % 2 ? "+358401112222" : "+358403334444", 461, 1});
    return list;
}

// Two texts of two words each, of which the first is the wider at 7 pt and the second the wider, by
// two pixels or more, at 9 pt, in the application's font on a PDF of the screen's resolution (where
// the SMS page prints): with glyphs hinted to whole pixels, sizes do not scale alike. Empty when the
// font here has none such among the texts tried.
std::pair<QString, QString> textsThatChangePlaces()
{
    // The PDF goes to an in-memory buffer; it is only a paint device so the metrics match the
    // printed page.
    QBuffer sink;
    QPdfWriter pdf(&sink);
    pdf.setResolution(QPrinter(QPrinter::ScreenResolution).resolution());
    QFont font = QGuiApplication::font();
    font.setPointSizeF(7);
    // QFont(font, &pdf) resolves the font for the PDF device, so the widths are those the printer
    // will use rather than the screen's.
    const QFontMetricsF at7(QFont(font, &pdf), &pdf);
    font.setPointSizeF(9);
    const QFontMetricsF at9(QFont(font, &pdf), &pdf);
    // A fixed seed gives the same 400 texts on every run, so the pair found does not change
    // between runs.
    QRandomGenerator random(2021);
    const auto word = [&random] {
        QString text;
        // Each word has 8 to 11 lowercase letters, since bounded(4) yields 0 to 3.
        for (int i = 0, length = 8 + random.bounded(4); i < length; ++i)
            text += QChar('a' + random.bounded(26));
        return text;
    };
    QStringList texts;
    for (int i = 0; i < 400; ++i)
        texts << word() + " " + word();
    // Tries every ordered pair, up to 160,000 comparisons, and returns the first pair found; the
    // 2-pixel margin keeps the difference from being a rounding accident.
    for (const QString &first : texts)
        for (const QString &second : texts)
            if (at7.horizontalAdvance(first) > at7.horizontalAdvance(second) &&
                at9.horizontalAdvance(second) >= at9.horizontalAdvance(first) + 2)
                return {first, second};
    return {};
}

} // namespace

class TestSmsLog : public QObject
{
    Q_OBJECT

    QTemporaryDir tmp;
    // Every dialog in these tests takes this clock, so "today" and the month shown do not depend
    // on the real date.
    FakeClock clock{QDateTime(today, QTime(12, 0))};
    ChosenFile chosenFile;
    PdfPrinter printer;

private Q_SLOTS:
    void initTestCase()
    {
        setUpHistoryTest(tmp, chosenFile, printer);
        initEventTexts();
    }

    void init()
    {
        // Removes every month file so each test starts from an empty folder.
        emptyFolder(pathParam.smsDbDir);
        chosenFile = ChosenFile();
        printer = PdfPrinter();
    }

    void rowsInFileOrderWithTextsAndStatus()
    {
        // The 08:00 row comes after the 09:00 rows to show the page keeps file order instead of
        // sorting by time; event 205 has no text and shows an empty cell.
        QList<Sms> log = {{"2021-03-01 09:00:00", "+358401112222", 233, 1},
                          {"2021-03-01 09:00:01", "+358403334444", 461, 0},
                          {"2021-03-01 09:00:02", "+358401112222", 205, 2},
                          {"2021-03-01 08:00:00", "+358403334444", 3, 1}};
        // 4 + 19 = 23 rows, which at 10 per page give 3 pages: 10, 10 and 3.
        log += messages(19);
        QVERIFY(writeSmsMonth(today, log));
        SMSLogDialog page(clock);
        page.show();
        // Nothing until the first tick of the timer.
        QVERIFY(cells(page, 0).isEmpty());
        checkActionButtons(page, false);
        // Waits up to 10 s for the timer's first reload to fill the table.
        QTRY_COMPARE_WITH_TIMEOUT(cells(page, 0).size(), 23, 10000);

        auto *table = page.findChild<TableWidget *>("widget");
        QCOMPARE(table->rows()[0], (QVector<QString>{"2021-03-01 09:00:00", "+358401112222",
                                                     "Battery fault disappear", "Successful"}));
        QCOMPARE(table->rows()[1], (QVector<QString>{"2021-03-01 09:00:01", "+358403334444",
                                                     "Communication successful!", "Failed"}));
        QCOMPARE(table->rows()[2], (QVector<QString>{"2021-03-01 09:00:02", "+358401112222", "", "Failed"}));
        QCOMPARE(table->rows()[3][2], QString("Battery fault"));
        QCOMPARE(table->pageCount(), 3);
        QCOMPARE(table->pageRows().size(), 10);
        // The last page holds the 23 - 20 = 3 remaining rows.
        QTest::mouseClick(page.findChild<QToolButton *>("lastButton"), Qt::LeftButton);
        QCOMPARE(table->pageRows().size(), 3);
        QCOMPARE(table->table()->horizontalHeaderItem(1)->text(), QString("Phone Number"));
        QCOMPARE(table->table()->horizontalHeaderItem(3)->text(), QString("Status"));
        checkActionButtons(page, true);
    }

    // What the SMS worker logs is what the page shows.
    void rowsTheWorkerLogged()
    {
        // Both logged rows get this clock's time, 09:30:05, and go into today's month file.
        FakeClock worker(QDateTime(today, QTime(9, 30, 5)));
        SmsLog log(worker);
        log.logSms("+358401112222", 233, true);
        log.logSms("8613912345678", 462, false);
        log.logSms("8613912345678", eventIdSmsTest, true); // the test message leaves no row
        SMSLogDialog page(clock);
        // showMonth loads at once, so no wait for a timer tick is needed.
        page.showMonth(today);
        auto *table = page.findChild<TableWidget *>("widget");
        QCOMPARE(table->rows(),
                 (QVector<QVector<QString>>{
                     {"2021-03-15 09:30:05", "+358401112222", "Battery fault disappear", "Successful"},
                     {"2021-03-15 09:30:05", "8613912345678", "Communication failed!", "Failed"}}));
    }

    void staysOnItsPageAcrossReloads()
    {
        // 23 rows at 10 per page: after one next click, page index 1 shows rows 10 to 19.
        QVERIFY(writeSmsMonth(today, messages(23)));
        SMSLogDialog page(clock);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto *table = page.findChild<TableWidget *>("widget");
        QTRY_COMPARE_WITH_TIMEOUT(table->rows().size(), 23, 10000);
        QTest::mouseClick(page.findChild<QToolButton *>("nextButton"), Qt::LeftButton);
        QCOMPARE(table->currentPage(), 1);

        // The worker logs another message meanwhile; the reloads bring it and page 2 stays.
        QVERIFY(writeSmsMonth(today, {{"2021-03-15 11:59:59", "+358405556666", 462, 0}}));
        QSignalSpy ticks(refreshTimer(page), &QTimer::timeout);
        // Three ticks make sure at least one reload has read the file after the write.
        QTRY_VERIFY_WITH_TIMEOUT(ticks.size() >= 3, 15000);
        QCOMPARE(table->rows().size(), 24);
        QCOMPARE(table->currentPage(), 1);
        // Row 10 of the file is the message at 08:10, so the page did not jump back to the first
        // page.
        QCOMPARE(table->table()->item(0, 0)->text(), QString("2021-03-02 08:10:00"));
        QVERIFY(page.findChild<QToolButton *>("upButton")->isEnabled());
    }

    void theChosenMonth()
    {
        QVERIFY(writeSmsMonth(QDate(2021, 2, 1), messages(2)));
        SMSLogDialog page(clock);
        auto *date = page.findChild<QDateEdit *>("dateEdit");
        QCOMPARE(date->date(), today);
        // Any day of the month shows the month.
        date->setDate(QDate(2021, 2, 28));
        QTRY_COMPARE_WITH_TIMEOUT(cells(page, 0).size(), 2, 10000);
        checkActionButtons(page, true);
        // A month without a file: empty, buttons off; looking leaves no file behind.
        date->setDate(QDate(2021, 1, 10));
        QTRY_VERIFY_WITH_TIMEOUT(cells(page, 0).isEmpty(), 10000);
        checkActionButtons(page, false);
        // Reading a month with no file must not create an empty database for it.
        QVERIFY(!QFile::exists(monthPath(QDate(2021, 1, 1))));
        QVERIFY(!page.findChild<QToolButton *>("nextButton")->isEnabled());
    }

    void monthWithoutRows_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("not a database") << "garbage";
        QTest::newRow("no table data") << "other table";
        QTest::newRow("no rows") << "empty";
    }

    void monthWithoutRows()
    {
        QFETCH(QString, kind);
        // The two kinds are written as files the page cannot read rows from; the third is a valid
        // table with no rows.
        if (kind == "garbage" || kind == "other table")
            QVERIFY(writeForeignFile(monthPath(today), kind));
        else
            QVERIFY(writeSmsMonth(today, {}));
        QVERIFY(writeSmsMonth(QDate(2021, 2, 1), messages(3)));
        SMSLogDialog page(clock);
        // February is shown first so that the buttons are on; the switch to today must then clear
        // the table and turn them off rather than keep February's rows.
        page.showMonth(QDate(2021, 2, 1));
        checkActionButtons(page, true);
        page.showMonth(today);
        QVERIFY(cells(page, 0).isEmpty());
        checkActionButtons(page, false);
    }

    void missingFolderKeepsWhatIsShown()
    {
        QVERIFY(writeSmsMonth(today, messages(3)));
        SMSLogDialog page(clock);
        page.showMonth(today);
        const QString folder = pathParam.smsDbDir;
        // Points the folder at a path that does not exist, so the January load cannot read
        // anything.
        pathParam.smsDbDir = tmp.filePath("gone");
        page.showMonth(QDate(2021, 1, 1));
        // Restored before the checks, so a failing QCOMPARE, which returns early, cannot leave
        // later tests on the wrong folder.
        pathParam.smsDbDir = folder;
        QCOMPARE(cells(page, 0).size(), 3);
        checkActionButtons(page, true);
    }

    void exportWritesTheWholeMonth_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("expected");
        // A header line, then one line per row; every line ends with a trailing separator, two
        // after the status.
        const QByteArray two = QByteArray("Time:,User:,Event:,Status:,\n"
                                          "2021-03-02 08:00:00,+358403334444,Communication successful!,"
                                          "Successful,,\n"
                                          "2021-03-02 08:01:00,+358401112222,Communication successful!,"
                                          "Successful,,\n");
        QTest::newRow("two rows") << 2 << "sms.csv"
                                  << "sms.csv" << two;
        QTest::newRow("no suffix given") << 2 << "sms"
                                         << "sms.csv" << two;
        QByteArray all = "Time:,User:,Event:,Status:,\n";
        for (const Sms &sms : messages(23))
            all += (sms.time + "," + sms.user + ",Communication successful!,Successful,,\n").toUtf8();
        // 23 rows: the export holds all three pages although only the last is shown when
        // exporting.
        QTest::newRow("all pages") << 23 << "sms.csv"
                                   << "sms.csv" << all;
    }

    void exportWritesTheWholeMonth()
    {
        QFETCH(int, count);
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QFETCH(QByteArray, expected);

        QVERIFY(writeSmsMonth(today, messages(count)));
        SMSLogDialog page(clock);
        page.showMonth(today);
        // Moving to the last page first shows the export is not limited to the page on screen.
        QTest::mouseClick(page.findChild<QToolButton *>("lastButton"), Qt::LeftButton);
        chosenFile.path = tmp.filePath(chosen);
        // The temporary folder lasts for all data rows, so files from an earlier row are removed
        // first.
        QFile::remove(chosenFile.path);
        QFile::remove(tmp.filePath(written));
        BoxRecorder boxes;
        QTest::mouseClick(page.findChild<QPushButton *>("exportButton"), Qt::LeftButton);
        QCOMPARE(chosenFile.asked, 1);
        QCOMPARE(chosenFile.askedTitle, QString("Export file"));
        QCOMPARE(chosenFile.askedFolder, QCoreApplication::applicationDirPath());
        QCOMPARE(chosenFile.askedFilter, QString("Files(*.CSV)"));
        QCOMPARE(chosenFile.askedSuffix, QString("csv"));
        // A name typed without a suffix gets ".csv"; nothing is written under the bare name.
        QCOMPARE(QFileInfo::exists(chosenFile.path), chosen == written);
        QCOMPARE(readAll(tmp.filePath(written)), expected);
        QVERIFY(boxes.boxes.isEmpty());
        // The export does not hold up the reload.
        QVERIFY(refreshTimer(page)->isActive());
        QCOMPARE(refreshTimer(page)->interval(), 1000);
    }

    // A number as the file holds it, with a separator, quotes and a line break, stays one cell.
    void exportQuotesOddCells()
    {
        // The user holds a comma, quotes and a line break; flag 0 gives "Failed".
        QVERIFY(writeSmsMonth(today, {{"2021-03-02 08:00:00", "+358 40,\"desk\"\n2", 461, 0}}));
        SMSLogDialog page(clock);
        page.showMonth(today);
        chosenFile.path = tmp.filePath("odd.csv");
        QTest::mouseClick(page.findChild<QPushButton *>("exportButton"), Qt::LeftButton);
        // The cell is wrapped in quotes and each inner quote is doubled, so a CSV reader gets back
        // one field.
        QCOMPARE(readAll(chosenFile.path),
                 QByteArray("Time:,User:,Event:,Status:,\n2021-03-02 08:00:00,"
                            "\"+358 40,\"\"desk\"\"\n2\",Communication successful!,Failed,,\n"));
    }

    void exportFailuresAreReported_data() { addExportFailureRows(); }

    void exportFailuresAreReported()
    {
        QFETCH(QString, path);
        QFETCH(bool, reported);

        QVERIFY(writeSmsMonth(today, messages(2)));
        // Each data row prepares its own target path, and the reported column says whether a
        // failure report is expected.
        QVERIFY(makeExportTarget(tmp, path));
        SMSLogDialog page(clock);
        page.showMonth(today);
        exportAndCheckReport(page, chosenFile, path, reported);
    }

    void printReadsAsATable_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<bool>("hinted");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("English") << false << false << QStringList{"Time", "User", "Event", "Status"};
        QTest::newRow("Chinese") << true << false << QStringList{"时间", "用户", "事件", "状态"};
        // Every column as wide as its widest text at the size printed: in a font hinted to whole
        // pixels, the widest at 7 pt need not be the widest at 9 pt.
        QTest::newRow("English, hinted font, a user wider at 9 pt than measured")
            << false << true << QStringList{"Time", "User", "Event", "Status"};
    }

    // A month of messages over several pages, the longest event texts among them, printed to a PDF
    // and read back: every text whole on its line, the titles at the top of every page; those texts
    // make the table wider than an upright page, so the page is offered across.
    void printReadsAsATable()
    {
        QFETCH(bool, chinese);
        QFETCH(bool, hinted);
        QFETCH(QStringList, titles);
        QList<Sms> log = messages(60);
        // Every third message (i = 0, 3, 6, ...) gets event 390, 391 or 392: i % 9 / 3 cycles 0,
        // 1, 2, so i = 3 gives 391, i = 6 gives 392 and i = 9 gives 390.
        for (int i = 0; i < log.size(); i += 3)
            log[i].event = 390 + i % 9 / 3;
        // One failed row so both status texts are printed.
        log[1].flag = 0;
        const QFont font = QGuiApplication::font();
        // Restores the application font even when a QVERIFY returns early, so the hinted font does
        // not leak into later rows.
        const auto restoreFont = qScopeGuard([&font] { QGuiApplication::setFont(font); });
        if (hinted) {
            QFont hintedFont = font;
            hintedFont.setHintingPreference(QFont::PreferFullHinting);
            QGuiApplication::setFont(hintedFont);
            const auto [widerAt7, widerAt9] = textsThatChangePlaces();
            QVERIFY2(!widerAt7.isEmpty(), "no two texts change places between 7 and 9 pt in this font");
            // Rows 4 and 5 take the pair, so a column sized from 7 pt widths would be too narrow
            // for row 5 at 9 pt.
            log[4].user = widerAt7;
            log[5].user = widerAt9;
        }
        QVERIFY(writeSmsMonth(today, log));
        QTranslator catalogue;
        if (chinese) {
            QVERIFY(catalogue.load(":/language/ch.qm"));
            // Installed before the dialog is built so its titles come out translated.
            QCoreApplication::installTranslator(&catalogue);
        }
        SMSLogDialog page(clock);
        page.showMonth(today);
        // The rows as the page shows them are what the printed PDF is compared against.
        const TextRows rows = page.findChild<TableWidget *>()->rows();
        QCOMPARE(rows.size(), 60);

        const PrintedPdf pdf = printToPdf(page, printer, tmp.filePath("readable.pdf"));
        checkReadableTable(pdf, QPageLayout::Landscape, titles, rows);
        QVERIFY(pdf.pages.size() > 1);
    }

    // A text too wide for any page (the files can be edited) wraps on the paper rather than runs off
    // it: every character of it is printed.
    void printWrapsATextWiderThanThePage()
    {
        // 400 digits with no break point, far wider than any page.
        const QString endless = QString("0123456789").repeated(40);
        QVERIFY(writeSmsMonth(today, {{"2021-03-02 08:00:00", endless, 461, 1}}));
        SMSLogDialog page(clock);
        page.showMonth(today);
        printer.pdf = tmp.filePath("endless.pdf");
        QTest::mouseClick(page.findChild<QPushButton *>("printButton"), Qt::LeftButton);
        const QString text = pdfText(printer.pdf);
        // Whitespace is removed first, since wrapping splits the text across lines.
        QVERIFY2(QString(text).remove(QRegularExpression("\\s")).contains(endless), qPrintable(text));
        QVERIFY2(text.contains("Communication successful!"), qPrintable(text));
    }

    void printsTheWholeMonthAsText()
    {
        QList<Sms> log = messages(12);
        // A user made of markup must be printed as these characters, not read as formatting.
        log.append({"2021-03-03 10:00:00", "<i>1</i>&<td>", 462, 0});
        QVERIFY(writeSmsMonth(today, log));
        SMSLogDialog page(clock);
        page.showMonth(today);

        printer.pdf = tmp.filePath("sms.pdf");
        QTest::mouseClick(page.findChild<QPushButton *>("printButton"), Qt::LeftButton);
        QCOMPARE(printer.asked, 1);
        const QString text = pdfText(printer.pdf);
        // The printed date is the clock's day, not the first of the month.
        QVERIFY2(text.contains("Date:2021-03-15"), qPrintable(text));
        QVERIFY2(text.contains("<i>1</i>&<td>"), qPrintable(text));
        // Every row in the order of the file (the table's columns come out one after the other).
        qsizetype last = -1;
        for (const Sms &sms : log) {
            // mid(11) takes the HH:mm:ss part of "yyyy-MM-dd HH:mm:ss"; each time must come after
            // the previous one's position.
            const qsizetype at = text.indexOf(sms.time.mid(11));
            QVERIFY2(at > last, qPrintable(sms.time + " missing or out of order"));
            last = at;
        }
        QVERIFY(refreshTimer(page)->isActive());
        QCOMPARE(refreshTimer(page)->interval(), 1000);

        // Cancelled: nothing printed, the reload goes on.
        printer.pdf.clear();
        QFile::remove(tmp.filePath("sms.pdf"));
        QTest::mouseClick(page.findChild<QPushButton *>("printButton"), Qt::LeftButton);
        QCOMPARE(printer.asked, 2);
        QVERIFY(!QFile::exists(tmp.filePath("sms.pdf")));
        QVERIFY(refreshTimer(page)->isActive());
    }

    void clearDeletesMonthFiles_data()
    {
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<int>("shown");
        const QStringList all = {"smsUser.db", "smsdatadb202012.db", "smsdatadb202103.db"};
        // Three months from 2021-03-15 removes the December 2020 file and keeps March; smsUser.db
        // is not a month file and stays in every row.
        QTest::newRow("three months") << int(clearDialog::ThreeMonths) << int(QMessageBox::Yes)
                                      << QStringList{"smsUser.db", "smsdatadb202103.db"} << 2;
        QTest::newRow("all") << int(clearDialog::All) << int(QMessageBox::Yes) << QStringList{"smsUser.db"}
                             << 0;
        // Answering No leaves all three files and the two rows shown.
        QTest::newRow("all, no") << int(clearDialog::All) << int(QMessageBox::No) << all << 2;
    }

    void clearDeletesMonthFiles()
    {
        QFETCH(int, range);
        QFETCH(int, answer);
        QFETCH(QStringList, left);
        QFETCH(int, shown);

        QVERIFY(writeSmsMonth(QDate(2020, 12, 1), messages(1)));
        QVERIFY(writeSmsMonth(today, messages(2)));
        QVERIFY(writeTable(pathParam.smsDbDir + "/smsUser.db", "create table smsUser(user varchar)",
                           "smsUser", {{"+358401112222"}}));
        SMSLogDialog page(clock);
        page.showMonth(today);
        // Set before the click, because the click opens the dialogs that take these answers.
        answerClearDialog(range, QMessageBox::StandardButton(answer));
        QTest::mouseClick(page.findChild<QPushButton *>("clearButton"), Qt::LeftButton);
        // entryList sorts by name, so the expected lists are in name order.
        QCOMPARE(QDir(pathParam.smsDbDir).entryList(QDir::Files, QDir::Name), left);
        QCOMPARE(cells(page, 0).size(), shown);
        checkActionButtons(page, shown > 0);
        QVERIFY(refreshTimer(page)->isActive());
        QCOMPARE(refreshTimer(page)->interval(), 1000);
    }
};

QTEST_MAIN(TestSmsLog)
#include "tst_smslog.moc"
