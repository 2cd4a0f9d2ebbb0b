#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolBox>
#include <QtTest>

#include <memory>

#include "communicationdialog.h"
#include "devicedata.h"
#include "eventtexts.h"
#include "folders.h"
#include "historyfiles.h"
#include "maininfodialog.h"
#include "mainwindow.h"
#include "mtoolbtn.h"
#include "settings.h"

namespace {

constexpr int communicationEntry = 9;
constexpr int settingsGroup = 4;

// Rows of the analog file of today (or of yesterday, should the run cross midnight), read by the
// sqlite3 shell as an independent reader.
int analogRows()
{
    int rows = 0;
    for (const QDate &day : {QDate::currentDate(), QDate::currentDate().addDays(-1)}) {
        const QString file = history::filePath(history::AnalogData, day);
        if (!QFile::exists(file))
            continue;
        QProcess shell;
        shell.start("sqlite3", {"-batch", "-readonly", file, "select count(*) from analogdata"});
        if (shell.waitForFinished(30000))
            rows += shell.readAllStandardOutput().trimmed().toInt();
    }
    return rows;
}

} // namespace

// A person's first run with the simulator, as `./scripts/run --simulator` sets it up: CTest runs this
// test under scripts/with-simulator, so the port is the one the script offers. The real main window
// is opened offscreen, the communication page is reached through the navigation, the port chosen and
// Connect pressed; the link must come up and the logging worker must store what it reads.
class TestEndToEnd : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    QString port;
    std::unique_ptr<MainWindow> window;

private Q_SLOTS:
    void initTestCase()
    {
        port = qEnvironmentVariable("PELMAROVISTO_EXTRA_PORTS").section(':', 0, 0);
        QVERIFY2(!port.isEmpty() && QFile::exists(port),
                 "run under scripts/with-simulator, which offers the simulator's port");
        QVERIFY(home.isValid());

        // The start-up's order, on folders of the test's own; rows every 2 s so one lands quickly.
        QDir().mkpath(home.path() + "/program");
        initDirectoriesIn(home.path() + "/data", home.path() + "/program");
        {
            QSettings ini(pathParam.paramIniPath, QSettings::IniFormat);
            ini.setValue("PublicParam/DataSaveTime", 2);
        }
        initEventTexts();
        readPublicParam();
        readCommunicationSet();
        readEmailSet();
        readSMSSet();

        window = std::make_unique<MainWindow>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void cleanupTestCase() { window.reset(); }

    void connectThroughTheCommunicationPage()
    {
        QCOMPARE(tcp.linkStatus.load(), 0); // nothing is polled before Connect

        const auto tabs = window->navigation()->findChildren<QAbstractButton *>("qt_toolbox_toolboxbutton");
        QVERIFY(tabs.size() > settingsGroup);
        QTest::mouseClick(tabs.at(settingsGroup), Qt::LeftButton);
        QTest::mouseClick(window->navigationButton(communicationEntry), Qt::LeftButton);
        auto *page = qobject_cast<CommunicationDialog *>(window->currentPage());
        QVERIFY(page);
        QVERIFY(page->isVisible());

        auto *ports = page->findChild<QComboBox *>("portcomboBox");
        const int item = ports->findData(port);
        QVERIFY2(item > 0, qPrintable(port + " is not offered"));
        ports->setCurrentIndex(item);
        QTest::mouseClick(page->findChild<QPushButton *>("startBtn"), Qt::LeftButton);
        QVERIFY(!page->isEnabled()); // the loading animation runs

        QTRY_COMPARE_WITH_TIMEOUT(tcp.linkStatus.load(), 1, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(window->findChild<QLabel *>("connectstatus_2")->text(), QString("Successful"),
                                  30000);
        QTRY_VERIFY_WITH_TIMEOUT(analogRows() > 0, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(page->isEnabled(), 10000);

        // The choice is kept for the next start.
        QCOMPARE(
            QSettings(pathParam.paramIniPath, QSettings::IniFormat).value("CommunicationSet/Port").toString(),
            port);
    }

    // The overview shows the inverter's PV power in its first tile: the simulator is told a power
    // no clock-driven value would give, and the tile must follow it.
    void overviewShowsTheSimulatorsPvPower()
    {
        QFile control(qEnvironmentVariable("PELMAROVISTO_SIM_CONTROL"));
        QVERIFY(control.open(QIODevice::WriteOnly | QIODevice::Append));
        control.write("input 18 2345\n");
        control.close();

        const auto tabs = window->navigation()->findChildren<QAbstractButton *>("qt_toolbox_toolboxbutton");
        QTest::mouseClick(tabs.at(0), Qt::LeftButton);
        QTest::mouseClick(window->navigationButton(0), Qt::LeftButton);
        auto *overview = qobject_cast<MainInfoDialog *>(window->currentPage());
        QVERIFY(overview);
        QTRY_COMPARE_WITH_TIMEOUT(overview->findChild<QLabel *>("pvpower_value")->text(), QString("2345W"), 30000);

        // Back to the communication page for the next step.
        QTest::mouseClick(tabs.at(settingsGroup), Qt::LeftButton);
        QTest::mouseClick(window->navigationButton(communicationEntry), Qt::LeftButton);
    }

    void disconnectStopsPolling()
    {
        auto *page = qobject_cast<CommunicationDialog *>(window->currentPage());
        QVERIFY(page);
        QTest::mouseClick(page->findChild<QPushButton *>("stopBtn"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(tcp.linkStatus.load(), 2, 30000);
    }
};

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
