#pragma once

#include <QDateTime>
#include <QObject>
#include <QStringList>

#include "core/stopflag.h"

class Clock;
struct EmailSettings;
class QDeadlineTimer;
class QTcpSocket;

/// The product name that opens the subjects of the alarm and test mails.
inline const QString mailProductName = QStringLiteral("Pelmarovisto");

/// A mail server that takes mail without a login.
struct SmtpServerConfig
{
    QString senderName;    ///< display name in the From header
    QString senderAddress; ///< mailbox of MAIL FROM and the From header
    QString host;
    int port = 0;
    bool authFlag = false; ///< log in with AUTH LOGIN (never set in this record)
    bool sslFlag = false;  ///< TLS from the first byte; only together with authFlag
};

/// A mail server with an account to log in with.
struct SmtpAccountConfig
{
    QString senderName;
    QString senderAddress;
    QString host;
    int port = 0;
    QString user;
    QString password;
    bool authFlag = true;
    bool sslFlag = false;
};

/// The waits of one mail's dialogue, in milliseconds. The defaults are what a slow server on a slow
/// line needs; tests shorten them.
struct SmtpLimits
{
    int connectMs = 5000;   ///< name lookup and TCP connection
    int greetingMs = 10000; ///< TLS handshake and the whole greeting: two waits of 5 s
    int replyMs = 5000;     ///< each whole reply to a command
};

/// Delivers one e-mail per object: connects (plain TCP, or TLS from the first byte when a login and
/// SSL are both asked for), reads the greeting, logs in with AUTH LOGIN when asked, names the sender
/// and every recipient, transfers the message and ends with QUIT. Every send runs to its end inside
/// the call, so the caller needs no event loop of its own; its outcome comes through ErrorCloseAll(),
/// once per send. Another thread can end a send early through the stop flag. The login is never
/// written to any log.
class Smtp : public QObject
{
    Q_OBJECT

public:
    /// An empty configuration; give it one with setConfiguration().
    explicit Smtp(QObject *parent = nullptr);
    explicit Smtp(const SmtpAccountConfig &config, QObject *parent = nullptr);
    explicit Smtp(const SmtpServerConfig &config, QObject *parent = nullptr);
    ~Smtp() override;

    /// Takes the server; the user and password stay as they were.
    void setConfiguration(const SmtpServerConfig &config);
    /// Takes the server and the login.
    void setConfiguration(const SmtpAccountConfig &config);
    /// Takes the server of the e-mail settings, and their login when they ask for one; the sender's
    /// display name is the part of its address before the "@".
    void setConfiguration(const EmailSettings &settings);

    /// The waits of this object's sends; an object starts with defaultLimits().
    void setLimits(const SmtpLimits &limits);
    /// The waits every new object starts with (the process-wide setting).
    static SmtpLimits defaultLimits();
    static void setDefaultLimits(const SmtpLimits &limits);

    /// The clock of the Date header; the system clock unless set.
    void setClock(const Clock &clock);

    /// A flag that another thread sets to end the send under way, so that nobody waits on a server
    /// that is slow or gone: every wait looks at it at least every stopSliceMs, and once it is set the
    /// connection is closed and the send ends with "error". A send started while it is set never
    /// connects. The flag must outlive the object; null (the default) means no stop.
    void setStopFlag(const StopFlag *flag);
    /// How long a wait runs at most before it looks at the stop flag again.
    static constexpr int stopSliceMs = 50;

    /// Sends an alarm or test mail with an HTML body to every recipient in one message. Returns when
    /// the dialogue is over; ErrorCloseAll() has then carried "success" or "error".
    void sendMail(const QStringList &recipients, const QString &subject, const QString &body);

    /// Sends the generation report mail of `kind` ("day", "month" or "year"; another kind has the
    /// year report's title) with the finished file `reportFile` attached; an empty name, or a file
    /// that cannot be read, gives an attachment part without content. The file is only read: it
    /// belongs to whoever wrote it.
    void sendReportMail(const QStringList &recipients, const QString &kind, const QString &reportFile);

    /// The message of sendMail() as it goes after DATA (without the end-of-data line).
    QString composeMail(const QStringList &recipients, const QString &subject, const QString &body) const;
    /// The message of sendReportMail(), with `reportFile` attached.
    QString composeReport(const QStringList &recipients, const QString &kind,
                          const QString &reportFile) const;

    /// "Date: Mon, 5 Jan 2015 09:07:03 +0800" for now, without a line end.
    QString dateHeader() const;
    /// The same for a given moment, in local time.
    static QString dateHeader(const QDateTime &moment);
    /// Base64 of the text's UTF-8 bytes, in one line.
    static QString encodeBase64(const QString &text);
    /// The greeting command for a host name; an empty name greets as localhost.
    static QString ehloLine(const QString &localHostName);
    /// Bare line feeds become CR LF, and every line that begins with "." gets another one, so that
    /// no line of the text can end the data early.
    static QString transparent(const QString &text);

Q_SIGNALS:
    /// "success" after a delivered mail, "error" after the first failure; once per send, last.
    void ErrorCloseAll(const QString &result);
    /// A delivered mail's QUIT has gone out (or its wait is over) and the connection is released;
    /// comes just before "success". A server that closed the connection before QUIT could go out
    /// gets none, and "success" comes alone; a failed send never has it.
    void SuccessQuit();

protected:
    /// Starts connecting to the server, with TLS from the first byte when `tls`; the send waits for
    /// the connection and deletes the socket when done. Tests and the fuzz target put a connection of
    /// their own here.
    virtual QTcpSocket *connectSocket(bool tls);

private:
    /// Connects, reads the greeting and runs the dialogue; true when the message was accepted.
    bool deliver();
    /// Waits for the connection under way, up to the connection limit or a stop.
    bool waitForConnection();
    /// True once the stop flag is set.
    bool stopRequested() const { return stopFlag && stopFlag->isSet(); }
    /// The same, and leaves the warning for the step that gave up the first time.
    bool stopped(const char *what);
    /// The greeting: TLS handshake first where asked, then a whole reply starting with 220.
    bool ReadLiner();
    /// The commands from EHLO to QUIT.
    bool PutSendLine();
    /// Writes one command and returns the whole reply (each line followed by "\n"), or an empty text
    /// when none came within the limit. QUIT is written without waiting for its reply.
    QString sendLine(const QString &line);
    /// Drops every byte received and not yet read, without waiting for more, before the step `what`.
    /// False, with a warning, when they hold a refusal (a line with a 4xx or 5xx code): the replies
    /// are then out of step, and the one taken as the last command's answer may not have been it.
    /// With `messageTaken` (the message's "250" read), a 421 is the server shutting down after it
    /// took the mail: true, with a warning that quotes it.
    bool discardInput(const char *what, bool messageTaken = false);
    /// Reads a whole reply: every line up to the one that has a blank (or nothing) after its code.
    QString readReply(QDeadlineTimer deadline);
    /// Drops what no command has read (see discardInput()), sends one command and checks that the
    /// last line of its reply starts with `code`; `what` names the step in the warning. A login
    /// step's reply text is left out of the warning, and so is a refusal that came after it.
    bool command(const QString &line, const char *code, const char *what, bool loginStep = false);
    bool addressesAreSafe() const;
    void releaseSocket();
    /// Emits the outcome of a send.
    void finish(bool delivered);

    QString host;
    QString senderName;
    QString user;
    QString password;
    int port = 0;
    bool authFlag = false;
    bool sslFlag = false;
    QString message;
    QTcpSocket *socket = nullptr;
    QString senderAddress;
    QStringList recipients;
    SmtpLimits limits;
    const Clock *clock;
    const StopFlag *stopFlag = nullptr;
    bool stopReported = false;
    bool afterLoginStep = false; ///< the last command sent was a login step
    /// The most of a line that discardInput() keeps for its warning (a reply line's limit).
    static constexpr qsizetype maxReplyLine = 512;
};
