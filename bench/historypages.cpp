// Times the reloads of the history pages against full files and weighs what the analog page holds:
// the analog page with a day at the 10-second period (8,640 rows) and at the 1-second period
// (86,400 rows), and the event page with 10,000 events. Prints figures; decides nothing.
//
// One reload is the page's own timer slot, run from the event loop as the timer runs it, until the
// page shows the row written just before it. For each reload it measures, on the GUI thread:
// - the work: the time spent handling events from that slot to the new row on screen (the time the
//   event loop waits for other threads does not count);
// - the longest block: the longest single event, the stutter a user would feel;
// - the wait: from the slot to the new row on screen.
// Memory is the resident size with the page showing the day against the page showing a day without
// a file (freed memory handed back to the system first), the peak is the highest resident size
// during the reloads, and the rows are what the paging table keeps of them.
//
// Usage: bench_historypages [repeats]   (runs offscreen unless QT_QPA_PLATFORM says otherwise)

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWindow>

#include <malloc.h>

#include <algorithm>
#include <functional>

#include "tests/support/fakeclock.h"
#include "logging/dataandeventthread.h"
#include "views/datarecorddialog.h"
#include "views/eventlogdialog.h"
#include "core/eventqueues.h"
#include "core/eventtexts.h"
#include "core/folders.h"
#include "logging/historyfiles.h"
#include "views/tablewidget.h"
#include "bench/timing.h"

namespace {

const QDate emptyDay(2026, 6, 27);
const QDate eventDay(2026, 6, 28);
const QDate tenSecondDay(2026, 6, 29);
const QDate oneSecondDay(2026, 6, 30);

QTextStream out(stdout);

bool fill(history::Kind kind, const QDate &day, int rows, const std::function<history::Statement(int)> &row)
{
    return history::writeFile(QStringLiteral("bench"), history::filePath(kind, day), kind,
                              [&](QSqlQuery &query) {
                                  for (int i = 0; i < rows; ++i) {
                                      if (!history::exec(query, row(i)))
                                          return false;
                                  }
                                  return true;
                              });
}

std::array<QString, realParamCount> sampleValues()
{
    std::array<QString, realParamCount> values;
    for (int i = 0; i < realParamCount; ++i)
        values[i] = QString::number(i * 3.7, 'f', 1);
    return values;
}

// One analog row as the logging worker writes it, `seconds` after the day's midnight.
history::Statement analogRow(const QDate &day, int seconds)
{
    static const std::array<QString, realParamCount> values = sampleValues();
    return thread::DataAndEventThread::buildAnalogInsert(QDateTime(day, QTime(0, 0)).addSecs(seconds),
                                                         values);
}

// The GUI thread's work, event by event: the program runs its pages only from events, so the time
// spent delivering the outermost events is the time the window could not answer.
class BenchApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (depth > 0) {
            ++depth;
            const bool done = QApplication::notify(receiver, event);
            --depth;
            return done;
        }
        QElapsedTimer timer;
        timer.start();
        ++depth;
        const bool done = QApplication::notify(receiver, event);
        --depth;
        const double ms = timer.nsecsElapsed() / 1e6;
        total += ms;
        longest = std::max(longest, ms);
        return done;
    }
    void reset() { total = longest = 0; }
    double total = 0;
    double longest = 0;

private:
    int depth = 0;
};

BenchApplication *benchApp()
{
    return static_cast<BenchApplication *>(QCoreApplication::instance());
}

// Shows the page and lets it draw itself once: opening the page is not a reload.
void showPage(QWidget &page)
{
    page.show();
    QElapsedTimer timer;
    timer.start();
    while (!(page.windowHandle() && page.windowHandle()->isExposed()) && !timer.hasExpired(10000))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    QCoreApplication::processEvents();
}

struct Reload
{
    double work;
    double longest;
    double wait;
};

// Runs the page's reload slot from the event loop until the top-left cell shows `expected` (until
// the table is empty, for an empty text).
Reload reload(QObject &page, const char *slot, QTableWidget *cells, const QString &expected)
{
    QElapsedTimer wait;
    BenchApplication *app = benchApp();
    app->reset();
    wait.start();
    QMetaObject::invokeMethod(&page, slot, Qt::QueuedConnection);
    auto shown = [&] {
        QTableWidgetItem *first = cells->item(0, 0);
        return expected.isEmpty() ? !first : first && first->text() == expected;
    };
    while (!shown() && !wait.hasExpired(60000))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The repaint that shows it belongs to the reload too.
    QCoreApplication::processEvents();
    if (!shown())
        out << "  the reload did not show " << expected << Qt::endl;
    return {app->total, app->longest, wait.nsecsElapsed() / 1e6};
}

QString ms(double value)
{
    return QString::number(value, 'f', 2) + " ms";
}

void printReloads(const QString &what, const QList<Reload> &reloads)
{
    QList<double> work, longest, wait;
    for (const Reload &r : reloads) {
        work << r.work;
        longest << r.longest;
        wait << r.wait;
    }
    const Timing w = medianAndMax(work), l = medianAndMax(longest), s = medianAndMax(wait);
    out << what << " (" << reloads.size() << " reloads)" << Qt::endl
        << "  GUI-thread work per reload: median " << ms(w.median) << ", max " << ms(w.max) << Qt::endl
        << "  longest GUI-thread block:   median " << ms(l.median) << ", max " << ms(l.max) << Qt::endl
        << "  wait for the new row:       median " << ms(s.median) << ", max " << ms(s.max) << Qt::endl;
}

// A "VmRSS" or "VmHWM" line of /proc/self/status, in bytes.
double statusBytes(const QByteArray &key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').first().toDouble() * 1024;
    return 0;
}

// Makes the peak resident size start again from the current one.
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

QString mb(double bytes)
{
    return QString::number(bytes / (1024 * 1024), 'f', 1) + " MB";
}

void analogDay(const QDate &day, int rows, int period, int repeats, int wholeRepeats)
{
    FakeClock clock(QDateTime(emptyDay, QTime(23, 59)));
    DataRecordDialog page(clock);
    showPage(page);
    auto *table = page.findChild<TableWidget *>(QStringLiteral("widget"));
    QTableWidget *cells = table->table();
    auto *date = page.findChild<QDateEdit *>(QStringLiteral("dateEdit"));

    // The empty page: a day without a file, as the page opens on it.
    QMetaObject::invokeMethod(&page, "refreshAnalogView");
    QCoreApplication::processEvents();
    malloc_trim(0);
    const double emptyResident = statusBytes("VmRSS");
    resetPeak();

    date->setDate(day);
    int seconds = rows * period;
    QList<Reload> reloads;
    for (int i = 0; i <= repeats; ++i) {
        // Every reload finds a new row, as it does while the logging worker writes.
        fill(history::AnalogData, day, 1, [&](int) { return analogRow(day, seconds); });
        const QString newest = QDateTime(day, QTime(0, 0)).addSecs(seconds).toString("yyyyMMdd hh:mm:ss");
        seconds += period;
        const Reload one = reload(page, "refreshAnalogView", cells, newest);
        if (i > 0) // the first one only brings the day onto the page
            reloads << one;
    }
    // The day chosen anew (another day in between): the reload reads the whole file.
    QList<Reload> wholeReloads;
    const QString newest = cells->item(0, 0)->text();
    for (int i = 0; i < wholeRepeats; ++i) {
        date->setDate(emptyDay);
        reload(page, "refreshAnalogView", cells, QString());
        date->setDate(day);
        wholeReloads << reload(page, "refreshAnalogView", cells, newest);
    }
    const double peak = statusBytes("VmHWM");
    malloc_trim(0);
    const double resident = statusBytes("VmRSS");
    out << "analog page, " << table->rows().size() << " rows, " << table->pageCount() << " pages" << Qt::endl;
    printReloads(QStringLiteral("analog page reload"), reloads);
    printReloads(QStringLiteral("analog page reload of the day chosen anew"), wholeReloads);
    out << "  beyond the empty page: resident " << mb(resident - emptyResident) << ", peak resident "
        << mb(peak - emptyResident) << "; the rows as the table keeps them " << mb(table->rows().memoryUsed())
        << Qt::endl;
}

void eventDayPage(int repeats)
{
    FakeClock clock(QDateTime(emptyDay, QTime(23, 59)));
    EventLogDialog page(clock);
    page.findChild<QDateEdit *>(QStringLiteral("dateEdit"))->setDate(eventDay);
    showPage(page);
    auto *table = page.findChild<TableWidget *>(QStringLiteral("widget"));
    QList<Reload> reloads;
    int seconds = 0;
    for (int i = 0; i <= repeats; ++i) {
        const QString newest = QDateTime(eventDay, QTime(0, 0)).addSecs(seconds).toString(eventTimeFormat);
        fill(history::Event, eventDay, 1,
             [&](int) { return thread::DataAndEventThread::buildEventInsert(newest, 1); });
        seconds += 1;
        const Reload one = reload(page, "refreshEventView", table->table(), newest);
        if (i > 0)
            reloads << one;
    }
    out << "event page, " << table->rows().size() << " rows, " << table->pageCount() << " pages" << Qt::endl;
    printReloads(QStringLiteral("event page reload"), reloads);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int repeats = args.size() > 1 ? std::max(1, args.at(1).toInt()) : 30;

    QTemporaryDir tmp;
    QDir().mkpath(tmp.filePath(QStringLiteral("program")));
    initDirectoriesIn(tmp.filePath(QStringLiteral("data")), tmp.filePath(QStringLiteral("program")));
    initEventTexts();

    fill(history::AnalogData, tenSecondDay, 8640, [](int i) { return analogRow(tenSecondDay, i * 10); });
    fill(history::AnalogData, oneSecondDay, 86400 - 2 * repeats,
         [](int i) { return analogRow(oneSecondDay, i); });
    // Every id with a text, set and cleared, so every stored event is shown; the events of the
    // reloads come later in the day than these.
    fill(history::Event, eventDay, 10000, [](int i) {
        const int id = i % 2 ? (i / 2) % 200 : (i / 2) % 200 + eventIdClearOffset;
        return thread::DataAndEventThread::buildEventInsert(
            QDateTime(eventDay, QTime(0, 0)).addSecs(-86400 + i * 8).toString(eventTimeFormat), id);
    });

    out << repeats << " reloads each, each finding one new row" << Qt::endl;
    analogDay(tenSecondDay, 8640, 10, repeats, std::max(1, repeats / 3));
    analogDay(oneSecondDay, 86400 - 2 * repeats, 1, repeats, std::max(1, repeats / 3));
    eventDayPage(repeats);
    return 0;
}
