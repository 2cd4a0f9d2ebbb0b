#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <memory>

#include "core/eventqueues.h"
#include "core/eventtexts.h"
#include "resources/fonts.h"
#include "tests/support/historytest.h"
#include "platform/serialports.h"
#include "core/settings.h"
#include "sms/smsset.h"
#include "sms/smsusers.h"
#include "tests/support/tempfolders.h"
#include "tests/support/textfit.h"

namespace {

class FixedPorts : public SerialPortSource
{
public:
    bool entries(QList<SerialCommEntry> *entries) const override
    {
        *entries = {{"ttyS0", "/dev/ttyS0"}, {"ttyUSB0", "/dev/ttyUSB0"}};
        return true;
    }
};

const QStringList noNumbers{"none", "none", "none", "none", "none", "none", "none"};

// The line settings and numbers the worker goes by.
struct Live
{
    QString port = "None";
    QString baudRate = "9600";
    int dataBit = 8;
    int parity = 0;
    int stopBit = 1;
    QStringList numberList = noNumbers;

    bool operator==(const Live &o) const
    {
        return port == o.port && baudRate == o.baudRate && dataBit == o.dataBit && parity == o.parity &&
               stopBit == o.stopBit && numberList == o.numberList;
    }
};

Live live()
{
    QReadLocker locker(&SmsEventQueueLock);
    return {smsSetParam.port,   smsSetParam.baudRate, smsSetParam.dataBit,
            smsSetParam.parity, smsSetParam.stopBit,  smsSetParam.numberList};
}

void setLive(const Live &values)
{
    QWriteLocker locker(&SmsEventQueueLock);
    smsSetParam.port = values.port;
    smsSetParam.baudRate = values.baudRate;
    smsSetParam.dataBit = values.dataBit;
    smsSetParam.parity = values.parity;
    smsSetParam.stopBit = values.stopBit;
    smsSetParam.numberList = values.numberList;
}

void setModule(int state, const QStringList &fields = {}, int signal = 0)
{
    QWriteLocker locker(&SmsEventQueueLock);
    smsSetParam.modemState = state;
    smsSetParam.moduleType = fields.value(0);
    smsSetParam.operatorName = fields.value(1);
    smsSetParam.manufacturer = fields.value(2);
    smsSetParam.softwareVersion = fields.value(3);
    smsSetParam.centerAddress = fields.value(4);
    smsSetParam.signalQuality = signal;
}

void setLink(int kind, const QString &port)
{
    QWriteLocker locker(&settingsLock);
    communicationSetParam.protocol = kind;
    communicationSetParam.port = port;
}

QList<EventItem> smsQueue()
{
    QReadLocker locker(&SmsEventQueueLock);
    return SmsEventQueue;
}

QString testNumber()
{
    QReadLocker locker(&SmsEventQueueLock);
    return smsSetParam.testNumber;
}

// The SMSSet group of param.ini, read back as texts.
QMap<QString, QString> storedGroup()
{
    QSettings ini(pathParam.paramIniPath, QSettings::IniFormat);
    QMap<QString, QString> keys;
    ini.beginGroup("SMSSet");
    for (const QString &key : ini.childKeys())
        keys[key] = ini.value(key).toString();
    return keys;
}

QStringList texts(const QList<QLineEdit *> &edits)
{
    QStringList list;
    for (const QLineEdit *edit : edits)
        list << edit->text();
    return list;
}

// Typing as a person does, for the texts a keyboard here can type.
void type(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->clear();
    if (QString::fromLatin1(text.toLatin1()) == text)
        QTest::keyClicks(edit, text);
    else
        edit->setText(text);
}

// True when no line of `grid` runs through `tip`: the tip lies outside the grid or inside one cell.
bool clearOfGridLines(const QWidget *tip, const QTableWidget *grid)
{
    const QRect shown(grid->mapFrom(tip->parentWidget(), tip->pos()), tip->size());
    if (!shown.intersects(grid->rect()))
        return true;
    const QPoint origin = grid->viewport()->pos();
    const QModelIndex cell = grid->indexAt(shown.topLeft() - origin);
    return cell.isValid() && grid->visualRect(cell).translated(origin).contains(shown);
}

} // namespace

// The SMS settings page on its own: the tips, the status tab, what building, refreshing, OK and
// Send do to the live settings, param.ini, the recipient file (read back by the sqlite3 shell) and
// the SMS queue.
class TestSmsSet : public QObject
{
    Q_OBJECT

    QTemporaryDir folders;
    FixedPorts ports;
    std::unique_ptr<SMSSet> page;

    SMSSet *build()
    {
        page = std::make_unique<SMSSet>();
        page->show();
        return QTest::qWaitForWindowExposed(page.get()) ? page.get() : nullptr;
    }

    template <class Widget> Widget *child(const char *name) const
    {
        return page->findChild<Widget *>(QString::fromLatin1(name));
    }

    QList<QLineEdit *> phoneEdits() const
    {
        QList<QLineEdit *> edits;
        for (int k = 1; k <= 7; ++k)
            edits << page->findChild<QLineEdit *>(QString("phoneNumer_%1").arg(k));
        return edits;
    }

    QList<QLineEdit *> statusEdits() const
    {
        QList<QLineEdit *> edits;
        for (const char *name : {"communicateStatus", "moudleType", "operators", "manufacture",
                                 "signalQuality", "softerVersion", "centerAddress"})
            edits << child<QLineEdit>(name);
        return edits;
    }

    QLabel *phoneTip(int k) const { return page->findChild<QLabel *>(QString("phoneTip_%1").arg(k)); }

    void clickOk() { QTest::mouseClick(child<QPushButton>("okButton"), Qt::LeftButton); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(useTemporaryFolders(folders));
        // The fonts the program draws with, so that the tips are measured as a user sees them.
        installFontSubstitutions();
        initEventTexts();
        setSerialPortSource(&ports);
    }

    void cleanupTestCase() { setSerialPortSource(nullptr); }

    void init()
    {
        setLive(Live());
        setModule(0);
        setLink(0, "None");
        QWriteLocker locker(&SmsEventQueueLock);
        smsSetParam.number = {};
        smsSetParam.testNumber.clear();
        SmsEventQueue.clear();
        QFile::remove(pathParam.paramIniPath);
        QFile::remove(smsUsersPath());
        QDir(smsUsersPath()).removeRecursively();
    }

    void cleanup() { page.reset(); }

    // A tick for 4 to 20 ASCII digits, the red text for anything else, nothing for an empty edit;
    // each tip stands beside its own edit, in the numbers grid.
    void phoneTipShowsTheNumbersForm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tip"); // "tick", "error" or "none"
        QTest::newRow("3 digits") << "123"
                                  << "error";
        QTest::newRow("4 digits") << "1234"
                                  << "tick";
        QTest::newRow("20 digits") << "12345678901234567890"
                                   << "tick";
        QTest::newRow("21 digits") << "123456789012345678901"
                                   << "error";
        QTest::newRow("plus sign") << "+8613912345678"
                                   << "error";
        QTest::newRow("blank") << "139 12345678"
                               << "error";
        QTest::newRow("dash") << "139-12345678"
                              << "error";
        QTest::newRow("full-width digits") << QString::fromUtf8("１３９１２３４５") << "error";
        QTest::newRow("empty") << ""
                               << "none";
    }
    void phoneTipShowsTheNumbersForm()
    {
        QFETCH(QString, text);
        QFETCH(QString, tip);
        QVERIFY(build());
        auto *grid = child<QTableWidget>("tableWidget_2");
        const QList<QLineEdit *> edits = phoneEdits();
        for (int k = 1; k <= 7; ++k) {
            QLineEdit *edit = edits.at(k - 1);
            type(edit, text);
            QTest::keyClick(edit, Qt::Key_Return);
            QLabel *label = phoneTip(k);
            if (tip == "none") {
                QVERIFY(!label);
                continue;
            }
            QVERIFY(label);
            QCOMPARE(label->parentWidget(), grid);
            QVERIFY(label->isVisible());
            QCOMPARE(label->x(), 460);
            if (tip == "tick") {
                QVERIFY(label->text().isEmpty());
                QVERIFY(label->styleSheet().contains("url(:/images/right-tip.png)"));
            } else {
                QCOMPARE(label->text(), QString("<font color=red>(The form of phone is error!)</font>"));
            }
            // Beside its own edit: the two centres at most a few pixels apart.
            const int tipCentre = label->mapTo(page.get(), label->rect().center()).y();
            const int editCentre = edit->mapTo(page.get(), edit->rect().center()).y();
            QVERIFY2(qAbs(tipCentre - editCentre) <= 8, qPrintable(QString("edit %1").arg(k)));
        }
    }

    // A mouse press in the edit removes its tip; the next end of editing brings one back. An edit
    // emptied keeps the tip it had.
    void phoneTipGoesWithAMousePress()
    {
        QVERIFY(build());
        QLineEdit *edit = phoneEdits().at(1);
        type(edit, "12ab");
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(phoneTip(2));

        QTest::mouseClick(edit, Qt::LeftButton);
        QVERIFY(!phoneTip(2));
        QCOMPARE(edit->text(), QString("12ab")); // the press still reached the edit
        QVERIFY(edit->hasFocus());

        type(edit, "8613912345678");
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(phoneTip(2));
        QVERIFY(phoneTip(2)->text().isEmpty());

        edit->clear();
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(phoneTip(2));
        QVERIFY(phoneTip(2)->isVisible());
    }

    // The red text beside the port combo while the stored modem port is the inverter's serial
    // port; never over USB or for "None".
    void portClashTip_data()
    {
        QTest::addColumn<QString>("modemPort");
        QTest::addColumn<int>("linkKind");
        QTest::addColumn<QString>("linkPort");
        QTest::addColumn<bool>("shown");
        QTest::newRow("same serial port") << "/dev/ttyS0" << 0 << "/dev/ttyS0" << true;
        QTest::newRow("same port, link over USB") << "/dev/ttyS0" << 1 << "/dev/ttyS0" << false;
        QTest::newRow("None on both") << "None" << 0 << "None" << false;
        QTest::newRow("other port") << "/dev/ttyUSB0" << 0 << "/dev/ttyS0" << false;
    }
    void portClashTip()
    {
        QFETCH(QString, modemPort);
        QFETCH(int, linkKind);
        QFETCH(QString, linkPort);
        QFETCH(bool, shown);
        Live values;
        values.port = modemPort;
        setLive(values);
        setLink(linkKind, linkPort);
        QVERIFY(build());
        auto *tip = child<QLabel>("portTip");
        QCOMPARE(tip != nullptr, shown);
        if (!tip)
            return;
        QVERIFY(tip->isVisible());
        QCOMPARE(tip->text(),
                 QString("<font color=red>(SMS and Data communication port can't be same!)</font>"));
        // Below the port combo, wide enough for its whole text, and clear of the grid's lines and of
        // the numbers' title below it.
        auto *combo = child<QComboBox>("port_comboBox");
        QCOMPARE(tip->parentWidget(), combo->parentWidget());
        QCOMPARE(tip->x(), 40);
        QVERIFY(tip->y() > combo->geometry().bottom());
        QVERIFY(tip->sizeHint().width() <= tip->width());
        QVERIFY(tip->sizeHint().height() <= tip->height());
        QVERIFY(clearOfGridLines(tip, child<QTableWidget>("tableWidget_1")));
        QVERIFY(tip->geometry().bottom() < child<QLabel>("label_2")->y());
    }

    // The test is made on the stored port: a port only picked shows nothing until OK stores it.
    void portClashFollowsTheStoredPort()
    {
        setLink(0, "/dev/ttyS0");
        QVERIFY(build());
        auto *combo = child<QComboBox>("port_comboBox");
        combo->setCurrentIndex(combo->findData("/dev/ttyS0"));
        QVERIFY(!child<QLabel>("portTip"));
        clickOk();
        QVERIFY(child<QLabel>("portTip"));
        QVERIFY(child<QLabel>("portTip")->isVisible());
    }

    // The status tab from the worker's state, shown as soon as the page is built.
    void statusTab_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("shown");
        const QStringList blank(6);
        QTest::newRow("0 not tried") << 0 << QStringList(7);
        QTest::newRow("1 open failed") << 1 << QStringList{"Open Failed"} + blank;
        QTest::newRow("2 connect failed") << 2 << QStringList{"Connect Failed"} + blank;
        QTest::newRow("3 ready") << 3
                                 << QStringList{"Successful", "MG323",           "China Mobile",  "Huawei",
                                                "58",         "11.810.01.00.00", "+8613800200500"};
    }
    void statusTab()
    {
        QFETCH(int, state);
        QFETCH(QStringList, shown);
        // Stale module fields: only state 3 may show them.
        setModule(state, {"MG323", "China Mobile", "Huawei", "11.810.01.00.00", "+8613800200500"}, 58);
        QVERIFY(build());
        QCOMPARE(texts(statusEdits()), shown);
        for (QLineEdit *edit : statusEdits()) {
            QVERIFY(!edit->isEnabled());
            QCOMPARE(edit->alignment(), Qt::AlignCenter);
        }
    }

    // Building the page changes no live setting and shows the live values at once; OK pressed at
    // once stores exactly them. Values the combos do not offer show no item and are kept by OK.
    void buildingKeepsTheLiveSettings_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("baudRate");
        QTest::addColumn<int>("dataBit");
        QTest::addColumn<int>("parity");
        QTest::addColumn<int>("stopBit");
        QTest::addColumn<QStringList>("shownCombos");
        const QStringList numbers{"none", "13912345678", "none", "none", "+4420", "none", "none"};
        QTest::newRow("offered values")
            << "/dev/ttyUSB0"
            << "19200" << 7 << 2 << 2 << QStringList{"/dev/ttyUSB0", "19200", "7", "Even", "2"};
        QTest::newRow("port None") << "None"
                                   << "115200" << 6 << 1 << 1
                                   << QStringList{"None", "115200", "6", "Odd", "1"};
        QTest::newRow("space parity")
            << "/dev/ttyS0"
            << "2400" << 8 << 3 << 1 << QStringList{"/dev/ttyS0", "2400", "8", "", "1"};
        QTest::newRow("mark parity") << "/dev/ttyS0"
                                     << "2400" << 8 << 4 << 1
                                     << QStringList{"/dev/ttyS0", "2400", "8", "", "1"};
        QTest::newRow("values not offered") << "/dev/ttyGONE"
                                            << "4800" << 5 << 0 << 3 << QStringList{"", "", "", "None", ""};
    }
    void buildingKeepsTheLiveSettings()
    {
        QFETCH(QString, port);
        QFETCH(QString, baudRate);
        QFETCH(int, dataBit);
        QFETCH(int, parity);
        QFETCH(int, stopBit);
        QFETCH(QStringList, shownCombos);
        const Live before{port,   baudRate, dataBit,
                          parity, stopBit,  {"none", "13912345678", "none", "none", "+4420", "none", "none"}};
        setLive(before);
        QVERIFY(build());
        QVERIFY(live() == before);

        QStringList combos;
        for (const char *name : {"port_comboBox", "baudrate", "databits", "parity", "stopbits"})
            combos << child<QComboBox>(name)->currentText();
        QCOMPARE(combos, shownCombos);
        QCOMPARE(texts(phoneEdits()), (QStringList{"", "13912345678", "", "", "+4420", "", ""}));

        clickOk();
        QVERIFY(live() == before);
        const QMap<QString, QString> stored = storedGroup();
        QCOMPARE(stored.value("SMSPort"), port);
        QCOMPARE(stored.value("SMSBaudRate"), baudRate);
        QCOMPARE(stored.value("SMSDataBit"), QString::number(dataBit));
        QCOMPARE(stored.value("SMSParity"), QString::number(parity));
        QCOMPARE(stored.value("SMSStopBit"), QString::number(stopBit));
        QCOMPARE(stored.value("Number2"), QString("13912345678"));
        QCOMPARE(stored.value("Number5"), QString("+4420"));
    }

    // In Chinese the port list shows "None" in Chinese, and OK still stores "None".
    void noPortIsStoredUntranslated()
    {
        QTranslator translator;
        QVERIFY(translator.load(":/language/ch.qm"));
        QVERIFY(QCoreApplication::installTranslator(&translator));
        Live values;
        values.port = "/dev/ttyS0";
        setLive(values);
        QVERIFY(build());
        auto *port = child<QComboBox>("port_comboBox");
        QCOMPARE(port->itemText(0), QString::fromUtf8("无"));
        port->setCurrentIndex(0);
        clickOk();
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(live().port, QString("None"));
        QCOMPARE(storedGroup().value("SMSPort"), QString("None"));
    }

    // The refresh keeps what the user changed since the last refresh or OK (a number being typed, a
    // port picked) and refreshes the rest, the status tab included; after OK the fields follow the
    // live settings again.
    void refreshKeepsWhatTheUserChanged()
    {
        Live values;
        values.numberList = {"111111", "none", "333333", "none", "none", "none", "none"};
        setLive(values);
        setModule(2);
        QVERIFY(build());
        const QList<QLineEdit *> edits = phoneEdits();
        auto *port = child<QComboBox>("port_comboBox");
        auto *baud = child<QComboBox>("baudrate");

        edits.at(2)->setFocus();
        edits.at(2)->end(false);
        QTest::keyClicks(edits.at(2), "44");
        port->setCurrentIndex(port->findData("/dev/ttyS0"));
        baud->setCurrentIndex(baud->findText("38400"));
        QCOMPARE(live().baudRate, QString("38400")); // the line combos act at once
        QCOMPARE(live().port, QString("None"));      // the port waits for OK

        values = live();
        values.numberList[0] = "222222";
        setLive(values);
        setModule(3, {"MG323"}, 74);
        QTRY_COMPARE_WITH_TIMEOUT(child<QLineEdit>("moudleType")->text(), QString("MG323"), 10000);
        QCOMPARE(edits.at(0)->text(), QString("222222"));
        QCOMPARE(edits.at(2)->text(), QString("33333344"));
        QVERIFY(edits.at(2)->hasFocus());
        QCOMPARE(port->currentText(), QString("/dev/ttyS0"));
        QCOMPARE(baud->currentText(), QString("38400"));

        clickOk();
        QCOMPARE(live().port, QString("/dev/ttyS0"));
        QCOMPARE(live().numberList.at(2), QString("33333344"));
        values = live();
        values.numberList[2] = "555555";
        values.port = "/dev/ttyUSB0";
        setLive(values);
        setModule(1);
        QTRY_COMPARE_WITH_TIMEOUT(child<QLineEdit>("communicateStatus")->text(), QString("Open Failed"),
                                  10000);
        QCOMPARE(child<QLineEdit>("moudleType")->text(), QString());
        QCOMPARE(edits.at(2)->text(), QString("555555"));
        QCOMPARE(port->currentText(), QString("/dev/ttyUSB0"));
    }

    // OK makes the page's choices live, writes the 12 keys of the SMSSet group and rewrites the
    // recipient file with the seven slots, then shows the loading animation for a second.
    void okStoresTheSettings_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("numberSlots");
        QTest::newRow("numbers 2 and 5")
            << QStringList{"", "8613912345678", "", "", "+4420", "", ""}
            << QStringList{"none", "8613912345678", "none", "none", "+4420", "none", "none"};
        QTest::newRow("all empty") << QStringList(7) << noNumbers;
        QTest::newRow("kept as typed")
            << QStringList{"13'9", " 4420 ", "12ab", "+1", "44-20", "x\"y", "1234567890123456789012"}
            << QStringList{"13'9", " 4420 ", "12ab", "+1", "44-20", "x\"y", "1234567890123456789012"};
    }
    void okStoresTheSettings()
    {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, numberSlots);
        setLive({"None", "9600", 8, 0, 1, {"old", "none", "none", "none", "none", "none", "none"}});
        QVERIFY(build());
        auto pick = [this](const char *combo, const QString &text) {
            auto *box = child<QComboBox>(combo);
            box->setCurrentIndex(box->findText(text));
        };
        pick("port_comboBox", "/dev/ttyUSB0");
        pick("baudrate", "115200");
        pick("databits", "7");
        pick("parity", "Odd");
        pick("stopbits", "2");
        const QList<QLineEdit *> edits = phoneEdits();
        for (int k = 0; k < 7; ++k)
            type(edits.at(k), typed.at(k));

        clickOk();
        QVERIFY(live() == (Live{"/dev/ttyUSB0", "115200", 7, 1, 2, numberSlots}));
        {
            QReadLocker locker(&SmsEventQueueLock);
            QCOMPARE(QStringList(smsSetParam.number.cbegin(), smsSetParam.number.cend()), typed);
        }
        QMap<QString, QString> expected{{"SMSPort", "/dev/ttyUSB0"},
                                        {"SMSBaudRate", "115200"},
                                        {"SMSParity", "1"},
                                        {"SMSStopBit", "2"},
                                        {"SMSDataBit", "7"}};
        for (int k = 0; k < 7; ++k)
            expected.insert(QString("Number%1").arg(k + 1), typed.at(k));
        QCOMPARE(storedGroup(), expected);
        QCOMPARE(sqlite3Shell(smsUsersPath(), ".schema"), QString("CREATE TABLE smsUser(User varchar);"));
        QCOMPARE(sqlite3Shell(smsUsersPath(), "select User from smsUser order by rowid"),
                 numberSlots.join('\n'));

        // The animation: the page takes nothing for a second.
        QVERIFY(!page->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(page->isEnabled(), 10000);

        // A second OK replaces the list and the file's rows.
        type(edits.at(6), "4420");
        clickOk();
        QStringList second = numberSlots;
        second[6] = "4420";
        QCOMPARE(live().numberList, second);
        QCOMPARE(sqlite3Shell(smsUsersPath(), "select User from smsUser order by rowid"), second.join('\n'));
    }

    // A recipient file that cannot be written costs only that file, with a warning.
    void okWithoutRecipientFile()
    {
        QVERIFY(QDir().mkpath(smsUsersPath())); // a folder where the file must go
        QVERIFY(build());
        type(phoneEdits().at(0), "4420");
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^SMS recipients: could not write .*smsUser\\.db"));
        clickOk();
        QCOMPARE(live().numberList.at(0), QString("4420"));
        QCOMPARE(storedGroup().value("Number1"), QString("4420"));
    }

    // Send queues one test event per press, after what is queued, carrying the number typed then;
    // an empty number only shows the red tip.
    void sendQueuesTheTest()
    {
        const EventItem alarm{"2026/03/14 09:59:58", 5};
        {
            QWriteLocker locker(&SmsEventQueueLock);
            SmsEventQueue = {alarm};
            smsSetParam.testNumber = "earlier";
        }
        QVERIFY(build());
        auto *field = child<QLineEdit>("test_phoneNumer");
        auto *send = child<QPushButton>("sendTestButton");
        auto *tip = child<QLabel>("testTip");
        QVERIFY(tip);
        QVERIFY(!tip->isVisible());

        QTest::mouseClick(send, Qt::LeftButton);
        QVERIFY(tip->isVisible());
        QCOMPARE(tip->text(), QString("<font color=red>Number is empty</font>"));
        QVERIFY(tip->sizeHint().width() <= tip->width());
        // Inside one cell of the test grid, clear of the Send button.
        QVERIFY(clearOfGridLines(tip, child<QTableWidget>("tableWidget_3")));
        QVERIFY(tip->mapTo(page.get(), QPoint(tip->width(), 0)).x() <
                send->mapTo(page.get(), QPoint(0, 0)).x());
        QCOMPARE(smsQueue(), QList<EventItem>{alarm});
        QCOMPARE(testNumber(), QString("earlier"));
        QVERIFY(page->isEnabled()); // no animation

        type(field, "+8613912345678");
        QTest::mouseClick(send, Qt::LeftButton);
        QVERIFY(!tip->isVisible());
        QVERIFY(!page->isEnabled());
        QList<EventItem> queued = smsQueue();
        QCOMPARE(queued.size(), 2);
        QCOMPARE(queued.at(0), alarm);
        QCOMPARE(queued.at(1).id, eventIdSmsTest);
        QCOMPARE(queued.at(1).number, QString("+8613912345678"));
        QVERIFY(QRegularExpression("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d$")
                    .match(queued.at(1).time)
                    .hasMatch());
        QCOMPARE(testNumber(), QString("+8613912345678"));

        // A second test before the worker took the first: each keeps its number.
        QTRY_VERIFY_WITH_TIMEOUT(page->isEnabled(), 10000);
        type(field, "4420");
        QTest::mouseClick(send, Qt::LeftButton);
        queued = smsQueue();
        QCOMPARE(queued.size(), 3);
        QCOMPARE(queued.at(1).number, QString("+8613912345678"));
        QCOMPARE(queued.at(2).number, QString("4420"));
        QCOMPARE(testNumber(), QString("4420"));
    }

    // The simulator's two pseudo-terminals, offered as the program offers them, differ only at their
    // end: the field shows the end of the chosen one, so the two look different; its tooltip names
    // it whole, and the open list is wide enough for every name.
    void simulatorPortsToldApart_data()
    {
        // Some styles open a combo's list as wide as its entries, others only as wide as the combo.
        QTest::addColumn<QString>("style");
        QTest::newRow("Fusion") << "Fusion";
        QTest::newRow("Windows") << "Windows";
    }

    void simulatorPortsToldApart()
    {
        QFETCH(QString, style);
        const auto programStyle = useStyle(style);
        QTemporaryDir sim(QDir::tempPath() + "/pelmarovisto-sim.XXXXXX");
        const QStringList names{sim.filePath("ttyAPP"), sim.filePath("ttyMODEMAPP")};
        for (const QString &name : names) {
            QFile pty(name);
            QVERIFY(pty.open(QIODevice::WriteOnly));
        }
        qputenv("PELMAROVISTO_EXTRA_PORTS", names.join(':').toLocal8Bit());
        setSerialPortSource(nullptr);
        const auto restore = qScopeGuard([this] {
            qunsetenv("PELMAROVISTO_EXTRA_PORTS");
            setSerialPortSource(&ports);
        });
        QVERIFY(build());
        auto *port = child<QComboBox>("port_comboBox");
        const int app = port->findData(names[0]);
        const int modem = port->findData(names[1]);
        QVERIFY(app > 0 && modem > 0);
        const QString fault = comboShowsWholeNames(*port, app, modem);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // The form as drawn: the tabs, the grids' labels, the first tab current.
    void formTexts()
    {
        QVERIFY(build());
        auto *tabs = child<QTabWidget>("tabWidget");
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(tabs->tabText(0), QString("SMS Setting"));
        QCOMPARE(tabs->tabText(1), QString("SMS Status"));
        QCOMPARE(child<QTableWidget>("tableWidget_1")->item(0, 4)->text(), QString("StopBits"));
        QCOMPARE(child<QTableWidget>("tableWidget_2")->item(6, 0)->text(), QString("Telephone Number 7"));
        QCOMPARE(child<QTableWidget>("tableWidget_3")->item(0, 0)->text(), QString("Test Telephone Number"));
        QCOMPARE(child<QTableWidget>("tableWidget_7")->item(6, 0)->text(),
                 QString("Short Message Center Address"));
        auto *port = child<QComboBox>("port_comboBox");
        QCOMPARE(port->count(), 3);
        QCOMPARE(port->itemData(0).toString(), QString("None"));
        QCOMPARE(port->itemData(2).toString(), QString("/dev/ttyUSB0"));
        QVERIFY(!port->isEditable());
    }
};

QTEST_MAIN(TestSmsSet)
#include "tst_smsset.moc"
