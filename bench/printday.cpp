// Prints a whole day of the Data page (8,640 rows, one every 10 s) to a PDF, in English and in
// Chinese, and reports what a user waits for and sees:
// - lay-out: the time the table takes to be laid out for the page, without painting;
// - to the PDF: from pressing Print (the print dialog answered at once, aimed at a PDF file) to the
//   finished file;
// - longest freeze: the longest gap between two runs of a 10 ms timer on the GUI thread while it
//   printed (the window answers and redraws only between them);
// - pages, and where the columns of the first, a middle and the last row land: the pages that hold
//   the row's time (every part of a row begins again with it); the same once more on an upright page.
// Prints figures; decides nothing.
//
// Usage: bench_printday [repeats [folder]]   (runs offscreen unless QT_QPA_PLATFORM says otherwise;
// the PDFs are kept in the folder when one is given)

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QTranslator>

#include <algorithm>

#include "core/folders.h"
#include "logging/dataandeventthread.h"
#include "logging/historyfiles.h"
#include "tests/support/fakeclock.h"
#include "tests/support/historypage.h"
#include "views/datarecorddialog.h"
#include "views/printing.h"
#include "views/tablewidget.h"
#include "bench/timing.h"

namespace {

const QDate day(2026, 6, 29);
constexpr int rowsInDay = 8640;

QTextStream out(stdout);

// A day as the logging worker writes it: values that move through the day as an inverter's do,
// with a few hundred different texts in each column.
bool fillDay()
{
    return history::writeFile(
        QStringLiteral("bench"), history::filePath(history::AnalogData, day), history::AnalogData,
        [](QSqlQuery &query) {
            for (int i = 0; i < rowsInDay; ++i) {
                std::array<QString, realParamCount> values;
                for (int entry = 0; entry < realParamCount; ++entry)
                    values[entry] = QString::number(entry * 37.3 + (i * 7 + entry * 13) % 400 * 0.1, 'f', 1);
                if (!history::exec(query, thread::DataAndEventThread::buildAnalogInsert(
                                              QDateTime(day, QTime(0, 0)).addSecs(10 * i), values)))
                    return false;
            }
            return true;
        });
}

// The longest gap between two timeouts of a 10 ms timer on the GUI thread.
class GapWatch
{
public:
    GapWatch()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            longest = std::max(longest, since.nsecsElapsed() / 1e6);
            since.restart();
        });
    }
    void start()
    {
        longest = 0;
        since.start();
        timer.start(10);
    }
    double stop()
    {
        timer.stop();
        return std::max(longest, since.nsecsElapsed() / 1e6);
    }

private:
    QTimer timer;
    QElapsedTimer since;
    double longest = 0;
};

// The time the table takes to be laid out for an A4 page across, as the print lays it out.
double layOutMs(const PrintedTable &table, int *pages)
{
    QElapsedTimer timer;
    timer.start();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    TablePages laidOut(table, printer);
    laidOut.layOut();
    *pages = laidOut.pageCount();
    return timer.nsecsElapsed() / 1e6;
}

// The pages (from 1) whose text holds `text`.
QList<int> pagesHolding(const QStringList &pages, const QString &text)
{
    QList<int> found;
    for (int page = 0; page < pages.size(); ++page)
        if (pages[page].contains(text))
            found << page + 1;
    return found;
}

QString pageList(const QList<int> &pages)
{
    QStringList texts;
    for (int page : pages)
        texts << QString::number(page);
    return texts.join(", ");
}

void run(const QString &language, const QString &folder, int repeats)
{
    FakeClock clock{QDateTime(day, QTime(23, 59))};
    DataRecordDialog page(clock);
    QElapsedTimer wait;
    wait.start();
    while (page.findChild<TableWidget *>()->rows().size() < rowsInDay && !wait.hasExpired(60000))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    const PrintedTable table = page.printedTable();
    out << language << ": " << table.rows.size() << " rows" << Qt::endl;

    QList<double> layOut, toPdf, freezes;
    int laidOutPages = 0;
    PrintedPdf pdf;
    for (int i = 0; i < repeats; ++i) {
        layOut << layOutMs(table, &laidOutPages);

        PdfPrinter printer;
        printer.pdf = QDir(folder).filePath(QString("day-%1.pdf").arg(language));
        QFile::remove(printer.pdf);
        setPrintDialogs(&printer);
        GapWatch gaps;
        QElapsedTimer timer;
        gaps.start();
        timer.start();
        QTest::mouseClick(page.findChild<QPushButton *>("printButton"), Qt::LeftButton);
        while (!QFile::exists(printer.pdf) && !timer.hasExpired(300000))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        toPdf << timer.nsecsElapsed() / 1e6;
        freezes << gaps.stop();
        setPrintDialogs(nullptr);
        if (i == 0)
            pdf = readPrintedPdf(printer.pdf);
    }
    const Timing l = medianAndMax(layOut), p = medianAndMax(toPdf), f = medianAndMax(freezes);
    out << "  lay-out:        median " << l.median << " ms, max " << l.max << " ms (" << laidOutPages
        << " pages laid out)" << Qt::endl
        << "  to the PDF:     median " << p.median << " ms, max " << p.max << " ms" << Qt::endl
        << "  longest freeze: median " << f.median << " ms, max " << f.max << " ms" << Qt::endl
        << "  pages printed:  " << pdf.pages.size() << Qt::endl;
    const auto rowPages = [](const PrintedPdf &printed) {
        for (const int row : {0, rowsInDay / 2, rowsInDay - 1}) {
            const QString time = QDateTime(day, QTime(0, 0)).addSecs(10 * row).toString("yyyyMMdd hh:mm:ss");
            out << "  row at " << time << ": on pages " << pageList(pagesHolding(printed.pages, time))
                << Qt::endl;
        }
    };
    rowPages(pdf);

    // Once more on an upright page, as the print dialog lets the user turn it: more parts to a row.
    PdfPrinter upright;
    upright.pdf = QDir(folder).filePath(QString("day-%1-upright.pdf").arg(language));
    upright.orientation = QPageLayout::Portrait;
    QFile::remove(upright.pdf);
    setPrintDialogs(&upright);
    QTest::mouseClick(page.findChild<QPushButton *>("printButton"), Qt::LeftButton);
    setPrintDialogs(nullptr);
    const PrintedPdf uprightPdf = readPrintedPdf(upright.pdf);
    out << "  upright, pages printed: " << uprightPdf.pages.size() << Qt::endl;
    rowPages(uprightPdf);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int repeats = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    QTemporaryDir tmp;
    if (!tmp.isValid() || !QDir().mkpath(tmp.filePath("program")))
        return 1;
    initDirectoriesIn(tmp.filePath("data"), tmp.filePath("program"));
    if (!fillDay()) {
        out << "could not write the day" << Qt::endl;
        return 1;
    }
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : tmp.path();
    run("English", folder, repeats);
    QTranslator catalogue;
    if (!catalogue.load(":/language/ch.qm"))
        return 1;
    QCoreApplication::installTranslator(&catalogue);
    run("Chinese", folder, repeats);
    return 0;
}
