/*
 * Tests the serial settings page against a fake clock, a parameter table and a command queue
 * shared with the test helpers. Set buttons should queue one command for their own row, and a
 * refresh or a confirmed write should show the table's values. A once-a-minute check should queue
 * the computer's time when the device clock has drifted. init resets the clock, the table, the
 * queue and the link before each test. The clock check is reached by name with
 * QMetaObject::invokeMethod.
 */
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

#include <memory>

#include "tests/support/fakeclock.h"
#include "tests/support/devicepagetesting.h"
#include "settings/scisetdialog.h"

namespace {

// Where the computer's wall clock and its steady clock stand when each test starts; the test moves
// both.
const QDateTime startTime(QDate(2021, 3, 5), QTime(9, 7, 0));
// The steady clock starts well above zero; tests advance it with pass or setMonotonicMs and never
// set it back.
constexpr int64_t startSteadyMs = 1000000;

// The parameter table's clock registers as the device reports them (year as its offset from 2000).
QMap<int, QString> deviceClock(const QDateTime &time)
{
    // For startTime this yields {22:"21", 23:"3", 24:"5", 25:"9", 26:"7", 27:"0"}, unpadded, as
    // the page's table holds them.
    return {{22, QString::number(time.date().year() - 2000)}, {23, QString::number(time.date().month())},
            {24, QString::number(time.date().day())},         {25, QString::number(time.time().hour())},
            {26, QString::number(time.time().minute())},      {27, QString::number(time.time().second())}};
}

// QMap iterates keys in ascending order, so the commands come out 22 to 27, the order the rows
// expect the page to queue.
QList<Command> clockCommands(const QDateTime &time)
{
    QList<Command> commands;
    const QMap<int, QString> fields = deviceClock(time);
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        commands << Command(it.key(), it.value().toInt());
    return commands;
}

} // namespace

// One FakeClock serves every page a test opens; init puts it back at startTime and startSteadyMs.
class TestSCISetDialog : public QObject
{
    Q_OBJECT

    FakeClock clock{startTime};

    // A fresh page per test, built on the test's clock; the unique_ptr ends it when the test
    // returns.
    std::unique_ptr<SCISetDialog> openPage() { return std::make_unique<SCISetDialog>(clock); }

    // Confirms every queued command as the worker would, taking 300 ms for each.
    void confirmQueued(SCISetDialog &page)
    {
        for (const Command &command : takeQueued()) {
            // The steady clock moves before each confirmation, so six clock writes end 1.8 s after
            // they start.
            clock.setMonotonicMs(clock.monotonicMs() + 300);
            // The queued value is narrowed to int16_t before it is handed to confirmWrite.
            confirmWrite(page, command.first, int16_t(command.second));
        }
    }

private Q_SLOTS:
    // Each test must start from the same state; without this, commands or table entries left by
    // one test would show up in the next.
    void init()
    {
        clock.setTime(startTime);
        clock.setMonotonicMs(startSteadyMs);
        // An empty table is the "never read" state that several rows rely on.
        setParams({});
        tcpTemp.setParam.fill(QString());
        // The result is dropped; this only empties the queue.
        takeQueued();
        // clockCheck changes the link per row, so it is restored here.
        tcp.linkStatus = linkSuccessful;
    }

    // Each row names an optional combo change, an optional address, the button pressed and the
    // commands expected.
    void setButtonsQueueTheirRow_data()
    {
        QTest::addColumn<QString>("combo"); // the choice list changed before the press, if any
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("address"); // typed into the address field, if not empty
        QTest::addColumn<QString>("button");
        QTest::addColumn<QList<Command>>("queued");
        using L = QList<Command>;
        QTest::newRow("address 3") << "" << 0 << "3"
                                   << "addressBtn" << L{{16, 3}};
        QTest::newRow("address 1") << "" << 0 << "1"
                                   << "addressBtn" << L{{16, 1}};
        // Rows 1 and 247 show both ends of the accepted address range.
        QTest::newRow("address 247") << "" << 0 << "247"
                                     << "addressBtn" << L{{16, 247}};
        QTest::newRow("baud 1200") << "baudrate_comboBox" << 0 << ""
                                   << "baudrateBtn" << L{{17, 1}};
        // The baud code is the combo index plus one: index 2 queues code 3, and index 3 queues
        // code 4.
        QTest::newRow("baud 4800") << "baudrate_comboBox" << 2 << ""
                                   << "baudrateBtn" << L{{17, 3}};
        QTest::newRow("baud 9600") << "baudrate_comboBox" << 3 << ""
                                   << "baudrateBtn" << L{{17, 4}};
        QTest::newRow("parity None") << "paritybit_comboBox" << 0 << ""
                                     << "paritybitBtn" << L{{18, 0}};
        // Parity's code is not its index: Even (index 1) queues 2, and Odd (index 2) queues 1.
        QTest::newRow("parity Even") << "paritybit_comboBox" << 1 << ""
                                     << "paritybitBtn" << L{{18, 2}};
        QTest::newRow("parity Odd") << "paritybit_comboBox" << 2 << ""
                                    << "paritybitBtn" << L{{18, 1}};
        QTest::newRow("one stop bit") << "stopbit_comboBox" << 0 << ""
                                      << "stopbitBtn" << L{{19, 0}};
        QTest::newRow("two stop bits") << "stopbit_comboBox" << 1 << ""
                                       << "stopbitBtn" << L{{19, 1}};
        // The data bits button queues nothing and shows no box.
        QTest::newRow("data bits") << "" << 0 << ""
                                   << "databitBtn" << L{};
        // Only the pressed row is sent, whatever else was chosen.
        QTest::newRow("baud chosen, address set") << "baudrate_comboBox" << 3 << "5"
                                                  << "addressBtn" << L{{16, 5}};
    }

    void setButtonsQueueTheirRow()
    {
        QFETCH(QString, combo);
        QFETCH(int, index);
        QFETCH(QString, address);
        QFETCH(QString, button);
        QFETCH(QList<Command>, queued);
        auto page = openPage();
        // An empty combo name leaves every choice as the refresh left it.
        if (!combo.isEmpty())
            child<QComboBox>(*page, combo.toLatin1())->setCurrentIndex(index);
        if (!address.isEmpty()) {
            auto *field = child<QLineEdit>(*page, "addressset_Edit");
            // The field opens holding the table's address, so it is cleared before typing.
            field->clear();
            QTest::keyClicks(field, address);
        }
        // The answerer must exist before the click to record any box the click raises.
        BoxAnswerer boxes;
        click(*page, button.toLatin1());
        QCOMPARE(takeQueued(), queued);
        QVERIFY(boxes.seen.isEmpty());
    }

    // Each typed value is refused: empty, non-numeric, 0 and 248 just outside 1..247, negative,
    // fractional, and too large for 16 bits.
    void addressOutOfRangeIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        for (const char *typed : {"", "abc", "0", "248", "-3", "2.5", "65537"})
            QTest::addRow("\"%s\"", typed) << QString(typed);
    }

    void addressOutOfRangeIsRefused()
    {
        QFETCH(QString, typed);
        setParams({{16, "7"}});
        auto page = openPage();
        auto *field = child<QLineEdit>(*page, "addressset_Edit");
        field->clear();
        QTest::keyClicks(field, typed);
        BoxAnswerer boxes;
        click(*page, "addressBtn");
        // A refused address queues nothing, shows exactly one box, and puts the field back to the
        // table's "7".
        QCOMPARE(takeQueued(), QList<Command>());
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].title, QString("Tip"));
        QCOMPARE(boxes.seen[0].text,
                 QString("The set value is out of the given range,please input the right data!"));
        QCOMPARE(field->text(), QString("7"));
    }

    void refreshShowsTheTable_data()
    {
        QTest::addColumn<QString>("entry17");
        QTest::addColumn<QString>("entry18");
        QTest::addColumn<QString>("entry19");
        QTest::addColumn<QString>("baud"); // shown; the choice follows
        QTest::addColumn<QString>("parity");
        QTest::addColumn<QString>("stop");
        // Codes 4, 1, 1 read as 9600, Odd and two stop bits.
        QTest::newRow("9600 odd two") << "4"
                                      << "1"
                                      << "1"
                                      << "9600"
                                      << "Odd"
                                      << "2";
        QTest::newRow("2400 even one") << "2"
                                       << "2"
                                       << "0"
                                       << "2400"
                                       << "Even"
                                       << "1";
        QTest::newRow("1200 none") << "1"
                                   << "0"
                                   << "0"
                                   << "1200"
                                   << "None"
                                   << "1";
        // Codes outside the lists leave the row as it was.
        QTest::newRow("outside the codes") << "5"
                                           << "3"
                                           << "2"
                                           << ""
                                           << ""
                                           << "";
        // Never read: the rate stays unknown, parity and stop bits read as code 0.
        QTest::newRow("never read") << ""
                                    << ""
                                    << ""
                                    << ""
                                    << "None"
                                    << "1";
    }

    void refreshShowsTheTable()
    {
        QFETCH(QString, entry17);
        QFETCH(QString, entry18);
        QFETCH(QString, entry19);
        QFETCH(QString, baud);
        QFETCH(QString, parity);
        QFETCH(QString, stop);
        // Address 12 is fixed so that both the current and the set fields can be checked.
        setParams({{16, "12"}, {17, entry17}, {18, entry18}, {19, entry19}});
        auto page = openPage();
        QCOMPARE(child<QLineEdit>(*page, "addresscurr_Edit")->text(), QString("12"));
        QCOMPARE(child<QLineEdit>(*page, "addressset_Edit")->text(), QString("12"));
        QCOMPARE(child<QLineEdit>(*page, "baudratecurr_Edit")->text(), baud);
        // With nothing shown, the combo keeps its first entry.
        QCOMPARE(child<QComboBox>(*page, "baudrate_comboBox")->currentText(), baud.isEmpty() ? "1200" : baud);
        // Data bits show 8 whatever the table holds.
        QCOMPARE(child<QLineEdit>(*page, "databitcurr_Edit")->text(), QString("8"));
        QCOMPARE(child<QLineEdit>(*page, "paritybitcurr_Edit")->text(), parity);
        QCOMPARE(child<QComboBox>(*page, "paritybit_comboBox")->currentText(),
                 parity.isEmpty() ? "None" : parity);
        QCOMPARE(child<QLineEdit>(*page, "stopbitcurr_Edit")->text(), stop);
        QCOMPARE(child<QComboBox>(*page, "stopbit_comboBox")->currentText(), stop.isEmpty() ? "1" : stop);
    }

    void clockShownAsTheDeviceHasIt()
    {
        // Never read, the device clock shows nothing (not the date's bare separators).
        auto page = openPage();
        QCOMPARE(child<QLineEdit>(*page, "lcdtimecurr_Edit")->text(), QString());
        // The set field starts at the fake clock's time, not the host's.
        QCOMPARE(child<QDateTimeEdit>(*page, "lcdtimeset_Edit")->dateTime(), clock.now());

        // The year register holds the offset from 2000, so "21" reads as 2021.
        setParams({{22, "21"}, {23, "3"}, {24, "5"}, {25, "9"}, {26, "7"}, {27, "2"}});
        page->dealReadSuccess();
        // Fields are unpadded: minute 7 shows as "7", second 2 as "2".
        QCOMPARE(child<QLineEdit>(*page, "lcdtimecurr_Edit")->text(), QString("2021/3/5 9:7:2"));
    }

    void confirmedWritesShowOnThePage()
    {
        setParams({{17, "4"}, {18, "0"}});
        auto page = openPage();
        // One confirmation updates both the shown parity and the combo's choice.
        confirmWrite(*page, 18, 1);
        QCOMPARE(child<QLineEdit>(*page, "paritybitcurr_Edit")->text(), QString("Odd"));
        QCOMPARE(child<QComboBox>(*page, "paritybit_comboBox")->currentText(), QString("Odd"));
        confirmWrite(*page, 17, 2);
        QCOMPARE(child<QLineEdit>(*page, "baudratecurr_Edit")->text(), QString("2400"));
        confirmWrite(*page, 16, 9);
        QCOMPARE(child<QLineEdit>(*page, "addresscurr_Edit")->text(), QString("9"));
        // A clock register confirmation lands in tcpTemp.setParam as text.
        confirmWrite(*page, 24, 6);
        QCOMPARE(tcpTemp.setParam[24], QString("6"));
        // A register the page does not show changes nothing on it.
        confirmWrite(*page, 400, 1);
        QCOMPARE(child<QLineEdit>(*page, "addresscurr_Edit")->text(), QString("9"));
        // The page shows the table, where the worker has stored what it confirmed, and never writes
        // it itself.
        page->dealSetSuccess(16, 12);
        // The 9 stored by the earlier confirmation stays, and the page shows it rather than the 12
        // passed here.
        QCOMPARE(tcp.setParam[16], QString("9"));
        QCOMPARE(child<QLineEdit>(*page, "addresscurr_Edit")->text(), QString("9"));
    }

    void clockSetSendsTheField()
    {
        // In step with the computer, but the user's own time is sent as typed.
        setParams(deviceClock(clock.now()));
        auto page = openPage();
        // This is a leap day far from the fake clock, so only the typed value can produce these
        // numbers.
        const QDateTime typed(QDate(2024, 2, 29), QTime(13, 5, 9));
        child<QDateTimeEdit>(*page, "lcdtimeset_Edit")->setDateTime(typed);
        click(*page, "lcdtimeBtn");
        // The year goes out as its offset from 2000, 24 for 2024.
        QCOMPARE(takeQueued(), (QList<Command>{{22, 24}, {23, 2}, {24, 29}, {25, 13}, {26, 5}, {27, 9}}));
    }

    void clockCheckRunsEveryMinute()
    {
        auto page = openPage();
        auto timers = page->findChildren<QTimer *>();
        // The page owns exactly one timer, running at 60000 ms.
        QCOMPARE(timers.size(), 1);
        QVERIFY(timers[0]->isActive());
        QCOMPARE(timers[0]->interval(), 60000);
    }

    // The 59 s and 60 s rows put the threshold at a drift of 60 s. Drift ahead (90 s) counts as
    // well as drift behind. A link that is failed or still connecting sends nothing, even at 600
    // s.
    void clockCheck_data()
    {
        QTest::addColumn<int>("deviceOffset"); // seconds from the computer's time when read
        QTest::addColumn<int>("elapsed");      // seconds between the read and the check
        QTest::addColumn<int>("wallJump");     // seconds the computer's clock was set forward meanwhile
        QTest::addColumn<int>("link");
        QTest::addColumn<bool>("sends");
        QTest::newRow("in step") << 0 << 60 << 0 << linkSuccessful << false;
        QTest::newRow("in step, long after the read") << 0 << 3600 << 0 << linkSuccessful << false;
        QTest::newRow("59 s behind") << -59 << 60 << 0 << linkSuccessful << false;
        QTest::newRow("60 s behind") << -60 << 60 << 0 << linkSuccessful << true;
        QTest::newRow("90 s ahead") << 90 << 60 << 0 << linkSuccessful << true;
        QTest::newRow("a year behind") << -365 * 86400 << 60 << 0 << linkSuccessful << true;
        QTest::newRow("computer clock set forward") << 0 << 60 << 3600 << linkSuccessful << true;
        QTest::newRow("drifted, link failed") << 600 << 60 << 0 << linkFailed << false;
        QTest::newRow("drifted, link connecting") << 600 << 60 << 0 << linkConnecting << false;
    }

    void clockCheck()
    {
        QFETCH(int, deviceOffset);
        QFETCH(int, elapsed);
        QFETCH(int, wallJump);
        QFETCH(int, link);
        QFETCH(bool, sends);
        // The table is read at open time, deviceOffset seconds off from the computer.
        setParams(deviceClock(clock.now().addSecs(deviceOffset)));
        auto page = openPage();
        // The link is set after the page opens, so only the check sees it.
        tcp.linkStatus = link;
        clock.pass(elapsed * 1000);
        // setTime moves only the wall clock. Row "computer clock set forward" therefore expects a
        // send, while 3600 s passed through pass in the long-after row expect none.
        clock.setTime(clock.now().addSecs(wallJump));
        QMetaObject::invokeMethod(page.get(), "checkTime");
        // The computer's time now, not what the field showed at the last refresh.
        QCOMPARE(takeQueued(), sends ? clockCommands(clock.now()) : QList<Command>());
    }

    // With nothing ever read, the first check sends the computer's time.
    void clockNeverReadIsSent()
    {
        auto page = openPage();
        clock.pass(60000);
        QMetaObject::invokeMethod(page.get(), "checkTime");
        QCOMPARE(takeQueued(), clockCommands(clock.now()));
    }

    void clockSentOnceStaysInStep()
    {
        // The device is 300 s behind, so the first check must send.
        setParams(deviceClock(clock.now().addSecs(-300)));
        auto page = openPage();
        clock.pass(60000);
        QMetaObject::invokeMethod(page.get(), "checkTime");
        const QDateTime sentAt = clock.now();
        // Six commands, one per clock register, 22 to 27.
        QCOMPARE(paramSetQueue.size(), 6);
        confirmQueued(*page);
        // The shown device time is the time that was sent, even though the confirmations end 1.8 s
        // later.
        QCOMPARE(child<QLineEdit>(*page, "lcdtimecurr_Edit")->text(), sentAt.toString("yyyy/M/d h:m:s"));

        // Minute after minute the device runs with the computer: nothing more is sent, also across
        // other confirmed writes and a parameter read that brought nothing new.
        for (int minute = 0; minute < 30; ++minute) {
            clock.pass(60000);
            // An unrelated confirmed write at minute 5 must not trigger a send.
            if (minute == 5)
                confirmWrite(*page, 18, 2);
            // A read at minute 9 brings no new table values, and must not trigger a send either.
            if (minute == 9)
                page->dealReadSuccess();
            QMetaObject::invokeMethod(page.get(), "checkTime");
            QCOMPARE(takeQueued(), QList<Command>());
        }

        // A fresh read that shows the device slipping is put right again.
        setParams(deviceClock(clock.now().addSecs(-120)));
        page->dealReadSuccess();
        clock.pass(60000);
        QMetaObject::invokeMethod(page.get(), "checkTime");
        QCOMPARE(takeQueued(), clockCommands(clock.now()));
    }

    // The check is never confirmed here, so each minute should queue the clock again, with that
    // minute's computer time.
    void refusedClockWriteIsSentAgain()
    {
        setParams(deviceClock(clock.now().addSecs(-300)));
        auto page = openPage();
        for (int minute = 0; minute < 3; ++minute) {
            clock.pass(60000);
            QMetaObject::invokeMethod(page.get(), "checkTime");
            // The device refused: no confirmation, the snapshot stays behind.
            QCOMPARE(takeQueued(), clockCommands(clock.now()));
        }
    }
};

// Expands to a main that runs every slot of TestSCISetDialog.
QTEST_MAIN(TestSCISetDialog)
#include "tst_scisetdialog.moc"
