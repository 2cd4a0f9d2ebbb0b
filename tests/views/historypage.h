#pragma once

// What the history-page tests share: a chosen save file, a printer aimed at a PDF, a recorder that
// answers message boxes, and readers of what the pages wrote.

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QTimer>
#include <QtTest>

#include "cleardialog.h"
#include "filedialogs.h"
#include "modal.h"
#include "printing.h"
#include "tablewidget.h"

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
