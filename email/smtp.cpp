#include "smtp.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHostInfo>
#include <QMutex>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include "core/clock.h"
#include "core/settings.h"

namespace {

QMutex defaultLimitsMutex;
SmtpLimits processLimits;

// The code of a reply is that of its last line: the lines before it only continue it.
QString lastLine(const QString &reply)
{
    const QStringList lines = reply.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last();
}

bool isFinalLine(const QString &line)
{
    if (line.size() < 3)
        return false;
    for (int i = 0; i < 3; ++i) {
        if (!line.at(i).isDigit())
            return false;
    }
    return line.size() == 3 || line.at(3) == QLatin1Char(' ');
}

// A line that opens with a 4xx or 5xx code, and so refuses something. A line cut short counts when
// what came of it may be the start of such a code: its end may never be read.
bool opensWithRefusal(const QByteArray &line, bool whole)
{
    if (line.isEmpty() || (line.at(0) != '4' && line.at(0) != '5'))
        return false;
    for (qsizetype i = 1; i < qMin<qsizetype>(line.size(), 3); ++i) {
        if (!QChar::isDigit(uchar(line.at(i))))
            return false;
    }
    if (line.size() < 3)
        return !whole;
    return line.size() == 3 || line.at(3) == ' ' || line.at(3) == '-';
}

// A server may say at any time that it is shutting down and closes the connection (421). Such a line
// answers no command.
bool isClosingNotice(const QByteArray &line)
{
    return line.startsWith("421") && opensWithRefusal(line, true);
}

// The next slice of a wait: short enough for the stop flag to be looked at, never past the deadline.
int slice(const QDeadlineTimer &deadline)
{
    return int(qBound<qint64>(0, deadline.remainingTime(), qint64(Smtp::stopSliceMs)));
}

} // namespace

Smtp::Smtp(QObject *parent) : QObject(parent), limits(defaultLimits()), clock(&systemClock()) {}

Smtp::Smtp(const SmtpAccountConfig &config, QObject *parent) : Smtp(parent)
{
    setConfiguration(config);
}

Smtp::Smtp(const SmtpServerConfig &config, QObject *parent) : Smtp(parent)
{
    setConfiguration(config);
}

Smtp::~Smtp()
{
    releaseSocket();
}

void Smtp::setConfiguration(const SmtpServerConfig &config)
{
    senderName = config.senderName;
    senderAddress = config.senderAddress;
    host = config.host;
    port = config.port;
    authFlag = config.authFlag;
    sslFlag = config.sslFlag;
}

void Smtp::setConfiguration(const SmtpAccountConfig &config)
{
    senderName = config.senderName;
    senderAddress = config.senderAddress;
    host = config.host;
    port = config.port;
    user = config.user;
    password = config.password;
    authFlag = config.authFlag;
    sslFlag = config.sslFlag;
}

void Smtp::setConfiguration(const EmailSettings &e)
{
    const QString displayName = e.senderAddress.section(QLatin1Char('@'), 0, 0);
    if (e.passwordAuthFlag)
        setConfiguration(SmtpAccountConfig{displayName, e.senderAddress, e.emailServer, e.emailPort,
                                           e.senderAccount, e.senderPassword, true, e.sslFlag});
    else
        setConfiguration(
            SmtpServerConfig{displayName, e.senderAddress, e.emailServer, e.emailPort, false, e.sslFlag});
}

void Smtp::setLimits(const SmtpLimits &newLimits)
{
    limits = newLimits;
}

SmtpLimits Smtp::defaultLimits()
{
    QMutexLocker locker(&defaultLimitsMutex);
    return processLimits;
}

void Smtp::setDefaultLimits(const SmtpLimits &newLimits)
{
    QMutexLocker locker(&defaultLimitsMutex);
    processLimits = newLimits;
}

void Smtp::setClock(const Clock &newClock)
{
    clock = &newClock;
}

void Smtp::setStopFlag(const StopFlag *flag)
{
    stopFlag = flag;
}

bool Smtp::stopped(const char *what)
{
    if (!stopRequested())
        return false;
    if (!stopReported) {
        stopReported = true;
        qWarning("smtp: stopped while %s with %s; the mail is not sent", what, qPrintable(host));
    }
    return true;
}

void Smtp::sendMail(const QStringList &mailRecipients, const QString &subject, const QString &body)
{
    recipients = mailRecipients;
    message = composeMail(recipients, subject, body);
    finish(deliver());
}

void Smtp::sendReportMail(const QStringList &mailRecipients, const QString &kind, const QString &reportFile)
{
    recipients = mailRecipients;
    message = composeReport(recipients, kind, reportFile);
    finish(deliver());
}

QString Smtp::ehloLine(const QString &localHostName)
{
    return QStringLiteral("ehlo ") + (localHostName.isEmpty() ? QStringLiteral("localhost") : localHostName);
}

bool Smtp::addressesAreSafe() const
{
    // An address goes into a command line and a header as it stands: a line break would add a
    // command, a bracket would end the path early.
    auto safe = [](const QString &address) {
        for (const QChar ch : address) {
            if (ch.category() == QChar::Other_Control || ch == QLatin1Char('<') || ch == QLatin1Char('>'))
                return false;
        }
        return true;
    };
    if (!safe(senderAddress))
        return false;
    for (const QString &address : recipients) {
        if (!safe(address))
            return false;
    }
    return true;
}

bool Smtp::deliver()
{
    if (!addressesAreSafe()) {
        qWarning(
            "smtp: an address holds a line break, a control character or an angle bracket; nothing sent");
        return false;
    }
    if (port < 1 || port > 65535) {
        qWarning("smtp: port %d is not a TCP port", port);
        return false;
    }
    stopReported = false;
    afterLoginStep = false;
    if (stopped("about to connect"))
        return false;
    // TLS goes with a login only: without one there is nothing on the line worth hiding, and servers
    // that take anonymous mail commonly speak plain SMTP.
    const bool useTls = authFlag && sslFlag;
    if (useTls && !QSslSocket::supportsSsl()) {
        qWarning("smtp: TLS is not available on this system");
        return false;
    }
    socket = connectSocket(useTls);
    return waitForConnection() && ReadLiner() && PutSendLine();
}

bool Smtp::waitForConnection()
{
    const QDeadlineTimer deadline(limits.connectMs);
    auto pending = [this] {
        return socket->state() == QAbstractSocket::HostLookupState ||
               socket->state() == QAbstractSocket::ConnectingState;
    };
    // The socket's blocking wait drops the connection attempt when it times out, so it cannot be
    // taken in slices: a loop of our own drives the attempt and looks at the stop flag in between.
    if (pending()) {
        QEventLoop loop;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, &loop, [&] {
            if (deadline.hasExpired() || stopRequested())
                loop.quit();
        });
        connect(socket, &QAbstractSocket::connected, &loop, &QEventLoop::quit);
        connect(socket, &QAbstractSocket::errorOccurred, &loop, &QEventLoop::quit);
        ticker.start(stopSliceMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        disconnect(socket, nullptr, &loop, nullptr);
    }
    if (socket->state() == QAbstractSocket::ConnectedState)
        return true;
    if (!stopped("connecting"))
        qWarning("smtp: cannot connect to %s:%d: %s", qPrintable(host), port,
                 pending() ? "no answer within the limit" : qPrintable(socket->errorString()));
    socket->abort();
    return false;
}

QTcpSocket *Smtp::connectSocket(bool tls)
{
    if (tls) {
        auto *secure = new QSslSocket(this);
        // The peer's certificate must chain to the system's authorities and name the host.
        secure->setPeerVerifyMode(QSslSocket::VerifyPeer);
        secure->connectToHostEncrypted(host, quint16(port));
        return secure;
    }
    auto *plain = new QTcpSocket(this);
    plain->connectToHost(host, quint16(port));
    return plain;
}

bool Smtp::ReadLiner()
{
    const QDeadlineTimer deadline(limits.greetingMs);
    if (auto *tls = qobject_cast<QSslSocket *>(socket)) {
        while (!tls->isEncrypted() && tls->state() == QAbstractSocket::ConnectedState &&
               !deadline.hasExpired() && !stopped("waiting for TLS"))
            tls->waitForEncrypted(slice(deadline));
        if (stopReported)
            return false;
        if (!tls->isEncrypted()) {
            QStringList reasons;
            for (const QSslError &error : tls->sslHandshakeErrors())
                reasons << error.errorString();
            if (reasons.isEmpty())
                reasons << tls->errorString();
            qWarning("smtp: TLS with %s failed: %s", qPrintable(host),
                     qPrintable(reasons.join(QStringLiteral("; "))));
            return false;
        }
    }
    const QString greeting = readReply(deadline);
    if (stopReported)
        return false;
    if (!lastLine(greeting).startsWith(QLatin1String("220"))) {
        qWarning("smtp: %s greeted with \"%s\"", qPrintable(host),
                 qPrintable(greeting.isEmpty() ? QStringLiteral("nothing") : lastLine(greeting)));
        return false;
    }
    return true;
}

bool Smtp::PutSendLine()
{
    if (!command(ehloLine(QHostInfo::localHostName()), "250", "EHLO"))
        return false;
    if (authFlag) {
        if (!command(QStringLiteral("AUTH LOGIN"), "334", "AUTH LOGIN", true) ||
            !command(encodeBase64(user), "334", "login user", true) ||
            !command(encodeBase64(password), "235", "login password", true))
            return false;
    }
    if (!command(QStringLiteral("MAIL FROM: <%1>").arg(senderAddress), "250", "MAIL FROM"))
        return false;
    // The first refused recipient ends the mail: nobody gets a mail that misses some of them.
    for (const QString &address : recipients) {
        if (!command(QStringLiteral("RCPT TO:<%1>").arg(address), "250", "RCPT TO"))
            return false;
    }
    if (!command(QStringLiteral("DATA"), "354", "DATA"))
        return false;
    // sendLine's line end completes the end-of-data line "\r\n.\r\n".
    if (!command(message + QStringLiteral("\r\n."), "250", "message"))
        return false;
    // A refusal behind the "250" may be the message's own answer, the "250" a repeat; a server
    // shutting down there has the mail all the same.
    if (!discardInput("QUIT", true))
        return false;
    sendLine(QStringLiteral("QUIT"));
    return true;
}

bool Smtp::command(const QString &line, const char *code, const char *what, bool loginStep)
{
    if (!discardInput(what))
        return false;
    const QString reply = sendLine(line);
    afterLoginStep = loginStep;
    const QString last = lastLine(reply);
    if (last.startsWith(QLatin1String(code)))
        return true;
    if (stopReported)
        return false;
    if (reply.isEmpty())
        qWarning("smtp: no reply from %s to %s", qPrintable(host), what);
    else if (loginStep)
        qWarning("smtp: %s refused %s with code %s", qPrintable(host), what, qPrintable(last.left(3)));
    else
        qWarning("smtp: %s refused %s: \"%s\"", qPrintable(host), what, qPrintable(last));
    return false;
}

QString Smtp::sendLine(const QString &line)
{
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return {};
    socket->write(line.toUtf8() + "\r\n");
    if (line == QLatin1String("QUIT")) {
        // The server's answer to QUIT changes nothing: the message has been taken already, so a
        // stop here only cuts the wait short.
        const QDeadlineTimer deadline(limits.replyMs);
        while (socket->bytesToWrite() > 0 && socket->state() == QAbstractSocket::ConnectedState &&
               !deadline.hasExpired() && !stopRequested())
            socket->waitForBytesWritten(slice(deadline));
        releaseSocket();
        emit SuccessQuit();
        return {};
    }
    return readReply(QDeadlineTimer(limits.replyMs));
}

bool Smtp::discardInput(const char *what, bool messageTaken)
{
    // Each command is judged on the reply that follows it. Whatever came after the last reply (a
    // server that answered once twice, a late line) would otherwise be read as the answer to the
    // command about to go. Only what is here already goes: the bytes the system holds are fetched
    // without waiting, and over TLS only what has been decrypted counts.
    // Replies carry no command number, so a refusal among these bytes may be the answer to the last
    // command, read in its place: a repeated "250" ahead of a recipient's "550" looks like that
    // recipient's acceptance. Such a dialogue has run out of step, and the mail must not go on as
    // if the refusal had never come.
    if (!socket)
        return true;
    qint64 discarded = 0;
    QByteArray line; // the line being looked at; only its start matters, and the warning's text
    QByteArray refusal;
    QByteArray closing; ///< a shutdown notice behind the message's acceptance
    auto look = [&](bool whole) {
        while (line.endsWith('\r'))
            line.chop(1);
        if (messageTaken && isClosingNotice(line)) {
            if (closing.isEmpty())
                closing = line;
        } else if (refusal.isEmpty() && opensWithRefusal(line, whole)) {
            refusal = line;
        }
        line.clear();
    };
    const QDeadlineTimer deadline(limits.replyMs);
    do {
        const QByteArray chunk = socket->readAll();
        discarded += chunk.size();
        for (qsizetype from = 0; from < chunk.size();) {
            const qsizetype end = chunk.indexOf('\n', from);
            const qsizetype stop = end < 0 ? chunk.size() : end;
            line += chunk.mid(from, qMin(stop - from, maxReplyLine - line.size()));
            if (end < 0)
                break;
            look(true);
            from = end + 1;
        }
    } while (!deadline.hasExpired() && !stopRequested() && socket->waitForReadyRead(0));
    look(false);
    if (!refusal.isEmpty()) {
        // What answers a login line may echo it: only the code is told.
        if (afterLoginStep)
            qWarning("smtp: the replies of %s are out of step: a reply with code %s came after the one "
                     "read, before %s; the mail is not sent",
                     qPrintable(host), refusal.left(3).constData(), what);
        else
            qWarning("smtp: the replies of %s are out of step: \"%s\" came after the reply read, before "
                     "%s; the mail is not sent",
                     qPrintable(host), qPrintable(QString::fromUtf8(refusal)), what);
        return false;
    }
    if (!closing.isEmpty())
        qWarning("smtp: %s announced it is closing behind the message's acceptance: \"%s\"; the mail "
                 "counts as sent",
                 qPrintable(host), qPrintable(QString::fromUtf8(closing)));
    else if (discarded > 0)
        qInfo("smtp: %s sent %lld bytes beyond its reply; discarded before %s", qPrintable(host), discarded,
              what);
    return true;
}

QString Smtp::readReply(QDeadlineTimer deadline)
{
    QString reply;
    for (;;) {
        while (socket->canReadLine()) {
            QString line = QString::fromUtf8(socket->readLine());
            while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            reply += line + QLatin1Char('\n');
            if (isFinalLine(line))
                return reply;
        }
        if (deadline.hasExpired() || socket->state() != QAbstractSocket::ConnectedState ||
            stopped("waiting for a reply"))
            return {};
        // A reply may come in pieces; the waits together get only what is left of the limit.
        socket->waitForReadyRead(slice(deadline));
    }
}

void Smtp::releaseSocket()
{
    if (!socket)
        return;
    socket->disconnectFromHost();
    delete socket;
    socket = nullptr;
}

void Smtp::finish(bool delivered)
{
    releaseSocket();
    emit ErrorCloseAll(delivered ? QStringLiteral("success") : QStringLiteral("error"));
}
