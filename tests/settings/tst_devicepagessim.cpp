#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTextCodec>
#include <QtTest>

#include <memory>

#include "core/clock.h"
#include "comm/communication.h"
#include "tests/support/devicepagetesting.h"
#include "settings/deviceparamdialog.h"
#include "shell/logindialog.h"
#include "tests/support/modal.h"
#include "tests/support/passwordtool.h"
#include "tests/support/ptypeer.h"
#include "tests/support/workertestkit.h"
#include "settings/scisetdialog.h"
#include "core/settings.h"
#include "tests/support/tempfolders.h"

namespace {

const QString maintenancePassword = "730152";

} // namespace

// The simulator on a pseudo-terminal and the real communication worker polling it; the two device
// pages connected to the worker as the main window connects them. A command pressed on a page must
// land in the simulator's register, come back confirmed onto the page, and be there when the
// parameter table is read from the device again.
class TestDevicePagesSim : public QObject
{
    Q_OBJECT

    QTemporaryDir folders;
    PtyPeer pty;
    std::unique_ptr<thread::Communication> worker;

    bool control(const QString &command)
    {
        pty.peer.write(command.toUtf8() + '\n');
        return pty.peerLine(QStringLiteral("ok ")) == QStringLiteral("ok ") + command;
    }

    template <class Page> void connectResults(Page *page)
    {
        connect(worker.get(), &thread::Communication::readSuccess, page, &Page::dealReadSuccess);
        connect(worker.get(), &thread::Communication::setSuccess, page, &Page::dealSetSuccess);
    }

    // Forgets the table and reads it again from the device; the entry as read.
    QString readBack(int address)
    {
        setParams({});
        // Heard through a receiver in this thread (a queued connection), not a spy on the worker,
        // which the worker's thread would fill while this one reads it.
        QObject receiver;
        QStringList reports;
        recordReports(*worker, &receiver, reports);
        readParamRequest = true;
        if (!QTest::qWaitFor([&reports] { return reports.contains("read"); }, 60000))
            return "<no read>";
        QReadLocker locker(&tcpLock);
        return tcp.setParam[address];
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(useTemporaryFolders(folders));
        QVERIFY(setPasswordWithTool(folders.path() + "/data", "--maintenance", maintenancePassword));
        QVERIFY(pty.startPair());
        // A clock that stands still, so what was written is exactly what is read back.
        QVERIFY2(pty.startPeer(QStringLiteral(INVERTER_SIM),
                               {"--port", pty.farEnd, "--address", "1", "--time", "2026-06-01T12:00:00"}),
                 pty.peer.readAllStandardError().constData());
        QVERIFY(control("holding 84 100"));
        QVERIFY(control("holding 18 0"));
        setLinkSettings(0, pty.nearEnd, 1, true);
        tcp.inverterStateBit = stateBitStandby;
        worker = std::make_unique<thread::Communication>(systemClock(), QTextCodec::codecForName("GBK"));
        worker->start();
        QTRY_COMPARE_WITH_TIMEOUT(tcp.linkStatus.load(), linkSuccessful, 60000);
    }

    void cleanupTestCase()
    {
        if (worker) {
            worker->stop();
            QVERIFY(worker->wait(30000));
        }
    }

    void maintenanceCommandsReachTheDevice()
    {
        whenModal<LoginDialog>([](LoginDialog *login) { typeAndPressOk(login, maintenancePassword); });
        DeviceParamDialog page;
        connectResults(&page);
        // The page asked for the table when it was built: the device's own value shows.
        auto *current = child<QLineEdit>(page, "curr_powerderate");
        QTRY_COMPARE_WITH_TIMEOUT(current->text(), QString("100"), 60000);

        auto *preset = child<QLineEdit>(page, "pre_powerderate");
        preset->clear();
        QTest::keyClicks(preset, "80");
        click(page, "powerderateBtn");
        QTRY_COMPARE_WITH_TIMEOUT(current->text(), QString("80"), 60000);

        // A guarded command with its question: all bits written, confirmed as -1.
        BoxAnswerer boxes;
        click(page, "clearlogBtn");
        QCOMPARE(boxes.seen.size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(tcp.setParam[3], QString("-1"), 60000);

        QCOMPARE(readBack(84), QString("80"));
        QCOMPARE(tcp.setParam[3], QString("-1"));
        QTRY_COMPARE_WITH_TIMEOUT(current->text(), QString("80"), 10000);
    }

    void rs485AndClockReachTheDevice()
    {
        setParams({});
        SCISetDialog page;
        connectResults(&page);
        child<QComboBox>(page, "paritybit_comboBox")->setCurrentIndex(2); // "Odd"
        click(page, "paritybitBtn");
        auto *parity = child<QLineEdit>(page, "paritybitcurr_Edit");
        QTRY_COMPARE_WITH_TIMEOUT(parity->text(), QString("Odd"), 60000);

        child<QDateTimeEdit>(page, "lcdtimeset_Edit")
            ->setDateTime(QDateTime(QDate(2024, 2, 29), QTime(13, 5, 9)));
        click(page, "lcdtimeBtn");
        auto *deviceClock = child<QLineEdit>(page, "lcdtimecurr_Edit");
        QTRY_COMPARE_WITH_TIMEOUT(deviceClock->text(), QString("2024/2/29 13:5:9"), 60000);

        QCOMPARE(readBack(18), QString("1"));
        QReadLocker locker(&tcpLock);
        QStringList clock;
        for (int address = 22; address <= 27; ++address)
            clock << tcp.setParam[address];
        QCOMPARE(clock, QStringList({"24", "2", "29", "13", "5", "9"}));
    }
};

QTEST_MAIN(TestDevicePagesSim)
#include "tst_devicepagessim.moc"
