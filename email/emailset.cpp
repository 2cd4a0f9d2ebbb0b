/*
 * Runs the e-mail settings dialogue: it fills its grids and fields from the shared emailSetParam
 * record, checks addresses as they are edited, and on OK copies the fields back into that record
 * under emailSetLock and writes the settings file. initTexts gathers the translated texts in lists
 * and initPage places them by index, so the two must keep their indices in step. pageSettings is
 * the one reading of the fields, used both by OK and by the test mail. The test mail runs on an
 * SmtpThread owned by the page, and its result string comes back through receiverSmtpSignal, which
 * ends the loading animation started before the thread.
 */
#include "emailset.h"
#include "ui_emailset.h"

#include <QDateTime>
#include <QMessageBox>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QWriteLocker>

#include "shell/fieldtips.h"
#include "shell/loadinganimation.h"
#include "email/reportschedule.h"
#include "core/settings.h"
#include "email/smtp.h"
#include "email/smtpthread.h"

namespace {

// The field tips, translated where they are shown.
const char *const recipientFormatError =
    QT_TRANSLATE_NOOP("EmailSet", "<font color=red>(The email format is incorrect!)</font>");
// Shown beside the sender field by on_address_editingFinished; the recipient fields take the text
// above.
const char *const senderFormatError =
    QT_TRANSLATE_NOOP("EmailSet", "<font style='color:red'>(The form of email user is error!)</font>");
const char *const emptyFieldError =
    QT_TRANSLATE_NOOP("EmailSet", "<font color=red>(The content can't be empty!)</font>");

// Where a tip stands in its grid: beside the field's row.
constexpr int tipX = 470;

// A word character as the address check has always counted it: a letter, digit or mark of any script,
// or the underscore. A hyphen or a blank is none.
const QRegularExpression addressFormat(QStringLiteral("^W+(\\.W+)*@W+((\\.W+)+)$")
                                           .replace(QLatin1Char('W'),
                                                    QStringLiteral("[\\p{L}\\p{N}\\p{M}_]")));

// The report times carry no year (the monthly one no month either): they are read into 2000, a leap
// year whose January has 31 days, so that every day a setting can name survives the page.
constexpr int settingYear = 2000;

} // namespace

EmailSet::EmailSet(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::EmailSet>()), tips(new FieldTips(this))
{
    // initTexts must follow setupUi, since it fills the widgets setupUi makes and loads the saved
    // settings into them; the tips are then placed once, from the fields' geometry at this point.
    ui->setupUi(this);
    initTexts();

    // The address fields are wider than the others, so that an ordinary address shows whole: their
    // tips stand right after them, still inside the grid.
    const auto tipAfter = [](const QLineEdit *field, const QTableWidget *grid) {
        // The x, counted from the grid's left edge, of the first pixel past the field: a field
        // whose right edge is at 399 in a grid at x 20 gives 380.
        return field->geometry().right() + 1 - grid->x();
    };
    // Server and port share the fixed column, with their rows 40 apart, at 5 and 45.
    tips->watch(ui->server, ui->tableWidget_1, QPoint(tipX, 5));
    tips->watch(ui->port, ui->tableWidget_1, QPoint(tipX, 45));
    tips->watch(ui->address, ui->tableWidget_1, QPoint(tipAfter(ui->address, ui->tableWidget_1), 80));
    const QList<QLineEdit *> recipients = recipientFields();
    const int recipientTipX = tipAfter(ui->accout_1, ui->tableWidget_3);
    for (int row = 0; row < recipients.size(); ++row) {
        QLineEdit *field = recipients[row];
        // Rows are 35 apart from 10: the first recipient's tip stands at 10, the eighth at 255.
        tips->watch(field, ui->tableWidget_3, QPoint(recipientTipX, 10 + 35 * row));
        // Each recipient is checked when its editing ends; the sender field has its own
        // auto-connected slot with a different error text.
        connect(field, &QLineEdit::editingFinished, this,
                [this, field] { checkAddress(field, tr(recipientFormatError)); });
    }
    // Opens on the settings tab, whichever tab the form was saved on.
    ui->tabWidget->setCurrentIndex(0);
}

// testMail is a QPointer, so once the thread has finished and deleted itself it reads null and the
// delete does nothing.
EmailSet::~EmailSet()
{
    // Gives the test mail up; its thread ends within moments.
    delete testMail;
}

// The order is that of account[0] to account[7] in initPage and pageSettings, and of the grid rows
// in the constructor.
QList<QLineEdit *> EmailSet::recipientFields() const
{
    return {ui->accout_1, ui->accout_2, ui->accout_3, ui->accout_4,
            ui->accout_5, ui->accout_6, ui->accout_7, ui->accout_8};
}

// Every text is looked up through tr here and then placed by initPage, which reaches the lists by
// index: settingsTexts 0 is the page title, 1 to 7 the grid rows, 8 the test button, 9 and 10 Yes
// and No, 11 the account title.
void EmailSet::initTexts()
{
    tabTitles = QStringList{tr("Email Settings"), tr("Recipient Email Address")};
    settingsTexts = QStringList{tr("Email Settings"),
                                tr("Email Server"),
                                tr("Email Port"),
                                tr("Email Address Sender"),
                                tr("Server Requires Password Authentication"),
                                tr("Email Account"),
                                tr("Email Password"),
                                tr("Email Transmission is Encryted Using SSL"),
                                tr("Sender Test Email"),
                                tr("Yes"),
                                tr("No"),
                                tr("Account Settings")};
    // Cleared first, so a repeated call still leaves exactly eight labels.
    accoutTexts.clear();
    for (int n = 1; n <= 8; ++n)
        accoutTexts << tr("Accout %1").arg(n);
    // reportTexts holds the report title at 0, the grid rows at 1 to 3, Yes and No at 4 and 5, and
    // the OK button at 6.
    reportTexts = QStringList{tr("Release Report"),
                              tr("Daily Report Time"),
                              tr("Monly Report Time"),
                              tr("Yearly Report Time"),
                              tr("Yes"),
                              tr("No"),
                              tr("OK")};
    initPage();
}

// Only column 0 gets items, which the grid then owns; column 1 stays empty. An empty list leaves a
// grid with no rows.
void EmailSet::fillTableLabels(QTableWidget *grid, const QStringList &labels)
{
    grid->setColumnCount(2);
    grid->setRowCount(int(labels.size()));
    for (int row = 0; row < labels.size(); ++row) {
        auto *item = new QTableWidgetItem(labels[row]);
        item->setTextAlignment(Qt::AlignCenter);
        item->setForeground(Qt::black);
        grid->setItem(row, 0, item);
    }
}

void EmailSet::initPage()
{
    // mid(1, 7) takes server to SSL, entries 1 to 7 of settingsTexts; mid(1, 3) takes the three
    // report times.
    fillTableLabels(ui->tableWidget_1, settingsTexts.mid(1, 7));
    fillTableLabels(ui->tableWidget_2, reportTexts.mid(1, 3));
    fillTableLabels(ui->tableWidget_3, accoutTexts);

    // Only digits get into the port field; pageSettings reads it with toInt, which gives 0 for an
    // empty field or for a number past the int range.
    portValidator = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[0-9]{1,}$")), this);
    ui->port->setValidator(portValidator);

    ui->tabWidget->setTabText(0, tabTitles[0]);
    ui->tabWidget->setTabText(1, tabTitles[1]);
    ui->label->setText(settingsTexts[0]);
    ui->label_3->setText(settingsTexts[11]);
    ui->testButton->setText(settingsTexts[8]);
    // Refilling a combo runs its slot, so the dependent fields follow the final choice below.
    for (QComboBox *combo : {ui->password_Or_Not_Combobox, ui->ssl_comboBox}) {
        combo->clear();
        // Yes at index 0 and No at 1: every reading of these combos treats index 0 as on.
        combo->insertItem(0, settingsTexts[9]);
        combo->insertItem(1, settingsTexts[10]);
    }
    ui->label_2->setText(reportTexts[0]);
    for (QComboBox *combo :
         {ui->daily_report_comboBox, ui->monthly_report_comboBox, ui->year_report_comboBox}) {
        combo->clear();
        combo->insertItem(0, reportTexts[4]);
        combo->insertItem(1, reportTexts[5]);
    }
    ui->okButton->setText(reportTexts[6]);

    // The page's own thread is the record's only writer, so it is read without the lock.
    const EmailSettings &e = emailSetParam;
    ui->server->setText(e.emailServer);
    ui->port->setText(QString::number(e.emailPort));
    ui->address->setText(e.senderAddress);
    // true shows as Yes (index 0), false as No.
    ui->password_Or_Not_Combobox->setCurrentIndex(e.passwordAuthFlag ? 0 : 1);
    ui->account->setText(e.senderAccount);
    ui->password->setText(e.senderPassword);
    ui->ssl_comboBox->setCurrentIndex(e.sslFlag ? 0 : 1);
    ui->daily_report_comboBox->setCurrentIndex(e.sendDayReportFlag ? 0 : 1);
    ui->monthly_report_comboBox->setCurrentIndex(e.sendMonthReportFlag ? 0 : 1);
    ui->year_report_comboBox->setCurrentIndex(e.sendYearReportFlag ? 0 : 1);
    // A time that does not read leaves the edit at the form's value.
    int month, day;
    QTime time;
    // Only the time of the daily setting counts; month and day are reused by the next two
    // readings.
    if (ReportSchedule::readSetting(ReportSchedule::Day, e.sendDayReportTime, month, day, time))
        ui->day_report_time->setTime(time);
    // A monthly setting reads as "dd hh:mm" with month 1, so its day is tried in January 2000: day
    // 31 is kept, while day 00 or 32 makes no date and leaves the edit alone.
    if (ReportSchedule::readSetting(ReportSchedule::Month, e.sendMonthReportTime, month, day, time) &&
        QDate(settingYear, 1, day).isValid())
        ui->monthly_report_time->setDateTime(QDateTime(QDate(settingYear, 1, day), time));
    // A yearly "MM-dd hh:mm" setting is tried in 2000: "02-29 08:00" gives a valid 29 February,
    // while "02-30" gives none.
    if (ReportSchedule::readSetting(ReportSchedule::Year, e.sendYearReportTime, month, day, time) &&
        QDate(settingYear, month, day).isValid())
        ui->year_report_time->setDateTime(QDateTime(QDate(settingYear, month, day), time));
    const QList<QLineEdit *> recipients = recipientFields();
    // Field i shows account[i]; an empty entry leaves its field empty.
    for (int i = 0; i < recipients.size(); ++i)
        recipients[i]->setText(e.account[i]);
}

// Loaded before each test mail, so the result box uses the language in force then;
// receiverSmtpSignal reads entry 0 as the title, 1 for success and 2 for failure.
void EmailSet::loadResultTexts()
{
    resultTexts = QStringList{tr("Email"), tr("Send email successfully!"),
                              tr("Send email failed,network error or configure error!")};
}

void EmailSet::checkAddress(QLineEdit *field, const QString &errorText)
{
    const QString text = field->text();
    if (text.isEmpty())
        tips->remove(field);
    else if (addressFormat.match(text).hasMatch())
        tips->showTick(field);
    else
        tips->showMessage(field, errorText);
}

void EmailSet::on_address_editingFinished()
{
    checkAddress(ui->address, tr(senderFormatError));
}

void EmailSet::on_password_Or_Not_Combobox_currentIndexChanged(int index)
{
    // Yes (index 0) enables account, password and the SSL choice; No greys all three out, though
    // pageSettings still reads them.
    for (QWidget *field : {static_cast<QWidget *>(ui->account), static_cast<QWidget *>(ui->password),
                           static_cast<QWidget *>(ui->ssl_comboBox)})
        field->setEnabled(index == 0);
}

void EmailSet::on_daily_report_comboBox_currentIndexChanged(int index)
{
    // A report switched off keeps its time edit's value, which pageSettings still saves.
    ui->day_report_time->setEnabled(index == 0);
}

void EmailSet::on_monthly_report_comboBox_currentIndexChanged(int index)
{
    ui->monthly_report_time->setEnabled(index == 0);
}

void EmailSet::on_year_report_comboBox_currentIndexChanged(int index)
{
    ui->year_report_time->setEnabled(index == 0);
}

EmailSettings EmailSet::pageSettings() const
{
    // Builds a new record from the fields alone; the three time formats below are the ones
    // ReportSchedule::readSetting reads back, so a saved page reopens as it was.
    EmailSettings e;
    e.emailServer = ui->server->text();
    e.emailPort = ui->port->text().toInt();
    e.senderAddress = ui->address->text();
    e.passwordAuthFlag = ui->password_Or_Not_Combobox->currentIndex() == 0;
    e.senderAccount = ui->account->text();
    e.senderPassword = ui->password->text();
    e.sslFlag = ui->ssl_comboBox->currentIndex() == 0;
    e.sendDayReportFlag = ui->daily_report_comboBox->currentIndex() == 0;
    e.sendMonthReportFlag = ui->monthly_report_comboBox->currentIndex() == 0;
    e.sendYearReportFlag = ui->year_report_comboBox->currentIndex() == 0;
    e.sendDayReportTime = ui->day_report_time->time().toString(QStringLiteral("hh:mm"));
    e.sendMonthReportTime = ui->monthly_report_time->dateTime().toString(QStringLiteral("dd hh:mm"));
    e.sendYearReportTime = ui->year_report_time->dateTime().toString(QStringLiteral("MM-dd hh:mm"));
    const QList<QLineEdit *> recipients = recipientFields();
    for (int i = 0; i < recipients.size(); ++i) {
        e.account[i] = recipients[i]->text();
        // receiverList gets all eight texts in field order, empty ones included.
        e.receiverList << e.account[i];
    }
    return e;
}

void EmailSet::on_okButton_clicked()
{
    // The fields are read before the lock is taken, so the lock is held only for the copy.
    const EmailSettings settings = pageSettings();
    {
        QWriteLocker locker(&emailSetLock);
        emailSetParam = settings;
    }
    // Called after the locked block has ended.
    writeEmailSet();
    showLoadingAnimation(this);
}

void EmailSet::on_testButton_clicked()
{
    // Server, port and sender are checked in that order; the first empty one gets the tip and no
    // mail is sent. The login fields and the address format are not checked here.
    for (QLineEdit *field : {ui->server, ui->port, ui->address}) {
        if (field->text().isEmpty()) {
            tips->showMessage(field, tr(emptyFieldError));
            return;
        }
    }
    sendTestEmail(pageSettings());
}

void EmailSet::sendTestEmail(const EmailSettings &settings)
{
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    loadResultTexts();
    // The test goes to the sender's own address, not to the recipients.
    const QStringList recipients{settings.senderAddress};
    const QString subject = mailProductName + QLatin1Char(':') + tr("TestEmail");
    const QString body = tr("Time:") + now + QStringLiteral("<br/>") + tr("Event:") + tr("Test email");
    // The dialogue runs beside the window, which stays usable; the page waits behind its animation.
    testMail = new SmtpThread(
        [settings, recipients, subject, body](Smtp &mailer) {
            // The lambda holds its own copies of the settings and texts, so the thread reads none
            // of the page's widgets.
            mailer.setConfiguration(settings);
            mailer.sendMail(recipients, subject, body);
        },
        this);
    // ErrorCloseAll carries the outcome string to receiverSmtpSignal.
    connect(testMail, &SmtpThread::ErrorCloseAll, this, &EmailSet::receiverSmtpSignal);
    // When the thread ends it deletes itself, which also empties the testMail pointer.
    connect(testMail, &QThread::finished, testMail, &QObject::deleteLater);
    // The label is kept so that receiverSmtpSignal can end this animation.
    loadingLabel = startLoadingAnimation(this);
    setCursor(Qt::BusyCursor);
    testMail->start();
}

void EmailSet::receiverSmtpSignal(const QString &result)
{
    endLoadingAnimation(this, loadingLabel);
    loadingLabel = nullptr;
    setCursor(resultCursor);
    // Any result other than "success" or "error" ends the wait without a message box; both
    // outcomes use a warning box.
    if (result == QLatin1String("success"))
        QMessageBox::warning(this, resultTexts[0], resultTexts[1]);
    else if (result == QLatin1String("error"))
        QMessageBox::warning(this, resultTexts[0], resultTexts[2]);
}
