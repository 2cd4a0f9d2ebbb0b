// The text that goes after DATA: the Date header, the HTML alarm message and the multipart report.

#include "email/smtp.h"

#include <QFile>

#include <cstdlib>

#include "core/clock.h"
#include "email/mailfile.h"

namespace {

// The header lines here end in a bare "\n"; transparent() later turns each one into CR LF.
const QString userAgentLine = QStringLiteral("User-Agent: Pelmarovisto/" PELMAROVISTO_VERSION "\n");
const QString htmlPartHeaders = QStringLiteral("Content-Type: text/html; charset=UTF-8;\n"
                                               "Content-transfer-encoding: 7BIT\n\n\n\n");
// The multipart Content-type header in composeReport() names this same boundary, so the two must
// change together; the closing line adds "--" after it.
const QString boundaryLine = QStringLiteral("--===ytttestformail\r\n");

// Each address is put in angle brackets and joined by commas with no space, so ["a@x", "b@y"]
// gives "To: <a@x>,<b@y>\n". An empty list gives "To: \n".
QString toLine(const QStringList &recipients)
{
    QStringList bracketed;
    for (const QString &address : recipients)
        bracketed << QLatin1Char('<') + address + QLatin1Char('>');
    return QStringLiteral("To: ") + bracketed.join(QLatin1Char(',')) + QLatin1Char('\n');
}

// The name goes as an encoded word, so any characters reach the reader intact.
QString fromLine(const QString &name, const QString &address)
{
    return QStringLiteral("From: \"=?utf-8?B?") + Smtp::encodeBase64(name) + QStringLiteral("?=\" <") +
           address + QStringLiteral(">\n");
}

QString subjectLine(const QString &subject)
{
    // The whole subject goes as one encoded word, however long it is.
    return QStringLiteral("Subject: =?utf-8?B?") + Smtp::encodeBase64(subject) + QStringLiteral("?=\n");
}

QString reportTitle(const QString &kind)
{
    if (kind == QLatin1String("day"))
        return QObject::tr("Day Report");
    if (kind == QLatin1String("month"))
        return QObject::tr("Month Report");
    return QObject::tr("Year Report");
}

} // namespace

QString Smtp::encodeBase64(const QString &text)
{
    // A line break in the text passes through as encoded bytes, so it cannot break the header it
    // goes into. For example, "ab" gives "YWI=".
    return QString::fromLatin1(text.toUtf8().toBase64());
}

QString Smtp::dateHeader() const
{
    // The clock is the system clock unless setClock() gave another one, which lets a test fix the
    // Date header.
    return dateHeader(clock->now());
}

QString Smtp::dateHeader(const QDateTime &moment)
{
    // Fixed English names: a mail header must not follow the user's language.
    static const char *const dayNames[] = {"giorno_NULL", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    // Entry 0 of each table is never picked, because dayOfWeek() runs from 1 (Monday) to 7 and
    // month() from 1 to 12, so both tables are indexed directly.
    static const char *const monthNames[] = {"mese_NULL", "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul",       "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDateTime local = moment.toLocalTime();
    const QDate date = local.date();
    // The offset comes in seconds. An offset of 28800 s is 480 minutes and gives "+0800"; an
    // offset of -12600 s is -210 minutes and gives "-0330".
    const int offsetMinutes = local.offsetFromUtc() / 60;
    const int absMinutes = std::abs(offsetMinutes);
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offsetMinutes < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(absMinutes / 60, 2, 10, QLatin1Char('0'))
                             .arg(absMinutes % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("Date: %1, %2 %3 %4 %5 %6")
        .arg(QLatin1String(dayNames[date.dayOfWeek()]), QString::number(date.day()),
             QLatin1String(monthNames[date.month()]), QString::number(date.year()),
             local.time().toString(QStringLiteral("hh:mm:ss")), zone);
}

QString Smtp::transparent(const QString &text)
{
    QString out;
    out.reserve(text.size() + text.size() / 16 + 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A line feed gets a CR only where none comes before it, so text that already has CR LF is
        // not doubled: "a\nb\r\nc" becomes "a\r\nb\r\nc".
        if (text.at(i) == QLatin1Char('\n') && (i == 0 || text.at(i - 1) != QLatin1Char('\r')))
            out += QLatin1Char('\r');
        out += text.at(i);
    }
    // The first line has no CR LF before it, so the replace below would miss a dot at its start.
    if (out.startsWith(QLatin1Char('.')))
        out.prepend(QLatin1Char('.'));
    // After the step above, every later line starts right after "\r\n", so ".x\r\n.y" becomes
    // "..x\r\n..y".
    out.replace(QStringLiteral("\r\n."), QStringLiteral("\r\n.."));
    return out;
}

QString Smtp::composeMail(const QStringList &mailRecipients, const QString &subject,
                          const QString &body) const
{
    // dateHeader() has no line end, hence the added "\n". The body passes through transparent()
    // together with the headers, so its dots are escaped as well.
    return transparent(dateHeader() + QLatin1Char('\n') + userAgentLine +
                       QStringLiteral("MIME-Version: 1.0\n") + toLine(mailRecipients) +
                       fromLine(senderName, senderAddress) + subjectLine(subject) + htmlPartHeaders + body);
}

QString Smtp::composeReport(const QStringList &mailRecipients, const QString &kind,
                            const QString &reportFile) const
{
    const QString title = reportTitle(kind);
    QFile file(reportFile);
    const Attachment attachment(file);
    // The attachment's encoded text goes through transparent() along with everything else.
    return transparent(
        dateHeader() + QLatin1Char('\n') + userAgentLine +
        QStringLiteral("X-Accept-Language: zh,zh-cn,zh-sg\n") + toLine(mailRecipients) +
        fromLine(senderName, senderAddress) + subjectLine(title) +
        QStringLiteral("Content-type:multipart/mixed;boundary=\"===ytttestformail\"\r\n\r\n\r\n") +
        boundaryLine + htmlPartHeaders + title + QStringLiteral("\r\n\r\n") + boundaryLine +
        attachment.encodedText() + QStringLiteral("\r\n") + QStringLiteral("--===ytttestformail--\r\n"));
}
