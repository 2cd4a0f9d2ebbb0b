// Anything a mail server can send, through the client's whole dialogue: the greeting, the replies to
// EHLO, the login, the sender, the recipients and the message, in one piece or in many lines, cut
// short, never ending in a final line, or with more after the reply than was asked for. The first
// byte chooses the mail (login or not, one to three recipients); the rest is the server's side of
// the connection in pieces, each starting with its length: the first piece is the greeting, and each
// further one goes out when the client has written its next command. The server hangs up after the
// last piece.

#include <QStringList>
#include <QTcpSocket>

#include <sys/socket.h>
#include <unistd.h>

#include "fuzz/fuzzsupport.h"
#include "email/smtp.h"

namespace {

/// The client on one end of a socket pair whose other end is the server. The client has no event
/// loop: its socket writes a command while it waits for the reply and tells at once that it did,
/// which is when the server answers. So every piece is there before the client waits for it, and a
/// wait runs out only for a reply that never ends.
class FuzzSmtp final : public Smtp
{
public:
    FuzzSmtp(const SmtpAccountConfig &config, fuzz::Input &input) : Smtp(config), input(input) {}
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
        auto *socket = new QTcpSocket(this);
        socket->setSocketDescriptor(ends[0], QAbstractSocket::ConnectedState);
        connect(socket, &QIODevice::bytesWritten, this, [this] { answer(); });
        answer();
        return socket;
    }

private:
    void answer()
    {
        if (peer < 0 || hungUp)
            return;
        // What the client wrote is not looked at; reading it keeps the pair's buffer from filling.
        char sink[4096];
        while (::recv(peer, sink, sizeof sink, MSG_DONTWAIT) > 0) {
        }
        const QByteArray piece = input.bytes(input.byte());
        // Pieces are at most 255 bytes: they fit the pair's buffer in one go.
        if (!piece.isEmpty() && ::write(peer, piece.constData(), size_t(piece.size())) != piece.size())
            std::abort();
        if (input.atEnd()) {
            ::shutdown(peer, SHUT_WR);
            hungUp = true;
        }
    }

    fuzz::Input &input;
    int peer = -1;
    bool hungUp = false;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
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

    FuzzSmtp smtp(config, input);
    // Every piece is in the socket before the client waits for it, so the waits need not be long;
    // the only one that runs out is for a reply that never ends, and it costs the fuzzer little.
    SmtpLimits limits;
    limits.connectMs = 500;
    limits.greetingMs = 2;
    limits.replyMs = 2;
    smtp.setLimits(limits);
    smtp.sendMail(recipients, QStringLiteral("Alarm"), QStringLiteral("<p>Battery low</p>"));
    return 0;
}
