/*
 * Builds each of the three history pages over history files laid down for one fixed day, in
 * English and in Chinese, clicks its export button and compares the written file with stored
 * expected bytes. initTestCase prepares the temporary folder, the chosen file, the printer and the
 * event texts, then lays down one history file for each kind. The data function gives nine rows:
 * three pages times two languages. Each row installs its translator before building the page and
 * removes any earlier output before exporting.
 */
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <memory>

#include "views/datarecorddialog.h"
#include "views/eventlogdialog.h"
#include "core/eventtexts.h"
#include "tests/support/fakeclock.h"
#include "tests/support/historypage.h"
#include "views/smslogdialog.h"
#include "tests/support/storedcsv.h"

// The three history pages' exports from one day's history files, byte for byte as users have always
// been given them, in both languages.
class TestExportBytes : public QObject
{
    Q_OBJECT

    QTemporaryDir tmp;
    // Noon on storedcsv::date, so each page opens on the day whose files were laid down.
    FakeClock clock{QDateTime(storedcsv::date, QTime(12, 0))};
    ChosenFile chosenFile;
    PdfPrinter printer;

private Q_SLOTS:
    void initTestCase()
    {
        setUpHistoryTest(tmp, chosenFile, printer);
        initEventTexts();
        for (history::Kind kind : {history::AnalogData, history::Event, history::SmsLog})
            QVERIFY(storedcsv::layDown(kind));
    }

    void exportsKeepTheirStoredBytes_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("name");
        for (const char *language : {"en", "ch"}) {
            QTest::addRow("analog data, %s", language) << "data" << language << "analogData20261213.csv";
            QTest::addRow("event log, %s", language) << "event" << language << "eventLog20261213.csv";
            QTest::addRow("SMS log, %s", language) << "sms" << language << "smsLog202612.csv";
        }
    }

    void exportsKeepTheirStoredBytes()
    {
        QFETCH(QString, page);
        QFETCH(QString, language);
        QFETCH(QString, name);
        // The pages take their texts when they are built.
        QTranslator chinese;
        if (language == "ch") {
            QVERIFY(chinese.load(":/language/ch.qm"));
            QVERIFY(QCoreApplication::installTranslator(&chinese));
        }
        // Runs on every exit, a failed QVERIFY included, so later rows build in English; in
        // English rows there is nothing to remove.
        const auto untranslate = qScopeGuard([&] { QCoreApplication::removeTranslator(&chinese); });

        std::unique_ptr<QWidget> shown;
        if (page == "data") {
            auto *data = new DataRecordDialog(clock);
            shown.reset(data);
            // Waits up to 20 s for the page to finish reading, so the export sees the whole day.
            QVERIFY(QTest::qWaitFor([data] { return !data->isReading(); }, 20000));
        } else if (page == "event") {
            shown = std::make_unique<EventLogDialog>(clock);
        } else {
            auto *sms = new SMSLogDialog(clock);
            shown.reset(sms);
            // The SMS file name carries only year and month, and the page is moved to the stored
            // month.
            sms->showMonth(storedcsv::date);
        }
        chosenFile.path = tmp.filePath(name);
        // A file left by an earlier row must not be able to pass the comparison.
        QFile::remove(chosenFile.path);
        BoxRecorder boxes;
        QTest::mouseClick(shown->findChild<QPushButton *>("exportButton"), Qt::LeftButton);
        QCOMPARE(readAll(chosenFile.path), storedcsv::expected(language, name));
    }
};

QTEST_MAIN(TestExportBytes)
#include "tst_exportbytes.moc"
