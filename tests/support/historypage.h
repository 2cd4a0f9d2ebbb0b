#pragma once

// What the history-page tests share: a chosen save file, a printer aimed at a PDF, a recorder that
// answers message boxes, and readers of what the pages wrote.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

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

/// The text of a PDF as pdftotext reads it; empty when it cannot be read.
inline QString pdfText(const QString &path)
{
    QProcess pdftotext;
    pdftotext.start("pdftotext", {path, "-"});
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0)
        return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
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
