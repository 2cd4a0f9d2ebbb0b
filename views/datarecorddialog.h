#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

#include "views/printing.h"

class AnalogDayReader;
struct AnalogDayRead;
class Clock;
class QTimer;
class TextRows;
namespace Ui {
class DataRecordDialog;
}

/// The analog records of one chosen day, newest first, fifteen to a page, reloaded every five
/// seconds (every second once the user has exported, printed or cleared); the whole day can be
/// exported to CSV and printed, and old analog files deleted by age.
class DataRecordDialog : public QDialog
{
    Q_OBJECT

public:
    /// `clock` gives today's date (the day first shown and the reference for deleting by age).
    explicit DataRecordDialog(QWidget *parent = nullptr);
    explicit DataRecordDialog(Clock &clock, QWidget *parent = nullptr);
    ~DataRecordDialog() override;

    /// Fills the table from one day file, newest row first, once the file is read (on another
    /// thread; the table keeps what it shows meanwhile); a file that does not open, a failed query
    /// or an empty file shows no records.
    void loadAnalogData(const QString &file);
    /// True while a day file is being read for the table.
    bool isReading() const;
    /// Empties the table and disables Clear and Print; Export keeps its state.
    void showNoRecords();
    /// What the Print button prints: the date line, the column titles and every row of the day.
    PrintedTable printedTable() const;
    /// The 23 column titles, in the order of the table and the export.
    const QStringList &titles() const { return columnTitles; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void on_clearButton_clicked();
    void refreshAnalogView();
    void on_printButton_clicked();
    void on_exportButton_clicked();

private:
    void showRead(const AnalogDayRead &read);
    void emptyTable();
    void fillViewWithWholeColumns();

    std::unique_ptr<Ui::DataRecordDialog> ui;
    Clock &clock;
    QTimer *refreshTimer;
    AnalogDayReader *reader;
    QStringList columnTitles;
    QList<int> titleWidths; // of each column, as wide as its title
};
