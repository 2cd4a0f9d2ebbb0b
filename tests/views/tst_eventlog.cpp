/*
 * Tests the event log page. Each test writes event files named event<yyyyMMdd>.db into
 * pathParam.eventDbDir, builds EventLogDialog on a fake clock fixed at noon of the test day, and
 * checks what the table, export, print and clear actions produce. initTestCase sets up the shared
 * chosen-file and printer objects once and loads the event texts; init empties the folder and
 * resets both objects before each test, so no test sees another's files or answers. A file changed
 * after the page opens shows only on a later reload, so those checks poll with QTRY_* for up to
 * ten seconds.
 */
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QPrinter>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringEncoder>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

#include "views/cleardialog.h"
#include "views/eventlogdialog.h"
#include "core/eventtexts.h"
#include "tests/support/fakeclock.h"
#include "core/folders.h"
#include "tests/support/heldlock.h"
#include "tests/support/historypage.h"
#include "tests/support/modal.h"
#include "views/tablewidget.h"

namespace {

// The fake clock's day, which the page opens on.
const QDate today(2021, 3, 15);

// One row of an event file: the time as stored text, and the event id.
struct Event
{
    // Kept as free text and shown as it stands, which lets the export and print tests put commas,
    // quotes and markup in it.
    QString time;
    int id;
};

// An event file exactly as the logging worker makes it.
bool writeEventFile(const QDate &day, const QList<Event> &events)
{
    QList<QVariantList> rows;
    for (const Event &event : events)
        rows.append({event.time, event.id});
    // The day goes into the name as yyyyMMdd, the same name the clear test later finds in the
    // folder listing.
    return writeTable(QString("%1/event%2.db").arg(pathParam.eventDbDir, day.toString("yyyyMMdd")),
                      "create table event('time varchar',id INTEGER)", "event", rows);
}

// Sixteen events, one a minute from 08:00, with ids that all have texts.
QList<Event> sixteenEvents()
{
    QList<Event> events;
    for (int i = 0; i < 16; ++i)
        events.append({QString("2021/03/15 08:%1:00").arg(i, 2, 10, QChar('0')), i});
    return events;
}

} // namespace

class TestEventLog : public QObject
{
    Q_OBJECT

    QTemporaryDir tmp;
    // The page takes its current day from this clock, so it opens on the test day whatever the
    // machine date is.
    FakeClock clock{QDateTime(today, QTime(12, 0))};
    // Tests set path before an export and read asked and askedSuffix afterwards to see how the
    // page asked for a file.
    ChosenFile chosenFile;
    // A set pdf path sends a print to that file; clearing the path is how the tests cancel the
    // print dialog.
    PdfPrinter printer;

private Q_SLOTS:
    void initTestCase()
    {
        setUpHistoryTest(tmp, chosenFile, printer);
        // EventTextTable must be filled here, because the data functions build their expected rows
        // from it.
        initEventTexts();
    }

    void init()
    {
        // Every test starts with no event files, so folder listings and empty pages depend only on
        // what that test writes.
        emptyFolder(pathParam.eventDbDir);
        chosenFile = ChosenFile();
        printer = PdfPrinter();
    }

    void newestFirstWithTheirTexts()
    {
        QVERIFY(writeEventFile(today, {{"2021/03/15 08:00:00", 0},
                                       {"2021/03/15 08:00:01", 233},
                                       {"2021/03/15 08:00:02", 205},
                                       {"2021/03/15 08:00:03", 435},
                                       {"2021/03/15 08:00:04", 460},
                                       {"2021/03/15 08:00:05", 461},
                                       {"2021/03/15 08:00:06", 462},
                                       {"2021/03/15 08:00:07", 463},
                                       {"2021/03/15 08:00:08", 199}}));
        EventLogDialog page(clock);
        QCOMPARE(page.findChild<QDateEdit *>("dateEdit")->date(), today);
        // Only five of the nine rows appear, newest first; the rows with ids 205, 435, 460 and 463
        // are left out of the table.
        QCOMPARE(cells(page, 0),
                 (QStringList{"2021/03/15 08:00:08", "2021/03/15 08:00:06", "2021/03/15 08:00:05",
                              "2021/03/15 08:00:01", "2021/03/15 08:00:00"}));
        const QStringList texts = cells(page, 1);
        QCOMPARE(texts[1], QString("Communication failed!"));
        QCOMPARE(texts[2], QString("Communication successful!"));
        // A clearing id shows the clearing text of its bit, which is not the bit's own text.
        QCOMPARE(texts[3], EventTextTable.at(203));
        QVERIFY(texts[3] != EventTextTable.at(3));
        QCOMPARE(texts[0], EventTextTable.at(199));
        QCOMPARE(texts[4], EventTextTable.at(0));
        // The inner table of the TableWidget shows the same first row and the English column
        // titles.
        auto *table = page.findChild<TableWidget *>("widget")->table();
        QCOMPARE(table->item(0, 0)->text(), QString("2021/03/15 08:00:08"));
        QCOMPARE(table->horizontalHeaderItem(0)->text(), QString("Time"));
        QCOMPARE(table->horizontalHeaderItem(1)->text(), QString("Event"));
        // The action buttons are enabled only while the page has rows.
        checkActionButtons(page, true);
    }

    void emptyDayThenRowsArrive()
    {
        EventLogDialog page(clock);
        page.show();
        QVERIFY(cells(page, 0).isEmpty());
        checkActionButtons(page, false);
        // Looking at a day never leaves a file behind.
        QVERIFY(QDir(pathParam.eventDbDir).isEmpty());

        QVERIFY(writeEventFile(today, {{"2021/03/15 09:00:00", 461}}));
        // The row written after the page opened appears without any user action.
        QTRY_COMPARE_WITH_TIMEOUT(cells(page, 0), QStringList{"2021/03/15 09:00:00"}, 10000);
        checkActionButtons(page, true);

        // Another day shows at the next reload; a file that is not a database shows nothing.
        QVERIFY(
            writeEventFile(today.addDays(-1), {{"2021/03/14 10:00:00", 462}, {"2021/03/14 11:00:00", 1}}));
        page.findChild<QDateEdit *>("dateEdit")->setDate(today.addDays(-1));
        QTRY_COMPARE_WITH_TIMEOUT(cells(page, 0), (QStringList{"2021/03/14 11:00:00", "2021/03/14 10:00:00"}),
                                  10000);
        QFile garbage(QString("%1/event20210313.db").arg(pathParam.eventDbDir));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write("this is not a database, only text that happens to be here\n");
        garbage.close();
        page.findChild<QDateEdit *>("dateEdit")->setDate(today.addDays(-2));
        // A file that cannot be read leaves the page empty and turns the buttons off again.
        QTRY_VERIFY_WITH_TIMEOUT(cells(page, 0).isEmpty(), 10000);
        checkActionButtons(page, false);
    }

    // Another program holding the day's file locked keeps the page from reading it for a moment; the
    // window does not wait for the lock to end.
    void lockedFileDoesNotHoldTheWindow()
    {
        QVERIFY(writeEventFile(today, {{"2021/03/15 09:00:00", 461}}));
        // Another connection holds the day's file in an exclusive transaction until release() is
        // called.
        HeldLock lock(QString("%1/event20210315.db").arg(pathParam.eventDbDir), "BEGIN EXCLUSIVE");
        QVERIFY2(lock.held(), qPrintable(lock.errors()));
        QElapsedTimer opening;
        opening.start();
        EventLogDialog page(clock);
        const qint64 openMs = opening.elapsed();
        // Building the page must take less than two seconds, so the read cannot block for the
        // length of the lock.
        QVERIFY2(openMs < 2000, qPrintable(QString("the page took %1 ms").arg(openMs)));
        QVERIFY(cells(page, 0).isEmpty());
        lock.release();
        // After the lock ends, a later reload picks up the row.
        QTRY_COMPARE_WITH_TIMEOUT(cells(page, 0), QStringList{"2021/03/15 09:00:00"}, 10000);
    }

    void exportWritesThePageShown_data()
    {
        QTest::addColumn<bool>("secondPage");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("expected");

        // A title row, then one line per event; every line ends with a trailing comma.
        QByteArray firstPage = "Time:,,Event:,,\n";
        // Page 1 holds the fifteen newest of the sixteen events, 08:15 down to 08:01, so a screen
        // page has fifteen rows and 08:00 is alone on page 2.
        for (int i = 15; i >= 1; --i)
            firstPage += QString("2021/03/15 08:%1:00,%2,\n")
                             .arg(i, 2, 10, QChar('0'))
                             .arg(EventTextTable.at(i))
                             .toUtf8();
        QTest::newRow("page 1") << false << "events.csv"
                                << "events.csv" << firstPage;
        QTest::newRow("page 2") << true << "events.csv"
                                << "events.csv"
                                << ("Time:,,Event:,,\n2021/03/15 08:00:00," + EventTextTable.at(0).toUtf8() +
                                    ",\n");
        // "events" is saved as "events.csv".
        QTest::newRow("no suffix given") << false << "events"
                                         << "events.csv" << firstPage;
        // A suffix the user gives is kept as it is, even when it is not csv.
        QTest::newRow("another suffix") << false << "events.txt"
                                        << "events.txt" << firstPage;
    }

    void exportWritesThePageShown()
    {
        QFETCH(bool, secondPage);
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QFETCH(QByteArray, expected);

        QVERIFY(writeEventFile(today, sixteenEvents()));
        EventLogDialog page(clock);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        if (secondPage)
            QTest::mouseClick(page.findChild<QToolButton *>("nextButton"), Qt::LeftButton);

        chosenFile.path = tmp.filePath(chosen);
        // Both names are removed first so the existence check below reflects only this export.
        QFile::remove(chosenFile.path);
        QFile::remove(tmp.filePath(written));
        BoxRecorder boxes;
        QTest::mouseClick(page.findChild<QPushButton *>("exportButton"), Qt::LeftButton);
        // The page asks for a file exactly once and offers csv as the suffix.
        QCOMPARE(chosenFile.asked, 1);
        QCOMPARE(chosenFile.askedSuffix, QString("csv"));
        // A name typed without a suffix gets ".csv"; nothing is written under the bare name.
        QCOMPARE(QFileInfo::exists(chosenFile.path), chosen == written);
        QCOMPARE(readAll(tmp.filePath(written)), expected);
        // The only message box is the success tip, recorded as "title|text".
        QCOMPARE(boxes.boxes, QStringList{"Tip|Export File Successfully!"});
        // After the export, the page's one-second refresh timer is running again.
        QVERIFY(refreshTimer(page)->isActive());
        QCOMPARE(refreshTimer(page)->interval(), 1000);
    }

    // The time comes from the file as it stands: a separator or a quote in it is quoted.
    void exportQuotesOddCells()
    {
        // The time holds a comma and double quotes.
        QVERIFY(writeEventFile(today, {{"2021/03/15 08:00:00, \"late\"", 461}}));
        EventLogDialog page(clock);
        chosenFile.path = tmp.filePath("odd.csv");
        BoxRecorder boxes;
        QTest::mouseClick(page.findChild<QPushButton *>("exportButton"), Qt::LeftButton);
        // The time cell is wrapped in quotes with each inner quote doubled, while the event text
        // needs no quoting and is written plain.
        QCOMPARE(readAll(chosenFile.path),
                 QByteArray(
                     "Time:,,Event:,,\n\"2021/03/15 08:00:00, \"\"late\"\"\",Communication successful!,\n"));
    }

    void exportFailuresAreReported_data() { addExportFailureRows(); }

    void exportFailuresAreReported()
    {
        QFETCH(QString, path);
        QFETCH(bool, reported);

        QVERIFY(writeEventFile(today, sixteenEvents()));
        // The target path is prepared before the page exists, so the export meets it as the data
        // row sets it up.
        QVERIFY(makeExportTarget(tmp, path));
        EventLogDialog page(clock);
        exportAndCheckReport(page, chosenFile, path, reported);
        QVERIFY(refreshTimer(page)->isActive());
        QCOMPARE(refreshTimer(page)->interval(), 1000);
    }

    void exportUsesTheSystemEncoding()
    {
        QTranslator chinese;
        QVERIFY(chinese.load(":/language/ch.qm"));
        QVERIFY(QCoreApplication::installTranslator(&chinese));
        QVERIFY(writeEventFile(today, {{"2021/03/15 08:00:00", 461}}));
        EventLogDialog page(clock);
        chosenFile.path = tmp.filePath("chinese.csv");
        BoxRecorder boxes;
        QTest::mouseClick(page.findChild<QPushButton *>("exportButton"), Qt::LeftButton);
        // Removed straight after the export so the tests that follow build English pages.
        QCoreApplication::removeTranslator(&chinese);

        // The header in Chinese; the event texts stay English in both languages.
        QStringEncoder system(QStringConverter::System);
        // The expected bytes are this text encoded with the system codec, so the comparison holds
        // whatever the local encoding is.
        const QByteArray expected =
            system(QString("时间:,,事件:,,\n2021/03/15 08:00:00,Communication successful!,\n"));
        QCOMPARE(readAll(chosenFile.path), expected);
        // The success box is translated too.
        QCOMPARE(boxes.boxes, QStringList{"提示|导出文件成功！"});
    }

    void printReadsAsATable_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("English") << false << QStringList{"Time", "Event"};
        QTest::newRow("Chinese") << true << QStringList{"时间", "事件"};
    }

    // A day of events over several pages, the longest texts among them, printed to a PDF and read
    // back: every text whole on its line, the titles at the top of every page.
    void printReadsAsATable()
    {
        QFETCH(bool, chinese);
        QFETCH(QStringList, titles);
        QList<Event> events;
        // Ninety events from 08:00 to 09:29. Every third one gets id 390, 391 or 392 from i % 9 /
        // 3, e.g. i=3 gives 391, i=6 gives 392 and i=9 gives 390. The other ids are i % 200, which
        // is just i below 90.
        for (int i = 0; i < 90; ++i)
            events.append({QString("2021/03/15 %1:%2:00")
                               .arg(8 + i / 60, 2, 10, QChar('0'))
                               .arg(i % 60, 2, 10, QChar('0')),
                           i % 3 == 0 ? 390 + i % 9 / 3 : i % 200});
        QVERIFY(writeEventFile(today, events));
        // Declared outside the if so that, when it is installed, it lives as long as the page.
        QTranslator catalogue;
        if (chinese) {
            QVERIFY(catalogue.load(":/language/ch.qm"));
            QCoreApplication::installTranslator(&catalogue);
        }
        EventLogDialog page(clock);
        const TextRows rows = page.findChild<TableWidget *>()->rows();
        // rows() holds the whole day, all ninety events, not just one screen page.
        QCOMPARE(rows.size(), 90);

        const PrintedPdf pdf = printToPdf(page, printer, tmp.filePath("readable.pdf"));
        checkReadableTable(pdf, QPageLayout::Portrait, titles, rows);
        // Ninety rows must run past one printed page, so titles repeating on every page is
        // actually tested.
        QVERIFY(pdf.pages.size() > 1);
    }

    void printsEveryRowAsText()
    {
        QList<Event> events = sixteenEvents();
        // History files are outside input: markup in them must print as the text it is.
        events.append({"<b>bold</b> & <td>cell", 461});
        QVERIFY(writeEventFile(today, events));
        EventLogDialog page(clock);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));

        printer.pdf = tmp.filePath("events.pdf");
        QTest::mouseClick(page.findChild<QPushButton *>("printButton"), Qt::LeftButton);
        QCOMPARE(printer.asked, 1);
        const QString text = pdfText(printer.pdf);
        // The printout carries the shown day as yyyy-MM-dd.
        QVERIFY2(text.contains("Date/Time:2021-03-15"), qPrintable(text));
        QVERIFY2(text.contains("<b>bold</b> & <td>cell"), qPrintable(text));
        // Both pages of the table, newest first.
        int last = -1;
        // Each time must appear after the one before it, 08:15 down to 08:00, which covers both
        // screen pages in newest-first order. A missing time gives -1 from indexOf, which fails
        // the > last check.
        for (int i = 15; i >= 0; --i) {
            const int at = int(text.indexOf(QString("2021/03/15 08:%1:00").arg(i, 2, 10, QChar('0'))));
            QVERIFY2(at > last, qPrintable(QString("08:%1 missing or out of order").arg(i)));
            last = at;
        }
        QVERIFY(refreshTimer(page)->isActive());
        QCOMPARE(refreshTimer(page)->interval(), 1000);

        // Cancelling the print dialog prints nothing.
        printer.pdf.clear();
        QFile::remove(tmp.filePath("events.pdf"));
        QTest::mouseClick(page.findChild<QPushButton *>("printButton"), Qt::LeftButton);
        // The print dialog is still asked for on the second click; only the output is dropped.
        QCOMPARE(printer.asked, 2);
        QVERIFY(!QFile::exists(tmp.filePath("events.pdf")));
        QCOMPARE(refreshTimer(page)->interval(), 1000);
    }

    void clearDeletesOldDays_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled") << false;
    }

    void clearDeletesOldDays()
    {
        QFETCH(bool, confirm);

        const QDate december(2020, 12, 31);
        QVERIFY(writeEventFile(december, {{"2020/12/31 23:00:00", 461}}));
        QVERIFY(writeEventFile(today, sixteenEvents()));
        EventLogDialog page(clock);
        // The older day is viewed first, so a confirmed clear must empty the open page.
        page.findChild<QDateEdit *>("dateEdit")->setDate(december);
        QTRY_COMPARE_WITH_TIMEOUT(cells(page, 0), QStringList{"2020/12/31 23:00:00"}, 10000);

        // The handler is set up before clearButton is clicked, and it answers the clear dialog
        // once the click opens it.
        whenModal<clearDialog>([confirm](clearDialog *dialog) {
            // The older file is more than three months before the clock's day and today's file is
            // not, so only the older file qualifies.
            dialog->findChild<QComboBox *>("clearComboBox")->setCurrentIndex(clearDialog::ThreeMonths);
            if (!confirm) {
                dialog->reject();
                return;
            }
            // The Yes answer is registered before pushButton is clicked, because that click raises
            // the confirmation box from the clear dialog.
            whenModal<QMessageBox>(
                [](QMessageBox *box) { QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton); },
                dialog);
            QTest::mouseClick(dialog->findChild<QPushButton *>("pushButton"), Qt::LeftButton);
        });
        QTest::mouseClick(page.findChild<QPushButton *>("clearButton"), Qt::LeftButton);

        const QStringList left = QDir(pathParam.eventDbDir).entryList(QDir::Files, QDir::Name);
        if (confirm) {
            // Only today's file is left.
            QCOMPARE(left, QStringList{"event20210315.db"});
            // The page reloaded at once: the day is gone and so are its buttons.
            QVERIFY(cells(page, 0).isEmpty());
            checkActionButtons(page, false);
        } else {
            // A cancelled clear deletes nothing, and the viewed day keeps its rows and enabled
            // buttons.
            QCOMPARE(left, (QStringList{"event20201231.db", "event20210315.db"}));
            checkActionButtons(page, true);
        }
        QVERIFY(refreshTimer(page)->isActive());
        QCOMPARE(refreshTimer(page)->interval(), 1000);
    }
};

QTEST_MAIN(TestEventLog)
#include "tst_eventlog.moc"
