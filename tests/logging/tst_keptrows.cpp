#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <map>
#include <memory>

#include "logging/historyfiles.h"
#include "logging/keptrows.h"
#include "tests/logging/obstacle.h"
#include "tests/support/fakeclock.h"
#include "tests/support/historytest.h"
#include "tests/support/warningrecorder.h"

using history::KeptRows;

namespace {

// Small enough that a few rows reach it.
constexpr qsizetype limit = 3;

// The warnings of a run, shortened to what tells one apart: "fail FILE", "again ...", "stop ...",
// "dropped N".
QStringList shortened(const QStringList &warnings)
{
    static const QList<QPair<QRegularExpression, QString>> forms{
        {QRegularExpression("^history: could not write .*/([^/]*\\.db): .*; until the test files can be "
                            "written again, their failures are counted, not printed$"),
         "fail \\1"},
        {QRegularExpression("^history: the test files are written again, after failing for (.*)$"),
         "again \\1"},
        {QRegularExpression("^history: stopping while the test files still fail, for (.*)$"), "stop \\1"},
        {QRegularExpression("^history: test rows dropped: (\\d+)$"), "dropped \\1"},
    };
    QStringList lines;
    for (QString line : warnings) {
        for (const auto &[form, replacement] : forms)
            line.replace(form, replacement);
        lines << line;
    }
    return lines;
}

} // namespace

Q_DECLARE_METATYPE(history::Kind)

// The rows a history writer keeps through failed writes, against real files that a folder in their
// place keeps from being written. A day's rows go to the event files, a month's to the SMS log files.
class TestKeptRows : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> tmp;

private Q_SLOTS:
    void init()
    {
        tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(tmp->isValid());
        useHistoryFolders(tmp->path());
    }

    // Each case is a script of steps, parted by "; ", on dates of 2026 ("MM-dd"):
    //   add DATE NAME   keep a row named NAME for the file of DATE and write
    //   write           write the kept rows
    //   touch DATE      make the file of DATE without a row
    //   block DATE      lay a folder where the file of DATE goes; free DATE takes it away
    //   wait S          S seconds go by
    //   stop            the writer stops
    //   kept N          N rows are kept now
    //   writes DATE N   the file of DATE has taken N writes, as SQLite counts them in the file's header
    // then the rows of each file (by name, in the order stored) and the warnings.
    void script_data()
    {
        QTest::addColumn<history::Kind>("kind");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("warnings");
        const auto dayFiles = history::Event;
        const auto monthFiles = history::SmsLog;

        QTest::newRow("kept rows go in their order, each into its own day's file")
            << dayFiles
            << QString("block 01-30; add 01-30 a; add 01-30 b; add 01-31 c; kept 3; wait 5; free 01-30; "
                       "write; kept 0; writes 01-30 1; writes 01-31 1")
            << QStringList{"event20260130.db: a b", "event20260131.db: c"}
            << QStringList{"fail event20260130.db", "again 5 s, 3 rows (0 of them lost)"};
        // The days of one month go in one write, not one write a day.
        QTest::newRow("a month's rows share its file, in one write")
            << monthFiles
            << QString("block 01-30; block 02-01; add 01-30 a; add 01-31 b; add 02-01 c; kept 3; free 01-30; "
                       "free 02-01; write; kept 0; writes 01-30 1; writes 02-01 1")
            << QStringList{"smsdatadb202601.db: a b", "smsdatadb202602.db: c"}
            << QStringList{"fail smsdatadb202601.db", "again 0 s, 3 rows (0 of them lost)"};
        // The earlier day is written and its rows go; the later day's rows stay for the next try.
        // They were counted in the spell that ended, so the spell they start counts none.
        QTest::newRow("a later day that fails keeps only its own rows")
            << dayFiles
            << QString("block 01-30; block 01-31; add 01-30 a; add 01-31 b; wait 2; free 01-30; write; "
                       "kept 1; wait 3; free 01-31; write; kept 0")
            << QStringList{"event20260130.db: a", "event20260131.db: b"}
            << QStringList{"fail event20260130.db", "again 2 s, 2 rows (0 of them lost)",
                           "fail event20260131.db", "again 3 s, 0 rows (0 of them lost)"};
        QTest::newRow("a day that fails holds back the days after it")
            << dayFiles << QString("block 01-30; add 01-30 a; add 01-31 b; kept 2; free 01-30; write; kept 0")
            << QStringList{"event20260130.db: a", "event20260131.db: b"}
            << QStringList{"fail event20260130.db", "again 0 s, 2 rows (0 of them lost)"};
        QTest::newRow("beyond the limit the oldest go, told once and counted")
            << dayFiles
            << QString("block 01-30; add 01-30 a; add 01-30 b; add 01-30 c; add 01-30 d; add 01-30 e; "
                       "kept 3; wait 4; free 01-30; write; kept 0")
            << QStringList{"event20260130.db: c d e"}
            << QStringList{"fail event20260130.db", "dropped 1", "again 4 s, 5 rows (2 of them lost)"};
        QTest::newRow("a row written at once is not counted in a later spell")
            << dayFiles << QString("add 01-30 a; kept 0; block 01-31; add 01-31 b; wait 2; free 01-31; write")
            << QStringList{"event20260130.db: a", "event20260131.db: b"}
            << QStringList{"fail event20260131.db", "again 2 s, 1 row (0 of them lost)"};
        QTest::newRow("a stop tries once more")
            << dayFiles << QString("block 01-30; add 01-30 a; wait 2; free 01-30; stop; kept 0")
            << QStringList{"event20260130.db: a"}
            << QStringList{"fail event20260130.db", "again 2 s, 1 row (0 of them lost)"};
        QTest::newRow("a stop while failing tells what is left")
            << dayFiles << QString("block 01-30; add 01-30 a; add 01-31 b; wait 7; stop; kept 2")
            << QStringList{}
            << QStringList{"fail event20260130.db", "stop 7 s, 2 rows (0 of them lost, 2 not written)"};
        QTest::newRow("a file made without a row, failing and then made")
            << monthFiles << QString("touch 01-30; block 02-01; touch 02-01; wait 1; free 02-01; touch 02-01")
            << QStringList{"smsdatadb202601.db:", "smsdatadb202602.db:"}
            << QStringList{"fail smsdatadb202602.db", "again 1 s, 0 rows (0 of them lost)"};
    }
    void script()
    {
        QFETCH(history::Kind, kind);
        QFETCH(QString, steps);
        QFETCH(QStringList, files);
        QFETCH(QStringList, warnings);
        const QString table = kind == history::Event ? "event" : "data";
        const QString insert =
            kind == history::Event ? "insert into event values(?,?)" : "insert into data values(?,?,?,?)";
        FakeClock clock(QDateTime(QDate(2026, 1, 30), QTime(8, 0)));
        WarningRecorder recorder;
        history::FailureSpell spell("test");
        KeptRows rows(kind, "keptrows", limit, spell, clock, [](qsizetype dropped) {
            qWarning("history: test rows dropped: %lld", static_cast<long long>(dropped));
        });
        std::map<QString, std::unique_ptr<LaidObstacle>> obstacles;

        for (const QString &step : steps.split("; ")) {
            const QStringList word = step.split(' ');
            const QDate date =
                word.size() > 1 ? QDate::fromString("2026-" + word.at(1), "yyyy-MM-dd") : QDate();
            const QString path = date.isValid() ? history::filePath(kind, date) : QString();
            // add and write return true exactly when nothing is left unwritten.
            if (word.at(0) == "add") {
                QVariantList values{word.at(2), 0};
                if (kind == history::SmsLog)
                    values << 0 << 0;
                const bool allWritten = rows.add(date, {insert, values});
                QCOMPARE(allWritten, rows.isEmpty());
            } else if (word.at(0) == "write") {
                const bool allWritten = rows.write();
                QCOMPARE(allWritten, rows.isEmpty());
            } else if (word.at(0) == "touch") {
                QCOMPARE(rows.touch(date), !obstacles.count(path));
            } else if (word.at(0) == "block") {
                obstacles[path] = std::make_unique<LaidObstacle>(Obstacle::FolderInPlaceOfFile, path);
                QVERIFY2(QFileInfo(path).isDir(), qPrintable(step + ": the file is there already"));
            } else if (word.at(0) == "free") {
                obstacles.erase(path);
            } else if (word.at(0) == "wait") {
                clock.pass(word.at(1).toInt() * 1000);
            } else if (word.at(0) == "stop") {
                rows.stop();
            } else if (word.at(0) == "writes") {
                // The file change counter: 4 bytes, big-endian, at offset 24 of the header, one more
                // for every transaction that changed the file.
                QFile file(path);
                QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(step + ": " + file.errorString()));
                const QByteArray header = file.read(28);
                QCOMPARE(header.size(), 28);
                const quint32 writes = qFromBigEndian<quint32>(header.constData() + 24);
                QVERIFY2(writes == word.at(2).toUInt(),
                         qPrintable(QString("%1: %2 writes").arg(step).arg(writes)));
            } else if (word.at(0) == "kept") {
                QVERIFY2(rows.size() == word.at(1).toInt(),
                         qPrintable(QString("%1: %2 rows kept").arg(step).arg(rows.size())));
            } else {
                QFAIL(qPrintable("no such step: " + step));
            }
        }

        QStringList stored;
        const QString folder = QFileInfo(history::filePath(kind, QDate(2026, 1, 1))).absolutePath();
        for (const QString &name : filesIn(folder, "*.db")) {
            QStringList names;
            for (const QString &row :
                 sqlite3Shell(folder + "/" + name, "select * from " + table).split('\n', Qt::SkipEmptyParts))
                names << row.section('|', 0, 0);
            stored << (name + ": " + names.join(' ')).trimmed();
        }
        QCOMPARE(stored, files);
        QCOMPARE(shortened(recorder.warnings("history:")), warnings);
    }
};

QTEST_GUILESS_MAIN(TestKeptRows)
#include "tst_keptrows.moc"
