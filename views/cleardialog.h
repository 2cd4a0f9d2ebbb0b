#pragma once

#include <QDate>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class Clock;
class QReadWriteLock;
class QTimer;
class QWidget;
namespace Ui {
class clearDialog;
}

/// The small modal dialog in which the user chooses how much history to keep: files of the last 1,
/// 3, 6 or 12 calendar months (the current one included), or none ("All").
class clearDialog : public QDialog
{
    Q_OBJECT

public:
    /// The choices, in the order of the combo box.
    enum Range { OneMonth, ThreeMonths, SixMonths, OneYear, All };

    explicit clearDialog(QWidget *parent = nullptr);
    ~clearDialog() override;

    /// The range chosen, equal at all times to the combo box's current index.
    int chosenRange = OneMonth;

private Q_SLOTS:
    void on_clearComboBox_currentIndexChanged(int index);
    void on_cancelButton_clicked();
    /// Closes the dialog and asks once more; only Yes accepts it.
    void on_pushButton_clicked();

private:
    std::unique_ptr<Ui::clearDialog> ui;
    QStringList warnings;
};

/// The history files of one page: folder, the name's prefix, and how many date digits follow it
/// ("yyyyMMdd" day files, "yyyyMM" month files). `writeLock`, when given, is the lock the writer
/// holds while it writes these files; deleting takes it for writing.
struct RecordFiles
{
    QString folder;
    QString prefix;
    int dateDigits = 8;
    QReadWriteLock *writeLock = nullptr;
};

/// Deletes the files of `files` that fall outside `range` counted back from `today`, each with the
/// side files SQLite keeps beside it. Only names made of the prefix, the date digits and ".db" are
/// considered; anything else in the folder stays. Returns the names deleted.
QStringList removeRecordFiles(const RecordFiles &files, int range, const QDate &today);

/// A history page's Clear button: stops the page's refresh timer, runs clearDialog and, when the
/// user confirmed, disables `printButton`, deletes by age as of `clock`'s date and runs `reload`.
/// The timer runs again every 1000 ms afterwards, whatever the user chose.
void deleteRecordFiles(QTimer &refreshTimer, QWidget *printButton, const RecordFiles &files,
                       const std::function<void()> &reload, Clock &clock);
