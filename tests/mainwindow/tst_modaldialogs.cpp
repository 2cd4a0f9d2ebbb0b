// The print and file dialogs the pages run, as the program runs them (not through the tests' stand-ins
// for them): each is a window of its own and the active modal one, while it is open the navigation
// cannot take its page away, and what the user chooses in it reaches the page.

#include <QApplication>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

#include "logging/dataandeventthread.h"
#include "core/eventqueues.h"
#include "core/eventtexts.h"
#include "logging/historyfiles.h"
#include "tests/support/historypage.h"
#include "views/datarecorddialog.h"
#include "mainwindow/mainwindow.h"
#include "tests/support/navigation.h"
#include "tests/support/tempfolders.h"
#include "tests/support/warningrecorder.h"

namespace {

bool writeHistory(history::Kind kind, const history::Statement &row)
{
    return history::writeFile("fixture", history::filePath(kind, QDate::currentDate()), kind,
                              [&](QSqlQuery &query) { return history::exec(query, row); });
}

// A row for each history page today, so that each has something to print and export.
bool writeTodaysHistory()
{
    const QDateTime now = QDateTime::currentDateTime();
    std::array<QString, realParamCount> values;
    values.fill("1.5");
    return writeHistory(history::AnalogData, thread::DataAndEventThread::buildAnalogInsert(now, values)) &&
           writeHistory(history::Event,
                        thread::DataAndEventThread::buildEventInsert(now.toString(eventTimeFormat), 461)) &&
           writeHistory(history::SmsLog, {"insert into data values(?,?,?,?)",
                                          {now.toString("yyyy-MM-dd hh:mm:ss"), "+358401112222", 461, 1}});
}

// The first visible widget of type T, window or not: a dialog that has lost its window type is no
// top-level widget.
template <typename T> T *visibleWidget()
{
    const QList<QWidget *> widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets)
        if (auto *typed = qobject_cast<T *>(widget); typed && typed->isVisible())
            return typed;
    return nullptr;
}

// Runs `act` on the dialog of type T once it shows, from inside the dialog's own event loop.
template <typename T> void whenShown(const std::function<void(T *)> &act, int triesLeft = 1000)
{
    QTimer::singleShot(20, [act, triesLeft] {
        if (T *dialog = visibleWidget<T>())
            act(dialog);
        else if (triesLeft > 0)
            whenShown<T>(act, triesLeft - 1);
    });
}

// A whole day at the 10-second period, each value telling its row and column.
bool writeWholeDay(const QDate &day)
{
    return history::writeFile(
        "fixture", history::filePath(history::AnalogData, day), history::AnalogData, [&](QSqlQuery &query) {
            for (int i = 0; i < 8640; ++i) {
                std::array<QString, realParamCount> values;
                for (int entry = 0; entry < realParamCount; ++entry)
                    values[entry] = QString("%1.%2").arg(i).arg(entry);
                if (!history::exec(query, thread::DataAndEventThread::buildAnalogInsert(
                                              QDateTime(day, QTime(0, 0)).addSecs(10 * i), values)))
                    return false;
            }
            return true;
        });
}

// Answers every message box with its first button.
void answerMessageBoxes()
{
    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); box && box->isVisible())
        box->buttons().first()->click();
}

// What the dialog showed while it ran.
struct Seen
{
    bool shown = false;
    bool window = false;
    bool activeModal = false;
    bool pageKept = false;
    bool stillOpen = false;
};

} // namespace

class TestModalDialogs : public QObject
{
    Q_OBJECT

    QTemporaryDir folders;
    std::unique_ptr<MainWindow> window;
    QTimer boxAnswerer;

    // While `dialog` runs for the page of `entry`: notes what it is, then tries to leave the page
    // every way there is, and notes whether the page is still there.
    void tryToLeave(QDialog *dialog, int group, int entry, Seen &seen)
    {
        seen.shown = true;
        seen.window = dialog->isWindow();
        seen.activeModal = QApplication::activeModalWidget() == dialog;
        QPointer<QDialog> page = window->currentPage();
        QPointer<QDialog> guard = dialog;
        // The user's clicks: the Main group's tab, another entry of the open group.
        QTest::mouseClick(groupTabs(window->navigation()).at(0), Qt::LeftButton);
        if (guard)
            QTest::mouseClick(window->navigationButton(entry == 4 ? 5 : 4), Qt::LeftButton);
        // The program's own ways: the overview's node buttons, a group opened by code.
        window->maininfoButtonChanged(0, 0);
        window->navigation()->setCurrentIndex(0);
        // A page that was let go would be deleted here, under the dialog's event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        seen.pageKept = page && window->currentPage() == page && window->currentPageEntry() == entry &&
                        window->navigation()->currentIndex() == group;
        seen.stillOpen = guard && guard->isVisible();
    }

    static QPushButton *button(QDialog *page, const char *name)
    {
        return page ? page->findChild<QPushButton *>(name) : nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(useTemporaryFolders(folders));
        initEventTexts();
        QVERIFY(writeTodaysHistory());
        // Something for the settings export to pack.
        QFile settings(pathParam.paramDir + "/param.ini");
        QVERIFY(QDir().mkpath(pathParam.paramDir) && settings.open(QIODevice::WriteOnly));
        settings.write("[PublicParam]\nLanguage=0\n");
        connect(&boxAnswerer, &QTimer::timeout, &answerMessageBoxes);
        boxAnswerer.start(20);
    }

    void init()
    {
        window = std::make_unique<MainWindow>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void cleanup() { window.reset(); }

    void printDialogHoldsItsPage_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("printed");
        QTest::addColumn<QStringList>("titles"); // empty: the Data page's own
        QTest::addColumn<QPageLayout::Orientation>("orientation");
        QTest::newRow("Data") << 4 << "Date/Time:" << QStringList() << QPageLayout::Landscape;
        QTest::newRow("Event") << 5 << "Communication successful!" << QStringList{"Time", "Event"}
                               << QPageLayout::Portrait;
        QTest::newRow("SMS") << 6 << "+358401112222" << QStringList{"Time", "User", "Event", "Status"}
                             << QPageLayout::Portrait;
    }

    // Record, the page, Print, then Main while the dialog is open; then the dialog prints to a PDF,
    // on the page it first offers, a table that can be read.
    void printDialogHoldsItsPage()
    {
        QFETCH(int, entry);
        QFETCH(QString, printed);
        QFETCH(QStringList, titles);
        QFETCH(QPageLayout::Orientation, orientation);
        choose(*window, 2, entry);
        QCOMPARE(window->currentPageEntry(), entry);
        QPointer<QDialog> page = window->currentPage();
        QTRY_VERIFY_WITH_TIMEOUT(button(page, "printButton")->isEnabled(), 10000);

        const QString pdf = folders.filePath(QString("printed%1.pdf").arg(entry));
        Seen seen;
        QPageLayout layout; // as the dialog sets up the printer
        whenShown<QPrintDialog>([&](QPrintDialog *dialog) {
            QPointer<QPrintDialog> guard = dialog;
            tryToLeave(dialog, 2, entry, seen);
            if (!guard)
                return;
            // The printer "Print to File (PDF)" is always there; its output file is a field of the dialog.
            dialog->findChild<QLineEdit *>("filename")->setText(pdf);
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
            layout = dialog->printer()->pageLayout();
        });
        QTest::mouseClick(button(page, "printButton"), Qt::LeftButton);
        QVERIFY(seen.shown);
        QVERIFY(seen.window);
        QVERIFY(seen.activeModal);
        QVERIFY(seen.pageKept);
        QVERIFY(seen.stillOpen);
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(printed), qPrintable(text));
        if (auto *data = qobject_cast<DataRecordDialog *>(page.data()))
            titles = data->titles();
        checkReadableTable(readPrintedPdf(pdf, layout), orientation, titles,
                           page->findChild<TableWidget *>()->rows());
        if (QTest::currentTestFailed())
            return;

        // Once the dialog is closed, the page goes when asked.
        QVERIFY(page);
        QVERIFY(!QApplication::activeModalWidget());
        choose(*window, 0, 0);
        QCOMPARE(window->currentPageEntry(), 0);
        QTRY_VERIFY(!page);
    }

    void longPrintShowsItsProgress_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("printed whole") << "whole";
        QTest::newRow("cancelled") << "cancelled";
        QTest::newRow("cancelled, a file of that name there") << "cancelled over a file";
    }

    // A whole day printed to a PDF through the real print dialog: while it prints, a window shows how
    // far it has gone and the main window goes on (its clock ticks); Cancel stops it and leaves no
    // file that looks whole, nor takes the name of one that was there.
    void longPrintShowsItsProgress()
    {
        QFETCH(QString, ending);
        const QDate day(2021, 3, 5);
        if (!QFileInfo::exists(history::filePath(history::AnalogData, day)))
            QVERIFY(writeWholeDay(day));
        choose(*window, 2, 4);
        QPointer<QDialog> page = window->currentPage();
        page->findChild<QDateEdit *>("dateEdit")->setDate(day);
        QVERIFY(QMetaObject::invokeMethod(page, "refreshAnalogView"));
        QTRY_COMPARE_WITH_TIMEOUT(page->findChild<TableWidget *>()->rows().size(), qsizetype(8640), 30000);

        QTemporaryDir out;
        const QString pdf = out.filePath("day.pdf");
        if (ending == "cancelled over a file") {
            QFile older(pdf);
            QVERIFY(older.open(QIODevice::WriteOnly) && older.write("an older print") > 0);
        }
        QStringList labels; // as the progress window showed them, in turn
        QStringList clocks; // the main window's clock meanwhile
        bool cancelled = false;
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&] {
            auto *progress = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!progress || progress->objectName() != "printProgress" || !progress->isVisible())
                return;
            const QString label = progress->findChild<QLabel *>("progressLabel")->text();
            if (labels.isEmpty() || labels.last() != label)
                labels << label;
            const QString clock = window->findChild<QLabel *>("datetime")->text();
            if (clocks.isEmpty() || clocks.last() != clock)
                clocks << clock;
            if (ending != "whole" && !cancelled && label.startsWith("Printing page")) {
                cancelled = true;
                QTest::mouseClick(progress->findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
            }
        });
        watch.start(20);
        whenShown<QPrintDialog>([&](QPrintDialog *dialog) {
            dialog->findChild<QLineEdit *>("filename")->setText(pdf);
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        QTest::mouseClick(button(page, "printButton"), Qt::LeftButton);
        watch.stop();

        const QRegularExpression printing("^Printing page (\\d+) of (\\d+)$");
        const QStringList pagesShown = labels.filter(printing);
        QVERIFY2(!pagesShown.isEmpty(), qPrintable("the progress shown: " + labels.join(" / ")));
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(refreshTimer(*page)->isActive());
        if (ending == "whole") {
            QVERIFY2(pagesShown.size() > 1, qPrintable(pagesShown.join(" / ")));
            QVERIFY2(clocks.size() > 1, qPrintable("the clock stood at " + clocks.join(" / ")));
            const PrintedPdf printed = readPrintedPdf(pdf);
            QCOMPARE(QString::number(printed.pages.size()), printing.match(pagesShown.last()).captured(2));
            QVERIFY(printed.pages.first().contains("20210305 23:59:50"));
            QVERIFY(printed.pages.last().contains("20210305 00:00:00"));
        } else {
            QVERIFY(cancelled);
            QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden),
                     ending == "cancelled" ? QStringList() : QStringList{"day.pdf"});
            if (ending != "cancelled")
                QCOMPARE(readAll(pdf), QByteArray("an older print"));
        }
    }

    // A range of pages past the end of the table, chosen in the real print dialog: the print says so
    // in a box with the reason and in one warning, and writes no file.
    void printRangeWithoutPagesIsSaid()
    {
        choose(*window, 2, 4);
        QPointer<QDialog> page = window->currentPage();
        QTRY_VERIFY_WITH_TIMEOUT(button(page, "printButton")->isEnabled(), 10000);
        QTemporaryDir out;
        const QString pdf = out.filePath("range.pdf");
        bool ranged = false;
        whenShown<QPrintDialog>([&](QPrintDialog *dialog) {
            dialog->findChild<QLineEdit *>("filename")->setText(pdf);
            auto *from = dialog->findChild<QSpinBox *>("from");
            auto *to = dialog->findChild<QSpinBox *>("to");
            dialog->findChild<QRadioButton *>("printRange")->click();
            from->setValue(5);
            to->setValue(9);
            ranged = from->value() == 5 && to->value() == 9;
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        // The box is read before the test's answerer would close it.
        boxAnswerer.stop();
        const auto answerer = qScopeGuard([this] { boxAnswerer.start(20); });
        QString shown;
        whenModal<QMessageBox>([&](QMessageBox *box) {
            shown = box->windowTitle() + "|" + box->text();
            box->buttons().first()->click();
        });
        WarningRecorder warnings;
        QTest::mouseClick(button(page, "printButton"), Qt::LeftButton);
        QVERIFY(ranged);
        QCOMPARE(shown,
                 "Print|Printing to " + pdf + " failed.\nThe table ends at page 1, before the range chosen.");
        QStringList said = warnings.warnings();
        said.removeAll("This plugin does not support propagateSizeHints()");
        QCOMPARE(said, QStringList{"print: printing to " + pdf +
                                   " failed: The table ends at page 1, before the range chosen."});
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }

    void fileDialogHoldsItsPage_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("typed");   // empty: the dialog is cancelled
        QTest::addColumn<QString>("written"); // the file the page writes
        QTest::newRow("Data export, suffix added") << 2 << 4 << "exportButton"
                                                   << "day"
                                                   << "day.csv";
        QTest::newRow("Event export") << 2 << 5 << "exportButton"
                                      << "events.csv"
                                      << "events.csv";
        QTest::newRow("Event export, suffix added") << 2 << 5 << "exportButton"
                                                    << "event"
                                                    << "event.csv";
        QTest::newRow("SMS export") << 2 << 6 << "exportButton"
                                    << "sms.csv"
                                    << "sms.csv";
        QTest::newRow("SMS export, suffix added") << 2 << 6 << "exportButton"
                                                  << "messages"
                                                  << "messages.csv";
        QTest::newRow("settings export") << 4 << 10 << "saveBtn"
                                         << "settings.zip"
                                         << "settings.zip";
        QTest::newRow("settings export, suffix added") << 4 << 10 << "saveBtn"
                                                       << "settings"
                                                       << "settings.zip";
        QTest::newRow("settings import cancelled") << 4 << 10 << "browseBtn"
                                                   << ""
                                                   << "";
    }

    void fileDialogHoldsItsPage()
    {
        QFETCH(int, group);
        QFETCH(int, entry);
        QFETCH(QString, action);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        choose(*window, group, entry);
        QCOMPARE(window->currentPageEntry(), entry);
        QPointer<QDialog> page = window->currentPage();
        QTRY_VERIFY_WITH_TIMEOUT(button(page, qPrintable(action))->isEnabled(), 10000);

        Seen seen;
        whenShown<QFileDialog>([&](QFileDialog *dialog) {
            QPointer<QFileDialog> guard = dialog;
            tryToLeave(dialog, group, entry, seen);
            if (!guard)
                return;
            if (typed.isEmpty()) {
                dialog->reject();
                return;
            }
            auto *name = dialog->findChild<QLineEdit *>("fileNameEdit");
            name->setText(folders.filePath(typed));
            QTest::keyClick(name, Qt::Key_Return);
        });
        QTest::mouseClick(button(page, qPrintable(action)), Qt::LeftButton);
        QVERIFY(seen.shown);
        QVERIFY(seen.window);
        QVERIFY(seen.activeModal);
        QVERIFY(seen.pageKept);
        QVERIFY(seen.stillOpen);
        if (!written.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(folders.filePath(written)).size() > 0, 10000);
        // A name typed without a suffix is saved with the one the dialog offers, never bare.
        if (typed != written)
            QVERIFY(!QFileInfo::exists(folders.filePath(typed)));

        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 10000);
        choose(*window, 0, 0);
        QCOMPARE(window->currentPageEntry(), 0);
        QTRY_VERIFY(!page);
    }
};

QTEST_MAIN(TestModalDialogs)
#include "tst_modaldialogs.moc"
