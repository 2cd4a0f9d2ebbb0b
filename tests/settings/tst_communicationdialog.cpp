/*
 * Drives the serial-link settings page the way a user would and checks four things: what the page
 * shows, what Connect and Disconnect leave in param.ini and in the shared settings record, how the
 * page behaves while its loading animation plays, and what happens when it is destroyed mid-load.
 * Every test starts from a known param.ini written by startWith, which reloads the record with
 * readCommunicationSet and clears commEnabled. Port lists come from FixedSource, which init
 * installs as the port source and cleanup removes. The tests read pathParam,
 * communicationSetParam, commEnabled and settingsLock directly, and storedLink reads the file the
 * way the next start would.
 */
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMovie>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include <functional>

#include "settings/communicationdialog.h"
#include "core/folders.h"
#include "platform/serialports.h"
#include "resources/fonts.h"
#include "core/settings.h"
#include "tests/support/textfit.h"

namespace {

// A port source whose entries are whatever list holds. readable is the success it reports, so
// setting it false tests the page against a list that cannot be read.
class FixedSource : public SerialPortSource
{
public:
    bool readable = true;
    QList<SerialCommEntry> list;
    // Fills entries even when reporting failure, so the page must ignore the list on failure
    // rather than merely find it empty.
    bool entries(QList<SerialCommEntry> *entries) const override
    {
        *entries = list;
        return readable;
    }
};

const QList<SerialCommEntry> twoPorts = {{"ttyS0", "/dev/ttyS0"}, {"ttyUSB0", "/dev/ttyUSB0"}};

QStringList itemTexts(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// What Connect left in the file's link group.
QMap<QString, QString> storedLink()
{
    // Reads the file itself rather than communicationSetParam, so it shows what Connect actually
    // wrote.
    QSettings ini(pathParam.paramIniPath, QSettings::IniFormat);
    QMap<QString, QString> keys;
    ini.beginGroup("CommunicationSet");
    for (const QString &key : ini.childKeys())
        keys[key] = ini.value(key).toString();
    return keys;
}

} // namespace

class TestCommunicationDialog : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so the folders made in initTestCase stay for every test.
    QTemporaryDir dir;
    FixedSource ports;

    // The settings as the program has them after start-up with this param.ini.
    void startWith(const QByteArray &ini)
    {
        // Removed first, so that an empty ini means no file at all rather than an empty file.
        QFile::remove(pathParam.paramIniPath);
        if (!ini.isEmpty()) {
            QFile file(pathParam.paramIniPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(ini);
        }
        // Loads the file into the shared record the way start-up does.
        readCommunicationSet();
        // Cleared after loading, so that a test can tell whether Connect set it.
        commEnabled = false;
    }

    // Returns empty for a missing file.
    QByteArray fileBytes()
    {
        QFile file(pathParam.paramIniPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Types an address and leaves the field by clicking Connect, as a user does.
    static void typeAddressAndConnect(CommunicationDialog &page, const QString &text)
    {
        auto *edit = page.findChild<QLineEdit *>("deviceaddresslineEdit");
        edit->setFocus();
        edit->selectAll();
        // Delete on the selection empties the field whatever it held before, so the typed text
        // becomes the whole value.
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        QTest::mouseClick(page.findChild<QPushButton *>("startBtn"), Qt::LeftButton);
    }

    static void choose(CommunicationDialog &page, const char *comboName, int index)
    {
        auto *combo = page.findChild<QComboBox *>(comboName);
        // A disabled combo fails here, since a user could not choose from it.
        QVERIFY(combo && combo->isEnabled());
        combo->setCurrentIndex(index);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        initDirectoriesIn(dir.path() + "/data", dir.path() + "/program");
        // The fonts the program draws with, so that the port names are measured as a user sees them.
        installFontSubstitutions();
    }

    void init()
    {
        // Resets the source to readable with twoPorts, so that a row's changes do not carry over
        // into the next test.
        ports = FixedSource();
        ports.list = twoPorts;
        setSerialPortSource(&ports);
    }

    // Uninstalls the test's port source once each test finishes.
    void cleanup() { setSerialPortSource(nullptr); }

    void portList_data()
    {
        QTest::addColumn<QList<SerialCommEntry>>("list");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QStringList>("items");
        // Item 0 is always "None", followed by each entry's path in order.
        QTest::newRow("two ports") << twoPorts << true << QStringList{"None", "/dev/ttyS0", "/dev/ttyUSB0"};
        QTest::newRow("no ports") << QList<SerialCommEntry>() << true << QStringList{"None"};
        // When the list cannot be read, only "None" is offered, even though list still holds two
        // ports.
        QTest::newRow("list unreadable") << twoPorts << false << QStringList{"None"};
        // An entry that cannot be read is listed by the answer it gives.
        QTest::newRow("unreadable entry") << QList<SerialCommEntry>{{"ttyS0", "/dev/ttyS0"}, {"x", "", false}}
                                          << true << QStringList{"None", "/dev/ttyS0", "nokey"};
    }

    void portList()
    {
        QFETCH(QList<SerialCommEntry>, list);
        QFETCH(bool, readable);
        QFETCH(QStringList, items);
        ports.list = list;
        ports.readable = readable;
        // No param.ini exists, so no stored port preselects an item and index 0 is expected.
        startWith({});
        CommunicationDialog page;
        auto *combo = page.findChild<QComboBox *>("portcomboBox");
        QCOMPARE(itemTexts(combo), items);
        QVERIFY(!combo->isEditable());
        QCOMPARE(combo->currentIndex(), 0);
    }

    void pseudoTerminalFromEnvironmentIsListed()
    {
        // With no source installed, the page uses its own. A plain file stands for the
        // pseudo-terminal, which must be listed because it exists.
        setSerialPortSource(nullptr);
        const QString pty = dir.path() + "/ttySIM";
        QFile file(pty);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The variable is colon-separated. The path that does not exist must be dropped, and only
        // the existing file listed.
        qputenv("PELMAROVISTO_EXTRA_PORTS", (dir.path() + "/absent:" + pty).toLocal8Bit());
        startWith("[CommunicationSet]\nPort=" + pty.toLocal8Bit() + "\n");
        CommunicationDialog page;
        // Unset before the combo is inspected, so the list must already have been built when the
        // page was constructed.
        qunsetenv("PELMAROVISTO_EXTRA_PORTS");
        auto *combo = page.findChild<QComboBox *>("portcomboBox");
        // The file is listed last and selected, because param.ini names it as the port.
        QCOMPARE(combo->itemText(combo->count() - 1), pty);
        QCOMPARE(combo->currentText(), pty);
        QVERIFY(!itemTexts(combo).contains(dir.path() + "/absent"));
    }

    void longPortNamesToldApart_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("style");
        // A simulator's pseudo-terminals in a deep temporary folder, and the two first ports of a
        // four-port adapter as the system names them by id: each pair differs only near its end.
        const QString sim = "/tmp/pelmarovisto-tests/run-20260301/pelmarovisto-sim.AbC123/";
        const QString adapter = "/dev/serial/by-id/usb-FTDI_Quad_RS232-HS_FT4WX9QK-if0";
        // Some styles open a combo's list as wide as its entries, others only as wide as the combo.
        for (const char *style : {"Fusion", "Windows"}) {
            QTest::addRow("simulator, %s", style)
                << QStringList{sim + "ttyAPP", sim + "ttyMODEMAPP"} << style;
            QTest::addRow("adapter, %s", style)
                << QStringList{adapter + "0-port0", adapter + "1-port0"} << style;
        }
    }

    // Ports named alike up to their end: the field shows the end of the chosen one, so two of them
    // look different; its tooltip names it whole, and the open list is wide enough for every name.
    void longPortNamesToldApart()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, style);
        const auto programStyle = useStyle(style);
        // None comes first and ttyS0 second, so the two similar names are items 2 and 3, the pair
        // that comboShowsWholeNames compares.
        ports.list = {{"ttyS0", "/dev/ttyS0"}, {"a", names[0]}, {"b", names[1]}};
        startWith({});
        CommunicationDialog page;
        page.show();
        // The page must be exposed, so that the combo is laid out before any text widths are
        // measured.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QString fault = comboShowsWholeNames(*page.findChild<QComboBox *>("portcomboBox"), 2, 3);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // The form shows what it can of the stored settings; Connect without a change writes every
    // stored value back as it was, even those the form cannot show.
    void storedSettingsShownAndKept_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QStringList>("shown"); // type, port, baud, parity, stop bits, address
        QTest::addColumn<bool>("serialEnabled");

        // Each row's ini is appended under the [CommunicationSet] header written in the test.
        QTest::newRow("listed port")
            << QByteArray("Port=/dev/ttyUSB0\nBaudrate=4800\nParityBit=0\nStopBit=0\nDeviceAddress=17")
            << QStringList{"COM", "/dev/ttyUSB0", "4800", "None", "1", "17"} << true;
        // An unlisted port shows None but is still written back as /dev/ttyACM3. A missing StopBit
        // shows 2 and a missing DeviceAddress shows 1.
        QTest::newRow("port not listed") << QByteArray("Port=/dev/ttyACM3\nBaudrate=1200")
                                         << QStringList{"COM", "None", "1200", "None", "2", "1"} << true;
        // 19200 is not offered, so 9600 is shown while 19200 is kept in the file.
        QTest::newRow("unknown baud rate")
            << QByteArray("Port=/dev/ttyS0\nBaudrate=19200")
            << QStringList{"COM", "/dev/ttyS0", "9600", "None", "2", "1"} << true;
        // A stored 1 is Odd and a stored 2 is Even, while the list is ordered None, Even, Odd.
        QTest::newRow("stored odd") << QByteArray("ParityBit=1")
                                    << QStringList{"COM", "None", "9600", "Odd", "2", "1"} << true;
        QTest::newRow("stored even") << QByteArray("ParityBit=2")
                                     << QStringList{"COM", "None", "9600", "Even", "2", "1"} << true;
        // Protocol=1 is USB, under which every serial combo is disabled. StopBit=0 shows as 1 stop
        // bit.
        QTest::newRow("USB") << QByteArray(
                                    "Protocol=1\nPort=/dev/ttyS0\nBaudrate=2400\nParityBit=2\nStopBit=0")
                             << QStringList{"USB", "/dev/ttyS0", "2400", "Even", "1", "1"} << false;
        // A stored DataBit of 7 is shown as 8 but written back as 7.
        QTest::newRow("data bits kept") << QByteArray("DataBit=7\nDeviceAddress=247")
                                        << QStringList{"COM", "None", "9600", "None", "2", "247"} << true;
    }

    void storedSettingsShownAndKept()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QStringList, shown);
        QFETCH(bool, serialEnabled);
        // Language=1 in another group lets the test check at the end that Connect leaves the other
        // groups alone.
        startWith("[PublicParam]\nLanguage=1\n\n[CommunicationSet]\n" + ini + "\n");
        // Copied before the page exists, so the expected values are those loaded from the file and
        // cannot be changed by anything the page does.
        const CommunicationSettings stored = communicationSetParam;

        CommunicationDialog page;
        QStringList texts;
        for (const char *name : {"protocolSelectioncomboBox", "portcomboBox", "baudratecomboBox",
                                 "paritybitcomboBox", "stopbitcomboBox"})
            texts << page.findChild<QComboBox *>(name)->currentText();
        texts << page.findChild<QLineEdit *>("deviceaddresslineEdit")->text();
        QCOMPARE(texts, shown);
        // The data-bits combo shows 8 whatever is stored.
        QCOMPARE(page.findChild<QComboBox *>("databitcomboBox")->currentText(), QString("8"));
        for (const char *name :
             {"portcomboBox", "baudratecomboBox", "databitcomboBox", "paritybitcomboBox", "stopbitcomboBox"})
            QCOMPARE(page.findChild<QComboBox *>(name)->isEnabled(), serialEnabled);
        // The address field stays editable under USB as well.
        QVERIFY(page.findChild<QLineEdit *>("deviceaddresslineEdit")->isEnabled());

        QTest::mouseClick(page.findChild<QPushButton *>("startBtn"), Qt::LeftButton);
        QVERIFY(commEnabled);
        // The expected file values are built from the loaded record, so an unlisted port or an
        // unoffered baud rate must survive Connect unchanged.
        const QMap<QString, QString> expected = {{"Protocol", QString::number(stored.protocol)},
                                                 {"Port", stored.port},
                                                 {"Baudrate", stored.baudrate},
                                                 {"DataBit", QString::number(stored.dataBit)},
                                                 {"ParityBit", QString::number(stored.parityBit)},
                                                 {"StopBit", QString::number(stored.stopBit)},
                                                 {"DeviceAddress", QString::number(stored.deviceAddress)}};
        QCOMPARE(storedLink(), expected);
        // The other groups of the file stay as they were.
        QCOMPARE(
            QSettings(pathParam.paramIniPath, QSettings::IniFormat).value("PublicParam/Language").toInt(), 1);
    }

    // What each choice on the form becomes in the record and the file at Connect.
    void choicesStored_data()
    {
        QTest::addColumn<QByteArray>("combo");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // Index 2 is /dev/ttyUSB0, after None and /dev/ttyS0 from twoPorts.
        QTest::newRow("port") << QByteArray("portcomboBox") << 2 << "Port"
                              << "/dev/ttyUSB0";
        QTest::newRow("no port") << QByteArray("portcomboBox") << 0 << "Port"
                                 << "None";
        QTest::newRow("1200") << QByteArray("baudratecomboBox") << 0 << "Baudrate"
                              << "1200";
        QTest::newRow("none") << QByteArray("paritybitcomboBox") << 0 << "ParityBit"
                              << "0";
        // Even, at index 1, stores 2, and Odd, at index 2, stores 1, so the stored codes are not
        // the list positions.
        QTest::newRow("even") << QByteArray("paritybitcomboBox") << 1 << "ParityBit"
                              << "2";
        QTest::newRow("odd") << QByteArray("paritybitcomboBox") << 2 << "ParityBit"
                             << "1";
        QTest::newRow("one stop bit") << QByteArray("stopbitcomboBox") << 0 << "StopBit"
                                      << "0";
        QTest::newRow("USB") << QByteArray("protocolSelectioncomboBox") << 1 << "Protocol"
                             << "1";
        QTest::newRow("COM") << QByteArray("protocolSelectioncomboBox") << 0 << "Protocol"
                             << "0";
    }

    void choicesStored()
    {
        QFETCH(QByteArray, combo);
        QFETCH(int, index);
        QFETCH(QString, key);
        QFETCH(QString, value);
        // Start from values other than each row's choice, so every choice is a change.
        startWith("[CommunicationSet]\nProtocol=1\nPort=/dev/ttyS0\nBaudrate=9600\nParityBit=1\nStopBit=1\n");
        {
            CommunicationDialog page;
            // The stored protocol is USB, which disables the serial combos, so COM is chosen first
            // to make them usable.
            if (combo != "protocolSelectioncomboBox")
                choose(page, "protocolSelectioncomboBox", 0);
            if (combo == "paritybitcomboBox" && index == 2)
                choose(page, combo, 1); // away from the stored odd first
            choose(page, combo, index);
            QTest::mouseClick(page.findChild<QPushButton *>("startBtn"), Qt::LeftButton);
        }
        // Read from the file after the page is destroyed, and read again after reloading, so that
        // reading the settings back must leave the stored value as it is.
        QCOMPARE(storedLink().value(key), value);
        readCommunicationSet(); // what the next start reads
        QCOMPARE(storedLink().value(key), value);
    }

    // The stored port and parity do not depend on the language the page is shown in.
    void chineseChoicesStoreTheSameValues()
    {
        QTranslator chinese;
        QVERIFY(chinese.load(":/language/ch.qm"));
        QVERIFY(QCoreApplication::installTranslator(&chinese));
        startWith("[CommunicationSet]\nPort=/dev/ttyS0\n");
        {
            CommunicationDialog page;
            auto *port = page.findChild<QComboBox *>("portcomboBox");
            // The None item is translated, yet Connect must still store the untranslated "None".
            QCOMPARE(port->itemText(0), QString("无"));
            QCOMPARE(page.findChild<QPushButton *>("startBtn")->text(), QString("连接"));
            port->setCurrentIndex(0);
            auto *parity = page.findChild<QComboBox *>("paritybitcomboBox");
            // The translated list keeps the English order: None, Even, Odd.
            QCOMPARE(itemTexts(parity), (QStringList{"无", "偶校验", "奇校验"}));
            parity->setCurrentIndex(1);
            QTest::mouseClick(page.findChild<QPushButton *>("startBtn"), Qt::LeftButton);
        }
        // Removed before the file is read, so the stored values cannot depend on the translator.
        QCoreApplication::removeTranslator(&chinese);
        QCOMPARE(storedLink().value("Port"), QString("None"));
        QCOMPARE(storedLink().value("ParityBit"), QString("2"));

        // And a stored "None" is found again in Chinese.
        QVERIFY(QCoreApplication::installTranslator(&chinese));
        // Reloaded with the translation installed, so a stored "None" must select item 0 although
        // its text is translated.
        readCommunicationSet();
        {
            CommunicationDialog page;
            QCOMPARE(page.findChild<QComboBox *>("portcomboBox")->currentIndex(), 0);
            QCOMPARE(page.findChild<QComboBox *>("paritybitcomboBox")->currentIndex(), 1);
        }
        QCoreApplication::removeTranslator(&chinese);
    }

    void address_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        // The accepted range is 1..247. The rows test both sides of each bound, plus text, an
        // empty field and a negative number.
        QTest::newRow("0") << "0" << false;
        QTest::newRow("248") << "248" << false;
        QTest::newRow("text") << "abc" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("negative") << "-5" << false;
        QTest::newRow("1") << "1" << true;
        QTest::newRow("247") << "247" << true;
    }

    void address()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        // The stored 9 must survive every refused entry, in the record as well as in the file.
        startWith("[CommunicationSet]\nDeviceAddress=9\n");
        const QByteArray before = fileBytes();
        CommunicationDialog page;
        page.show();
        // The page must be active so that the typed keys reach the field.
        QVERIFY(QTest::qWaitForWindowActive(&page));

        QString boxTitle, boxText, buttonText;
        bool pageEnabledUnderBox = false;
        // The message box is modal and runs its own event loop. A zero timer fires inside that
        // loop, records the box and closes it. When no box opens, the lambda finds none and
        // returns, which leaves boxText empty.
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            boxTitle = box->windowTitle();
            boxText = box->text();
            buttonText = box->button(QMessageBox::Ok)->text();
            // Records whether the page was still enabled while the box was up.
            pageEnabledUnderBox = page.isEnabled();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        typeAddressAndConnect(page, text);

        if (accepted) {
            QVERIFY(boxText.isEmpty());
            QVERIFY(commEnabled);
            QCOMPARE(communicationSetParam.deviceAddress, text.toInt());
            QCOMPARE(storedLink().value("DeviceAddress"), text);
            return;
        }
        QCOMPARE(boxTitle, QString("Tip"));
        QCOMPARE(boxText, QString("The device address is beyond the given scope,\n please change it!"));
        QCOMPARE(buttonText, QString("Ok"));
        QVERIFY(pageEnabledUnderBox); // no loading animation was started
        QVERIFY(!commEnabled);
        QCOMPARE(communicationSetParam.deviceAddress, 9);
        // A refused address leaves the file byte for byte as it was.
        QCOMPARE(fileBytes(), before);
    }

    void pageDisabledForASecondAfterConnect()
    {
        startWith({});
        CommunicationDialog page;
        auto *start = page.findChild<QPushButton *>("startBtn");
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(start, Qt::LeftButton);
        // Connect disables the page at once, before the delay starts.
        QVERIFY(!page.isEnabled());
        QLabel *loading = nullptr;
        // Looks for a label with a movie. If there were several, the last one found would be used.
        for (QLabel *label : page.findChildren<QLabel *>())
            if (label->movie())
                loading = label;
        QVERIFY(loading);
        // 66 × 66 is the minimum size everyAnimationPlays requires of loading.gif.
        QCOMPARE(loading->geometry(), QRect(339, 250, 66, 66));
        QCOMPARE(loading->movie()->state(), QMovie::Running);
        // The QPointer becomes null when the label is deleted, which shows the label is removed
        // once loading ends.
        QPointer<QLabel> guard(loading);

        // A second Connect while the page is disabled changes nothing.
        {
            // commEnabled is written under settingsLock's write lock.
            QWriteLocker locker(&settingsLock);
            commEnabled = false;
        }
        // A click on the disabled page is ignored, so commEnabled stays false.
        QTest::mouseClick(start, Qt::LeftButton);
        QVERIFY(!commEnabled);

        // Re-enabling is polled for up to 10 s. It must take at least 900 ms, which leaves slack
        // for timer timing around the one second.
        QTRY_VERIFY_WITH_TIMEOUT(page.isEnabled(), 10000);
        QVERIFY(clock.elapsed() >= 900);
        QVERIFY(guard.isNull());
        // No movie is left as a child of the page afterwards.
        QVERIFY(page.findChildren<QMovie *>().isEmpty());
    }

    void pageLeftWhileLoading()
    {
        startWith({});
        QPointer<QMovie> movie;
        {
            CommunicationDialog page;
            QTest::mouseClick(page.findChild<QPushButton *>("startBtn"), Qt::LeftButton);
            movie = page.findChild<QMovie *>();
            QVERIFY(movie);
        }
        // Destroying the page deletes its movie along with it.
        QVERIFY(movie.isNull());
        // The timer of the gone page must not fire into it.
        QTest::qWait(1500);
        // Connect had already set commEnabled before the page was destroyed.
        QVERIFY(commEnabled);
    }

    void disconnectOnlyStopsPolling()
    {
        startWith("[CommunicationSet]\nPort=/dev/ttyS0\n");
        {
            QWriteLocker locker(&settingsLock);
            commEnabled = true;
        }
        const QByteArray before = fileBytes();
        CommunicationDialog page;
        // An unconfirmed change to /dev/ttyUSB0, which Disconnect must not store.
        choose(page, "portcomboBox", 2);
        QTest::mouseClick(page.findChild<QPushButton *>("stopBtn"), Qt::LeftButton);
        QVERIFY(!commEnabled);
        QVERIFY(page.isEnabled());
        // Both the record and the file keep the port that was stored before.
        QCOMPARE(communicationSetParam.port, QString("/dev/ttyS0"));
        QCOMPARE(fileBytes(), before);

        // Unconfirmed edits are gone when the page is built again.
        CommunicationDialog again;
        // A new page is built from the stored settings, so the earlier unconfirmed choice is gone.
        QCOMPARE(again.findChild<QComboBox *>("portcomboBox")->currentText(), QString("/dev/ttyS0"));
    }
};

// QTEST_MAIN creates the application object that the widgets need before any test runs.
QTEST_MAIN(TestCommunicationDialog)
#include "tst_communicationdialog.moc"
