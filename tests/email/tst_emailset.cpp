/*
 * Drives the email settings page EmailSet through Qt Test much as a user would: it fills fields,
 * types and tabs away, clicks buttons, and then checks the widgets, the tip labels placed beside
 * fields, the shared settings record and the INI file. A local SMTP peer started in initTestCase
 * receives the test mails. A separate peer process that never greets holds a mail waiting for the
 * responsiveness and teardown cases. Before every case, init clears the shared record, deletes the
 * INI file and restores the default SMTP limits. After every case, cleanup removes the Chinese
 * translator, so each case runs in English unless it installs the catalogue itself.
 */
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMovie>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>
#include <QTcpServer>
#include <QTimeEdit>
#include <QTranslator>
#include <QtTest>

#include <memory>

#include "tests/support/textfit.h"
#include "email/emailset.h"
#include "tests/support/modal.h"
#include "core/settings.h"
#include "email/smtp.h"
#include "resources/fonts.h"
#include "tests/support/smtppeer.h"
#include "tests/support/tempfolders.h"

namespace {

// Looks up a named descendant of the given type. A missing or differently typed widget ends the
// whole run with qFatal instead of failing one case, because every caller dereferences the result
// at once.
template <typename T> T *child(QWidget &page, const char *name)
{
    T *widget = page.findChild<T *>(name);
    if (!widget)
        qFatal("the page has no %s", name);
    return widget;
}

// Shorthand for the many line-edit lookups; it shares child's fatal stop on an unknown name.
QLineEdit *field(QWidget &page, const char *name)
{
    return child<QLineEdit>(page, name);
}

// The labels a grid holds besides its cells: the tips.
QList<QLabel *> tipsIn(QWidget &page, const char *grid)
{
    // Only direct children of the table are counted, so labels inside cell widgets or the viewport
    // are left out. Cases rely on this count being zero when no tip is shown.
    return child<QTableWidget>(page, grid)->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
}

// Tips carry no name, so they are told apart by position alone. A tip matches only if its geometry
// is exactly (x, y, 200, 20). The result is null when no label matches; when several match, the
// last one in child order is returned.
QLabel *tipAt(QWidget &page, const char *grid, int y)
{
    // The tips of the address fields stand right after those wider fields.
    const bool recipients = QByteArray(grid) == "tableWidget_3";
    // In the recipient grid every row uses x 521. In the sender grid the row at y 80 (the sender
    // address) uses 511, and other rows use 470. Example: tipAt(page, "tableWidget_1", 5) looks
    // for QRect(470, 5, 200, 20).
    const int x = recipients ? 521 : (y == 80 ? 511 : 470);
    QLabel *found = nullptr;
    for (QLabel *tip : tipsIn(page, grid)) {
        if (tip->geometry() == QRect(x, y, 200, 20))
            found = tip;
    }
    return found;
}

// Empty when the tip stands right of the field and its message ends inside the grid; else what is
// wrong, for the failure message.
QString tipBesideField(const QTableWidget &grid, const QLineEdit &edit, const QLabel &tip)
{
    // Tips are children of the grid, so the field's position is mapped from its own parent into
    // grid coordinates before the two are compared.
    const QRect editInGrid(grid.mapFrom(edit.parentWidget(), edit.pos()), edit.size());
    // A tip whose left edge is at or before the field's last pixel column overlaps the field.
    if (tip.x() <= editInGrid.right())
        return edit.objectName() + ": the tip covers the field";
    // Tags are stripped so only the visible characters are measured, in the tip's own font. For
    // example, "<font color=red>(The email format is incorrect!)</font>" is measured as "(The
    // email format is incorrect!)".
    const QRect ink = tip.fontMetrics().boundingRect(tip.text().remove(QRegularExpression("<[^>]*>")));
    // The message ends at the tip's x plus 2 plus the text width, and that end must not pass the
    // grid's width.
    if (tip.x() + 2 + ink.width() > grid.width())
        return edit.objectName() + ": the tip's message runs out of the grid";
    return {};
}

// Takes the text of column 0 for every row, with an empty string for rows without an item, so the
// list length always equals the row count.
QStringList rowLabels(QWidget &page, const char *grid)
{
    auto *table = child<QTableWidget>(page, grid);
    QStringList labels;
    for (int row = 0; row < table->rowCount(); ++row)
        labels << (table->item(row, 0) ? table->item(row, 0)->text() : QString());
    return labels;
}

// The loading animation is recognised as the first label anywhere on the page that carries a
// QMovie; null means no such label exists.
QLabel *loadingLabel(QWidget &page)
{
    for (QLabel *label : page.findChildren<QLabel *>()) {
        if (label->movie())
            return label;
    }
    return nullptr;
}

// Types into a field and leaves it with the Tab key, as a user finishes an edit. Text beyond ASCII
// comes as an input method commits it.
void typeAndLeave(QLineEdit *edit, const QString &text)
{
    // The old content is removed with a real Delete key press after select-all, so the field sees
    // a user edit and not a setText.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    // A single character at code 128 or above sends the whole text as one QInputMethodEvent
    // commit, for example the Chinese address or the combining-accent row.
    bool ascii = true;
    for (const QChar ch : text)
        ascii = ascii && ch.unicode() < 128;
    if (ascii) {
        QTest::keyClicks(edit, text);
    } else {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(edit, &commit);
    }
    // Tab moves focus away, which makes QLineEdit emit editingFinished; the page's checks react to
    // that signal. With empty text nothing is typed, so the field is simply left empty.
    QTest::keyClick(edit, Qt::Key_Tab);
}

QSettings::SettingsMap emailKeys()
{
    // The INI file is opened afresh on each call, so the map reflects what is on disk now. A file
    // that does not exist yields an empty map.
    QSettings ini(pathParam.paramIniPath, QSettings::IniFormat);
    QSettings::SettingsMap values;
    for (const QString &key : ini.allKeys()) {
        // Keys keep their full "EmailSet/..." names, so lookups below use the group prefix.
        if (key.startsWith("EmailSet/"))
            values[key] = ini.value(key);
    }
    return values;
}

bool sameSettings(const EmailSettings &a, const EmailSettings &b)
{
    // Compares fifteen fields one by one, including both the account list and the receiver list,
    // since the record is compared member-wise here.
    return a.emailServer == b.emailServer && a.emailPort == b.emailPort &&
           a.senderAddress == b.senderAddress && a.passwordAuthFlag == b.passwordAuthFlag &&
           a.senderAccount == b.senderAccount && a.senderPassword == b.senderPassword &&
           a.sslFlag == b.sslFlag && a.sendDayReportFlag == b.sendDayReportFlag &&
           a.sendMonthReportFlag == b.sendMonthReportFlag && a.sendYearReportFlag == b.sendYearReportFlag &&
           a.sendDayReportTime == b.sendDayReportTime && a.sendMonthReportTime == b.sendMonthReportTime &&
           a.sendYearReportTime == b.sendYearReportTime && a.account == b.account &&
           a.receiverList == b.receiverList;
}

EmailSettings stored()
{
    // Copies the shared record while holding emailSetLock for reading.
    QReadLocker locker(&emailSetLock);
    return emailSetParam;
}

void store(const EmailSettings &settings)
{
    // Replaces the shared record under the write lock; this is how cases seed what a new page will
    // show.
    QWriteLocker locker(&emailSetLock);
    emailSetParam = settings;
}

// What a result box showed; its OK button is pressed.
struct SeenBox
{
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Number of buttons the box had; cases expect exactly one.
    int buttons = 0;
    // Set last inside the callback, so once it is true the other fields are filled; cases poll it
    // with QTRY macros.
    bool seen = false;
};

std::shared_ptr<SeenBox> answerResultBox()
{
    // The record is shared with the callback, so it outlives this function and the case can keep
    // polling it after the box is handled.
    auto seen = std::make_shared<SeenBox>();
    whenModal<QMessageBox>([seen](QMessageBox *box) {
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        seen->buttons = int(box->buttons().size());
        seen->seen = true;
        // Pressing OK closes the box, so the page can finish its test-mail handling and re-enable
        // itself.
        box->button(QMessageBox::Ok)->click();
    });
    return seen;
}

} // namespace

class TestEmailSet : public QObject
{
    Q_OBJECT

    QTemporaryDir folders;
    // Started once for the run and ended in cleanupTestCase; testMail reads its plainPort,
    // mailCount and lastMail.
    smtppeer::MailServer server;
    // Loaded once in initTestCase, installed only by the cases that check Chinese texts, and
    // removed again by cleanup after every case.
    QTranslator chineseCatalogue;

    // A page on the screen, so that focus and the Tab key work as for a user.
    std::unique_ptr<EmailSet> shownPage()
    {
        // Keyboard focus and Tab moves only reach an active window. A page that never becomes
        // active only gives a warning, and the case then fails later on focus. The unique_ptr lets
        // leavingThePageGivesTheMailUp destroy the page mid-mail.
        auto page = std::make_unique<EmailSet>();
        page->show();
        QApplication::setActiveWindow(page.get());
        if (!QTest::qWaitForWindowActive(page.get()))
            qWarning("the page did not become active");
        return page;
    }

    // Fills the first tab for the server of this test run, with the test account's login.
    void fillServer(EmailSet &page, int port, const QString &address = "station@example.com")
    {
        // Texts are set directly, without key events, so no format tips appear from this fill.
        field(page, "server")->setText("127.0.0.1");
        field(page, "port")->setText(QString::number(port));
        field(page, "address")->setText(address);
        // Index 0 is "Yes" (firstStartDefaults checks itemText(0)), which switches password login
        // on and enables the account, password and SSL widgets filled next.
        child<QComboBox>(page, "password_Or_Not_Combobox")->setCurrentIndex(0);
        field(page, "account")->setText(smtppeer::user);
        field(page, "password")->setText(smtppeer::password);
        // Index 1 is "No", so the mail goes without SSL to the plain port unless a case switches
        // it back.
        child<QComboBox>(page, "ssl_comboBox")->setCurrentIndex(1);
    }

    // A shown page filled for a server that takes the connection and never greets; the mail limits
    // are a minute long, so only the test ends the wait. Null when the server did not start.
    std::unique_ptr<EmailSet> pageForSilentServer(smtppeer::PeerProcess &silent)
    {
        // The peer reports its port as one line; any other line count is taken as a failed start,
        // and the caller's QVERIFY(page) then fails.
        const QStringList port = silent.start({QStringLiteral("script"), QStringLiteral("silentgreeting")});
        if (port.size() != 1)
            return nullptr;
        // The raised limits stay in force until the next init restores SmtpLimits{}, so they
        // cannot leak into later cases.
        Smtp::setDefaultLimits(SmtpLimits{60000, 60000, 60000});
        auto page = shownPage();
        fillServer(*page, port[0].toInt());
        return page;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Fails the run at once if the temporary folders cannot be put in place, because later
        // cases write and delete the settings file.
        QVERIFY(useTemporaryFolders(folders));
        // The fonts the program draws with, so that the fields are measured as a user sees them.
        installFontSubstitutions();
        // Only loaded here; installing it is left to the cases that want Chinese.
        QVERIFY(chineseCatalogue.load(":/language/ch.qm"));
        QVERIFY(server.start());
    }

    void init()
    {
        // Every case starts from an empty record and no settings file, as at first start.
        store(EmailSettings{});
        QFile::remove(pathParam.paramIniPath);
        // Undoes the one-minute limits that pageForSilentServer may have set.
        Smtp::setDefaultLimits(SmtpLimits{});
    }

    // Removing a translator that was never installed only returns false, so this is harmless after
    // English-only cases.
    void cleanup() { QCoreApplication::removeTranslator(&chineseCatalogue); }

    void cleanupTestCase() { server.end(); }

    void firstStartDefaults()
    {
        // init deleted the file, so the loader falls back to its empty record before the page
        // reads it.
        readEmailSet(); // no settings file: the loader's empty record
        EmailSet page;
        QCOMPARE(page.size(), QSize(798, 620));
        QCOMPARE(child<QTabWidget>(page, "tabWidget")->currentIndex(), 0);
        for (const char *name : {"server", "address", "account", "password", "accout_1", "accout_2",
                                 "accout_3", "accout_4", "accout_5", "accout_6", "accout_7", "accout_8"})
            QCOMPARE(field(page, name)->text(), QString());
        // The empty record's port shows as "0", not as an empty field.
        QCOMPARE(field(page, "port")->text(), QString("0"));
        QCOMPARE(field(page, "password")->echoMode(), QLineEdit::Password);
        // Each yes/no combo has two items with "Yes" first and shows "No" for the empty record.
        for (const char *name : {"password_Or_Not_Combobox", "ssl_comboBox", "daily_report_comboBox",
                                 "monthly_report_comboBox", "year_report_comboBox"}) {
            auto *combo = child<QComboBox>(page, name);
            QCOMPARE(combo->count(), 2);
            QCOMPARE(combo->itemText(0), QString("Yes"));
            QCOMPARE(combo->currentText(), QString("No"));
        }
        // Every control tied to a "No" combo starts disabled: the login fields, SSL, and the three
        // report times.
        for (const char *name : {"account", "password", "ssl_comboBox", "day_report_time",
                                 "monthly_report_time", "year_report_time"})
            QVERIFY2(!child<QWidget>(page, name)->isEnabled(), name);
        // The three defaults shown when no time is stored; storedTimes expects the same ones for
        // empty or invalid stored values.
        QCOMPARE(child<QTimeEdit>(page, "day_report_time")->text(), QString("23:00"));
        QCOMPARE(child<QDateTimeEdit>(page, "monthly_report_time")->text(), QString("28 23:30"));
        QCOMPARE(child<QDateTimeEdit>(page, "year_report_time")->text(), QString("12-30 23:30"));

        QCOMPARE(rowLabels(page, "tableWidget_1"),
                 QStringList({"Email Server", "Email Port", "Email Address Sender",
                              "Server Requires Password Authentication", "Email Account", "Email Password",
                              "Email Transmission is Encryted Using SSL"}));
        QCOMPARE(rowLabels(page, "tableWidget_2"),
                 QStringList({"Daily Report Time", "Monly Report Time", "Yearly Report Time"}));
        QCOMPARE(rowLabels(page, "tableWidget_3"),
                 QStringList({"Accout 1", "Accout 2", "Accout 3", "Accout 4", "Accout 5", "Accout 6",
                              "Accout 7", "Accout 8"}));
        QCOMPARE(child<QLabel>(page, "label")->text(), QString("Email Settings"));
        QCOMPARE(child<QLabel>(page, "label_2")->text(), QString("Release Report"));
        QCOMPARE(child<QLabel>(page, "label_3")->text(), QString("Account Settings"));
        QCOMPARE(child<QPushButton>(page, "testButton")->text(), QString("Sender Test Email"));
        QCOMPARE(child<QPushButton>(page, "okButton")->text(), QString("OK"));
    }

    void enablingRules()
    {
        EmailSettings e;
        e.passwordAuthFlag = false;
        e.sslFlag = true;
        store(e);
        EmailSet page;
        auto *auth = child<QComboBox>(page, "password_Or_Not_Combobox");
        auto *ssl = child<QComboBox>(page, "ssl_comboBox");
        // A stored SSL "Yes" is shown even though its combo is disabled while login is off.
        QCOMPARE(ssl->currentText(), QString("Yes"));
        QVERIFY(!ssl->isEnabled());
        // Turning login on enables SSL, account and password together, and keeps the SSL choice.
        auth->setCurrentIndex(0);
        QVERIFY(ssl->isEnabled() && field(page, "account")->isEnabled() &&
                field(page, "password")->isEnabled());
        QCOMPARE(ssl->currentText(), QString("Yes"));
        auth->setCurrentIndex(1);
        QVERIFY(!ssl->isEnabled() && !field(page, "account")->isEnabled() &&
                !field(page, "password")->isEnabled());

        const std::pair<const char *, const char *> reports[] = {
            {"daily_report_comboBox", "day_report_time"},
            {"monthly_report_comboBox", "monthly_report_time"},
            {"year_report_comboBox", "year_report_time"}};
        for (const auto &[comboName, editName] : reports) {
            auto *edit = child<QDateTimeEdit>(page, editName);
            // The shown time is recorded so the case can prove that disabling an editor does not
            // reset its value.
            const QString shown = edit->text();
            child<QComboBox>(page, comboName)->setCurrentIndex(0);
            QVERIFY(edit->isEnabled());
            child<QComboBox>(page, comboName)->setCurrentIndex(1);
            QVERIFY(!edit->isEnabled());
            QCOMPARE(edit->text(), shown);
        }

        // The port takes digits only.
        auto *port = field(page, "port");
        port->clear();
        // Letters are dropped by the field's input rule while digits pass, so "2a5b" becomes "25".
        QTest::keyClicks(port, "2a5b");
        QCOMPARE(port->text(), QString("25"));
    }

    void addressTips_data()
    {
        QTest::addColumn<QString>("text");
        // "tick" expects a tip with the right-tip image and no text, "error" a red message, and
        // "none" no tip in either grid.
        QTest::addColumn<QString>("tip"); ///< "tick", "error" or "none"
        QTest::newRow("word@word.word") << "operator@example.com"
                                        << "tick";
        QTest::newRow("dotted both sides") << "first.last@mail.example.com"
                                           << "tick";
        QTest::newRow("digits and underscore") << "site_7@mail2.example.org"
                                               << "tick";
        QTest::newRow("Chinese") << QStringLiteral("运维@例子.中国") << "tick";
        QTest::newRow("accents") << QStringLiteral("josé.müller@correo.es") << "tick";
        // "é" written as "e" and a combining accent.
        QTest::newRow("combining mark") << QStringLiteral("jose\u0301@correo.es") << "tick";
        QTest::newRow("no at sign") << "operator.example.com"
                                    << "error";
        // A domain of one word without a dot is refused.
        QTest::newRow("one word after the at sign") << "operator@localhost"
                                                    << "error";
        // The check refuses hyphens on both sides of the at sign.
        QTest::newRow("hyphen before the at sign") << "site-manager@example.com"
                                                   << "error";
        QTest::newRow("hyphen in the domain") << "operator@solar-site.com"
                                              << "error";
        QTest::newRow("blank inside") << "site manager@example.com"
                                      << "error";
        QTest::newRow("trailing blank") << "operator@example.com "
                                        << "error";
        QTest::newRow("two dots") << "first..last@example.com"
                                  << "error";
        // An emptied field gets no tip at all, in either grid.
        QTest::newRow("empty") << ""
                               << "none";
    }

    // The same check beside a recipient and beside the sender address, each with its own red text.
    void addressTips()
    {
        QFETCH(QString, text);
        QFETCH(QString, tip);
        auto page = shownPage();
        // Tab 1 holds the recipient fields; it must be current so the field can be seen and take
        // focus.
        child<QTabWidget>(*page, "tabWidget")->setCurrentIndex(1);
        // accout_3 is recipient row 3, whose tip sits at y 10 + 35 × 2 = 80.
        typeAndLeave(field(*page, "accout_3"), text);
        child<QTabWidget>(*page, "tabWidget")->setCurrentIndex(0);
        typeAndLeave(field(*page, "address"), text);

        // Both places use y 80, the third recipient row and the sender-address row. The two error
        // texts differ in their markup as well as their wording.
        const struct
        {
            const char *grid;
            int y;
            QString error;
        } places[] = {
            {"tableWidget_3", 80, "<font color=red>(The email format is incorrect!)</font>"},
            {"tableWidget_1", 80, "<font style='color:red'>(The form of email user is error!)</font>"}};
        for (const auto &place : places) {
            QLabel *label = tipAt(*page, place.grid, place.y);
            // Exactly one tip per grid for tick or error proves that each field's tip lands in its
            // own grid.
            QCOMPARE(tipsIn(*page, place.grid).size(), tip == "none" ? 0 : 1);
            if (tip == "tick") {
                QVERIFY(label && !label->isHidden());
                // The tick is drawn as a background image, so its text stays empty.
                QVERIFY(label->styleSheet().contains("background-image:url(:/images/right-tip.png)"));
                QCOMPARE(label->text(), QString());
            } else if (tip == "error") {
                QVERIFY(label && !label->isHidden());
                QCOMPARE(label->text(), place.error);
            }
        }
        // The check only informs: the text stays as typed.
        QCOMPARE(field(*page, "accout_3")->text(), text);
    }

    // A second finished edit replaces the tip; a mouse press into the field removes it, while coming
    // to the field with the Tab key leaves it.
    void tipLifetime()
    {
        auto page = shownPage();
        child<QTabWidget>(*page, "tabWidget")->setCurrentIndex(1);
        QLineEdit *first = field(*page, "accout_1");
        QLineEdit *second = field(*page, "accout_2");
        // Typing into the same field twice leaves a single tip, so the second result replaces the
        // first instead of adding a label.
        typeAndLeave(first, "bad address");
        typeAndLeave(first, "operator@example.com");
        QCOMPARE(tipsIn(*page, "tableWidget_3").size(), 1);
        // Recipient row 1 has its tip at y 10 and row 2 at y 45.
        QVERIFY(tipAt(*page, "tableWidget_3", 10));
        QVERIFY(tipAt(*page, "tableWidget_3", 10)->text().isEmpty());

        typeAndLeave(second, "operator");
        QVERIFY(tipAt(*page, "tableWidget_3", 45));
        // Shift+Tab from the third field comes back to the second by keyboard: the tip stays.
        QTest::keyClick(field(*page, "accout_3"), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), second);
        QVERIFY(tipAt(*page, "tableWidget_3", 45));
        // A mouse press into the field removes only that field's tip; row 1 keeps its tick.
        QTest::mouseClick(second, Qt::LeftButton);
        QVERIFY(!tipAt(*page, "tableWidget_3", 45));
        QVERIFY(tipAt(*page, "tableWidget_3", 10));
        // Emptying a field takes its tip away.
        typeAndLeave(first, "");
        QCOMPARE(tipsIn(*page, "tableWidget_3").size(), 0);
    }

    void storedTimes_data()
    {
        // Stored formats are "HH:mm", "dd HH:mm" and "MM-dd HH:mm", as the shown column mirrors
        // them.
        QTest::addColumn<QStringList>("saved"); ///< day, month, year as in the settings
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("ordinary") << QStringList{"07:05", "15 06:30", "03-31 22:00"}
                                  << QStringList{"07:05", "15 06:30", "03-31 22:00"};
        // The extremes 00:00, day 31 and 29 February are taken as they are.
        QTest::newRow("29 February, day 31") << QStringList{"00:00", "31 23:59", "02-29 10:00"}
                                             << QStringList{"00:00", "31 23:59", "02-29 10:00"};
        QTest::newRow("first start") << QStringList{"", "", ""}
                                     << QStringList{"23:00", "28 23:30", "12-30 23:30"};
        // An hour of 24, day 32 and 30 February cannot be parsed, so the same defaults as at first
        // start are shown.
        QTest::newRow("days that never exist") << QStringList{"24:00", "32 08:00", "02-30 10:00"}
                                               << QStringList{"23:00", "28 23:30", "12-30 23:30"};
    }

    // Stored times show as stored, and OK writes back what is shown.
    void storedTimes()
    {
        QFETCH(QStringList, saved);
        QFETCH(QStringList, shown);
        EmailSettings e;
        e.sendDayReportTime = saved[0];
        e.sendMonthReportTime = saved[1];
        e.sendYearReportTime = saved[2];
        store(e);
        EmailSet page;
        QCOMPARE(child<QTimeEdit>(page, "day_report_time")->text(), shown[0]);
        QCOMPARE(child<QDateTimeEdit>(page, "monthly_report_time")->text(), shown[1]);
        QCOMPARE(child<QDateTimeEdit>(page, "year_report_time")->text(), shown[2]);
        // OK writes back what the editors show, so an unparsable stored value is replaced by the
        // default on disk too.
        QTest::mouseClick(child<QPushButton>(page, "okButton"), Qt::LeftButton);
        const EmailSettings after = stored();
        QCOMPARE(QStringList({after.sendDayReportTime, after.sendMonthReportTime, after.sendYearReportTime}),
                 shown);
        QSettings ini(pathParam.paramIniPath, QSettings::IniFormat);
        // Only the year time is checked in the file; the record check above covers all three.
        QCOMPARE(ini.value("EmailSet/SendYearReportTime").toString(), shown[2]);
    }

    // OK publishes the page, writes the 21 keys with the password protected, and the loader reads
    // the same record back; the page waits a second behind its animation.
    void okWritesTheSettings()
    {
        auto page = shownPage();
        fillServer(*page, 2525);
        // fillServer chose "No"; index 0 turns SSL back on for this record.
        child<QComboBox>(*page, "ssl_comboBox")->setCurrentIndex(0);
        field(*page, "accout_2")->setText("one@example.com");
        field(*page, "accout_5")->setText(QStringLiteral("运维@例子.中国"));
        child<QComboBox>(*page, "daily_report_comboBox")->setCurrentIndex(0);
        child<QTimeEdit>(*page, "day_report_time")->setTime(QTime(18, 30));
        child<QComboBox>(*page, "year_report_comboBox")->setCurrentIndex(0);
        // 2000 is a leap year, so 29 February is a valid date; only "02-29 10:00" is kept, because
        // the editor shows month, day and time.
        child<QDateTimeEdit>(*page, "year_report_time")
            ->setDateTime(QDateTime(QDate(2000, 2, 29), QTime(10, 0)));
        // Nothing is published before OK.
        QVERIFY(sameSettings(stored(), EmailSettings{}));

        QTest::mouseClick(child<QPushButton>(*page, "okButton"), Qt::LeftButton);
        // Right after the click the page is disabled and shows its animation, while the record and
        // file are already written.
        QVERIFY(!page->isEnabled());
        QLabel *loading = loadingLabel(*page);
        QVERIFY(loading && loading->isVisible());
        QCOMPARE(loading->geometry(), QRect(339, 250, 66, 66));
        QCOMPARE(loading->movie()->fileName(), QString(":/images/flowimage/loading.gif"));

        // The monthly report stays off, yet its default time "28 23:30" is stored all the same.
        EmailSettings expected;
        expected.emailServer = "127.0.0.1";
        expected.emailPort = 2525;
        expected.senderAddress = "station@example.com";
        expected.passwordAuthFlag = true;
        expected.senderAccount = smtppeer::user;
        expected.senderPassword = smtppeer::password;
        expected.sslFlag = true;
        expected.sendDayReportFlag = true;
        expected.sendYearReportFlag = true;
        expected.sendDayReportTime = "18:30";
        expected.sendMonthReportTime = "28 23:30";
        expected.sendYearReportTime = "02-29 10:00";
        // All eight fields are kept in field order, empty ones included, and the receiver list
        // here carries the same eight entries.
        expected.account = {"", "one@example.com", "", "", QStringLiteral("运维@例子.中国"), "", "", ""};
        for (const QString &address : expected.account)
            expected.receiverList << address;
        QVERIFY(sameSettings(stored(), expected));

        const QSettings::SettingsMap keys = emailKeys();
        // 13 named keys plus Account1 to Account8 give 21.
        QCOMPARE(keys.size(), 21);
        const QStringList names = {"EmailSever",
                                   "EmailPort",
                                   "SenderAddress",
                                   "PasswordAuthFlag",
                                   "SenderAccount",
                                   "SenderPassword",
                                   "SSLFlag",
                                   "SendDayReportFlag",
                                   "SenderMonthReportFlag",
                                   "SenderYearReportFlag",
                                   "SendDayReportTime",
                                   "SendMonthReportTime",
                                   "SendYearReportTime"};
        for (const QString &name : names)
            QVERIFY2(keys.contains("EmailSet/" + name), qPrintable(name));
        QCOMPARE(keys["EmailSet/EmailSever"].toString(), QString("127.0.0.1"));
        QCOMPARE(keys["EmailSet/EmailPort"].toInt(), 2525);
        // Flags are written as the strings "true" and "false".
        QCOMPARE(keys["EmailSet/PasswordAuthFlag"].toString(), QString("true"));
        QCOMPARE(keys["EmailSet/SenderMonthReportFlag"].toString(), QString("false"));
        QCOMPARE(keys["EmailSet/SendYearReportTime"].toString(), QString("02-29 10:00"));
        QCOMPARE(keys["EmailSet/Account5"].toString(), QStringLiteral("运维@例子.中国"));
        // An empty recipient is still written as a key with an empty value.
        QCOMPARE(keys["EmailSet/Account8"].toString(), QString());
        // The password is never in the file as written.
        const QString storedPassword = keys["EmailSet/SenderPassword"].toString();
        QVERIFY(!storedPassword.isEmpty() && !storedPassword.contains(smtppeer::password));
        QFile raw(pathParam.paramIniPath);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        // The raw bytes are searched as well, in UTF-8, so the plain password appears in no other
        // key or encoding of the file.
        QVERIFY(!raw.readAll().contains(smtppeer::password.toUtf8()));

        // Clearing the record and loading from the file must give back the exact expected record,
        // the plain password included.
        store(EmailSettings{});
        readEmailSet();
        QVERIFY(sameSettings(stored(), expected));

        // Waits up to 10 s for the page to re-enable once its animation period is over.
        QTRY_VERIFY_WITH_TIMEOUT(page->isEnabled(), 10000);
        QVERIFY(!loadingLabel(*page));

        // Fields are taken as they stand: an emptied port is 0, a login switched off keeps its texts.
        field(*page, "port")->clear();
        child<QComboBox>(*page, "password_Or_Not_Combobox")->setCurrentIndex(1);
        QTest::mouseClick(child<QPushButton>(*page, "okButton"), Qt::LeftButton);
        // The record is checked right after the click, so publishing happens at once and not at
        // the end of the waiting period.
        QCOMPARE(stored().emailPort, 0);
        QVERIFY(!stored().passwordAuthFlag);
        QCOMPARE(stored().senderPassword, smtppeer::password);
        QCOMPARE(emailKeys()["EmailSet/EmailPort"].toInt(), 0);
    }

    // A page built anew shows the stored settings, not the edits of the page before it.
    void unconfirmedEditsVanish()
    {
        EmailSettings e;
        e.emailServer = "mail.example.com";
        store(e);
        {
            EmailSet page;
            field(page, "server")->setText("other.example.com");
            child<QTabWidget>(page, "tabWidget")->setCurrentIndex(1);
        }
        EmailSet page;
        QCOMPARE(field(page, "server")->text(), QString("mail.example.com"));
        // A new page also starts on the first tab again.
        QCOMPARE(child<QTabWidget>(page, "tabWidget")->currentIndex(), 0);
    }

    void testMail_data()
    {
        QTest::addColumn<bool>("inChinese");
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("subject");
        // Anchored regex: a "yyyy-MM-dd hh:mm:ss" time, then "<br/>", then the event text.
        QTest::addColumn<QString>("body"); ///< a pattern
        QTest::newRow("delivered") << false << true << "Email"
                                   << "Send email successfully!"
                                   << "Pelmarovisto:TestEmail"
                                   << "^Time:\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d<br/>Event:Test email$";
        QTest::newRow("delivered, Chinese")
            << true << true << QStringLiteral("邮件") << QStringLiteral("发送邮件成功！")
            << QStringLiteral("Pelmarovisto:测试邮件")
            << QStringLiteral("^时间：\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d<br/>事件：测试邮件$");
        QTest::newRow("closed port") << false << false << "Email"
                                     << "Send email failed,network error or configure error!"
                                     << ""
                                     << "";
        QTest::newRow("closed port, Chinese") << true << false << QStringLiteral("邮件")
                                              << QStringLiteral("发送邮件失败，网络故障或配置错误！") << ""
                                              << "";
    }

    // The test mail goes with the page's values, to the sender address alone, and its outcome shows
    // in a box; nothing is stored.
    void testMail()
    {
        QFETCH(bool, inChinese);
        QFETCH(bool, reachable);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, subject);
        QFETCH(QString, body);
        // cleanup removes the translator again after the case.
        if (inChinese)
            QCoreApplication::installTranslator(&chineseCatalogue);
        int port = server.plainPort;
        if (!reachable) {
            // The listener only reserves a free local port; it closes when `closed` leaves this
            // block, so connecting to that port is refused.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            port = closed.serverPort();
        }
        auto page = shownPage();
        fillServer(*page, port, "station.site@example.com");
        // The count before the click lets the case see whether exactly one mail arrived.
        const int before = server.mailCount();

        // The callback is set up before the click, because the click may already open the result
        // box.
        auto seen = answerResultBox();
        QTest::mouseClick(child<QPushButton>(*page, "testButton"), Qt::LeftButton);
        // Waits up to 30 s for the box, since the failure path has to wait for the connection
        // attempt to end.
        QTRY_VERIFY_WITH_TIMEOUT(seen->seen, 30000);
        QCOMPARE(seen->title, title);
        QCOMPARE(seen->text, text);
        // The Warning icon with a single button is expected in all four rows, success included.
        QCOMPARE(seen->icon, QMessageBox::Warning);
        QCOMPARE(seen->buttons, 1);
        QTRY_VERIFY_WITH_TIMEOUT(page->isEnabled(), 10000);
        QVERIFY(!loadingLabel(*page));
        // The busy cursor of the waiting period is gone once the page returns.
        QCOMPARE(page->cursor().shape(), Qt::ArrowCursor);

        if (reachable) {
            QCOMPARE(server.mailCount(), before + 1);
            const QJsonObject mail = server.lastMail();
            // The only recipient is the sender address, although recipient fields exist.
            QCOMPARE(smtppeer::toStrings(mail["rcpt_tos"]), QStringList{"station.site@example.com"});
            QCOMPARE(mail["from_address"].toString(), QString("station.site@example.com"));
            QCOMPARE(mail["from_name"].toString(), QString("station.site"));
            // fillServer switched login on, so the peer saw an authenticated session.
            QVERIFY(mail["authenticated"].toBool());
            QCOMPARE(mail["subject"].toString(), subject);
            // The first part's text is trimmed before the anchored pattern is applied.
            const QString sent = mail["parts"].toArray()[0].toObject()["text"].toString().trimmed();
            QVERIFY2(QRegularExpression(body).match(sent).hasMatch(), qPrintable(sent));
        } else {
            QCOMPARE(server.mailCount(), before);
        }
        // The page's values were used, not stored.
        QVERIFY(sameSettings(stored(), EmailSettings{}));
        // No settings file was created, so the test button never saves.
        QVERIFY(!QFile::exists(pathParam.paramIniPath));
    }

    void emptyFieldsSendNothing()
    {
        auto page = shownPage();
        field(*page, "server")->clear();
        field(*page, "port")->clear();
        auto *test = child<QPushButton>(*page, "testButton");
        // The page starts from the empty record, so server, port and address are all empty until
        // filled here.
        const QString emptyTip = "<font color=red>(The content can't be empty!)</font>";
        // The first empty field in order gets the tip; nothing is sent.
        QTest::mouseClick(test, Qt::LeftButton);
        QVERIFY(page->isEnabled() && !loadingLabel(*page));
        QCOMPARE(tipsIn(*page, "tableWidget_1").size(), 1);
        // The server row's tip sits at y 5; each click checks the fields in order and stops at the
        // first empty one.
        QCOMPARE(tipAt(*page, "tableWidget_1", 5)->text(), emptyTip);
        field(*page, "server")->setText("127.0.0.1");
        QTest::mouseClick(test, Qt::LeftButton);
        // With the server filled, the port row at y 45 is the first empty field.
        QCOMPARE(tipAt(*page, "tableWidget_1", 45)->text(), emptyTip);
        field(*page, "port")->setText("25");
        QTest::mouseClick(test, Qt::LeftButton);
        // With the port filled, the sender address at y 80 is reported next.
        QCOMPARE(tipAt(*page, "tableWidget_1", 80)->text(), emptyTip);
        QVERIFY(page->isEnabled() && !loadingLabel(*page));
        // A click into the field takes its tip away.
        QTest::mouseClick(field(*page, "server"), Qt::LeftButton);
        // A press into the server field removes its tip.
        QVERIFY(!tipAt(*page, "tableWidget_1", 5));
    }

    // While the server keeps the test mail waiting, the window goes on: its events are handled and
    // another window takes clicks, while the page waits behind its animation. The box comes when the
    // mail ends (here: the server goes away).
    void windowStaysResponsive()
    {
        smtppeer::PeerProcess silent;
        auto page = pageForSilentServer(silent);
        QVERIFY(page);
        // A separate top-level window, used to prove that clicks are still handled during the
        // wait.
        QPushButton other("elsewhere");
        other.show();
        int clicks = 0;
        connect(&other, &QPushButton::clicked, [&] { ++clicks; });

        auto seen = answerResultBox();
        QTest::mouseClick(child<QPushButton>(*page, "testButton"), Qt::LeftButton);
        // Waits until the peer reports the connection, so the page is surely inside its wait.
        QVERIFY(!silent.waitForLine("connected").isEmpty());
        QVERIFY(!page->isEnabled());
        QLabel *loading = loadingLabel(*page);
        QVERIFY(loading && loading->isVisible());
        QCOMPARE(loading->movie()->state(), QMovie::Running);
        // The busy cursor and the running animation show the waiting state.
        QCOMPARE(page->cursor().shape(), Qt::BusyCursor);
        // The animation moves on and a click elsewhere is taken: the event loop runs.
        const int frame = loading->movie()->currentFrameNumber();
        // A frame change proves that timers, and with them the event loop, keep running during the
        // send.
        QTRY_VERIFY_WITH_TIMEOUT(loading->movie()->currentFrameNumber() != frame, 10000);
        QTest::mouseClick(&other, Qt::LeftButton);
        // The click is counted as soon as it is delivered.
        QCOMPARE(clicks, 1);
        QVERIFY(!seen->seen);

        // Ending the peer closes the connection, which ends the mail with a failure well before
        // the one-minute limits.
        silent.end();
        QTRY_VERIFY_WITH_TIMEOUT(seen->seen, 30000);
        QCOMPARE(seen->text, QString("Send email failed,network error or configure error!"));
        QTRY_VERIFY_WITH_TIMEOUT(page->isEnabled(), 10000);
    }

    // Leaving the page while its test mail waits gives the mail up at once; the page does not wait
    // for the server's minute-long limits.
    void leavingThePageGivesTheMailUp()
    {
        smtppeer::PeerProcess silent;
        auto page = pageForSilentServer(silent);
        QVERIFY(page);
        QTest::mouseClick(child<QPushButton>(*page, "testButton"), Qt::LeftButton);
        QVERIFY(!silent.waitForLine("connected").isEmpty());
        // The time to destroy the page is measured from here.
        QElapsedTimer timer;
        timer.start();
        page.reset();
        // 20000 ms is a third of the 60000 ms limits, so a pass shows the page did not wait out a
        // limit.
        QVERIFY2(timer.elapsed() < 20000, qPrintable(QString::number(timer.elapsed())));
        // The peer reports that the page closed the connection.
        QVERIFY(!silent.waitForLine("closed").isEmpty());
    }

    // Supplies the bool column chinese that the case reads.
    void recipientFieldsShowOrdinaryAddresses_data() { addLanguageColumn(); }

    // An ordinary address shows whole in every recipient field, and a field's tip stands right of it
    // inside the grid, its message whole.
    void recipientFieldsShowOrdinaryAddresses()
    {
        QFETCH(bool, chinese);
        // The page is built in the chosen language; null fails the case before any lookup.
        const std::unique_ptr<EmailSet> page = pageInLanguage<EmailSet>(chinese);
        QVERIFY(page);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        child<QTabWidget>(*page, "tabWidget")->setCurrentIndex(1);
        auto *grid = child<QTableWidget>(*page, "tableWidget_3");
        for (int n = 1; n <= 8; ++n) {
            QLineEdit *edit = field(*page, qPrintable(QString("accout_%1").arg(n)));
            QVERIFY2(editFits(*edit, "service.team@example.net"), qPrintable(edit->objectName()));
            // "site-manager@example" fails the format check on two counts, so every field gets the
            // error tip with its longer message.
            edit->setText("site-manager@example");
            // The signal is emitted directly, without focus, because this page was only exposed
            // and not made active.
            emit edit->editingFinished();
            // Row n's tip sits at y 10 + 35 × (n − 1): row 1 at 10, row 8 at 255.
            QLabel *tip = tipAt(*page, "tableWidget_3", 10 + 35 * (n - 1));
            QVERIFY(tip);
            const QString misplaced = tipBesideField(*grid, *edit, *tip);
            QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));
        }
    }

    void senderFieldsShowOrdinaryAddresses_data() { addLanguageColumn(); }

    // The sender's address and login show an ordinary address whole; the address's tip stands right
    // of it inside the grid, whether it judges the form or finds the field empty.
    void senderFieldsShowOrdinaryAddresses()
    {
        QFETCH(bool, chinese);
        const std::unique_ptr<EmailSet> page = pageInLanguage<EmailSet>(chinese);
        QVERIFY(page);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        for (const char *name : {"address", "account"}) {
            QLineEdit *edit = field(*page, name);
            QVERIFY2(editFits(*edit, "alarm.sender@example.org"), name);
        }
        auto *grid = child<QTableWidget>(*page, "tableWidget_1");
        QLineEdit *address = field(*page, "address");
        address->setText("site-manager@example");
        emit address->editingFinished();
        QLabel *tip = tipAt(*page, "tableWidget_1", 80);
        QVERIFY(tip);
        QString misplaced = tipBesideField(*grid, *address, *tip);
        QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));

        fillServer(*page, 25, QString());
        QTest::mouseClick(child<QPushButton>(*page, "testButton"), Qt::LeftButton);
        // The empty-content tip takes the same place at y 80 as the format tip.
        tip = tipAt(*page, "tableWidget_1", 80);
        QVERIFY(tip);
        QCOMPARE(tip->text(), QString("<font color=red>(The content can't be empty!)</font>"));
        misplaced = tipBesideField(*grid, *address, *tip);
        QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));
    }

    void chineseTexts()
    {
        // Installed before the page is built, so the page's texts are created in Chinese.
        QCoreApplication::installTranslator(&chineseCatalogue);
        EmailSet page;
        auto *tabs = child<QTabWidget>(page, "tabWidget");
        QCOMPARE(tabs->tabText(0), QStringLiteral("邮件设置"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("接收者"));
        QCOMPARE(child<QLabel>(page, "label")->text(), QStringLiteral("邮件设置"));
        QCOMPARE(child<QLabel>(page, "label_3")->text(), QStringLiteral("用户设置"));
        QCOMPARE(child<QLabel>(page, "label_2")->text(), QStringLiteral("发电量报表"));
        QCOMPARE(rowLabels(page, "tableWidget_1"),
                 QStringList({QStringLiteral("邮箱服务器"), QStringLiteral("邮箱端口"),
                              QStringLiteral("邮件发送者地址"), QStringLiteral("服务器需要密码认证"),
                              QStringLiteral("用户名"), QStringLiteral("密码"),
                              QStringLiteral("邮件采用SSL加密发送")}));
        QCOMPARE(rowLabels(page, "tableWidget_2"),
                 QStringList({QStringLiteral("发送日报表时间"), QStringLiteral("发送月报表时间"),
                              QStringLiteral("发送年报表时间")}));
        QCOMPARE(rowLabels(page, "tableWidget_3").first(), QStringLiteral("用户1"));
        QCOMPARE(rowLabels(page, "tableWidget_3").last(), QStringLiteral("用户8"));
        QCOMPARE(child<QPushButton>(page, "testButton")->text(), QStringLiteral("发送测试邮件"));
        QCOMPARE(child<QPushButton>(page, "okButton")->text(), QStringLiteral("确定"));
        for (const char *name : {"password_Or_Not_Combobox", "ssl_comboBox", "daily_report_comboBox",
                                 "monthly_report_comboBox", "year_report_comboBox"}) {
            QCOMPARE(child<QComboBox>(page, name)->itemText(0), QStringLiteral("是"));
            QCOMPARE(child<QComboBox>(page, name)->itemText(1), QStringLiteral("否"));
        }
        // The year editor keeps the same "MM-dd HH:mm" format in Chinese.
        QCOMPARE(child<QDateTimeEdit>(page, "year_report_time")->displayFormat(), QString("MM-dd HH:mm"));
        // The tips too: a recipient's and the sender's format, and an empty field when the test mail
        // is asked for.
        field(page, "accout_1")->setText("bad");
        // Emitted directly, since this page is never shown and cannot take focus.
        emit field(page, "accout_1")->editingFinished();
        QCOMPARE(tipAt(page, "tableWidget_3", 10)->text(),
                 QStringLiteral("<font color=red>（邮箱地址格式错误！）</font>"));
        field(page, "address")->setText("bad");
        emit field(page, "address")->editingFinished();
        QCOMPARE(tipAt(page, "tableWidget_1", 80)->text(),
                 QStringLiteral("<font style='color:red'>（发送者地址格式错误！）</font>"));
        field(page, "server")->clear();
        // click() is used instead of a mouse event, because the page is not on screen.
        child<QPushButton>(page, "testButton")->click();
        QCOMPARE(tipAt(page, "tableWidget_1", 5)->text(),
                 QStringLiteral("<font color=red>（内容不能为空！）</font>"));
    }
};

// QTEST_MAIN creates the QApplication that the widgets need and runs every private slot in
// declaration order.
QTEST_MAIN(TestEmailSet)
#include "tst_emailset.moc"
