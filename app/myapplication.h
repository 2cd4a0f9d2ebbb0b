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

private Q_SLOTS:
    void newLocalConnection();

private:
    bool knock(const QString &serverName);
    void listen(const QString &serverName);

    QLocalServer *localServer = nullptr;
    bool runningFlag = false;
    int openKnocks = 0;
};
