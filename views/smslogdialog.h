#pragma once

#include <QDate>
#include <QDialog>
#include <QString>

#include <memory>

#include "views/printing.h"

class Clock;
class QTimer;
namespace Ui {
class SMSLogDialog;
}

/// The alarm text messages logged in the month of the chosen date, one row per message and phone
/// number in the order they were sent, ten to a page, reloaded every second; the whole month can be
/// exported to CSV and printed, and old month files deleted by age.
class SMSLogDialog : public QDialog
{
    Q_OBJECT

public:
    /// `clock` gives today's date (the month first shown and the reference for deleting by age).
    explicit SMSLogDialog(QWidget *parent = nullptr);
    explicit SMSLogDialog(Clock &clock, QWidget *parent = nullptr);
    ~SMSLogDialog() override;

    /// Shows the month of `date`; without the SMS folder nothing changes, without the month's file
    /// the view is empty.
    void showMonth(const QDate &date);
    /// Fills the table from one month file; no rows read empties the view.
    void loadSmsLog(const QString &path);
    /// Empties the table and disables Print, Export and Clear.
    void clearView();
    /// What the Print button prints (at screen resolution): the date line, the titles and every row
    /// of the month.
    PrintedTable printedTable() const;

private Q_SLOTS:
    void on_clearButton_clicked();
    void refreshSMSEventView();
    void on_printButton_clicked();
    void on_exportButton_clicked();

private:
    void setActionsEnabled(bool enabled);

    std::unique_ptr<Ui::SMSLogDialog> ui;
    Clock &clock;
    QTimer *refreshTimer;
};
