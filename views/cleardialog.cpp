/*
 * Lets the user pick an age range in clearDialog and deletes the dated record files of one history
 * page. deleteRecordFiles stops the page's refresh timer, runs the dialog, reads its chosenRange,
 * and then calls removeRecordFiles under the page's write lock, if it has one. Each file is
 * deleted together with its SQLite side files, and the page is reloaded afterwards.
 */
#include "cleardialog.h"
#include "ui_cleardialog.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QReadWriteLock>
#include <QRegularExpression>
#include <QTimer>

#include "core/clock.h"

clearDialog::clearDialog(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::clearDialog>())
{
    ui->setupUi(this);
    const QStringList ranges = {tr("One Month Ago"), tr("Three Month Ago"), tr("Six Month Ago"),
                                tr("One Year Ago"), tr("All")};
    // These are indexed by the combo box index, in the same order as ranges and the Range enum;
    // value() gives an empty text for any other index.
    warnings = {tr("Are you sure to delete one month ago records?"),
                tr("Are you sure to delete three months ago records?"),
                tr("Are you sure to delete six months ago records?"),
                tr("Are you sure to delete one year ago records?"),
                tr("Are you sure to delete all records?")};
    ui->clearComboBox->addItems(ranges);
    setWindowTitle(tr("Clear Record"));
    ui->label->setText(tr("Delete"));
    ui->label_2->setText(tr("Records?"));
    ui->pushButton->setText(tr("OK"));
    ui->cancelButton->setText(tr("Cancel"));
    for (QLabel *label : {ui->label, ui->label_2})
        label->setStyleSheet("background:transparent;color:rgb(5,83,213);font: 9pt;");
    setWindowFlags(Qt::WindowStaysOnTopHint);
    // The call above left stay-on-top as the only flag; this one also clears the help and minimize
    // hints.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint & ~Qt::WindowMinimizeButtonHint);
}

clearDialog::~clearDialog() = default;

void clearDialog::on_clearComboBox_currentIndexChanged(int index)
{
    // deleteRecordFiles reads this field after exec returns, so it must follow every change of the
    // combo box.
    chosenRange = index;
}

void clearDialog::on_cancelButton_clicked()
{
    reject();
}

void clearDialog::on_pushButton_clicked()
{
    close();
    const int index = ui->clearComboBox->currentIndex();
    if (QMessageBox::warning(nullptr, tr("Clear Record"), warnings.value(index),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes)
        accept();
}

QStringList removeRecordFiles(const RecordFiles &files, int range, const QDate &today)
{
    // Months kept besides the current one; the text comparison of two "yyyyMM" is their order.
    static const int monthsBack[] = {0, 2, 5, 11};
    const bool all = range == clearDialog::All;
    // An index outside the four ranges and All deletes nothing.
    if (!all && (range < 0 || range >= int(std::size(monthsBack))))
        return {};
    // For example, with ThreeMonths the offset is 2, so with today in March the oldest month kept
    // is January of that year. A file dated the December before compares lower and goes; one dated
    // January 1 stays.
    const QString oldestKept = all ? QString() : today.addMonths(-monthsBack[range]).toString("yyyyMM");

    const QRegularExpression name(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(files.prefix) + QString("(\\d{%1})\\.db").arg(files.dateDigits)));
    const QDir folder(files.folder);
    QStringList removed;
    const QStringList entries =
        folder.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::System, QDir::Name);
    for (const QString &entry : entries) {
        const QRegularExpressionMatch match = name.match(entry);
        // left(6) is the yyyyMM of both 8-digit day names and 6-digit month names; with All,
        // oldestKept is never compared.
        if (!match.hasMatch() || (!all && match.captured(1).left(6) >= oldestKept))
            continue;
        // A journal or write-ahead log left beside a deleted file would be replayed into the next
        // file of that name, so it goes with it.
        if (!QFile::remove(folder.filePath(entry))) {
            qWarning("cannot delete %s", qPrintable(folder.filePath(entry)));
            // A file that is still there keeps its side files and is left out of the result.
            continue;
        }
        for (const char *suffix : {"-journal", "-wal", "-shm"}) {
            const QString side = folder.filePath(entry + suffix);
            if (QFile::exists(side) && !QFile::remove(side))
                qWarning("cannot delete %s", qPrintable(side));
        }
        removed << entry;
    }
    return removed;
}

void deleteRecordFiles(QTimer &refreshTimer, QWidget *printButton, const RecordFiles &files,
                       const std::function<void()> &reload, Clock &clock)
{
    refreshTimer.stop();
    clearDialog dialog;
    if (dialog.exec() == QDialog::Accepted) {
        printButton->setEnabled(false);
        // The date is taken after the user confirms, not when the button was pressed.
        const QDate today = clock.now().date();
        {
            QWriteLocker locker(files.writeLock); // does nothing without a lock
            removeRecordFiles(files, dialog.chosenRange, today);
        }
        // This runs only after the block above has released the write lock.
        reload();
    }
    refreshTimer.start(1000);
}
