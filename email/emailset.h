#pragma once

#include <QCursor>
#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <memory>

class FieldTips;
class QLabel;
class QLineEdit;
class QRegularExpressionValidator;
class QTableWidget;
class SmtpThread;
struct EmailSettings;
namespace Ui {
class EmailSet;
}

/// The e-mail settings page: server, port, sender, login and SSL, eight recipients, the three
/// generation reports with their switches and times, OK and a test mail. It shows the shared e-mail
/// settings as they were when it was built; only OK changes them (and the settings file).
class EmailSet : public QDialog
{
    Q_OBJECT

public:
    explicit EmailSet(QWidget *parent = nullptr);
    /// A test mail still under way is given up.
    ~EmailSet() override;

private Q_SLOTS:
    void on_okButton_clicked();
    void on_testButton_clicked();
    void on_address_editingFinished();
    void on_password_Or_Not_Combobox_currentIndexChanged(int index);
    void on_daily_report_comboBox_currentIndexChanged(int index);
    void on_monthly_report_comboBox_currentIndexChanged(int index);
    void on_year_report_comboBox_currentIndexChanged(int index);
    /// The test mail's outcome: "success" or "error".
    void receiverSmtpSignal(const QString &result);

private:
    void initTexts();
    void initPage();
    /// Gives a grid one row per label and writes the labels into its first column.
    void fillTableLabels(QTableWidget *grid, const QStringList &labels);
    void loadResultTexts();
    /// accout_1 to accout_8.
    QList<QLineEdit *> recipientFields() const;
    /// A tick beside the field when its text reads as an address, the error text when not, nothing
    /// when it is empty.
    void checkAddress(QLineEdit *field, const QString &errorText);
    /// The settings as the page's fields show them.
    EmailSettings pageSettings() const;
    /// Sends the test mail with the server and login of `settings`, on a thread of its own.
    void sendTestEmail(const EmailSettings &settings);

    std::unique_ptr<Ui::EmailSet> ui;
    QLabel *loadingLabel = nullptr;
    FieldTips *tips;
    QStringList resultTexts;
    QCursor resultCursor{Qt::ArrowCursor};
    QRegularExpressionValidator *portValidator = nullptr;
    QStringList tabTitles;
    QStringList settingsTexts;
    QStringList accoutTexts;
    QStringList reportTexts;
    QPointer<SmtpThread> testMail;
};
