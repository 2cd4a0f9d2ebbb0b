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

/// Runs `typed` with " --help" after it at /bin/sh, as a person types a command the program names
/// (in the test's own PATH); true when the password tool answered with its help. `output` gets what
/// it printed, or why it did not run.
inline bool passwordToolAnswers(const QString &typed, QString *output)
{
    QProcess shell;
    shell.setProcessChannelMode(QProcess::MergedChannels);
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), typed + QStringLiteral(" --help")});
    if (!shell.waitForFinished(60000)) {
        shell.kill();
        shell.waitForFinished();
        *output = QStringLiteral("no answer from: ") + typed;
        return false;
    }
    *output = QString::fromLocal8Bit(shell.readAll());
    return shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0 &&
           output->contains(QStringLiteral("Sets an access password"));
}
