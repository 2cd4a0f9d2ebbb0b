#include "myapplication.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTextStream>
#include <QTimer>

#include "platform/localsocketpath.h"
#include "app/startup.h"
#include "platform/terminationsignals.h"

namespace {

constexpr int connectTimeoutMs = 500;
constexpr int writeTimeoutMs = 30000;
// Time a knocking start gets to send its word; the window does not wait for it meanwhile.
constexpr int knockTimeoutMs = 1000;
// A knock is one command-line argument; reading stops here so that a peer cannot fill the memory.
constexpr qint64 maxKnockBytes = 4096;
// Knocks read at the same time; further ones are turned away at once.
constexpr int maxOpenKnocks = 4;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// True once the bytes hold a word followed by a blank: nothing after it is needed.
bool wordComplete(const QByteArray &bytes)
{
    int i = 0;
    while (i < bytes.size() && isBlank(bytes.at(i)))
        ++i;
    while (i < bytes.size() && !isBlank(bytes.at(i)))
        ++i;
    return i < bytes.size();
}

// Reads the word of one knocking start, then drops the connection.
class KnockReader : public QObject
{
public:
    KnockReader(QLocalSocket *connection, QObject *parent) : QObject(parent), socket(connection)
    {
        socket->setParent(this);
        connect(socket, &QLocalSocket::readyRead, this, &KnockReader::read);
        connect(socket, &QLocalSocket::disconnected, this, &KnockReader::finish);
        QTimer::singleShot(knockTimeoutMs, this, &KnockReader::finish);
        read();
    }

private:
    void read()
    {
        received += socket->read(maxKnockBytes - received.size());
        if (received.size() >= maxKnockBytes || wordComplete(received))
            finish();
    }

    void finish()
    {
        if (done)
            return;
        done = true;
        socket->disconnect(this);
        received += socket->read(maxKnockBytes - received.size());
        // The word is read and discarded: a running instance has nothing to do with it.
        QTextStream stream(received);
        QString word;
        stream >> word;
        qCInfo(lcStartup) << "Another start knocked:" << word;
        socket->abort();
        deleteLater();
    }

    QLocalSocket *socket;
    QByteArray received;
    bool done = false;
};

} // namespace

MyApplication::MyApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // The data location derives from the name too, so it is set before anything else.
    setApplicationName("Pelmarovisto");
    const QString serverName = userLocalServerName(applicationName());
    if (serverName.isEmpty())
        return;
    runningFlag = knock(serverName);
    if (!runningFlag)
        listen(serverName);
}

MyApplication::~MyApplication() = default;

bool MyApplication::knock(const QString &serverName)
{
    QLocalSocket socket;
    socket.connectToServer(serverName, QIODevice::ReadWrite);
    if (!socket.waitForConnected(connectTimeoutMs)) {
        // Nobody listens behind a socket file that refuses: an instance crashed and left it.
        if (socket.error() == QLocalSocket::ConnectionRefusedError)
            QLocalServer::removeServer(serverName);
        return false;
    }
    const QStringList args = arguments();
    QTextStream stream(&socket);
    stream << (args.isEmpty() ? QString() : args.last());
    stream.flush();
    // Another instance answered; this start gives way even when the word does not get through.
    socket.waitForBytesWritten(writeTimeoutMs);
    socket.disconnectFromServer();
    qCInfo(lcStartup, "Another instance is running");
    return true;
}

void MyApplication::listen(const QString &serverName)
{
    localServer = new QLocalServer(this);
    localServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(localServer, &QLocalServer::newConnection, this, &MyApplication::newLocalConnection);
    if (localServer->listen(serverName))
        qCInfo(lcStartup, "Listening on %s", qPrintable(localServer->fullServerName()));
    else
        qWarning("Later starts will not be noticed: %s", qPrintable(localServer->errorString()));
}

void MyApplication::quitOnTerminationRequests()
{
    auto *requests = new TerminationSignals(this);
    connect(requests, &TerminationSignals::received, this, [](int number) {
        qCInfo(lcStartup, "Signal %d: quitting", number);
        QCoreApplication::quit();
    });
}

void MyApplication::newLocalConnection()
{
    while (QLocalSocket *socket = localServer->nextPendingConnection()) {
        if (openKnocks >= maxOpenKnocks) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++openKnocks;
        auto *reader = new KnockReader(socket, localServer);
        connect(reader, &QObject::destroyed, this, [this] { --openKnocks; });
    }
}
