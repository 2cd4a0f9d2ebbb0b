#include <QDateEdit>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

#include "views/analogdayreader.h"
#include "views/datarecorddialog.h"
#include "tests/support/fakeclock.h"
#include "core/folders.h"
#include "tests/support/historypage.h"
#include "tests/support/warningrecorder.h"
#include "views/tablewidget.h"

namespace {

const QDate today(2021, 3, 5);
const char *const analogCreate =
    "create table analogdata(time varchar,inputvolt varchar,inputfreq varchar,inputactivepower varchar,"
    "inputapparentpower,outputvolt varchar,outputcurr varchar,outputfreq varchar,outputactive varchar,"
    "PVvolt varchar,PVcurr varchar,PVpower varchar,busvolt varchar,PVdaygen varchar,PVtotalgen varchar,"
    "loadvolt varchar,loadcurr varchar,loadactivepower varchar,loadapparentpower varchar,"
    "loadpowerpercent varchar,battvolt varchar,battcurr varchar,entemp varchar)";

QString analogPath(const QDate &day)
{
    return QString("%1/AnalogData%2.db").arg(pathParam.dataDbDir, day.toString("yyyyMMdd"));
}

// Row i of a day: written at 08:00 + 10 s * i; cell c of it reads "<i>.<c>" so that every cell
// shows where it came from.
QVector<QString> analogRow(const QDate &day, int i)
{
    QVector<QString> row{QDateTime(day, QTime(8, 0)).addSecs(10 * i).toString("yyyyMMdd hh:mm:ss")};
    for (int column = 1; column < 23; ++column)
        row << QString("%1.%2").arg(i).arg(column);
    return row;
}

// A day of `count` rows in a scrambled order of writing: the page must sort them by time.
bool writeAnalogDay(const QDate &day, int count, const QList<QVector<QString>> &extra = {})
{
    QList<QVariantList> rows;
    for (int k = 0; k < count; ++k) {
        QVariantList values;
        for (const QString &cell : analogRow(day, (k * 7) % count))
            values << cell;
        rows << values;
    }
    for (const QVector<QString> &row : extra) {
        QVariantList values;
        for (const QString &cell : row)
            values << cell;
        rows << values;
    }
    return writeTable(analogPath(day), analogCreate, "analogdata", rows);
}

const QStringList englishTitles = {"Time",
                                   "V_grid(V)",
                                   "F_grid(Hz)",
                                   "P_grid(W)",
                                   "S_grid(VA)",
                                   "V_inv(V)",
                                   "I_inv(A)",
                                   "F_inv(Hz)",
                                   "P_inv(W)",
                                   "V_pv(V)",
                                   "I_pv(A)",
                                   "P_pv(W)",
                                   "V_bus(V)",
                                   "PV DayGen(kWH)",
                                   "PV TotalGen(kWH)",
                                   "V_load(V)",
                                   "I_load(A)",
                                   "P_load(W)",
                                   "S_load(VA)",
                                   "Percent_load(%)",
                                   "V_batt(V)",
                                   "I_batt(A)",
                                   QString::fromUtf8("Amb Temp(℃)")};

QByteArray exportOf(const QDate &day, int count)
{
    QByteArray text = englishTitles.join(',').toUtf8() + "\n";
    for (int i = count - 1; i >= 0; --i) {
        QVector<QString> row = analogRow(day, i);
        row[0] += "\t";
        row[1] += "\t";
        text += QStringList(row.begin(), row.end()).join(',').toUtf8() + "\n";
    }
    return text;
}

// Runs statements on a day file as another program might.
bool runSql(const QString &path, const QStringList &statements)
{
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "editor");
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery query(db);
        for (const QString &statement : statements)
            ok = ok && query.exec(statement);
    }
    QSqlDatabase::removeDatabase("editor");
    return ok;
}

// Every row of a day file as Qt's driver reads it with the page's query, each joined by '|'.
QStringList driverRows(const QString &path)
{
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "reference");
        db.setDatabaseName(path);
        QSqlQuery query(db);
        if (db.open() &&
            query.exec("select time,inputvolt,inputfreq,inputactivepower,inputapparentpower,"
                       "outputvolt,outputcurr,outputfreq,outputactive,PVvolt,PVcurr,PVpower,busvolt,"
                       "PVdaygen,PVtotalgen,loadvolt,loadcurr,loadactivepower,loadapparentpower,"
                       "loadpowerpercent,battvolt,battcurr,entemp from analogdata order by Time desc")) {
            while (query.next()) {
                QStringList row;
                for (int column = 0; column < 23; ++column)
                    row << query.value(column).toString();
                rows << row.join('|');
            }
        }
    }
    QSqlDatabase::removeDatabase("reference");
    return rows;
}

QStringList joined(const TextRows &rows)
{
    QStringList texts;
    for (const QVector<QString> &row : rows)
        texts << QStringList(row.begin(), row.end()).join('|');
    return texts;
}

// The page reads its day on another thread: true once the table shows what the last reload read.
bool settled(DataRecordDialog &page)
{
    return QTest::qWaitFor([&page] { return !page.isReading(); }, 20000);
}

// One reload, as the page's timer runs it, until its rows are on the table.
bool reload(DataRecordDialog &page)
{
    return QMetaObject::invokeMethod(&page, "refreshAnalogView") && settled(page);
}

// Makes a folder at `path` (when one is given) as the print's progress window shows, once the print
// has opened its file: the file cannot take its name when it is whole.
class FolderOnPrinting : public QObject
{
public:
    explicit FolderOnPrinting(const QString &at) : path(at)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!path.isEmpty() && event->type() == QEvent::Show && watched->objectName() == "printProgress")
            QDir().mkpath(path);
        return false;
    }

private:
    QString path;
};

// Presses Cancel in the print's progress window once its label starts with `at` (when one is given):
// the print goes on between the window's events, and this looks between them too.
class CancelOnProgress
{
public:
    explicit CancelOnProgress(const QString &at)
    {
        if (at.isEmpty())
            return;
        QObject::connect(&look, &QTimer::timeout, [this, at] {
            auto *progress = QApplication::activeModalWidget();
            if (pressed || !progress || progress->objectName() != "printProgress" || !progress->isVisible() ||
                !progress->findChild<QLabel *>("progressLabel")->text().startsWith(at))
                return;
            pressed = true;
            QTest::mouseClick(progress->findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
        });
        look.start(5);
    }
    bool pressed = false;

private:
    QTimer look;
};

} // namespace

class TestDataRecord : public QObject
{
    Q_OBJECT

    QTemporaryDir tmp;
    FakeClock clock{QDateTime(today, QTime(12, 0))};
    ChosenFile chosenFile;
    PdfPrinter printer;

    void check(DataRecordDialog &page, bool clearAndPrint)
    {
        QCOMPARE(page.findChild<QPushButton *>("clearButton")->isEnabled(), clearAndPrint);
        QCOMPARE(page.findChild<QPushButton *>("printButton")->isEnabled(), clearAndPrint);
        QVERIFY(page.findChild<QPushButton *>("exportButton")->isEnabled());
    }

    static QToolButton *pageButton(DataRecordDialog &page, const char *name)
    {
        return page.findChild<QToolButton *>(name);
    }

private Q_SLOTS:
    void initTestCase() { setUpHistoryTest(tmp, chosenFile, printer); }

    void init()
    {
        emptyFolder(pathParam.dataDbDir);
        chosenFile = ChosenFile();
        printer = PdfPrinter();
    }

    void newestFirstFifteenToAPage()
    {
        QVERIFY(writeAnalogDay(today, 40));
        DataRecordDialog page(clock);
        QVERIFY(settled(page));
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto *table = page.findChild<TableWidget *>("widget");
        QCOMPARE(page.findChild<QDateEdit *>("dateEdit")->date(), today);
        QCOMPARE(table->rows().size(), 40);
        QCOMPARE(table->pageCount(), 3);
        QCOMPARE(table->rows().first(), analogRow(today, 39));
        QCOMPARE(table->rows().last(), analogRow(today, 0));
        for (int column = 0; column < 23; ++column)
            QCOMPARE(table->table()->horizontalHeaderItem(column)->text(), englishTitles[column]);
        QCOMPARE(table->table()->item(0, 1)->text(), QString("39.1"));
        QCOMPARE(table->table()->columnWidth(0), 130);
        check(page, true);
        QCOMPARE(refreshTimer(page)->interval(), 5000);

        // Page 1 and the last page keep their buttons across reloads.
        QVERIFY(!pageButton(page, "upButton")->isEnabled());
        QVERIFY(reload(page));
        QVERIFY(!pageButton(page, "upButton")->isEnabled());
        QVERIFY(pageButton(page, "nextButton")->isEnabled());
        QTest::mouseClick(pageButton(page, "lastButton"), Qt::LeftButton);
        QVERIFY(reload(page));
        QCOMPARE(table->currentPage(), 2);
        QCOMPARE(table->pageRows().size(), 10);
        QCOMPARE(table->pageRows().last(), analogRow(today, 0));
        QVERIFY(!pageButton(page, "nextButton")->isEnabled());
        QVERIFY(pageButton(page, "upButton")->isEnabled());
    }

    void firstViewShowsWholeColumns_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::newRow("English") << false;
        QTest::newRow("Chinese") << true;
    }

    // Before the user scrolls, the table ends on a column's edge: no title stands cut at its right
    // edge. Every title fits its column, and the time keeps its 130 pixels.
    void firstViewShowsWholeColumns()
    {
        QFETCH(bool, chinese);
        QVERIFY(writeAnalogDay(today, 3));
        QTranslator catalogue;
        QVERIFY(catalogue.load(":/language/ch.qm"));
        if (chinese)
            QCoreApplication::installTranslator(&catalogue);
        DataRecordDialog page(clock);
        QCoreApplication::removeTranslator(&catalogue);
        QVERIFY(settled(page));
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTableWidget *table = page.findChild<TableWidget *>("widget")->table();
        QHeaderView *header = table->horizontalHeader();
        QCOMPARE(table->horizontalScrollBar()->value(), 0);
        const int room = table->viewport()->width();
        int end = 0;
        for (int column = 0; column < table->columnCount() && end < room; ++column)
            end += header->sectionSize(column);
        QCOMPARE(end, room);
        QCOMPARE(header->sectionSize(0), 130);
        for (int column = 1; column < table->columnCount(); ++column)
            QVERIFY2(header->sectionSizeHint(column) <= header->sectionSize(column),
                     qPrintable(page.titles().at(column)));
        QVERIFY(header->length() > room); // the rest lies beyond, to be scrolled to
    }

    // What the table holds is what Qt's driver reads from the file, value for value and in its
    // order: stored numbers, empty values, blobs, text beyond Latin-1, rows written at the same time.
    void sameRowsAsTheDriverReads()
    {
        QList<QVariantList> rows;
        for (int i = 0; i < 40; ++i) {
            QVariantList row{QString("20210305 08:%1:00").arg(i % 7, 2, 10, QChar('0'))};
            for (int column = 1; column < 23; ++column)
                row << QString("%1.%2").arg(i).arg(column);
            rows << row;
        }
        rows[3][1] = 1.0 / 3; // a real number in a text column
        rows[3][4] = 1.0 / 3; // and in the column without a type, where it stays a number
        rows[4][4] = 1e20;
        rows[5][2] = 42;
        rows[6][3] = QVariant(); // no value
        rows[7][5] = QByteArray("blob \xe2\x84\x83");
        rows[8][22] = QString::fromUtf8("光伏 ℃");
        rows[9][0] = QVariant(); // a row without a time goes last
        QVERIFY(writeTable(analogPath(today), analogCreate, "analogdata", rows));

        const QStringList expected = driverRows(analogPath(today));
        QCOMPARE(expected.size(), 40);

        DataRecordDialog page(clock);
        QVERIFY(settled(page));
        const QStringList shown = joined(page.findChild<TableWidget *>("widget")->rows());
        QCOMPARE(shown, expected);
        QVERIFY(shown.last().startsWith("|9.1|"));
        QVERIFY(shown.join('\n').contains("0.3333333333333333"));
    }

    // A reload reads only the rows written since the last one when they simply go first; whatever
    // happened to the file, the page then shows exactly what the whole file read in order gives.
    void laterWritesComeOnTop_data()
    {
        QTest::addColumn<int>("before"); // rows in the file at the first reload
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("kind"); // of the second read
        QTest::newRow("nothing written") << 40 << "" << int(AnalogDayRead::Unchanged);
        QTest::newRow("rows written") << 40 << "append 5" << int(AnalogDayRead::Newer);
        QTest::newRow("rows written, another page") << 45 << "append 1" << int(AnalogDayRead::Newer);
        QTest::newRow("rows written to an empty day") << 0 << "append 3" << int(AnalogDayRead::Newer);
        QTest::newRow("clock set back") << 40 << "append earlier" << int(AnalogDayRead::Whole);
        QTest::newRow("same time as the newest") << 40 << "append same time" << int(AnalogDayRead::Whole);
        QTest::newRow("row without a time") << 40 << "append no time" << int(AnalogDayRead::Whole);
        QTest::newRow("a row deleted, rows written") << 40 << "delete append 5" << int(AnalogDayRead::Whole);
        QTest::newRow("newest row changed") << 40 << "update newest" << int(AnalogDayRead::Whole);
        QTest::newRow("file made anew, more rows") << 40 << "replace 50" << int(AnalogDayRead::Whole);
        QTest::newRow("file made anew, fewer rows") << 40 << "replace 10" << int(AnalogDayRead::Whole);
    }

    void laterWritesComeOnTop()
    {
        QFETCH(int, before);
        QFETCH(QString, change);
        QFETCH(int, kind);
        const QString path = analogPath(today);
        QVERIFY(writeAnalogDay(today, before));
        DataRecordDialog page(clock);
        QVERIFY(settled(page));
        const std::atomic_bool running{false};
        const AnalogDayRead first = readAnalogDay(path, {}, running);
        QCOMPARE(first.kind, AnalogDayRead::Whole);

        const QStringList words = change.split(' ', Qt::SkipEmptyParts);
        auto laterRow = [&](int i) { return analogRow(today, before + 1000 + i); };
        if (change.startsWith("append") || change.startsWith("delete")) {
            if (words[0] == "delete")
                QVERIFY(runSql(path, {"delete from analogdata where rowid = 7"}));
            QList<QVector<QString>> rows;
            const int count = words.last().toInt();
            for (int i = 0; i < std::max(1, count); ++i)
                rows << laterRow(i);
            if (change == "append earlier")
                rows[0][0] = "20210305 07:00:00";
            else if (change == "append same time")
                rows[0][0] = analogRow(today, before - 1)[0];
            QVERIFY(writeAnalogDay(today, 0, rows));
            if (change == "append no time")
                QVERIFY(runSql(
                    path,
                    {"update analogdata set time = null where rowid = (select max(rowid) from analogdata)"}));
        } else if (words.value(0) == "update") {
            QVERIFY(
                runSql(path, {QString("update analogdata set time = '20210305 23:00:00' where time = '%1'")
                                  .arg(analogRow(today, before - 1)[0])}));
        } else if (words.value(0) == "replace") {
            QVERIFY(QFile::remove(path));
            QList<QVector<QString>> rows;
            for (int i = 0; i < words[1].toInt(); ++i)
                rows << laterRow(i);
            QVERIFY(writeAnalogDay(today, 0, rows));
        }

        const QStringList expected = driverRows(path);
        const AnalogDayRead second = readAnalogDay(path, first.snapshot, running);
        QCOMPARE(int(second.kind), kind);
        TextRows combined = second.kind == AnalogDayRead::Whole ? second.rows : first.rows;
        if (second.kind == AnalogDayRead::Newer)
            combined.prepend(second.rows);
        QCOMPARE(joined(combined), expected);
        QCOMPARE(second.snapshot.rowCount, expected.size());

        QVERIFY(reload(page));
        QCOMPARE(joined(page.findChild<TableWidget *>("widget")->rows()), expected);
        check(page, !expected.isEmpty());
        // And once more with nothing new.
        QVERIFY(reload(page));
        QCOMPARE(joined(page.findChild<TableWidget *>("widget")->rows()), expected);
    }

    // The day is read on another thread: a page left, or asked for something else, before its read
    // ends gets no stale rows, and the next page reads as usual.
    void readsThatEndTooLate_data()
    {
        QTest::addColumn<QString>("then");
        QTest::newRow("page left") << "delete";
        QTest::newRow("another day") << "other day";
        QTest::newRow("a day without a file") << "no file";
    }

    void readsThatEndTooLate()
    {
        QFETCH(QString, then);
        QTest::failOnWarning(QRegularExpression("connection"));
        QVERIFY(writeAnalogDay(today, 6000));
        QVERIFY(writeAnalogDay(today.addDays(-1), 2));
        auto page = std::make_unique<DataRecordDialog>(clock);
        QVERIFY(page->isReading());
        auto *date = page->findChild<QDateEdit *>("dateEdit");
        if (then == "delete") {
            page.reset();
            page = std::make_unique<DataRecordDialog>(clock);
            QVERIFY(settled(*page));
            QCOMPARE(cells(*page, 0).size(), 6000);
            return;
        }
        date->setDate(then == "other day" ? today.addDays(-1) : today.addDays(-2));
        QVERIFY(reload(*page));
        QCOMPARE(cells(*page, 0).size(), then == "other day" ? 2 : 0);
    }

    void dayWithoutRows_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("no file") << "none";
        QTest::newRow("not a database") << "garbage";
        QTest::newRow("no table") << "other table";
        QTest::newRow("no rows") << "empty";
    }

    void dayWithoutRows()
    {
        QFETCH(QString, kind);

        if (kind == "garbage" || kind == "other table")
            QVERIFY(writeForeignFile(analogPath(today), kind));
        else if (kind == "empty") {
            QVERIFY(writeAnalogDay(today, 0));
        }
        DataRecordDialog page(clock);
        QVERIFY(settled(page));
        QVERIFY(cells(page, 0).isEmpty());
        check(page, false);
        if (kind == "none")
            QVERIFY(QDir(pathParam.dataDbDir).isEmpty()); // looking leaves no file behind

        // The export then writes the title line alone; nothing is said on success.
        chosenFile.path = tmp.filePath("empty.csv");
        BoxRecorder boxes;
        QTest::mouseClick(page.findChild<QPushButton *>("exportButton"), Qt::LeftButton);
        QCOMPARE(readAll(chosenFile.path), englishTitles.join(',').toUtf8() + "\n");
        QVERIFY(boxes.boxes.isEmpty());

        // Printing (the button is off, but the day may empty while the dialog is open) gives the date
        // line and the title row alone, on one page.
        printer.pdf = tmp.filePath("empty.pdf");
        QVERIFY(printTable(page.printedTable(), &page));
        const PrintedPdf pdf = readPrintedPdf(printer.pdf, printer.layout);
        checkReadableTable(pdf, QPageLayout::Landscape, englishTitles, TextRows());
        QCOMPARE(pdf.pages.size(), 1);
        QVERIFY2(pdf.pages[0].trimmed().startsWith("Date/Time:2021-03-05"), qPrintable(pdf.pages[0]));
    }

    void missingFolderKeepsWhatIsShown()
    {
        QVERIFY(writeAnalogDay(today, 3));
        DataRecordDialog page(clock);
        QVERIFY(settled(page));
        const QString folder = pathParam.dataDbDir;
        pathParam.dataDbDir = tmp.filePath("gone");
        QVERIFY(reload(page));
        pathParam.dataDbDir = folder;
        QCOMPARE(cells(page, 0).size(), 3);
        check(page, true);
        QVERIFY(!QFileInfo::exists(tmp.filePath("gone")));
    }

    void newDayAtTheNextReload()
    {
        QVERIFY(writeAnalogDay(today.addDays(-1), 2));
        DataRecordDialog page(clock);
        QVERIFY(settled(page));
        page.show();
        check(page, false);
        page.findChild<QDateEdit *>("dateEdit")->setDate(today.addDays(-1));
        QTRY_COMPARE_WITH_TIMEOUT(cells(page, 0).size(), 2, 15000);
        check(page, true);
    }

    void exportWritesTheWholeDay_data()
    {
        QTest::addColumn<bool>("lastPage");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("page 1") << false << "day.csv"
                                << "day.csv";
        QTest::newRow("last page") << true << "day.csv"
                                   << "day.csv";
        QTest::newRow("no suffix given") << false << "day"
                                         << "day.csv";
        QTest::newRow("another suffix") << false << "day.txt"
                                        << "day.txt";
    }

    void exportWritesTheWholeDay()
    {
        QFETCH(bool, lastPage);
        QFETCH(QString, chosen);
        QFETCH(QString, written);

        QVERIFY(writeAnalogDay(today, 40));
        DataRecordDialog page(clock);
        QVERIFY(settled(page));
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        if (lastPage)
            QTest::mouseClick(pageButton(page, "lastButton"), Qt::LeftButton);
        chosenFile.path = tmp.filePath(chosen);
        QFile::remove(chosenFile.path);
        QFile stale(tmp.filePath(written));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write(QByteArray(20000, 'x')); // replaced, not overwritten in place
        stale.close();

        BoxRecorder boxes;
        QTest::mouseClick(page.findChild<QPushButton *>("exportButton"), Qt::LeftButton);
        QCOMPARE(chosenFile.asked, 1);
        QCOMPARE(chosenFile.askedTitle, QString("Save As"));
        QCOMPARE(chosenFile.askedFolder, QDir::current().filePath("analogData20210305.csv"));
        QCOMPARE(chosenFile.askedFilter, QString("CSV files(*.csv)"));
        QCOMPARE(chosenFile.askedSuffix, QString("csv"));
        // A name typed without a suffix gets ".csv"; nothing is written under the bare name.
        QCOMPARE(QFileInfo::exists(chosenFile.path), chosen == written);
        const QByteArray text = readAll(tmp.filePath(written));
        QCOMPARE(text.count('\n'), 41);
        QVERIFY(text.contains("\n20210305 08:06:30\t,39.1\t,39.2,"));
        QCOMPARE(text, exportOf(today, 40));
        QVERIFY(boxes.boxes.isEmpty());
    }

    // Cells that hold the separator, a quote or a line break are quoted; the tab stays inside.
    void exportQuotesOddCells()
    {
        QVector<QString> odd = analogRow(today, 0);
        odd[1] = "1,5";
        odd[2] = "say \"hi\"";
        odd[3] = "two\nlines";
        QVERIFY(writeAnalogDay(today, 0, {odd}));
        DataRecordDialog page(clock);
        QVERIFY(settled(page));
        chosenFile.path = tmp.filePath("odd.csv");
        QTest::mouseClick(page.findChild<QPushButton *>("exportButton"), Qt::LeftButton);
        QStringList rest;
        for (int column = 4; column < 23; ++column)
            rest << QString("0.%1").arg(column);
        QCOMPARE(readAll(chosenFile.path),
                 englishTitles.join(',').toUtf8() +
                     "\n20210305 08:00:00\t,\"1,5\t\",\"say \"\"hi\"\"\",\"two\nlines\"," +
                     rest.join(',').toUtf8() + "\n");
    }

    void exportFailuresAreReported_data() { addExportFailureRows(); }

    void exportFailuresAreReported()
    {
        QFETCH(QString, path);
        QFETCH(bool, reported);

        QVERIFY(writeAnalogDay(today, 40));
        QVERIFY(makeExportTarget(tmp, path));
        DataRecordDialog page(clock);
        QVERIFY(settled(page));
        exportAndCheckReport(page, chosenFile, path, reported);
    }

    // The day file as the logging worker writes it (tests/data/analogday.sql, the fixture the
    // worker's own test compares with), exported in both languages exactly as the page always has,
    // and printed whole.
    void storedDayAsAlways_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("suffix"); // of the fixtures
        QTest::addColumn<int>("parts");      // in which the columns print, each starting with the time
        // The English titles broken over lines leave room for the 23 columns of such values on one
        // page across; the Chinese ones do not.
        QTest::newRow("English") << false << "" << 1;
        QTest::newRow("Chinese") << true << "-ch" << 2;
    }

    void storedDayAsAlways()
    {
        QFETCH(bool, chinese);
        QFETCH(QString, suffix);
        QFETCH(int, parts);
        const QString data = PELMAROVISTO_SOURCE_DIR "/tests/data/";
        const QDate day(2026, 5, 4);
        QProcess shell;
        shell.start("sqlite3", {"-batch", "-bail", analogPath(day), ".read " + data + "analogday.sql"});
        QVERIFY(shell.waitForFinished(30000) && shell.exitCode() == 0);
        QTranslator catalogue;
        if (chinese) {
            QVERIFY(catalogue.load(":/language/ch.qm"));
            QCoreApplication::installTranslator(&catalogue);
        }
        FakeClock thatDay{QDateTime(day, QTime(12, 0))};
        // The catalogue stays for the whole run, as in the program (the print's date line is
        // translated when it prints); it goes with the translator.
        DataRecordDialog page(thatDay);
        QVERIFY(settled(page));
        QCOMPARE(page.findChild<TableWidget *>()->rows().size(), 2);

        chosenFile.path = tmp.filePath("stored.csv");
        QFile::remove(chosenFile.path);
        QTest::mouseClick(page.findChild<QPushButton *>("exportButton"), Qt::LeftButton);
        QCOMPARE(readAll(chosenFile.path), readAll(data + "analogday-export" + suffix + ".csv"));
        const PrintedPdf pdf = printToPdf(page, printer, tmp.filePath("stored.pdf"));
        checkReadableTable(pdf, QPageLayout::Landscape, page.titles(),
                           page.findChild<TableWidget *>()->rows());
        QCOMPARE(pdf.pages.size(), 1);
        QVERIFY2(pdf.pages[0].trimmed().startsWith(chinese ? "日期/时间:2026-05-04" : "Date/Time:2026-05-04"),
                 qPrintable(pdf.pages[0]));
        QCOMPARE(pdf.pages[0].count("20260504 09:00:10"), parts);
        QCoreApplication::removeTranslator(&catalogue);
    }

    void printsTheWholeDayAsText()
    {
        QVector<QString> marked = analogRow(today, 99);
        marked[0] = "20210305 23:59:59";
        marked[5] = "<b>230</b> & <td>";
        marked[6] = "two\nlines\tand a tab";
        QVERIFY(writeAnalogDay(today, 20, {marked}));
        DataRecordDialog page(clock);
        QVERIFY(settled(page));

        printer.pdf = tmp.filePath("analog.pdf");
        QTest::mouseClick(page.findChild<QPushButton *>("printButton"), Qt::LeftButton);
        QCOMPARE(printer.asked, 1);
        const QString text = pdfText(printer.pdf);
        QVERIFY2(text.contains("Date/Time:2021-03-05"), qPrintable(text));
        QVERIFY2(text.contains("<b>230") && text.contains("<td>"),
                 qPrintable(text)); // markup printed as text
        // Line breaks and tabs in a cell read as spaces: the cell stands whole on its row's line.
        const QString laidOut = readPrintedPdf(printer.pdf).pages.join('\n');
        QVERIFY2(laidOut.contains(QRegularExpression("23:59:59 .* two lines and a tab( |$)",
                                                     QRegularExpression::MultilineOption)),
                 qPrintable(laidOut));
        // Every row, newest first, the second page's rows included.
        qsizetype last = text.indexOf("23:59:59");
        QVERIFY(last >= 0);
        for (int i = 19; i >= 0; --i) {
            const qsizetype at =
                text.indexOf(QDateTime(today, QTime(8, 0)).addSecs(10 * i).toString("hh:mm:ss"), last);
            QVERIFY2(at > last, qPrintable(QString("row %1 missing or out of order").arg(i)));
            last = at;
        }
    }

    void printReadsAsATable_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<bool>("upright"); // chosen in the dialog; else the page across it offers
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("pages"); // 0: more than one
        QTest::newRow("English, a day of 8 rows") << false << false << 8 << 1;
        QTest::newRow("Chinese, a day of 8 rows") << true << false << 8 << 1;
        QTest::newRow("English, a day of 150 rows") << false << false << 150 << 0;
        QTest::newRow("Chinese, a day of 150 rows") << true << false << 150 << 0;
        QTest::newRow("English, upright, a day of 150 rows") << false << true << 150 << 0;
        QTest::newRow("Chinese, upright, a day of 150 rows") << true << true << 150 << 0;
    }

    // Printed to a PDF and read back: every title and every value whole on its line, every text inside
    // the text area, no font under 7 pt, the titles at the top of every page; a short day on one page.
    void printReadsAsATable()
    {
        QFETCH(bool, chinese);
        QFETCH(bool, upright);
        QFETCH(int, count);
        QFETCH(int, pages);
        QList<QVector<QString>> day;
        for (int i = 0; i < count - 1; ++i)
            day << analogRow(today, i);
        // One row's values are wider than their titles: the columns must make room for them.
        QVector<QString> wide{"20210305 23:59:59"};
        for (int column = 1; column < 23; ++column)
            wide << QString("-%1.125").arg(10000 + column);
        day << wide;
        QVERIFY(writeAnalogDay(today, 0, day));
        QTranslator catalogue;
        if (chinese) {
            QVERIFY(catalogue.load(":/language/ch.qm"));
            QCoreApplication::installTranslator(&catalogue);
        }
        DataRecordDialog page(clock);
        QVERIFY(settled(page));
        const TextRows rows = page.findChild<TableWidget *>()->rows();
        QCOMPARE(rows.size(), count);

        if (upright)
            printer.orientation = QPageLayout::Portrait;
        const PrintedPdf pdf = printToPdf(page, printer, tmp.filePath("readable.pdf"));
        checkReadableTable(pdf, upright ? QPageLayout::Portrait : QPageLayout::Landscape, page.titles(),
                           rows);
        if (QTest::currentTestFailed())
            return;
        if (pages > 0)
            QCOMPARE(pdf.pages.size(), pages);
        else
            QVERIFY(pdf.pages.size() > 1);
    }

    void rowReadsTogether_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<bool>("upright");
        QTest::addColumn<int>("parts"); // the pages a row of a full page spans, one a part
        QTest::newRow("English") << false << false << 2;
        QTest::newRow("Chinese") << true << false << 2;
        QTest::newRow("English, upright") << false << true << 2;
        QTest::newRow("Chinese, upright") << true << true << 3;
    }

    // A whole day at the 10-second period printed to a PDF and read back page by page: the values of a
    // row at the start, the middle and the end of the day stand beside its time, on the pages of its
    // parts, which follow each other; and the titles are whole.
    void rowReadsTogether()
    {
        QFETCH(bool, chinese);
        QFETCH(bool, upright);
        QFETCH(int, parts);
        QVERIFY(writeAnalogDay(today, 8640));
        QTranslator catalogue;
        if (chinese) {
            QVERIFY(catalogue.load(":/language/ch.qm"));
            QCoreApplication::installTranslator(&catalogue);
        }
        DataRecordDialog page(clock);
        QVERIFY(settled(page));
        const TextRows rows = page.findChild<TableWidget *>()->rows();
        QCOMPARE(rows.size(), 8640);

        if (upright)
            printer.orientation = QPageLayout::Portrait;
        const PrintedPdf pdf = printToPdf(page, printer, tmp.filePath("day.pdf"));
        TextRows checked;
        for (qsizetype row : {qsizetype(0), qsizetype(1), rows.size() / 2, rows.size() - 2, rows.size() - 1})
            checked.append(rows[row]);
        checkReadableTable(pdf, upright ? QPageLayout::Portrait : QPageLayout::Landscape, page.titles(),
                           checked);
        for (const QVector<QString> &row : checked)
            checkRowTogether(pdf, row);
        QList<int> spanned;
        checkRowTogether(pdf, rows[rows.size() / 2], &spanned);
        QCOMPARE(spanned.size(), parts);
    }

    void printFailureIsReported_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("reason"); // the box's second line; empty: the system's words
        QTest::newRow("the file's name is a folder's") << "folder" << QString();
        QTest::newRow("the file's folder is a file") << "folder is a file" << QString();
        QTest::newRow("a folder takes the file's place while it prints") << "taken" << QString();
        QTest::newRow("no page in the range chosen") << "range"
                                                     << "The table ends at page 1, before the range chosen.";
        QTest::newRow("a PDF printer given no file") << "no file"
                                                     << "No file name was given.";
        QTest::newRow("the printer fails at the job's end") << "printer fails at its end"
                                                            << "The printer did not finish the job.";
        // A day long enough to be under way when Cancel is pressed; nothing is said.
        QTest::newRow("cancelled while the pages are prepared") << "cancel preparing" << QString();
        QTest::newRow("cancelled while the pages print") << "cancel printing" << QString();
        QTest::newRow("cancelled while a printer prints") << "cancel printing on a printer" << QString();
    }

    // A print that cannot be written, or that holds no page, says so with the reason in a box and in
    // one warning, and writes nothing. A print cancelled in its progress window writes nothing and
    // says nothing: the user asked for it.
    void printFailureIsReported()
    {
        QFETCH(QString, failure);
        QFETCH(QString, reason);
        // Where the progress window stands when Cancel is pressed.
        const QString cancelAt = failure == "cancel preparing"           ? "Preparing the pages"
                                 : failure.startsWith("cancel printing") ? "Printing page"
                                                                         : QString();
        const bool cancel = !cancelAt.isEmpty();
        QVERIFY(writeAnalogDay(today, cancel ? 8640 : 3));
        DataRecordDialog page(clock);
        QVERIFY(settled(page));
        QTemporaryDir out;
        printer.pdf = out.filePath("day.pdf");
        QString target = printer.pdf;
        if (failure == "folder") {
            QVERIFY(QDir().mkpath(printer.pdf));
        } else if (failure == "folder is a file") {
            QFile file(out.filePath("folder"));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("a file") > 0);
            printer.pdf = target = out.filePath("folder/day.pdf");
        } else if (failure == "range") {
            printer.from = 5;
            printer.to = 9;
        } else if (failure == "no file") {
            printer.pdf.clear();
            printer.withoutFile = true;
            target = "PDF";
        }
        if (failure.contains("printer")) {
            printer.standIn = true;
            printer.job.failAtEnd = failure == "printer fails at its end";
            target = standInPrinterName;
        }
        FolderOnPrinting taker(failure == "taken" ? printer.pdf : QString());
        const auto entries = [&out] {
            QStringList found;
            QDirIterator it(out.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                found << it.next();
            found.sort();
            return found;
        };
        QStringList before = entries();
        if (failure == "taken")
            before = QStringList{printer.pdf};
        BoxRecorder boxes;
        WarningRecorder warnings;
        CancelOnProgress canceller(cancelAt);
        QTest::mouseClick(page.findChild<QPushButton *>("printButton"), Qt::LeftButton);
        QCOMPARE(printer.asked, 1);
        // The offscreen platform warns of every window it shows; beside that, what the print said.
        QStringList said = warnings.warnings();
        said.removeAll("This plugin does not support propagateSizeHints()");
        // What the printer's job went through: every page and its end, or an abort.
        if (printer.standIn)
            QVERIFY2(printer.job.pages > 0 && printer.job.ended && printer.job.aborted == cancel,
                     qPrintable(QString("pages %1, ended %2, aborted %3")
                                    .arg(printer.job.pages)
                                    .arg(printer.job.ended)
                                    .arg(printer.job.aborted)));
        if (cancel) {
            QVERIFY(canceller.pressed);
            QCOMPARE(boxes.boxes, QStringList());
            QCOMPARE(said, QStringList());
            QCOMPARE(entries(), before);
            return;
        }
        QCOMPARE(boxes.boxes.size(), 1);
        const QString headline = "Print|Printing to " + target + " failed.\n";
        QVERIFY2(boxes.boxes[0].startsWith(headline), qPrintable(boxes.boxes[0]));
        const QString shown = boxes.boxes[0].mid(headline.size());
        if (reason.isEmpty())
            QVERIFY2(!shown.trimmed().isEmpty(), qPrintable("no reason in: " + boxes.boxes[0]));
        else
            QCOMPARE(shown, reason);
        QCOMPARE(said.size(), 1);
        QVERIFY2(said[0].contains(target) && said[0].contains(shown), qPrintable(said[0]));
        QCOMPARE(entries(), before);
        QCOMPARE(refreshTimer(page)->interval(), 1000);
    }

    // Five seconds while the user looks; every second from the first action on, whatever its outcome.
    void actionsMakeTheReloadFaster_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("left");
        const QStringList both = {"AnalogData20210131.db", "AnalogData20210305.db"};
        QTest::newRow("export cancelled") << "export" << both;
        QTest::newRow("print cancelled") << "print" << both;
        QTest::newRow("print") << "print pdf" << both;
        QTest::newRow("clear cancelled") << "clear no" << both;
        QTest::newRow("clear one month") << "clear yes" << QStringList{"AnalogData20210305.db"};
    }

    void actionsMakeTheReloadFaster()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, left);

        QVERIFY(writeAnalogDay(QDate(2021, 1, 31), 2));
        QVERIFY(writeAnalogDay(today, 2));
        DataRecordDialog page(clock);
        QVERIFY(settled(page));
        page.findChild<QDateEdit *>("dateEdit")->setDate(QDate(2021, 1, 31));
        QVERIFY(reload(page));
        QCOMPARE(refreshTimer(page)->interval(), 5000);
        QVERIFY(refreshTimer(page)->isActive());

        if (action == "export") {
            QTest::mouseClick(page.findChild<QPushButton *>("exportButton"), Qt::LeftButton);
        } else if (action.startsWith("print")) {
            if (action == "print pdf")
                printer.pdf = tmp.filePath("timer.pdf");
            QTest::mouseClick(page.findChild<QPushButton *>("printButton"), Qt::LeftButton);
            QCOMPARE(printer.asked, 1);
        } else {
            answerClearDialog(clearDialog::OneMonth,
                              action == "clear yes" ? QMessageBox::Yes : QMessageBox::No);
            QTest::mouseClick(page.findChild<QPushButton *>("clearButton"), Qt::LeftButton);
        }
        QCOMPARE(QDir(pathParam.dataDbDir).entryList(QDir::Files, QDir::Name), left);
        QVERIFY(refreshTimer(page)->isActive());
        QCOMPARE(refreshTimer(page)->interval(), 1000);
        // A cleared day is gone from the page at once.
        check(page, left.size() == 2);
        QCOMPARE(cells(page, 0).size(), left.size() == 2 ? 2 : 0);
    }
};

QTEST_MAIN(TestDataRecord)
#include "tst_datarecord.moc"
