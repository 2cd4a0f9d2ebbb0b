/*
 * Tests the deletion of history record files by age. It calls removeRecordFiles directly on
 * temporary folders of one-byte files, and drives deleteRecordFiles through its dialog and
 * confirmation box with the support helpers answerClearDialog and whenModal. Names are a prefix, 8
 * date digits for day files or 6 for month files, and ".db". The data rows fix which names count
 * as history files and which first date each range keeps. The dialog tests also check the warning
 * text, the reload callback, the print button and the refresh timer afterwards.
 */
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "views/cleardialog.h"
#include "tests/support/fakeclock.h"
#include "tests/support/historypage.h"
#include "tests/support/modal.h"

namespace {

bool touch(const QString &path)
{
    QFile file(path);
    // True only if the file was opened and its single byte written.
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

QStringList remaining(const QString &folder)
{
    // Hidden files are listed and folders are not, which sideFilesGoWithTheirFile relies on.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Takes its argument by value, so sorting leaves the caller's list untouched.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class TestRecordClearing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The expected cutoff is the first day of the month counted back from today: one month from 15
    // March keeps 1 March on, three months keep 1 January on, six months 1 October on and one year
    // 1 April 2020 on, so 20200331 goes and 20200401 stays.
    void byAge_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("range");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("kept");

        const QStringList days = {"event20200331.db", "event20200401.db", "event20201231.db",
                                  "event20210101.db", "event20210228.db", "event20210315.db"};
        const QDate ides(2021, 3, 15);
        QTest::newRow("one month keeps this month")
            << "event" << 8 << ides << int(clearDialog::OneMonth) << days << QStringList{"event20210315.db"};
        QTest::newRow("three months keep January to March")
            << "event" << 8 << ides << int(clearDialog::ThreeMonths) << days
            << QStringList{"event20210101.db", "event20210228.db", "event20210315.db"};
        QTest::newRow("six months keep October on")
            << "event" << 8 << ides << int(clearDialog::SixMonths) << days
            << QStringList{"event20201231.db", "event20210101.db", "event20210228.db", "event20210315.db"};
        QTest::newRow("one year keeps April 2020 on")
            << "event" << 8 << ides << int(clearDialog::OneYear) << days << days.mid(1);
        QTest::newRow("all, today's file included")
            << "event" << 8 << ides << int(clearDialog::All) << days << QStringList();
        // Counting back from the 31st lands on the last day of a shorter month, in the right month.
        QTest::newRow("three months from 31 May")
            << "event" << 8 << QDate(2021, 5, 31) << int(clearDialog::ThreeMonths)
            << QStringList{"event20210228.db", "event20210301.db", "event20210430.db", "event20210531.db"}
            << QStringList{"event20210301.db", "event20210430.db", "event20210531.db"};
        QTest::newRow("one month from 31 March")
            << "AnalogData" << 8 << QDate(2021, 3, 31) << int(clearDialog::OneMonth)
            << QStringList{"AnalogData20210228.db", "AnalogData20210301.db"}
            << QStringList{"AnalogData20210301.db"};
        // The count crosses into the previous year: from 10 January the cutoff is 1 November 2020.
        QTest::newRow("three months across the year")
            << "event" << 8 << QDate(2021, 1, 10) << int(clearDialog::ThreeMonths)
            << QStringList{"event20201031.db", "event20201101.db", "event20210110.db"}
            << QStringList{"event20201101.db", "event20210110.db"};
        // With six digits the dates are months; three months from March 2021 keep January on, so
        // 202012 goes, and smsUser.db stays because it does not match.
        QTest::newRow("month files") << "smsdatadb" << 6 << ides << int(clearDialog::ThreeMonths)
                                     << QStringList{"smsdatadb202012.db", "smsdatadb202101.db",
                                                    "smsdatadb202103.db", "smsUser.db"}
                                     << QStringList{"smsUser.db", "smsdatadb202101.db", "smsdatadb202103.db"};
        QTest::newRow("all keeps the recipient file")
            << "smsdatadb" << 6 << ides << int(clearDialog::All)
            << QStringList{"smsdatadb202012.db", "smsdatadb202103.db", "smsUser.db"}
            << QStringList{"smsUser.db"};

        // Only whole names are history files: whatever merely contains the prefix stays.
        const QStringList strangers = {
            "event.db",          "myevent20200101.db",      "event20200101.db.bak", "event2020010.db",
            "event202001011.db", "eventlog20200101.db",     "event20200101x.db",    "Event20200101.db",
            "notes.txt",         "event20200102.db-journal"};
        // None of these names is exactly prefix, eight digits and ".db", so all of them are
        // expected to survive even All.
        QTest::newRow("all keeps what is not a day file")
            << "event" << 8 << ides << int(clearDialog::All) << (strangers + QStringList{"event20200101.db"})
            << strangers;
    }

    void byAge()
    {
        QFETCH(QString, prefix);
        QFETCH(int, digits);
        QFETCH(QDate, today);
        QFETCH(int, range);
        QFETCH(QStringList, files);
        QFETCH(QStringList, kept);

        QTemporaryDir dir;
        for (const QString &name : files)
            QVERIFY(touch(dir.filePath(name)));
        // Takes folder, prefix and digit count, the range and today, and returns the names it
        // removed.
        const QStringList removed = removeRecordFiles({dir.path(), prefix, digits}, range, today);
        QCOMPARE(remaining(dir.path()), sorted(kept));
        // Removed plus kept must be exactly the original files, so the returned list names each
        // deleted file once and nothing else.
        QCOMPARE(sorted(removed + kept), sorted(files));
    }

    void sideFilesGoWithTheirFile()
    {
        QTemporaryDir dir;
        // Names with -journal, -wal and -shm are expected to go with the database file they
        // follow, and to stay with a kept one.
        const QStringList names = {"event20200101.db",     "event20200101.db-journal",
                                   "event20200101.db-wal", "event20200101.db-shm",
                                   "event20210315.db",     "event20210315.db-wal"};
        for (const QString &name : names)
            QVERIFY(touch(dir.filePath(name)));
        // A folder with a matching name must be left in place.
        QVERIFY(QDir(dir.path()).mkdir("event20200201.db")); // a folder is no history file
        removeRecordFiles({dir.path(), "event", 8}, clearDialog::OneMonth, QDate(2021, 3, 15));
        QCOMPARE(remaining(dir.path()), (QStringList{"event20210315.db", "event20210315.db-wal"}));
        QVERIFY(QFileInfo(dir.filePath("event20200201.db")).isDir());
        // A missing folder deletes nothing.
        QVERIFY(removeRecordFiles({dir.filePath("nothing"), "event", 8}, clearDialog::All, QDate(2021, 3, 15))
                    .isEmpty());
    }

    // The dialog driven for real: the range chosen, its warning, and the answer.
    void dialogRun_data()
    {
        // range is the combo box index (0 one month to 4 all). The NoButton row is expected to
        // leave everything, as No does. The six-month and one-year rows keep all three files,
        // since their cutoffs fall before 31 December 2020.
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QStringList>("kept");

        const QStringList all = {"event20201231.db", "event20210215.db", "event20210315.db"};
        QTest::newRow("one month, yes")
            << 0 << int(QMessageBox::Yes) << "Are you sure to delete one month ago records?"
            << QStringList{"event20210315.db"};
        QTest::newRow("three months, yes")
            << 1 << int(QMessageBox::Yes) << "Are you sure to delete three months ago records?"
            << QStringList{"event20210215.db", "event20210315.db"};
        QTest::newRow("six months, yes")
            << 2 << int(QMessageBox::Yes) << "Are you sure to delete six months ago records?" << all;
        QTest::newRow("one year, yes")
            << 3 << int(QMessageBox::Yes) << "Are you sure to delete one year ago records?" << all;
        QTest::newRow("all, yes") << 4 << int(QMessageBox::Yes) << "Are you sure to delete all records?"
                                  << QStringList();
        QTest::newRow("all, no") << 4 << int(QMessageBox::No) << "Are you sure to delete all records?" << all;
        QTest::newRow("all, enter") << 4 << int(QMessageBox::NoButton)
                                    << "Are you sure to delete all records?" << all;
    }

    void dialogRun()
    {
        QFETCH(int, range);
        QFETCH(int, answer);
        QFETCH(QString, warning);
        QFETCH(QStringList, kept);

        QTemporaryDir dir;
        for (const char *name : {"event20201231.db", "event20210215.db", "event20210315.db"})
            QVERIFY(touch(dir.filePath(name)));
        QTimer refresh;
        // Started at 5000 ms so that the 1000 ms checked afterwards can only have been set by
        // deleteRecordFiles.
        refresh.start(5000);
        QPushButton print;
        // Enabled beforehand so that a disabled button afterwards shows deletion happened.
        print.setEnabled(true);
        int reloads = 0;
        FakeClock clock(QDateTime(QDate(2021, 3, 15), QTime(12, 0)));

        QString shownWarning;
        // Sets up the range and answer to give the dialog and the confirmation box, and captures
        // the warning text shown.
        answerClearDialog(range, QMessageBox::StandardButton(answer), &shownWarning);
        deleteRecordFiles(
            refresh, &print, {dir.path(), "event", 8}, [&reloads] { ++reloads; }, clock);

        QCOMPARE(shownWarning, warning);
        QCOMPARE(remaining(dir.path()), kept);
        const bool accepted = answer == QMessageBox::Yes;
        // The reload callback runs once when the answer is Yes and not at all otherwise, and the
        // print button is disabled only then.
        QCOMPARE(reloads, accepted ? 1 : 0);
        QCOMPARE(print.isEnabled(), !accepted);
        // The refresh timer ends up running at 1000 ms whatever the answer.
        QVERIFY(refresh.isActive());
        QCOMPARE(refresh.interval(), 1000);
    }

    void cancelDeletesNothing()
    {
        QTemporaryDir dir;
        QVERIFY(touch(dir.filePath("event20200101.db")));
        QTimer refresh;
        QPushButton print;
        FakeClock clock(QDateTime(QDate(2021, 3, 15), QTime(12, 0)));
        bool startedAtOneMonth = false;
        // Runs when the clear dialog opens. It records whether it started on one month, then picks
        // All and checks that chosenRange follows the combo before pressing cancel.
        whenModal<clearDialog>([&](clearDialog *dialog) {
            startedAtOneMonth =
                dialog->chosenRange == clearDialog::OneMonth &&
                dialog->findChild<QComboBox *>("clearComboBox")->currentText() == "One Month Ago";
            dialog->findChild<QComboBox *>("clearComboBox")->setCurrentIndex(clearDialog::All);
            QCOMPARE(dialog->chosenRange, int(clearDialog::All));
            QTest::mouseClick(dialog->findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
        });
        deleteRecordFiles(
            refresh, &print, {dir.path(), "event", 8}, [] {}, clock);
        // Even with All chosen, cancelling deletes nothing, yet the refresh timer, never started
        // before the call, ends up running at 1000 ms.
        QVERIFY(startedAtOneMonth);
        QCOMPARE(remaining(dir.path()), QStringList{"event20200101.db"});
        QVERIFY(refresh.isActive());
        QCOMPARE(refresh.interval(), 1000);
    }
};

QTEST_MAIN(TestRecordClearing)
#include "tst_recordclearing.moc"
