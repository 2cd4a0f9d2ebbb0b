#pragma once

#include <QDate>
#include <QDialog>
#include <QStringList>

#include <memory>

#include "views/printing.h"

class Clock;
class QTimer;
namespace Ui {
class EventLogDialog;
}

/// The events stored for one chosen day, newest first, fifteen to a page, reloaded once a second;
/// the page shown can be exported to CSV, the whole day printed, and old event files deleted by age.
class EventLogDialog : public QDialog
{
    Q_OBJECT

public:
    /// `clock` gives today's date (the day first shown and the reference for deleting by age).
    explicit EventLogDialog(QWidget *parent = nullptr);
    explicit EventLogDialog(Clock &clock, QWidget *parent = nullptr);
    ~EventLogDialog() override;

    /// Rebuilds the table's rows from the day's event file; no file or an unreadable one gives none.
    void loadEventLog(const QDate &day);
    /// What the Print button prints: the date line, the column titles and every row of the day.
    PrintedTable printedTable() const;

private Q_SLOTS:
    void on_clearButton_clicked();
    void refreshEventView();
    void on_printButton_clicked();
    void on_exportButton_clicked();

private:
    std::unique_ptr<Ui::EventLogDialog> ui;
    Clock &clock;
    QTimer *refreshTimer;
    QStringList columnTitles;
};
