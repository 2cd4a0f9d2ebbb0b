// Times one reload of the history pages against full files: the analog page with a day at the
// 10-second period (8,640 rows) and the event page with 10,000 events. Prints figures, and where
// the time of one reload goes (reading the file, handing the rows to the paging table); decides
// nothing.
//
// Usage: bench_historypages [repeats]   (runs offscreen unless QT_QPA_PLATFORM says otherwise)

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>

#include "clock.h"
#include "dataandeventthread.h"
#include "datarecorddialog.h"
#include "eventlogdialog.h"
#include "eventqueues.h"
#include "eventtexts.h"
#include "folders.h"
#include "historyfiles.h"
#include "timing.h"
#include "tablewidget.h"

namespace {

constexpr double goalMs = 50.0;
const QDate benchDay(2026, 6, 30);

QTextStream out(stdout);

class BenchClock : public Clock
{
public:
    QDateTime now() const override { return QDateTime(benchDay, QTime(23, 59)); }
    void sleep(int) override {}
};

void fill(history::Kind kind, int rows, const std::function<history::Statement(int)> &row)
{
    history::writeFile(QStringLiteral("bench"), history::filePath(kind, benchDay), kind,
                       [&](QSqlQuery &query) {
                           for (int i = 0; i < rows; ++i) {
                               if (!history::exec(query, row(i)))
                                   return false;
                           }
                           return true;
                       });
}

void report(const QString &what, int repeats, const std::function<void()> &work, bool goal)
{
    const Timing timing = timeRuns(repeats, work);
    const double median = timing.median;
    out << qSetFieldWidth(44) << Qt::left << what << qSetFieldWidth(0) << "median "
        << QString::number(median, 'f', 2) << " ms, max " << QString::number(timing.max, 'f', 2) << " ms";
    if (goal)
        out << "  (" << (median < goalMs ? "under" : "OVER") << " the " << goalMs << " ms goal)";
    out << Qt::endl;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int repeats = args.size() > 1 ? std::max(1, args.at(1).toInt()) : 20;

    QTemporaryDir tmp;
    QDir().mkpath(tmp.filePath(QStringLiteral("program")));
    initDirectoriesIn(tmp.filePath(QStringLiteral("data")), tmp.filePath(QStringLiteral("program")));
    initEventTexts();

    std::array<QString, realParamCount> values;
    for (int i = 0; i < realParamCount; ++i)
        values[i] = QString::number(i * 3.7, 'f', 1);
    const QDateTime midnight(benchDay, QTime(0, 0));
    fill(history::AnalogData, 8640, [&](int i) {
        return thread::DataAndEventThread::buildAnalogInsert(midnight.addSecs(i * 10), values);
    });
    // Every id with a text, set and cleared, so every stored event is shown.
    fill(history::Event, 10000, [&](int i) {
        const int id = i % 2 ? (i / 2) % 200 : (i / 2) % 200 + eventIdClearOffset;
        return thread::DataAndEventThread::buildEventInsert(midnight.addSecs(i * 8).toString(eventTimeFormat),
                                                            id);
    });
    out << repeats << " repeats each, one reload = the page's own timer slot:" << Qt::endl;

    BenchClock clock;
    {
        DataRecordDialog page(clock);
        page.show();
        auto *table = page.findChild<TableWidget *>(QStringLiteral("widget"));
        out << "analog page: " << table->rows().size() << " rows, " << table->pageCount() << " pages"
            << Qt::endl;
        report(
            QStringLiteral("analog page reload (8,640 rows)"), repeats,
            [&] { QMetaObject::invokeMethod(&page, "refreshAnalogView"); }, true);
        const QString file = history::filePath(history::AnalogData, benchDay);
        // The page's query over the same file: once stepping through the rows alone, once also
        // turning every value into a text.
        const auto read = [&](bool texts) {
            QVector<QVector<QString>> rows;
            history::readFile(QStringLiteral("bench"), file, [&](QSqlQuery &query) {
                query.setForwardOnly(true);
                query.exec(QStringLiteral("select * from analogdata order by Time desc"));
                while (query.next()) {
                    if (!texts)
                        continue;
                    QVector<QString> row(23);
                    for (int c = 0; c < 23; ++c)
                        row[c] = query.value(c).toString();
                    rows.append(std::move(row));
                }
            });
        };
        report(
            QStringLiteral("  of which: the query and its sort"), repeats, [&] { read(false); }, false);
        report(
            QStringLiteral("  the query, every value as text"), repeats, [&] { read(true); }, false);
        const QVector<QVector<QString>> rows = table->rows();
        report(
            QStringLiteral("  of which: handing the rows to the table"), repeats,
            [&] { table->updata_data(rows); }, false);
    }
    {
        EventLogDialog page(clock);
        page.show();
        auto *table = page.findChild<TableWidget *>(QStringLiteral("widget"));
        out << "event page: " << table->rows().size() << " rows, " << table->pageCount() << " pages"
            << Qt::endl;
        report(
            QStringLiteral("event page reload (10,000 events)"), repeats,
            [&] { QMetaObject::invokeMethod(&page, "refreshEventView"); }, true);
        const QVector<QVector<QString>> rows = table->rows();
        report(
            QStringLiteral("  of which: handing the rows to the table"), repeats,
            [&] { table->updata_data(rows); }, false);
    }
    return 0;
}
