#pragma once

// Small helpers shared by the settings-archive tests: files, a whole-tree snapshot, and the outside
// tools (zip, unzip, Debian's Python) that make and read archives independently of the program.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QtTest>

inline bool writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

/// Every entry under root (hidden ones and links included, links not followed) with its kind and
/// content, so that any change anywhere under root shows as a difference.
inline QMap<QString, QByteArray> snapshot(const QString &root)
{
    QMap<QString, QByteArray> tree;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        const QString key = path.mid(root.size());
        if (info.isSymLink())
            tree[key] = "link -> " + info.symLinkTarget().toUtf8();
        else if (info.isDir())
            tree[key] = "folder";
        else
            tree[key] = readFile(path);
    }
    return tree;
}

struct Run
{
    int exitCode = -1;
    QByteArray out;
};

/// Runs a program to its end (generous limit for a slow machine); standard error is kept with the
/// output so a failure shows why.
inline Run run(const QString &program, const QStringList &arguments, const QString &workDir = QString())
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!workDir.isEmpty())
        process.setWorkingDirectory(workDir);
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAll()};
}

/// Debian's Python (the python3 first on PATH may be another one) running script with arguments.
inline Run python(const QString &script, const QStringList &arguments = {})
{
    return run("/usr/bin/python3", QStringList{"-c", script} + arguments);
}
