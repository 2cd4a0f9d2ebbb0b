#pragma once

#include <QApplication>

class QLocalServer;

/// The application object. Its construction decides whether this start is the only instance of the
/// program for the user: when another instance answers on the local socket, the last command-line
/// argument is handed to it and isRunning() is true; otherwise this instance listens for later
/// starts.
class MyApplication : public QApplication
{
    Q_OBJECT

public:
    MyApplication(int &argc, char **argv);
    ~MyApplication() override;

    /// True when another instance answered the handshake.
    bool isRunning() const { return runningFlag; }

    /// From now on the system's requests to end the program (a service stop, a logout, Ctrl+C) quit
    /// the event loop as the tray's Quit does, so the window stops the workers and the instance
    /// socket is removed, instead of the process ending on the spot.
    void quitOnTerminationRequests();

private Q_SLOTS:
    void newLocalConnection();

private:
    bool knock(const QString &serverName);
    void listen(const QString &serverName);

    QLocalServer *localServer = nullptr;
    bool runningFlag = false;
    int openKnocks = 0;
};
