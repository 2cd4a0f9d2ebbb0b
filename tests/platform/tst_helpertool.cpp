#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/helpertool.h"
#include "tests/support/passwordtool.h"

namespace {

const QString toolName = QStringLiteral("pelmarovisto-passwd");

// A copy of the real password tool in `folder`; its path, or empty when it could not be made.
QString copyOfTool(const QString &folder)
{
    const QString copy = folder + "/" + toolName;
    if (!QDir().mkpath(folder) || !QFile::copy(PASSWORD_TOOL, copy))
        return QString();
    return copy;
}

} // namespace

// How the password tool is named to a person where no password is set: by the place this program
// finds it (beside itself, or where the build put it), by its bare name where the PATH finds that
// same tool or where no such place has one.
class TestHelperTool : public QObject
{
    Q_OBJECT

    QTemporaryDir tmp;
    const QByteArray systemPath = qgetenv("PATH");

    QString beside() const { return QCoreApplication::applicationDirPath() + "/" + toolName; }

private Q_SLOTS:
    void initTestCase() { QVERIFY(tmp.isValid()); }
    // A copy beside this test program is made by one row only; one left by a killed run must not
    // stand in for the others.
    void init() { QFile::remove(beside()); }
    void cleanup()
    {
        QFile::remove(beside());
        qputenv("PATH", systemPath);
    }

    void namedWhereItIs_data()
    {
        QTest::addColumn<bool>("besideProgram");
        QTest::addColumn<QString>("built");    ///< the build's folder: "" none, "plain", "odd" (blank, quote)
        QTest::addColumn<QString>("onPath");   ///< which copy the PATH finds: "", "built", "beside", "other"
        QTest::addColumn<QString>("expected"); ///< "bare", "built" or "beside"
        struct Row
        {
            const char *tag;
            bool besideProgram;
            const char *built;
            const char *onPath;
            const char *expected;
        };
        static const Row rows[] = {
            {"built, not on the PATH", false, "plain", "", "built"},
            {"built in a folder with a blank and a quote", false, "odd", "", "built"},
            {"built, the PATH finds it", false, "plain", "built", "bare"},
            {"built, another copy on the PATH", false, "plain", "other", "built"},
            {"only on the PATH", false, "", "other", "bare"},
            {"nowhere", false, "", "", "bare"},
            {"beside the program and built", true, "plain", "", "beside"},
            {"beside the program, the PATH finds it", true, "plain", "beside", "bare"},
        };
        for (const Row &row : rows)
            QTest::newRow(row.tag) << row.besideProgram << QString(row.built) << QString(row.onPath)
                                   << QString(row.expected);
    }
    void namedWhereItIs()
    {
        QFETCH(bool, besideProgram);
        QFETCH(QString, built);
        QFETCH(QString, onPath);
        QFETCH(QString, expected);
        const QTemporaryDir rowFolder(tmp.path() + "/row-XXXXXX");
        const QString row = rowFolder.path();
        QString builtFile = row + "/build/tools/" + toolName; // missing unless made below
        if (!built.isEmpty()) {
            builtFile = copyOfTool(row + (built == "odd" ? "/my build's tree/tools" : "/build/tools"));
            QVERIFY(!builtFile.isEmpty());
        }
        if (besideProgram)
            QVERIFY(QFile::copy(PASSWORD_TOOL, beside()));
        const QString other = onPath == "other" ? copyOfTool(row + "/installed/bin") : QString();
        const QMap<QString, QString> pathFolders{{"built", QFileInfo(builtFile).path()},
                                                 {"beside", QCoreApplication::applicationDirPath()},
                                                 {"other", QFileInfo(other).path()}};
        if (!onPath.isEmpty())
            qputenv("PATH", QFile::encodeName(pathFolders.value(onPath)) + ":" + systemPath);

        const QString command = helperToolCommand(toolName, builtFile);
        if (expected == "bare")
            QCOMPARE(command, toolName);
        else if (expected == "beside")
            QCOMPARE(command, beside());
        else if (built == "odd")
            QCOMPARE(command, "'" + QString(builtFile).replace("'", "'\\''") + "'");
        else
            QCOMPARE(command, builtFile);
        // As a person types it, it runs the tool (where there is one to run).
        QString answer;
        QCOMPARE(passwordToolAnswers(command, &answer), QTest::currentDataTag() != QByteArray("nowhere"));
    }
};

QTEST_GUILESS_MAIN(TestHelperTool)
#include "tst_helpertool.moc"
