#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolBox>
#include <QtTest>

#include <functional>
#include <memory>

#include "communicationdialog.h"
#include "devicedata.h"
#include "eventtexts.h"
#include "folders.h"
#include "mainwindow.h"
#include "mtoolbtn.h"
#include "pdudecoder.h"
#include "ptypeer.h"
#include "settings.h"
#include "smslogdialog.h"
#include "smsset.h"
#include "tablewidget.h"

namespace {

constexpr int recordGroup = 2;
constexpr int smsLogEntry = 6;
constexpr int settingsGroup = 4;
constexpr int communicationEntry = 9;
constexpr int smsEntry = 12;

// The numbers typed into the page: two alarm recipients and the test number.
const QString secondNumber = "8613912345678";
const QString fifthNumber = "+4915112345678";
const QString testNumber = "447700900123";

constexpr int statusBit = 5;

} // namespace

// The SMS road through the real program: CTest runs this test under scripts/with-simulator, which
// offers the simulated inverter's port; the test adds a modem simulator on a pseudo-terminal of its
// own. In the real main window the link is connected, the SMS page is reached through the
// navigation, the modem port chosen and two numbers stored with OK; Send must reach the modem for
// the typed test number, a status bit raised in the inverter must reach both stored numbers, and
// the SMS log page must show those attempts. Every PDU is decoded by python3-gammu.
class TestSmsEndToEnd : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    QString inverterPort;
    PtyPeer modem;
    std::unique_ptr<MainWindow> window;

    QDialog *openPage(int group, int entry)
    {
        const auto tabs = window->navigation()->findChildren<QAbstractButton *>("qt_toolbox_toolboxbutton");
        if (tabs.size() <= group)
            return nullptr;
        QTest::mouseClick(tabs.at(group), Qt::LeftButton);
        QTest::mouseClick(window->navigationButton(entry), Qt::LeftButton);
        return window->currentPage();
    }

    // The messages the modem receives from now on, decoded, until `wanted` of them pass `match`;
    // the ones that pass. Alarms the link's start raised may come first and are passed over.
    QList<QJsonObject> messagesMatching(int wanted, const std::function<bool(const QJsonObject &)> &match)
    {
        QList<QJsonObject> found;
        for (int i = 0; i < 30 && found.size() < wanted; ++i) {
            const QString line = modem.peerLine("pdu ", 90000);
            if (line.isEmpty())
                break;
            QString failure;
            const QJsonObject message = decodePdus({line.mid(4)}, &failure).value(0);
            if (!failure.isEmpty())
                qWarning("%s", qPrintable(failure));
            if (match(message))
                found << message;
        }
        return found;
    }

private Q_SLOTS:
    void initTestCase()
    {
        inverterPort = qEnvironmentVariable("PELMAROVISTO_EXTRA_PORTS").section(':', 0, 0);
        QVERIFY2(!inverterPort.isEmpty() && QFile::exists(inverterPort),
                 "run under scripts/with-simulator, which offers the simulator's port");
        QVERIFY(home.isValid());
        QVERIFY(modem.startPair());
        QVERIFY(modem.startPeer(MODEM_SIM, {"--port", modem.farEnd}));
        // The port lists offer the modem's end beside the inverter's.
        qputenv("PELMAROVISTO_EXTRA_PORTS",
                qgetenv("PELMAROVISTO_EXTRA_PORTS") + ":" + QFile::encodeName(modem.nearEnd));

        // The start-up's order, on folders of the test's own.
        QDir().mkpath(home.path() + "/program");
        initDirectoriesIn(home.path() + "/data", home.path() + "/program");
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

    void connectTheInverter()
    {
        auto *page = qobject_cast<CommunicationDialog *>(openPage(settingsGroup, communicationEntry));
        QVERIFY(page);
        auto *ports = page->findChild<QComboBox *>("portcomboBox");
        const int item = ports->findData(inverterPort);
        QVERIFY2(item > 0, qPrintable(inverterPort + " is not offered"));
        ports->setCurrentIndex(item);
        QTest::mouseClick(page->findChild<QPushButton *>("startBtn"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(tcp.linkStatus.load(), 1, 30000);
    }

    // The modem port and two numbers, chosen on the page and confirmed; the status tab then shows
    // the module the worker found.
    void smsSettingsThroughThePage()
    {
        auto *page = qobject_cast<SMSSet *>(openPage(settingsGroup, smsEntry));
        QVERIFY(page);
        QVERIFY(page->isVisible());
        auto *ports = page->findChild<QComboBox *>("port_comboBox");
        const int item = ports->findData(modem.nearEnd);
        QVERIFY2(item > 0, qPrintable(modem.nearEnd + " is not offered"));
        ports->setCurrentIndex(item);
        auto *second = page->findChild<QLineEdit *>("phoneNumer_2");
        second->setFocus();
        QTest::keyClicks(second, secondNumber);
        auto *fifth = page->findChild<QLineEdit *>("phoneNumer_5");
        fifth->setFocus();
        QTest::keyClicks(fifth, fifthNumber);
        QTest::mouseClick(page->findChild<QPushButton *>("okButton"), Qt::LeftButton);

        QTRY_COMPARE_WITH_TIMEOUT(page->findChild<QLineEdit *>("communicateStatus")->text(),
                                  QString("Successful"), 60000);
        QTRY_COMPARE_WITH_TIMEOUT(page->findChild<QLineEdit *>("moudleType")->text(), QString("MG323"),
                                  30000);
        QCOMPARE(QSettings(pathParam.paramIniPath, QSettings::IniFormat).value("SMSSet/SMSPort").toString(),
                 modem.nearEnd);
    }

    void testMessageReachesTheTypedNumber()
    {
        auto *page = qobject_cast<SMSSet *>(window->currentPage());
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(page->isEnabled(), 10000); // OK's animation has ended
        auto *field = page->findChild<QLineEdit *>("test_phoneNumer");
        field->setFocus();
        QTest::keyClicks(field, testNumber);
        QTest::mouseClick(page->findChild<QPushButton *>("sendTestButton"), Qt::LeftButton);

        const QList<QJsonObject> messages = messagesMatching(1, [](const QJsonObject &message) {
            return message.value("text").toString().endsWith(",SMS test message");
        });
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.at(0).value("number").toString(), "+" + testNumber);
        const QString text = messages.at(0).value("text").toString();
        QVERIFY2(QRegularExpression("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d,").match(text).hasMatch(),
                 qPrintable(text));
    }

    // A status bit raised in the inverter becomes an event, and the event one SMS to each stored
    // number, in slot order.
    void statusBitReachesEveryStoredNumber()
    {
        QFile control(qEnvironmentVariable("PELMAROVISTO_SIM_CONTROL"));
        QVERIFY(control.open(QIODevice::WriteOnly)); // a FIFO: no position to append at
        control.write(QByteArray("bit ") + QByteArray::number(statusBit) + " 1\n");
        control.close();

        const QList<QJsonObject> messages = messagesMatching(2, [](const QJsonObject &message) {
            return message.value("text").toString().endsWith("," + eventText(statusBit));
        });
        QStringList numbers;
        for (const QJsonObject &message : messages)
            numbers << message.value("number").toString();
        QCOMPARE(numbers, (QStringList{"+" + secondNumber, fifthNumber}));
    }

    // The SMS log page lists both attempts as delivered.
    void smsLogShowsTheAttempts()
    {
        auto *page = qobject_cast<SMSLogDialog *>(openPage(recordGroup, smsLogEntry));
        QVERIFY(page);
        auto *table = page->findChild<TableWidget *>("widget");
        // Rows of this event only: alarms the link's start raised may be logged before them.
        const auto rowsOfTheBit = [table] {
            QVector<QVector<QString>> rows;
            for (const QVector<QString> &row : table->rows())
                if (row.value(2) == eventText(statusBit))
                    rows << row.mid(1);
            return rows;
        };
        QTRY_COMPARE_WITH_TIMEOUT(rowsOfTheBit().size(), 2, 30000);
        QCOMPARE(rowsOfTheBit(),
                 (QVector<QVector<QString>>{{secondNumber, eventText(statusBit), "Successful"},
                                            {fifthNumber, eventText(statusBit), "Successful"}}));
        QVERIFY(page->isVisible());
    }
};

QTEST_MAIN(TestSmsEndToEnd)
#include "tst_smsendtoend.moc"
