#include "platform/helpertool.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

bool isProgram(const QString &path)
{
    const QFileInfo file(path);
    return file.isFile() && file.isExecutable();
}

} // namespace

QString helperToolCommand(const QString &name, const QString &programFolder)
{
    const QString found = QDir(programFolder).filePath(executableFileName(name));
    if (!isProgram(found))
        return name;
    // From a clone the tool is beside the program in the build tree, not on the PATH: typed bare it
    // would not be found (or an older installed copy would). Where the PATH leads to this very file,
    // the name is enough.
    const QString onPath = QStandardPaths::findExecutable(name);
    if (!onPath.isEmpty() && QFileInfo(onPath).canonicalFilePath() == QFileInfo(found).canonicalFilePath())
        return name;
    return shellQuoted(QDir::toNativeSeparators(QFileInfo(found).absoluteFilePath()));
}

QString passwordToolCommand()
{
    return helperToolCommand(QStringLiteral("pelmarovisto-passwd"), QCoreApplication::applicationDirPath());
}
