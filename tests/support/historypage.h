#pragma once

// What the history-page tests share: a chosen save file, a printer aimed at a PDF, a recorder that
// answers message boxes, and readers of what the pages wrote.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMarginsF>
#include <QMessageBox>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRectF>
#include <QRegularExpression>
#include <QSizeF>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "views/cleardialog.h"
#include "shell/filedialogs.h"
#include "core/folders.h"
#include "tests/support/modal.h"
#include "tests/support/standinprinter.h"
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

/// Prints into the PDF file `pdf`, on the page the dialog offers unless `orientation` turns it, the
/// pages `from` to `to` when they are given; an empty name cancels the print dialog. Or, with
/// `standIn`, prints to a stand-in printer whose job is `job`. Notes the page layout the print gets.
class PdfPrinter : public PrintDialogs
{
public:
    std::unique_ptr<QPrinter> makePrinter(QPrinter::PrinterMode mode) override
    {
        if (!standIn)
            return PrintDialogs::makePrinter(mode);
        return std::make_unique<StandInPrinter>(mode, job);
    }
    bool choosePrinter(QPrinter &printer, QWidget *) override
    {
        ++asked;
        if (standIn) {
            layout = printer.pageLayout();
            return true;
        }
        if (pdf.isEmpty() && !withoutFile)
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        if (orientation)
            printer.setPageOrientation(*orientation);
        if (from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(from, to);
        }
        layout = printer.pageLayout();
        return true;
    }
    QString pdf;
    std::optional<QPageLayout::Orientation> orientation;
    int from = 0; // from 1; 0: every page
    int to = 0;
    bool withoutFile = false; // with no name: a PDF printer given no file, not a cancel
    bool standIn = false;
    PrintJob job;
    int asked = 0;
    QPageLayout layout;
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

/// A word of a printed page as pdftotext -bbox finds it, in its compatible form (pdftotext gives a
/// ligature as one character, "ﬂ"): its box in points from the paper's top left.
struct PrintedWord
{
    QString text;
    QRectF box;
};

/// A printed PDF read back as a person reads the paper: each page's text with the columns where they
/// stand (pdftotext -layout), the page size and every font size (pdftohtml), in points; where each
/// word stands (pdftotext -bbox), and the page layout the printer had, whose margins the text keeps
/// clear of.
struct PrintedPdf
{
    QStringList pages;
    QSizeF pageSize; // of the first page
    QList<int> fontSizes;
    QList<QSizeF> paperSizes;        // of each page
    QList<QList<PrintedWord>> words; // of each page
    QPageLayout layout;
};

inline PrintedPdf readPrintedPdf(const QString &path, const QPageLayout &layout = QPageLayout())
{
    PrintedPdf pdf;
    pdf.layout = layout;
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
    QXmlStreamReader boxes(toolOutput("pdftotext", {"-bbox", path, "-"}));
    while (!boxes.atEnd()) {
        if (boxes.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes at = boxes.attributes();
        const auto number = [&at](const char *name) { return at.value(QLatin1String(name)).toDouble(); };
        if (boxes.name() == QLatin1String("page")) {
            pdf.paperSizes << QSizeF(number("width"), number("height"));
            pdf.words.append(QList<PrintedWord>());
        } else if (boxes.name() == QLatin1String("word") && !pdf.words.isEmpty()) {
            const QRectF box(QPointF(number("xMin"), number("yMin")),
                             QPointF(number("xMax"), number("yMax")));
            pdf.words.last().append({boxes.readElementText().normalized(QString::NormalizationForm_KC), box});
        }
    }
    return pdf;
}

/// Presses the page's Print button with the test's printer aimed at the PDF file `path`, and reads
/// the file back.
inline PrintedPdf printToPdf(QWidget &page, PdfPrinter &printer, const QString &path)
{
    printer.pdf = path;
    QTest::mouseClick(page.findChild<QPushButton *>("printButton"), Qt::LeftButton);
    return readPrintedPdf(path, printer.layout);
}

/// Matches `text` standing whole in a line: not run together with the text beside it. pdftotext gives
/// a ligature as one character ("ﬂ"), so texts and lines are compared in their compatible forms.
inline QRegularExpression wholeText(const QString &text)
{
    return QRegularExpression(
        "(^|\\s)" + QRegularExpression::escape(text.normalized(QString::NormalizationForm_KC)) + "(\\s|$)");
}

/// The margins the program keeps clear on paper: the printer's own, and 20 mm inside them.
inline QMarginsF textMargins(const QPageLayout &layout)
{
    const qreal kept = 20 / 25.4 * 72;
    return layout.margins(QPageLayout::Point) + QMarginsF(kept, kept, kept, kept);
}

/// Checks that every text of every page lies inside the text area: the paper less the margins.
inline void checkInsideTextArea(const PrintedPdf &pdf)
{
    QVERIFY2(pdf.layout.isValid(), "the page layout of the print is not known");
    QCOMPARE(pdf.words.size(), pdf.pages.size());
    // A word's box is its font's ascent and descent, which may reach a hair past the line Qt lays out.
    constexpr qreal tolerance = 0.5;
    for (qsizetype page = 0; page < pdf.words.size(); ++page) {
        const QRectF area = QRectF(QPointF(0, 0), pdf.paperSizes[page])
                                .marginsRemoved(textMargins(pdf.layout))
                                .adjusted(-tolerance, -tolerance, tolerance, tolerance);
        for (const PrintedWord &word : pdf.words[page]) {
            const auto corners = [](const QRectF &box) {
                return QString("(%1, %2)-(%3, %4) pt")
                    .arg(box.left(), 0, 'f', 1)
                    .arg(box.top(), 0, 'f', 1)
                    .arg(box.right(), 0, 'f', 1)
                    .arg(box.bottom(), 0, 'f', 1);
            };
            QVERIFY2(area.contains(word.box),
                     qPrintable(QString("page %1: \"%2\" at %3, outside the text area %4")
                                    .arg(page + 1)
                                    .arg(word.text, corners(word.box), corners(area))));
        }
    }
}

/// A column title as a page shows it, read from the words printed there: its pieces, the lines it is
/// broken into from the top, and the boxes of its words.
struct PrintedTitle
{
    QStringList pieces;
    QList<qsizetype> breaks; // where each piece after the first begins, in the title
    QList<QRectF> boxes;
};

/// Every place on a page (its `words`) where `title` stands whole: a word that begins it, then the
/// words that go on with it, rightwards on their line, or on the line right below from the same left
/// edge. Whether a piece ends at a space, in a word or before a sign is read, not assumed.
inline QList<PrintedTitle> titlesOnPage(const QList<PrintedWord> &words, const QString &title)
{
    const QString wanted = title.normalized(QString::NormalizationForm_KC);
    constexpr qreal near = 0.5; // points: on the same line, at the same edge
    QList<PrintedTitle> found;
    for (const PrintedWord &first : words) {
        if (first.text.isEmpty() || !wanted.startsWith(first.text))
            continue;
        PrintedTitle printed{{first.text}, {}, {first.box}};
        const PrintedWord *last = &first;
        qsizetype at = first.text.size();
        while (at < wanted.size()) {
            qsizetype next = at;
            while (next < wanted.size() && wanted[next].isSpace())
                ++next;
            const QStringView rest = QStringView(wanted).mid(next);
            const PrintedWord *beside = nullptr;
            const PrintedWord *below = nullptr;
            for (const PrintedWord &word : words) {
                if (std::abs(word.box.top() - last->box.top()) < near &&
                    word.box.left() > last->box.right() - near &&
                    (!beside || word.box.left() < beside->box.left()))
                    beside = &word;
                if (std::abs(word.box.left() - first.box.left()) < near &&
                    word.box.top() > last->box.top() + near &&
                    word.box.top() < last->box.bottom() + last->box.height() / 2 &&
                    (!below || word.box.top() < below->box.top()))
                    below = &word;
            }
            if (beside && !beside->text.isEmpty() && rest.startsWith(beside->text)) {
                printed.pieces.last() += (next > at ? " " : "") + beside->text;
                last = beside;
            } else if (below && !below->text.isEmpty() && rest.startsWith(below->text)) {
                printed.pieces << below->text;
                printed.breaks << next;
                last = below;
            } else {
                break;
            }
            printed.boxes << last->box;
            at = next + last->text.size();
        }
        if (at == wanted.size())
            found << printed;
    }
    return found;
}

/// Empty when every piece of a title stands whole on its page: no piece ends inside a word (between
/// two letters or digits), and no other text of the page runs into its words. Else what is wrong.
inline QString titlePiecesWhole(const QString &title, const PrintedTitle &printed,
                                const QList<PrintedWord> &words)
{
    const QString wanted = title.normalized(QString::NormalizationForm_KC);
    for (qsizetype at : printed.breaks)
        if (!wanted[at - 1].isSpace() && wanted[at - 1].isLetterOrNumber() && wanted[at].isLetterOrNumber())
            return QString("broken inside a word: %1").arg(printed.pieces.join(" / "));
    constexpr qreal near = 0.5;
    for (const QRectF &box : printed.boxes)
        for (const PrintedWord &word : words)
            if (!printed.boxes.contains(word.box) && word.box.adjusted(near, near, -near, -near)
                                                         .intersects(box.adjusted(near, near, -near, -near)))
                return QString("\"%1\" runs into it").arg(word.text);
    return {};
}

/// Checks that a printed table can be read: every title whole on the paper, each piece of it as it is
/// broken over lines (not cut by the text beside it, not broken inside a word), every cell of a row
/// whole on a line that holds the row's first cell, on every page a title row (the first title, then
/// another) above the first row, every text inside the text area, no font under 7 pt, and pages of
/// `orientation`.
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
    QStringList firstPieces; // each further title's first line, as printed
    for (const QString &title : titles) {
        bool whole = false;
        for (qsizetype page = 0; page < pdf.words.size(); ++page) {
            for (const PrintedTitle &printed : titlesOnPage(pdf.words[page], title)) {
                whole = true;
                const QString wrong = titlePiecesWhole(title, printed, pdf.words[page]);
                QVERIFY2(
                    wrong.isEmpty(),
                    qPrintable(QString("title \"%1\" on page %2: %3").arg(title).arg(page + 1).arg(wrong)));
                if (&title != &titles.first() && !firstPieces.contains(printed.pieces.first()))
                    firstPieces << printed.pieces.first();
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
    for (QString &piece : firstPieces)
        piece = QRegularExpression::escape(piece);
    const QRegularExpression titleRow(
        "^\\s*" + QRegularExpression::escape(titles.first().normalized(QString::NormalizationForm_KC)) +
        "\\s+(" + firstPieces.join('|') + ")(\\s|$)");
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
    checkInsideTextArea(pdf);
    for (int size : pdf.fontSizes)
        QVERIFY2(size >= 7, qPrintable(QString("a font of %1 pt").arg(size)));
    QCOMPARE(pdf.pageSize.width() > pdf.pageSize.height(), orientation == QPageLayout::Landscape);
}

/// Checks that a row reads together: the pages that hold its first cell follow each other (they hold
/// the parts of its block, each starting again with that cell), and every one of its cells stands on
/// a line of one of them that holds the first cell. `pages`, when given, gets those pages (from 1).
inline void checkRowTogether(const PrintedPdf &pdf, const QVector<QString> &row, QList<int> *pages = nullptr)
{
    const QRegularExpression first = wholeText(row.first());
    QList<int> holding; // the pages that hold the first cell
    QStringList lines;  // their lines that hold it
    for (int page = 0; page < pdf.pages.size(); ++page) {
        const qsizetype before = lines.size();
        for (const QString &line :
             pdf.pages[page].normalized(QString::NormalizationForm_KC).split(QLatin1Char('\n')))
            if (first.match(line).hasMatch())
                lines << line;
        if (lines.size() > before)
            holding << page + 1;
    }
    if (pages)
        *pages = holding;
    QStringList where;
    for (int page : holding)
        where << QString::number(page);
    QVERIFY2(!holding.isEmpty(), qPrintable("row " + row.first() + " not printed"));
    QVERIFY2(holding.last() - holding.first() + 1 == holding.size(),
             qPrintable(QString("row %1 on pages %2, which do not follow each other")
                            .arg(row.first(), where.join(", "))));
    for (const QString &cell : row) {
        const QRegularExpression text = wholeText(cell);
        QVERIFY2(std::any_of(lines.begin(), lines.end(),
                             [&](const QString &line) { return text.match(line).hasMatch(); }),
                 qPrintable(QString("\"%1\" of row %2 not beside its first cell on pages %3 of %4")
                                .arg(cell, row.first(), where.join(", "))
                                .arg(pdf.pages.size())));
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
