#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include "core/csvwriter.h"
#include "tests/support/filesizelimit.h"

namespace {

// The records of a CSV file as Python's csv module reads them, each a list of cells.
QList<QStringList> pythonRecords(const QString &path)
{
    QProcess python;
    python.start("/usr/bin/python3", {"-c",
                                      "import csv, json, sys\n"
                                      "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                      "    print(json.dumps(list(csv.reader(f))))\n",
                                      path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return {};
    QList<QStringList> records;
    for (const QJsonValue &record : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList cells;
        for (const QJsonValue &cell : record.toArray())
            cells << cell.toString();
        records << cells;
    }
    return records;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

// The one CSV writer of the program: how a cell is quoted, how a row is joined, and a file write
// that tells whether every byte arrived.
class TestCsvWriter : public QObject
{
    Q_OBJECT

    QTemporaryDir tmp;

private Q_SLOTS:
    void initTestCase() { QVERIFY(tmp.isValid()); }

    void cells_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain") << "230.1"
                               << "230.1";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("Chinese") << "光伏逆变器"
                                 << "光伏逆变器";
        QTest::newRow("tab after the time") << "20210305 08:00:00\t"
                                            << "20210305 08:00:00\t";
        QTest::newRow("blanks at the ends") << " 12 "
                                            << " 12 ";
        QTest::newRow("separator") << "1,5"
                                   << "\"1,5\"";
        QTest::newRow("quote") << "say \"hi\""
                               << "\"say \"\"hi\"\"\"";
        QTest::newRow("a quote alone") << "\""
                                       << "\"\"\"\"";
        QTest::newRow("line break") << "two\nlines"
                                    << "\"two\nlines\"";
        QTest::newRow("carriage return") << "two\r\nlines"
                                         << "\"two\r\nlines\"";
        QTest::newRow("all of them") << ",\"\n"
                                     << "\",\"\"\n\"";
    }

    void cells()
    {
        QFETCH(QString, cell);
        QFETCH(QString, written);
        QCOMPARE(csvCell(cell), written);
    }

    void rowJoinsItsCells()
    {
        QCOMPARE(csvRow({"a", "b,c", "", "d\"e", ""}), QString("a,\"b,c\",,\"d\"\"e\","));
        QCOMPARE(csvRow({}), QString());
    }

    // Another program's reader gets back every cell whole, and every row as one record.
    void rowsReadBackWhole()
    {
        const QList<QStringList> rows = {
            {"Time", "Phone Number", "Event", "Status"},
            {"2021-03-02 08:00:00", "+358 40, \"office\"", "two\nlines", "Successful"},
            {"", ",", "\"", "\r\n"},
            {"光伏", "tab\there", " padded ", "Failed"},
        };
        const QString path = tmp.filePath("cells.csv");
        QVERIFY(writeCsvFile(path, [&](QTextStream &out) {
            // The reader below expects UTF-8, whatever the machine's own encoding.
            out.setEncoding(QStringConverter::Utf8);
            for (const QStringList &row : rows)
                out << csvRow(row) << "\n";
        }));
        QCOMPARE(pythonRecords(path), rows);
    }

    // The system's text encoding and line ends, and an old file's content replaced, not overwritten
    // in place.
    void fileReplacedInTheSystemEncoding()
    {
        const QString path = tmp.filePath("replaced.csv");
        QFile stale(path);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        QVERIFY(stale.write(QByteArray(20000, 'x')) == 20000);
        stale.close();
        QString error = "untouched";
        QVERIFY(writeCsvFile(
            path,
            [](QTextStream &out) {
                out << csvRow({"时间", "功率"}) << '\n' << csvRow({"08:00", "120"}) << '\n';
            },
            &error));
        QCOMPARE(error, QString("untouched"));
        QStringEncoder system(QStringConverter::System);
        QCOMPARE(readAll(path), QByteArray(system(QString("时间,功率\n08:00,120\n"))));
    }

    void failuresGiveTheReason_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a folder where the file should go") << "folder"
                                                           << "";
        QTest::newRow("no such folder") << "missing/file.csv"
                                        << "No such file or directory";
        QTest::newRow("full disk") << "/dev/full"
                                   << "No space left on device";
        // The disk takes the first bytes and refuses the rest.
        QTest::newRow("full part way") << "cut.csv"
                                       << "File too large";
    }

    void failuresGiveTheReason()
    {
        QFETCH(QString, target);
        QFETCH(QString, reason);
        QString path = target;
        if (!target.startsWith('/'))
            path = tmp.filePath(target);
        if (target == "folder")
            QVERIFY(QDir().mkpath(path));
        // A size limit for the row that is cut short; none that matters for the others.
        const FileSizeLimit limit(target == "cut.csv" ? 10 : 1 << 20);
        QVERIFY(limit.ok);
        QString error;
        const bool written = writeCsvFile(
            path,
            [](QTextStream &out) {
                out << csvRow({"2021-03-02 08:00:00", "1"}) << '\n';
            },
            &error);
        // The reason is there for those who want it; the answer alone is enough for the others.
        const bool writtenAgain = writeCsvFile(path, [](QTextStream &out) {
            out << csvRow({"2021-03-02 08:00:00", "2"}) << '\n';
        });
        QVERIFY(!written);
        QVERIFY(!writtenAgain);
        QVERIFY2(!error.isEmpty() && error != "Unknown error", qPrintable(error));
        if (!reason.isEmpty())
            QVERIFY2(error.contains(reason), qPrintable(error));
        if (target == "cut.csv")
            QCOMPARE(QFileInfo(path).size(), 10);
    }
};

QTEST_GUILESS_MAIN(TestCsvWriter)
#include "tst_csvwriter.moc"
