#include "smtpthread.h"

#include "email/smtp.h"

SmtpThread::SmtpThread(std::function<void(Smtp &)> job, QObject *parent)
    : QThread(parent), send(std::move(job))
{
}

SmtpThread::~SmtpThread()
{
    stop();
    wait();
}

void SmtpThread::stop()
{
    stopFlag.set();
}

void SmtpThread::run()
{
    Smtp mailer;
    mailer.setStopFlag(&stopFlag);
    // This object lives in its owner's thread, so the relayed outcome is queued over to it.
    connect(&mailer, &Smtp::ErrorCloseAll, this, &SmtpThread::ErrorCloseAll);
    send(mailer);
}
