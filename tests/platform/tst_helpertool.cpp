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

// How the password tool is named to a person where no password is set: by its place in the
// program's folder, by its bare name where the PATH finds that same tool or where that folder has
// none. The program's folders here are temporary ones with a copy of the real tool.
class TestHelperTool : public QObject
{
    Q_OBJECT

    QTemporaryDir tmp;
    const QByteArray systemPath = qgetenv("PATH");

private Q_SLOTS:
    void initTestCase() { QVERIFY(tmp.isValid()); }
    void cleanup() { qputenv("PATH", systemPath); }

    void namedWhereItIs_data()
    {
        QTest::addColumn<QString>("program");  ///< the program's folder: "plain", "odd" (blank, quote)
        QTest::addColumn<bool>("beside");      ///< whether that folder holds the tool
        QTest::addColumn<QString>("onPath");   ///< which copy the PATH finds: "", "beside", "other"
        QTest::addColumn<QString>("expected"); ///< "bare" or "beside"
        struct Row
        {
            const char *tag;
            const char *program;
            bool beside;
            const char *onPath;
            const char *expected;
        };
        static const Row rows[] = {
            {"beside the program, not on the PATH", "plain", true, "", "beside"},
            {"beside the program in a folder with a blank and a quote", "odd", true, "", "beside"},
            {"beside the program, the PATH finds it", "plain", true, "beside", "bare"},
            {"beside the program, another copy on the PATH", "plain", true, "other", "beside"},
            {"only on the PATH", "plain", false, "other", "bare"},
            {"nowhere", "plain", false, "", "bare"},
        };
        for (const Row &row : rows)
            QTest::newRow(row.tag) << QString(row.program) << row.beside << QString(row.onPath)
                                   << QString(row.expected);
    }
    void namedWhereItIs()
    {
        QFETCH(QString, program);
        QFETCH(bool, beside);
        QFETCH(QString, onPath);
        QFETCH(QString, expected);
        const QTemporaryDir rowFolder(tmp.path() + "/row-XXXXXX");
        const QString folder = rowFolder.path() + (program == "odd" ? "/my program's folder" : "/program");
        QVERIFY(QDir().mkpath(folder));
        const QString besideFile = beside ? copyOfTool(folder) : QString();
        QVERIFY(besideFile.isEmpty() != beside);
        const QString other = onPath == "other" ? copyOfTool(rowFolder.path() + "/installed/bin") : QString();
        const QMap<QString, QString> pathFolders{{"beside", folder}, {"other", QFileInfo(other).path()}};
        if (!onPath.isEmpty())
            qputenv("PATH", QFile::encodeName(pathFolders.value(onPath)) + ":" + systemPath);

        const QString command = helperToolCommand(toolName, folder);
        if (expected == "bare")
            QCOMPARE(command, toolName);
        else if (program == "odd")
            QCOMPARE(command, "'" + QString(besideFile).replace("'", "'\\''") + "'");
        else
            QCOMPARE(command, besideFile);
        // As a person types it, it runs the tool (where there is one to run).
        QString answer;
        QCOMPARE(passwordToolAnswers(command, &answer), QTest::currentDataTag() != QByteArray("nowhere"));
    }

    // The build puts the tool beside the program, where the program's own look-up finds it: from a
    // clone, neither is on the PATH, and the program names the tool by its full path.
    void theBuildPutsItBesideTheProgram()
    {
        qputenv("PATH", "/usr/bin:/bin");
        const QString command = helperToolCommand(toolName, QStringLiteral(PROGRAM_FOLDER));
        QCOMPARE(command, QFileInfo(QStringLiteral(PROGRAM_FOLDER) + "/" + toolName).absoluteFilePath());
        QString answer;
        QVERIFY2(passwordToolAnswers(command, &answer), qPrintable(command + ": " + answer));
    }
};

QTEST_GUILESS_MAIN(TestHelperTool)
#include "tst_helpertool.moc"
