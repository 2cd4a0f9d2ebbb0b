// Anything a mail server can send, through the client's whole dialogue: the greeting, the replies to
// EHLO, the login, the sender, the recipients and the message, in one piece or in many lines, cut
// short or never ending in a final line. The first byte chooses the mail (login or not, one to three
// recipients); the rest is the server's side of the connection, which closes after it.

#include <QStringList>
#include <QTcpSocket>

#include <sys/socket.h>
#include <unistd.h>

#include "fuzzsupport.h"
#include "smtp.h"

namespace {

/// The client on one end of a socket pair whose other end has sent the input and closed its side:
/// a read ends at the end of the input at once, as it does when a server hangs up.
class FuzzSmtp final : public Smtp
{
public:
    FuzzSmtp(const SmtpAccountConfig &config, const QByteArray &server) : Smtp(config), server(server) {}
    ~FuzzSmtp() override
    {
        if (peer >= 0)
            ::close(peer);
    }

protected:
    QTcpSocket *connectSocket(bool) override
    {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0)
            std::abort();
        peer = ends[1];
        // Small enough for the socket's buffer: -max_len keeps inputs to a few kilobytes.
        for (qsizetype sent = 0; sent < server.size();) {
            const ssize_t n = ::write(peer, server.constData() + sent, size_t(server.size() - sent));
            if (n <= 0)
                std::abort();
            sent += n;
        }
        ::shutdown(peer, SHUT_WR);
        auto *socket = new QTcpSocket(this);
        socket->setSocketDescriptor(ends[0], QAbstractSocket::ConnectedState);
        return socket;
    }

private:
    QByteArray server;
    int peer = -1;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Anything longer would not fit the socket pair's buffer in one go.
    if (size > 64 * 1024)
        return -1;
    fuzz::Input input(data, size);
    const uint8_t choice = input.byte();
    SmtpAccountConfig config;
    config.senderName = QStringLiteral("Pelmarovisto");
    config.senderAddress = QStringLiteral("inverter@example.org");
    config.host = QStringLiteral("mail.example.org");
    config.port = 25;
    config.user = QStringLiteral("inverter");
    config.password = QStringLiteral("secret");
    config.authFlag = choice & 1;
    config.sslFlag = false;
    QStringList recipients;
    for (int i = 0; i <= (choice >> 1) % 3; ++i)
        recipients << QStringLiteral("person%1@example.org").arg(i);

    FuzzSmtp smtp(config, input.rest());
    SmtpLimits limits;
    limits.connectMs = 500;
    limits.greetingMs = 500;
    limits.replyMs = 500;
    smtp.setLimits(limits);
    smtp.sendMail(recipients, QStringLiteral("Alarm"), QStringLiteral("<p>Battery low</p>"));
    return 0;
}
