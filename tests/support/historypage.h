#pragma once

// What the history-page tests share: a chosen save file, a printer aimed at a PDF, a recorder that
// answers message boxes, and readers of what the pages wrote.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSizeF>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>

#include "views/cleardialog.h"
#include "shell/filedialogs.h"
#include "core/folders.h"
#include "tests/support/modal.h"
#include "views/printing.h"
#include "views/tablewidget.h"

/// Answers the save dialog with `path` (empty: the user cancelled) and notes what it was asked.
class ChosenFile : public FileDialogs
{
public:
    QString saveFileName(QWidget *, const QString &title, const QString &folder, const QString &filter,
                         const QString &defaultSuffix) override
    {
        ++asked;
        askedTitle = title;
        askedFolder = folder;
        askedFilter = filter;
        askedSuffix = defaultSuffix;
        return path;
    }
    // The history pages only save.
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString path;
    int asked = 0;
    QString askedTitle;
    QString askedFolder;
    QString askedFilter;
    QString askedSuffix;
};

/// Prints into the PDF file `pdf`; an empty name cancels the print dialog.
class PdfPrinter : public PrintDialogs
{
public:
    bool choosePrinter(QPrinter &printer, QWidget *) override
    {
        ++asked;
        if (pdf.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    }
    QString pdf;
    int asked = 0;
};

/// Answers every message box that comes up with its first button, noting "title|text".
class BoxRecorder
{
public:
    BoxRecorder()
    {
        QObject::connect(&poll, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box->property("answered").toBool())
                return;
            box->setProperty("answered", true);
            boxes << box->windowTitle() + "|" + box->text();
            QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
        });
        poll.start(20);
    }
    QStringList boxes;

private:
    QTimer poll;
};

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// What a program wrote to its standard output; empty when it failed or did not finish.
inline QString toolOutput(const QString &program, const QStringList &arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
        return {};
    return QString::fromUtf8(tool.readAllStandardOutput());
}

/// The text of a PDF as pdftotext reads it; empty when it cannot be read.
inline QString pdfText(const QString &path)
{
    return toolOutput("pdftotext", {path, "-"});
}

/// A printed PDF read back as a person reads the paper: each page's text with the columns where they
/// stand (pdftotext -layout), the page size and every font size (pdftohtml), in points.
struct PrintedPdf
{
    QStringList pages;
    QSizeF pageSize; // of the first page
    QList<int> fontSizes;
};

inline PrintedPdf readPrintedPdf(const QString &path)
{
    PrintedPdf pdf;
    pdf.pages = toolOutput("pdftotext", {"-layout", path, "-"}).split(QLatin1Char('\f'));
    if (!pdf.pages.isEmpty() && pdf.pages.last().trimmed().isEmpty())
        pdf.pages.removeLast();
    const QString xml = toolOutput("pdftohtml", {"-xml", "-stdout", "-i", "-q", "-zoom", "1", path});
    const QRegularExpressionMatch page =
        QRegularExpression(R"re(<page [^>]*height="(\d+)" width="(\d+)")re").match(xml);
    if (page.hasMatch())
        pdf.pageSize = QSizeF(page.captured(2).toDouble(), page.captured(1).toDouble());
    QRegularExpressionMatchIterator fonts =
        QRegularExpression(R"re(<fontspec [^>]*size="(\d+)")re").globalMatch(xml);
    while (fonts.hasNext())
        pdf.fontSizes << fonts.next().captured(1).toInt();
    return pdf;
}

/// Presses the page's Print button with the test's printer aimed at the PDF file `path`, and reads
/// the file back.
inline PrintedPdf printToPdf(QWidget &page, PdfPrinter &printer, const QString &path)
{
    printer.pdf = path;
    QTest::mouseClick(page.findChild<QPushButton *>("printButton"), Qt::LeftButton);
    return readPrintedPdf(path);
}

/// Matches `text` standing whole in a line: not run together with the text beside it. pdftotext gives
/// a ligature as one character ("ﬂ"), so texts and lines are compared in their compatible forms.
inline QRegularExpression wholeText(const QString &text)
{
    return QRegularExpression(
        "(^|\\s)" + QRegularExpression::escape(text.normalized(QString::NormalizationForm_KC)) + "(\\s|$)");
}

/// The ways a column title may stand on paper, read from top to bottom: whole on one line, or broken
/// into up to three lines at a space or before "(".
inline QList<QStringList> titleOnPaper(const QString &title)
{
    QList<int> starts;
    for (int i = 1; i < title.size(); ++i)
        if (title[i - 1] == QLatin1Char(' ') || title[i] == QLatin1Char('('))
            starts << i;
    QList<QStringList> ways{{title}};
    for (int a = -1; a < starts.size(); ++a) {
        for (int b = a + 1; b < starts.size(); ++b) {
            QList<int> at{0};
            if (a >= 0)
                at << starts[a];
            at << starts[b] << title.size();
            QStringList lines;
            for (int k = 0; k + 1 < at.size(); ++k)
                lines << title.mid(at[k], at[k + 1] - at[k]).trimmed();
            ways << lines;
        }
    }
    return ways;
}

/// Checks that a printed table can be read: every title whole (on one line, or broken at a space or
/// before "(" over lines that follow each other), every cell of a row whole on a line that holds the
/// row's first cell, on every page a title row (the first title, then another) above the first row,
/// no font under 7 pt, and pages of `orientation`.
inline void checkReadableTable(const PrintedPdf &pdf, QPageLayout::Orientation orientation,
                               const QStringList &titles, const TextRows &rows)
{
    QVERIFY2(!pdf.pages.isEmpty(), "nothing printed");
    QStringList pages;
    for (const QString &page : pdf.pages)
        pages << page.normalized(QString::NormalizationForm_KC);
    const QString allText = pages.join(QLatin1Char('\n'));
    const QStringList lines = allText.split(QLatin1Char('\n'));
    const auto anyLine = [](const QStringList &among, const QRegularExpression &text) {
        return std::any_of(among.begin(), among.end(),
                           [&](const QString &line) { return text.match(line).hasMatch(); });
    };
    QStringList firstTitleLines; // each title's first line, as it may be broken
    for (const QString &title : titles) {
        bool whole = false;
        for (const QStringList &way : titleOnPaper(title)) {
            if (&title != &titles.first())
                firstTitleLines << QRegularExpression::escape(
                    way.first().normalized(QString::NormalizationForm_KC));
            for (qsizetype at = 0; !whole && at + way.size() <= lines.size(); ++at) {
                whole = true;
                // The plain search first: a day's print has thousands of lines.
                for (qsizetype k = 0; whole && k < way.size(); ++k)
                    whole = lines[at + k].contains(way[k].normalized(QString::NormalizationForm_KC)) &&
                            wholeText(way[k]).match(lines[at + k]).hasMatch();
            }
        }
        QVERIFY2(whole, qPrintable("title \"" + title + "\" not whole in:\n" + allText));
    }
    QList<QRegularExpression> firstCells;
    for (const QVector<QString> &row : rows) {
        firstCells << wholeText(row.first());
        QStringList rowLines;
        for (const QString &line : lines)
            if (firstCells.last().match(line).hasMatch())
                rowLines << line;
        for (const QString &cell : row)
            QVERIFY2(anyLine(rowLines, wholeText(cell)),
                     qPrintable("\"" + cell + "\" of row " + row.first() + " not whole in:\n" + allText));
    }
    const QRegularExpression titleRow(
        "^\\s*" + QRegularExpression::escape(titles.first().normalized(QString::NormalizationForm_KC)) +
        "\\s+(" + firstTitleLines.join('|') + ")");
    for (int page = 0; page < pages.size(); ++page) {
        const QStringList pageLines = pages[page].split(QLatin1Char('\n'));
        const auto firstRow = std::find_if(pageLines.begin(), pageLines.end(), [&](const QString &line) {
            return std::any_of(firstCells.begin(), firstCells.end(),
                               [&](const QRegularExpression &cell) { return cell.match(line).hasMatch(); });
        });
        if (firstRow == pageLines.end())
            continue;
        const bool titled = std::any_of(pageLines.begin(), firstRow,
                                        [&](const QString &line) { return titleRow.match(line).hasMatch(); });
        QVERIFY2(titled,
                 qPrintable(QString("page %1 has rows without titles:\n").arg(page + 1) + pages[page]));
    }
    for (int size : pdf.fontSizes)
        QVERIFY2(size >= 7, qPrintable(QString("a font of %1 pt").arg(size)));
    QCOMPARE(pdf.pageSize.width() > pdf.pageSize.height(), orientation == QPageLayout::Landscape);
}

/// Checks that a row reads together: every one of its cells stands on a line that holds the row's first
/// cell, on the page where that first cell is first printed or on the page after it.
inline void checkRowTogether(const PrintedPdf &pdf, const QVector<QString> &row)
{
    const QRegularExpression first = wholeText(row.first());
    QList<QStringList> pages; // the lines of each page that hold the first cell
    for (const QString &page : pdf.pages) {
        QStringList lines;
        for (const QString &line : page.normalized(QString::NormalizationForm_KC).split(QLatin1Char('\n')))
            if (first.match(line).hasMatch())
                lines << line;
        pages << lines;
    }
    const auto firstPage =
        std::find_if(pages.begin(), pages.end(), [](const QStringList &lines) { return !lines.isEmpty(); });
    QVERIFY2(firstPage != pages.end(), qPrintable("row " + row.first() + " not printed"));
    const qsizetype from = firstPage - pages.begin();
    for (const QString &cell : row) {
        QList<qsizetype> found;
        for (qsizetype page = 0; page < pages.size(); ++page)
            for (const QString &line : pages[page])
                if (wholeText(cell).match(line).hasMatch() && !found.contains(page + 1))
                    found << page + 1;
        const bool together = std::any_of(
            found.begin(), found.end(), [&](qsizetype page) { return page == from + 1 || page == from + 2; });
        QStringList where;
        for (qsizetype page : found)
            where << QString::number(page);
        QVERIFY2(together,
                 qPrintable(QString("\"%1\" of row %2 on page(s) %3 of %4, the row begins on page %5")
                                .arg(cell, row.first(), where.isEmpty() ? "none" : where.join(", "))
                                .arg(pages.size())
                                .arg(from + 1)));
    }
}

/// Makes a database file the way its writer does: runs `create`, then inserts every row into `table`
/// with bound values. False when anything failed.
inline bool writeTable(const QString &path, const QString &create, const QString &table,
                       const QList<QVariantList> &rows)
{
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fixture");
        db.setDatabaseName(path);
        ok = db.open() && db.transaction();
        QSqlQuery query(db);
        query.exec(create); // fails harmlessly when the table is there already
        for (const QVariantList &row : rows) {
            QStringList marks;
            for (int i = 0; i < row.size(); ++i)
                marks << "?";
            ok = ok && query.prepare(QString("insert into %1 values(%2)").arg(table, marks.join(',')));
            for (const QVariant &value : row)
                query.addBindValue(value);
            ok = ok && query.exec();
        }
        query.finish();
        ok = ok && db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase("fixture");
    return ok;
}

/// Column `column` of every row the page's paging table holds.
inline QStringList cells(QWidget &page, int column)
{
    QStringList texts;
    for (const QVector<QString> &row : page.findChild<TableWidget *>("widget")->rows())
        texts << row.value(column);
    return texts;
}

inline QTimer *refreshTimer(QWidget &page)
{
    return page.findChild<QTimer *>("refreshTimer");
}

/// Chooses `range` in the clear dialog that is about to come up, presses OK and answers the warning
/// with `answer` (NoButton: presses Enter), noting the warning's text in `warning`.
inline void answerClearDialog(int range, QMessageBox::StandardButton answer, QString *warning = nullptr)
{
    whenModal<clearDialog>([=](clearDialog *dialog) {
        dialog->findChild<QComboBox *>("clearComboBox")->setCurrentIndex(range);
        whenModal<QMessageBox>(
            [=](QMessageBox *box) {
                if (warning)
                    *warning = box->text();
                if (answer == QMessageBox::NoButton) // Enter takes the default button
                    QTest::keyClick(box, Qt::Key_Return);
                else
                    QTest::mouseClick(box->button(answer), Qt::LeftButton);
            },
            dialog);
        QTest::mouseClick(dialog->findChild<QPushButton *>("pushButton"), Qt::LeftButton);
    });
}

/// The program and data folders of a history-page test under `tmp`, with the test's save and print
/// dialogs installed.
inline void setUpHistoryTest(const QTemporaryDir &tmp, ChosenFile &chosenFile, PdfPrinter &printer)
{
    QVERIFY(tmp.isValid());
    QVERIFY(QDir().mkdir(tmp.filePath("program")));
    initDirectoriesIn(tmp.filePath("data"), tmp.filePath("program"));
    setFileDialogs(&chosenFile);
    setPrintDialogs(&printer);
}

/// Removes every file of `folder`.
inline void emptyFolder(const QString &folder)
{
    QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files))
        QVERIFY(dir.remove(name));
}

/// Checks that Clear, Print and Export are all enabled, or all disabled.
inline void checkActionButtons(QWidget &page, bool enabled)
{
    for (const char *name : {"clearButton", "printButton", "exportButton"})
        QVERIFY2(page.findChild<QPushButton *>(name)->isEnabled() == enabled, name);
}

/// A file where a history file belongs that holds no history: "garbage" is not a database at all,
/// "other table" a database without the expected table. False when it could not be written.
inline bool writeForeignFile(const QString &path, const QString &kind)
{
    if (kind == "garbage") {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) &&
               file.write("nothing SQLite would read, only text that happens to be here\n") > 0;
    }
    return writeTable(path, "create table other(a)", "other", {{1}});
}

/// The save targets an export can fail on: none chosen, a folder, a full disk.
inline void addExportFailureRows()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("reported");
    QTest::newRow("cancelled") << QString() << false;
    QTest::newRow("a folder") << "folder" << true;
    QTest::newRow("full disk") << "/dev/full" << true;
}

/// Turns the row "folder" into a folder under `tmp` where the export file should go.
inline bool makeExportTarget(const QTemporaryDir &tmp, QString &path)
{
    if (path != "folder")
        return true;
    path = tmp.filePath("folder.csv");
    return QDir().mkpath(path);
}

/// Exports to `path` and checks that a failure, and only a failure, is reported with its reason.
inline void exportAndCheckReport(QWidget &page, ChosenFile &chosenFile, const QString &path, bool reported)
{
    chosenFile.path = path;
    BoxRecorder boxes;
    QTest::mouseClick(page.findChild<QPushButton *>("exportButton"), Qt::LeftButton);
    QCOMPARE(chosenFile.asked, 1);
    if (reported) {
        QCOMPARE(boxes.boxes.size(), 1);
        QVERIFY2(boxes.boxes[0].startsWith("file open failed|"), qPrintable(boxes.boxes[0]));
        QVERIFY2(boxes.boxes[0].size() > QString("file open failed|").size(), "the reason is missing");
    } else {
        QVERIFY(boxes.boxes.isEmpty());
    }
}
