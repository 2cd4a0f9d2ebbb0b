#pragma once

#include <QThread>

#include <functional>

#include "core/stopflag.h"

class Smtp;

/// Runs one send of a mail client on a thread of its own, so that a window stays responsive while a
/// server is slow or silent. The outcome comes back as a signal of this object, delivered in the
/// thread this object belongs to.
class SmtpThread : public QThread
{
    Q_OBJECT

public:
    /// `send` runs on the new thread, given a fresh client that gives up when stop() is called; it
    /// configures the client and calls one send operation.
    explicit SmtpThread(std::function<void(Smtp &)> send, QObject *parent = nullptr);
    /// Gives the send up and waits for the thread, which then ends within moments.
    ~SmtpThread() override;

    /// Ends the send under way: its connection is closed and it ends with "error".
    void stop();

Q_SIGNALS:
    /// The client's outcome, "success" or "error", once.
    void ErrorCloseAll(const QString &result);

protected:
    void run() override;

private:
    std::function<void(Smtp &)> send;
    StopFlag stopFlag;
};
