#pragma once

#include <QMutex>
#include <QStringList>
#include <QtGlobal>

// Records the warnings printed while it lives, from any thread, so a test can count what an
// administrator would read on standard error. Every message still goes on to the handler that was
// installed before (the test framework's), so a failing run shows it and ignoreMessage still works.
class WarningRecorder
{
public:
    WarningRecorder()
    {
        QMutexLocker locker(&mutex);
        recorder = this;
        previous = qInstallMessageHandler(handle);
    }
    ~WarningRecorder()
    {
        QMutexLocker locker(&mutex);
        qInstallMessageHandler(previous);
        recorder = nullptr;
    }
    WarningRecorder(const WarningRecorder &) = delete;
    WarningRecorder &operator=(const WarningRecorder &) = delete;

    /// The warnings so far that start with `prefix`, in the order they were printed.
    QStringList warnings(const QString &prefix = QString()) const
    {
        QMutexLocker locker(&mutex);
        QStringList found;
        for (const QString &line : recorded)
            if (line.startsWith(prefix))
                found << line;
        return found;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        QtMessageHandler next;
        {
            QMutexLocker locker(&mutex);
            if (recorder && type == QtWarningMsg)
                recorder->recorded << text;
            next = recorder ? recorder->previous : nullptr;
        }
        if (next)
            next(type, context, text);
    }

    static inline QMutex mutex;
    static inline WarningRecorder *recorder = nullptr;
    QtMessageHandler previous = nullptr;
    QStringList recorded;
};
