#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

/// Runs pelmarovisto-passwd as an installer would: the new password on standard input.
struct PasswordToolRun
{
    bool finished = false;
    int exitCode = -1;
    QString errors;
};

inline PasswordToolRun
runPasswordTool(const QStringList &arguments, const QByteArray &input,
                const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(PASSWORD_TOOL), arguments);
    PasswordToolRun run;
    if (!tool.waitForStarted(30000))
        return run;
    tool.write(input);
    tool.closeWriteChannel();
    run.finished = tool.waitForFinished(60000);
    run.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    run.errors = QString::fromLocal8Bit(tool.readAllStandardError());
    return run;
}

/// Sets one password of the data location dir with the tool; true when it says it did.
inline bool setPasswordWithTool(const QString &dir, const QString &kindOption, const QString &password)
{
    const PasswordToolRun run = runPasswordTool({kindOption, "--data-dir", dir}, password.toUtf8() + '\n');
    return run.finished && run.exitCode == 0;
}
