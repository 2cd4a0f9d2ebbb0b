#include "platform/terminationsignals.h"

#include <QMetaObject>
#include <QPointer>

#include <csignal>
#include <windows.h>

namespace {

// The console calls its handlers on a thread of its own; the request is handed to the event loop.
QPointer<TerminationSignals> watcher;

BOOL WINAPI onConsoleEvent(DWORD event)
{
    const int number = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? SIGINT : SIGTERM;
    TerminationSignals *target = watcher.data();
    if (!target)
        return FALSE;
    QMetaObject::invokeMethod(
        target, [target, number] { emit target->received(number); }, Qt::QueuedConnection);
    return TRUE;
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    if (watcher)
        return;
    watcher = this;
    watching = SetConsoleCtrlHandler(onConsoleEvent, TRUE) != 0;
}

TerminationSignals::~TerminationSignals()
{
    if (!watching)
        return;
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    watcher = nullptr;
}
