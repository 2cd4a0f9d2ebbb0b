#include <QLabel>
#include <QTemporaryDir>
#include <QWriteLocker>
#include <QtTest>

#include <memory>

#include "core/eventqueues.h"
#include "core/eventtexts.h"
#include "mainwindow/mainwindow.h"
#include "tests/support/ptypeer.h"
#include "core/settings.h"
#include "tests/support/tempfolders.h"

namespace {

void setModemPort(const QString &port)
{
    QWriteLocker locker(&SmsEventQueueLock);
    smsSetParam.port = port;
    smsSetParam.baudRate = "9600";
    smsSetParam.dataBit = 8;
    smsSetParam.parity = 0;
    smsSetParam.stopBit = 1;
}

} // namespace

// The main window's own SMS worker, with the modem's real timings, against the modem simulator:
// the status line names each state the worker reaches.
class TestSmsStatus : public QObject
{
    Q_OBJECT

    QTemporaryDir folders;
    PtyPeer pty;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(useTemporaryFolders(folders));
        initEventTexts();
        QVERIFY(pty.startPair());
        QVERIFY(pty.startPeer(MODEM_SIM, {"--port", pty.farEnd}));
    }

    void statusLineFollowsTheWorker()
    {
        setModemPort("None");
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *status = window.findChild<QLabel *>("smsstatus");
        QVERIFY(status);

        QTRY_COMPARE_WITH_TIMEOUT(smsSetParam.modemState.load(), 1, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(status->text(), QString("Open Failed"), 30000);

        // Late answers hold the initialisation, and with it state 2, for a few seconds.
        QVERIFY(pty.control("delay 400"));
        setModemPort(pty.nearEnd);
        QTRY_COMPARE_WITH_TIMEOUT(status->text(), QString("Connect Failed"), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(status->text(), QString("Successful"), 30000);
        QCOMPARE(smsSetParam.modemState.load(), 3);

        setModemPort("ttyNoSuchModem");
        QTRY_COMPARE_WITH_TIMEOUT(status->text(), QString("Open Failed"), 30000);
        QCOMPARE(smsSetParam.modemState.load(), 1);
    }
};

QTEST_MAIN(TestSmsStatus)
#include "tst_smsstatus.moc"
