/*
 * Tests the CSV helpers. csvCell wraps a cell in quotes and doubles its quotes only when the cell
 * holds a comma, a quote or a line break. Tabs, blanks and Chinese text pass unchanged. csvRow
 * joins cells with commas. A round trip writes rows through writeExportFile into a temporary file,
 * reads them back with Python's csv module run as a child process, and compares the records with
 * the rows written.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include "exportfile.h"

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
    // A timeout after 60 s, a crash or a nonzero exit gives an empty list, so the comparison below
    // fails instead of hanging.
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return {};
    QList<QStringList> records;
    // Output that is not JSON parses to an empty document whose array is empty, which also leaves
    // no records.
    for (const QJsonValue &record : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList cells;
        for (const QJsonValue &cell : record.toArray())
            cells << cell.toString();
        records << cells;
    }
    return records;
}

} // namespace

class TestCsv : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
        // A tab is not a reason to quote, so the cell is written as it is.
        QTest::newRow("tab after the time") << "20210305 08:00:00\t"
                                            << "20210305 08:00:00\t";
        QTest::newRow("blanks at the ends") << " 12 "
                                            << " 12 ";
        QTest::newRow("separator") << "1,5"
                                   << "\"1,5\"";
        QTest::newRow("quote") << "say \"hi\""
                               << "\"say \"\"hi\"\"\"";
        // The lone quote is doubled and the cell wrapped, giving four quote characters.
        QTest::newRow("a quote alone") << "\""
                                       << "\"\"\"\"";
        QTest::newRow("line break") << "two\nlines"
                                    << "\"two\nlines\"";
        QTest::newRow("carriage return") << "two\r\nlines"
                                         << "\"two\r\nlines\"";
        // Comma, quote and newline together: the quote is doubled and the whole cell wrapped once.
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
        // The empty last cell leaves a trailing comma, and an empty list gives an empty line.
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
        QTemporaryDir tmp;
        const QString path = tmp.filePath("cells.csv");
        QVERIFY(writeExportFile(nullptr, path, [&](QTextStream &out) {
            // The reader below expects UTF-8, whatever the machine's own encoding.
            out.setEncoding(QStringConverter::Utf8);
            for (const QStringList &row : rows)
                out << csvRow(row) << "\n";
        }));
        // An unquoted line break would split one row into two records, so this also checks the
        // record count.
        QCOMPARE(pythonRecords(path), rows);
    }
};

QTEST_MAIN(TestCsv)
#include "tst_csv.moc"
