/*
 * Drives the device-parameter page without a device, through a shared parameter table and queue of
 * outgoing commands that setParams fills and takeQueued drains, with the page built behind a
 * password dialog answered through whenModal. Each test sets the table and the inverter state,
 * opens the page, then presses buttons or feeds results through dealReadSuccess and confirmWrite.
 * It then checks the queued commands, the message boxes recorded by BoxAnswerer and the fields
 * shown. init puts the table, queue, state and read flag back before every test, so no row sees
 * another's leftovers.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

#include "settings/deviceparamdialog.h"
#include "tests/support/devicepagetesting.h"
#include "shell/logindialog.h"
#include "tests/support/modal.h"
#include "tests/support/passwordtool.h"
#include "core/settings.h"
#include "tests/support/tempfolders.h"
#include "shell/titlebarbuttons.h"

namespace {

const QString maintenancePassword = "402917";
// Installed as the factory password only to show that it does not open this page.
const QString factoryPassword = "qzmex";

} // namespace

// Holds only the temporary folders; all device state lives in the shared table and queue that init
// resets.
class TestDeviceParamDialog : public QObject
{
    Q_OBJECT

    QTemporaryDir folders;

    // Builds the page as the navigation does; the password dialog it raises is answered with the
    // maintenance password.
    std::unique_ptr<DeviceParamDialog> openPage()
    {
        // Registered before the page is built, because the constructor raises the login dialog
        // modally and would otherwise wait for a person.
        whenModal<LoginDialog>([](LoginDialog *login) { typeAndPressOk(login, maintenancePassword); });
        return std::make_unique<DeviceParamDialog>();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Must succeed first, since the passwords below are written under its data folder.
        QVERIFY(useTemporaryFolders(folders));
        // As an installer would have set them.
        QVERIFY(setPasswordWithTool(folders.path() + "/data", "--maintenance", maintenancePassword));
        QVERIFY(setPasswordWithTool(folders.path() + "/data", "--factory", factoryPassword));
    }

    void init()
    {
        // Derate 100, sleep 0 and no enable bits: the values each test starts from unless it sets
        // its own.
        setParams({{84, "100"}, {55, "0"}, {297, "0"}});
        // Drops commands left by an earlier test, so each comparison sees only the commands its
        // own click queued.
        takeQueued();
        tcp.inverterStateBit = stateBitStandby;
        // Cleared so passwordOpensThePage can show that building the page itself raises it.
        readParamRequest = false;
    }

    void buttonsQueueTheirCommands_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("typed");   // into pre_powerderate, when not empty
        QTest::addColumn<QString>("choices"); // sleep index, or the five enables, bit 0 first
        QTest::addColumn<QString>("answer");  // to the question, when one is asked
        QTest::addColumn<QString>("box");     // the text of the box shown, empty for none
        // Expected (address, value) commands in order; an empty list means the click must queue
        // nothing.
        QTest::addColumn<QList<Command>>("queued");

        // The notice for a refused state; it has no question, so its box offers only Ok.
        const QString stopFirst = "Please stop the inveter first,then do this operation!";
        const QString askPower = "Are you sure to clear the power?";
        const QString askLog = "Are you sure to clear the log?";
        using L = QList<Command>;
        // Derating and sleep are taken in any state.
        QTest::newRow("derate 80 on-grid") << "powerderateBtn" << 37 << "80"
                                           << ""
                                           << ""
                                           << "" << L{{84, 80}};
        // 0 is the lowest derate accepted; derateOutOfRangeIsRefused shows -1 is refused.
        QTest::newRow("derate 0") << "powerderateBtn" << 32 << "0"
                                  << ""
                                  << ""
                                  << "" << L{{84, 0}};
        // 110 is the highest derate accepted; 111 is refused.
        QTest::newRow("derate 110") << "powerderateBtn" << 40 << "110"
                                    << ""
                                    << ""
                                    << "" << L{{84, 110}};
        QTest::newRow("sleep open on-grid") << "sleepBtn" << 37 << ""
                                            << "1"
                                            << ""
                                            << "" << L{{55, 1}};
        QTest::newRow("sleep close") << "sleepBtn" << 32 << ""
                                     << "0"
                                     << ""
                                     << "" << L{{55, 0}};
        // The rest only in standby (32) or stop (38).
        QTest::newRow("enables standby") << "controlenableBtn" << 32 << ""
                                         << "10101"
                                         << ""
                                         << "" << L{{297, 21}};
        // Bit 0 is the first character: "10101" sets bits 0, 2 and 4, so 1+4+16=21 in the row
        // above; all five give 31.
        QTest::newRow("enables stop all") << "controlenableBtn" << 38 << ""
                                          << "11111"
                                          << ""
                                          << "" << L{{297, 31}};
        // On-grid (37) refuses the enables: only the notice shows and nothing is queued.
        QTest::newRow("enables on-grid") << "controlenableBtn" << 37 << ""
                                         << "10101"
                                         << "" << stopFirst << L{};
        // A guarded clear asks first and, on Ok, writes all bits (0xFFFF) to its address.
        QTest::newRow("clear power Ok") << "clearpowerBtn" << 38 << ""
                                        << ""
                                        << "Ok" << askPower << L{{2, 0xFFFF}};
        // Cancel on the question queues nothing, even in standby.
        QTest::newRow("clear power Cancel") << "clearpowerBtn" << 32 << ""
                                            << ""
                                            << "Cancel" << askPower << L{};
        QTest::newRow("clear power on-grid") << "clearpowerBtn" << 37 << ""
                                             << ""
                                             << "" << stopFirst << L{};
        QTest::newRow("clear log Ok") << "clearlogBtn" << 38 << ""
                                      << ""
                                      << "Ok" << askLog << L{{3, 0xFFFF}};
        QTest::newRow("clear log Cancel") << "clearlogBtn" << 38 << ""
                                          << ""
                                          << "Cancel" << askLog << L{};
        // A state other than standby or stop (here 39) gets the notice, not the question.
        QTest::newRow("clear log fault") << "clearlogBtn" << 39 << ""
                                         << ""
                                         << "" << stopFirst << L{};
        // The buzzer asks no question, but is still refused outside standby and stop, as the next
        // row shows.
        QTest::newRow("buzzer standby") << "buzzerswitchBtn" << 32 << ""
                                        << ""
                                        << ""
                                        << "" << L{{1, 0xFFFF}};
        QTest::newRow("buzzer on-grid") << "buzzerswitchBtn" << 37 << ""
                                        << ""
                                        << "" << stopFirst << L{};
        // A factory reset writes all bits to address 52 with no question.
        QTest::newRow("factory stop") << "resetfactorysetBtn" << 38 << ""
                                      << ""
                                      << ""
                                      << "" << L{{52, 0xFFFF}};
        // State 33 is neither standby nor stop, so the reset is refused.
        QTest::newRow("factory battery") << "resetfactorysetBtn" << 33 << ""
                                         << ""
                                         << "" << stopFirst << L{};
    }

    // One row of the table above: press a button in a given state and check what was queued and
    // which box appeared.
    void buttonsQueueTheirCommands()
    {
        QFETCH(QString, button);
        QFETCH(int, state);
        QFETCH(QString, typed);
        QFETCH(QString, choices);
        QFETCH(QString, answer);
        QFETCH(QString, box);
        QFETCH(QList<Command>, queued);

        auto page = openPage();
        // Set after the page is open, since the state that matters is the one at the click.
        tcp.inverterStateBit = state;
        if (!typed.isEmpty()) {
            auto *field = child<QLineEdit>(*page, "pre_powerderate");
            field->clear();
            QTest::keyClicks(field, typed);
        }
        // A single character is the sleep combo index; five characters are the enables, so the two
        // never mix.
        if (choices.size() == 1)
            child<QComboBox>(*page, "sleepBox")->setCurrentIndex(choices.toInt());
        const char *enables[] = {"pre_activeisland", "pre_leakcurrent", "pre_dccomponent",
                                 "pre_insulationimpedence", "pre_relaydectect"};
        // The size check keeps a sleep row from setting any enable.
        for (int bit = 0; bit < choices.size() && choices.size() == 5; ++bit)
            child<QComboBox>(*page, enables[bit])->setCurrentIndex(choices.mid(bit, 1).toInt());

        BoxAnswerer boxes;
        // The answer is given to the question box; rows with no answer expect a notice or no box
        // at all.
        if (!answer.isEmpty())
            boxes.answers << answer;
        // The button is found by its object name.
        click(*page, button.toLatin1());
        QCOMPARE(takeQueued(), queued);
        if (box.isEmpty()) {
            QVERIFY(boxes.seen.isEmpty());
        } else {
            QCOMPARE(boxes.seen.size(), 1);
            QCOMPARE(boxes.seen[0].title, QString("Tip"));
            QCOMPARE(boxes.seen[0].text, box);
            // A notice offers only Ok, while a question offers Ok and Cancel.
            QCOMPARE(boxes.seen[0].buttons,
                     answer.isEmpty() ? QStringList("Ok") : QStringList({"Ok", "Cancel"}));
        }
    }

    void derateOutOfRangeIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        // Refused inputs: empty, not a number, below 0, above 110, a fraction, exponent or hex
        // form, and a value far out of range.
        for (const char *typed : {"", "abc", "-1", "111", "80.5", "1e2", "0x10", "65535"})
            QTest::addRow("\"%s\"", typed) << QString(typed);
    }

    void derateOutOfRangeIsRefused()
    {
        QFETCH(QString, typed);
        // A current value of 95 differs from every typed value, so the restore after refusal can
        // be seen.
        setParams({{84, "95"}});
        auto page = openPage();
        auto *field = child<QLineEdit>(*page, "pre_powerderate");
        field->clear();
        QTest::keyClicks(field, typed);
        BoxAnswerer boxes;
        click(*page, "powerderateBtn");
        QCOMPARE(takeQueued(), QList<Command>());
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].title, QString("Tip"));
        QCOMPARE(boxes.seen[0].text,
                 QString("The set value is out of the given range,please input the right data!"));
        // After the refusal the field is put back to the current value, not left with what was
        // typed.
        QCOMPARE(field->text(), QString("95"));
    }

    void refreshShowsTheTable_data()
    {
        QTest::addColumn<QString>("entry84");
        QTest::addColumn<QString>("entry297");
        QTest::addColumn<QString>("entry55");
        QTest::addColumn<QString>("enables"); // shown current values, E or D, bit 0 first
        QTest::addColumn<QString>("sleepText");
        QTest::addColumn<int>("sleepIndex");
        QTest::newRow("read values") << "80"
                                     << "21"
                                     << "1"
                                     << "EDEDE"
                                     << "Open" << 1;
        // -1 has every bit set, so all five show Enable.
        QTest::newRow("all enabled as -1") << "100"
                                           << "-1"
                                           << "0"
                                           << "EEEEE"
                                           << "Close" << 0;
        // 64 sets only bit 6, outside bits 0–4, so all five show Disable.
        QTest::newRow("higher bits ignored") << "100"
                                             << "64"
                                             << "0"
                                             << "DDDDD"
                                             << "Close" << 0;
        // Never read: empty fields, nothing chosen beyond the start.
        QTest::newRow("empty") << ""
                               << ""
                               << ""
                               << "DDDDD"
                               << "" << 0;
        // Sleep has codes 0 and 1 only: with 2 its text stays empty and its index 0; an unreadable
        // 297 gives all Disable.
        QTest::newRow("sleep outside its codes") << "5"
                                                 << "not a number"
                                                 << "2"
                                                 << "DDDDD"
                                                 << "" << 0;
    }

    // Fills the page only through dealReadSuccess and checks each field against the table entry it
    // comes from.
    void refreshShowsTheTable()
    {
        QFETCH(QString, entry84);
        QFETCH(QString, entry297);
        QFETCH(QString, entry55);
        QFETCH(QString, enables);
        QFETCH(QString, sleepText);
        QFETCH(int, sleepIndex);

        // Empty before the page is built, so its first fill shows nothing and the values come only
        // from dealReadSuccess.
        setParams({});
        auto page = openPage();
        setParams({{84, entry84}, {297, entry297}, {55, entry55}});
        page->dealReadSuccess();
        QCOMPARE(child<QLineEdit>(*page, "curr_powerderate")->text(), entry84);
        QCOMPARE(child<QLineEdit>(*page, "pre_powerderate")->text(), entry84);
        const char *fields[] = {"curr_activeisland", "curr_leakcurrent", "curr_dccomponent",
                                "curr_insulationimpedence", "curr_relaydetect"};
        const char *choices[] = {"pre_activeisland", "pre_leakcurrent", "pre_dccomponent",
                                 "pre_insulationimpedence", "pre_relaydectect"};
        for (int bit = 0; bit < 5; ++bit) {
            // Bit 0 of the enables is the first character, matching the field order above.
            const bool on = enables[bit] == 'E';
            QCOMPARE(child<QLineEdit>(*page, fields[bit])->text(), QString(on ? "Enable" : "Disable"));
            QCOMPARE(child<QComboBox>(*page, choices[bit])->currentIndex(), on ? 1 : 0);
        }
        QCOMPARE(child<QLineEdit>(*page, "sleepEdit")->text(), sleepText);
        QCOMPARE(child<QComboBox>(*page, "sleepBox")->currentIndex(), sleepIndex);
    }

    // Confirmed writes replace what is shown, but only for addresses in the parameter table.
    void confirmedWritesShowOnThePage()
    {
        auto page = openPage();
        auto *field = child<QLineEdit>(*page, "pre_powerderate");
        field->clear();
        QTest::keyClicks(field, "60"); // typed, not sent: the confirmation replaces it
        // A confirmed 75 replaces both the current field and the typed 60.
        confirmWrite(*page, 84, 75);
        QCOMPARE(child<QLineEdit>(*page, "curr_powerderate")->text(), QString("75"));
        QCOMPARE(field->text(), QString("75"));

        // 2 sets only bit 1, so the second enable (leak current) shows Enable and the first shows
        // Disable.
        confirmWrite(*page, 297, 2);
        QCOMPARE(child<QLineEdit>(*page, "curr_leakcurrent")->text(), QString("Enable"));
        QCOMPARE(child<QLineEdit>(*page, "curr_activeisland")->text(), QString("Disable"));

        // The page shows the table, where the worker has stored what it confirmed, and never
        // writes it itself.
        page->dealSetSuccess(84, 80);
        // Table and page both still say 75 after a result of 80, so the page shows the table and
        // not the result's value.
        QCOMPARE(tcp.setParam[84], QString("75"));
        QCOMPARE(child<QLineEdit>(*page, "curr_powerderate")->text(), QString("75"));

        // Outside the parameter table: nothing shown.
        confirmWrite(*page, 372, 9);
        // Address 372 and -1 both lie outside the table, and neither changes the shown 75.
        confirmWrite(*page, -1, 9);
        QCOMPARE(child<QLineEdit>(*page, "curr_powerderate")->text(), QString("75"));

        // A confirmed factory reset asks for a restart of the inverter.
        BoxAnswerer boxes;
        // The reset is confirmed with -1, the all-bits value; only this address raises the restart
        // notice.
        confirmWrite(*page, 52, -1);
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].title, QString("Tip"));
        QCOMPARE(boxes.seen[0].text, QString("Please restart the inveter!"));
    }

    void passwordOpensThePage_data()
    {
        QTest::addColumn<QStringList>("tries"); // typed and confirmed with "OK", one after the other
        QTest::addColumn<bool>("opens");
        QTest::newRow("right") << QStringList{maintenancePassword} << true;
        // A wrong password keeps the dialog open with its tip, and a right one after it still
        // opens the page.
        QTest::newRow("wrong, then right") << QStringList{"402918", maintenancePassword} << true;
        QTest::newRow("closed at once") << QStringList{} << false;
        QTest::newRow("empty, then closed") << QStringList{""} << false;
        QTest::newRow("factory password, then closed") << QStringList{factoryPassword} << false;
        // Passwords must match exactly; one trailing blank is refused.
        QTest::newRow("trailing blank, then closed") << QStringList{maintenancePassword + " "} << false;
    }

    // Each row types its tries into the login dialog, then checks whether the page opens and is
    // filled.
    void passwordOpensThePage()
    {
        QFETCH(QStringList, tries);
        QFETCH(bool, opens);
        setParams({{84, "90"}, {55, "1"}, {297, "31"}});
        tcp.loginMode = 1; // left by the factory window: the page must ask for its own password
        QStringList tipShown;
        // A try that closes the dialog was accepted; any other try must show the tip, and after
        // the last one the close button refuses access.
        whenModal<LoginDialog>([&](LoginDialog *login) {
            for (const QString &text : tries) {
                typeAndPressOk(login, text);
                if (!login->isVisible())
                    return;
                tipShown << text;
                QVERIFY(login->findChild<QLabel *>("tiplabel")->isVisible());
            }
            QTest::mouseClick(login->closeButton(), Qt::LeftButton);
        });
        DeviceParamDialog page;
        // Reset to 0 whether or not the password was accepted.
        QCOMPARE(tcp.loginMode.load(), 0);
        // "wrong, then right" has two tries and one tip; a page that stays locked shows a tip for
        // every try.
        QCOMPARE(tipShown.size(), opens ? tries.size() - 1 : tries.size());
        // The read is asked for whether or not the password was given.
        QVERIFY(readParamRequest);
        // A locked page is disabled and keeps its start values: empty current fields, "0" typed
        // and index 0.
        QCOMPARE(page.isEnabled(), opens);
        QCOMPARE(child<QLineEdit>(page, "curr_powerderate")->text(), QString(opens ? "90" : ""));
        QCOMPARE(child<QLineEdit>(page, "pre_powerderate")->text(), QString(opens ? "90" : "0"));
        QCOMPARE(child<QLineEdit>(page, "sleepEdit")->text(), QString(opens ? "Open" : ""));
        QCOMPARE(child<QComboBox>(page, "pre_relaydectect")->currentIndex(), opens ? 1 : 0);

        // A locked page stays unfilled when results arrive.
        page.dealReadSuccess();
        // Neither a read result nor a confirmed 70 fills a locked page; an open one shows the 70.
        confirmWrite(page, 84, 70);
        QCOMPARE(child<QLineEdit>(page, "curr_powerderate")->text(), QString(opens ? "70" : ""));
    }
};

QTEST_MAIN(TestDeviceParamDialog)
#include "tst_deviceparamdialog.moc"
