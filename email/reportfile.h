#pragma once

#include <QDate>
#include <QString>

#include <memory>

class QTemporaryDir;

/// The CSV file of one generation report: the rows of the day's, month's or year's generation file,
/// written into a folder of its own under the system's temporary folder when the object is made.
/// The file and its folder go with the object, so a report lives only as long as the mail that
/// carries it, whatever became of that mail.
class ReportFile
{
public:
    /// Writes the report of `kind` ("day", "month" or "year") for the day, month or year that holds
    /// `period`: its name and its rows are those of that period's generation file.
    ReportFile(const QString &kind, const QDate &period);
    ~ReportFile();
    ReportFile(const ReportFile &) = delete;
    ReportFile &operator=(const ReportFile &) = delete;

    /// The finished file; empty when none was written whole (another kind, no generation file, a
    /// file without its table, a failed write).
    QString csvPath() const { return csvFile; }

private:
    std::unique_ptr<QTemporaryDir> folder;
    QString csvFile;
};
