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

#include "tests/app/endtoendrun.h"
#include "views/smslogdialog.h"
#include "sms/smsset.h"
#include "views/tablewidget.h"

namespace {

// The numbers typed into the page: two alarm recipients and the test number.
const QString secondNumber = "8613912345678";
const QString fifthNumber = "+4915112345678";
const QString testNumber = "447700900123";

constexpr int statusBit = 5;

} // namespace

// The SMS road through the real program: CTest runs this test under scripts/with-simulator, which
// offers the simulated inverter's and modem's ports. In the real main window the link is connected, the SMS
// page is reached through the navigation, the modem port chosen and two numbers stored with OK; Send must
// reach the modem for the typed test number, a status bit raised in the inverter must reach both stored
// numbers, and the SMS log page must show those attempts. Every PDU is decoded by python3-gammu.
class TestSmsEndToEnd : public QObject
{
    Q_OBJECT

    EndToEndRun run;

    // The messages the modem receives from now on until `wanted` of them end with `text`.
    QList<QJsonObject> messagesEndingWith(int wanted, const QString &text)
    {
        return run.waitForMessages(wanted, [text](const QJsonObject &message) {
            return message.value("text").toString().endsWith(text);
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        QVERIFY2(run.start(&why), qPrintable(why));
    }

    void connectTheInverter()
    {
        QString why;
        QVERIFY2(run.connectInverter(&why), qPrintable(why));
    }

    // The modem port and two numbers, chosen on the page and confirmed; the status tab then shows
    // the module the worker found.
    void smsSettingsThroughThePage()
    {
        auto *page = qobject_cast<SMSSet *>(run.openPage(settingsGroup, smsEntry));
        QVERIFY(page);
        QVERIFY(page->isVisible());
        auto *ports = page->findChild<QComboBox *>("port_comboBox");
        const int item = ports->findData(run.modemPort);
        QVERIFY2(item > 0, qPrintable(run.modemPort + " is not offered"));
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
                 run.modemPort);
    }

    void testMessageReachesTheTypedNumber()
    {
        auto *page = qobject_cast<SMSSet *>(run.window->currentPage());
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(page->isEnabled(), 10000); // OK's animation has ended
        auto *field = page->findChild<QLineEdit *>("test_phoneNumer");
        field->setFocus();
        QTest::keyClicks(field, testNumber);
        QTest::mouseClick(page->findChild<QPushButton *>("sendTestButton"), Qt::LeftButton);

        const QList<QJsonObject> messages = messagesEndingWith(1, ",SMS test message");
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
        QVERIFY(run.control("bit " + QByteArray::number(statusBit) + " 1"));
        const QList<QJsonObject> messages = messagesEndingWith(2, "," + eventText(statusBit));
        QStringList numbers;
        for (const QJsonObject &message : messages)
            numbers << message.value("number").toString();
        QCOMPARE(numbers, (QStringList{"+" + secondNumber, fifthNumber}));
    }

    // The SMS log page lists both attempts as delivered.
    void smsLogShowsTheAttempts()
    {
        auto *page = qobject_cast<SMSLogDialog *>(run.openPage(recordGroup, smsLogEntry));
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
