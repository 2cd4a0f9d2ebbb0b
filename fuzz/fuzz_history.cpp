// Any bytes as a history file: a damaged, truncated or foreign SQLite file under the name of a day,
// month, year or total file, of an event file, an analog-data file or an SMS log. Every file of the
// date gets the input; then the readers run (the generation page's charts, the data page's table,
// the roll-up sums, the mail's report files), and the writers that add to the files, which set a
// damaged file aside and start a fresh one; the data page then reads what was added to its table.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "views/analogdayreader.h"
#include "core/clock.h"
#include "logging/dataandeventthread.h"
#include "comm/devicedata.h"
#include "core/eventqueues.h"
#include "core/folders.h"
#include "fuzz/fuzzsupport.h"
#include "views/generationreader.h"
#include "logging/historyfiles.h"
#include "email/reportfile.h"
#include "sms/smslog.h"

namespace {

class FixedClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime(QDate(2024, 5, 17), QTime(10, 25, 0)); }
    void sleep(int) override {}
};

FixedClock fixedClock;

const history::Kind kinds[] = {history::AnalogData, history::Event,    history::DayGen, history::MonthGen,
                               history::YearGen,    history::TotalGen, history::SmsLog};

void emptyFolder(const QString &folder)
{
    QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        dir.remove(name);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv);
    fuzz::initData();
    QWriteLocker locker(&tcpLock);
    for (int i = 0; i < realParamCount; ++i)
        tcp.realParam[i] = QString::number(i * 3 % 97) + QStringLiteral(".5");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QDateTime now = fixedClock.now();
    const QDate day = now.date();
    for (history::Kind kind : kinds) {
        const QString path = history::filePath(kind, day);
        emptyFolder(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }

    thread::DataAndEventThread worker(fixedClock);
    // Readers: the generation page's charts, the data page's table (whole, then again with nothing
    // new), the roll-up sums and the three report files of the mail.
    const std::atomic_bool notCancelled(false);
    const QString analogFile = history::filePath(history::AnalogData, day);
    AnalogDayRead table = readAnalogDay(analogFile, {}, notCancelled);
    table = readAnalogDay(analogFile, table.snapshot, notCancelled);
    readDayGeneration(day);
    readGenerationBars(history::MonthGen, day, 2);
    readGenerationBars(history::YearGen, day, 2);
    readGenerationBars(history::TotalGen, day, 1);
    worker.sumGenerationDb(history::MonthGen, day);
    worker.sumGenerationDb(history::YearGen, day);
    for (const char *kind : {"day", "month", "year"}) {
        const ReportFile report(QString::fromLatin1(kind), day);
    }

    // Writers: every one of them meets the input first.
    worker.storeAnalogData(now);
    pushEvent({now.toString(eventTimeFormat), 3});
    worker.writeEvents(day);
    worker.storeDayGen(now);
    worker.storeMonthGen(day);
    worker.storeYearGen(day);
    worker.storeTotalGen(day);
    SmsLog(fixedClock).logSms(QStringLiteral("+15550001234"), 3, true);
    // The table takes the row just written, or the file that replaced a damaged one, whole.
    readAnalogDay(analogFile, table.snapshot, notCancelled);

    EventLogQueue.clear();
    EmailEventQueue.clear();
    SmsEventQueue.clear();
    RecentEventList.clear();
    return 0;
}
