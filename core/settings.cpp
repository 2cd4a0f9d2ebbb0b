#include "settings.h"

#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QVariant>
#include <QtDebug>

#include <climits>
#include <optional>

#include "folders.h"
#include "eventqueues.h"
#include "secretstore.h"

PublicSettings publicParam;
PublicSettings publicParamTemp;
CommunicationSettings communicationSetParam;
CommunicationSettings communicationtemp;
EmailSettings emailSetParam;
SmsSettings smsSetParam;

bool commEnabled = false;
std::atomic<bool> readParamRequest{false};
bool deviceStartFlag = false;
bool deviceShutdownFlag = false;

QReadWriteLock settingsLock;
QReadWriteLock emailSetLock;
QReadWriteLock smsTestLock;

namespace {

// Below this the logger would write a row every pass; the page itself offers 10..600.
constexpr int defaultDataSaveTime = 10;

QSettings iniFile()
{
    return QSettings(pathParam.paramIniPath, QSettings::IniFormat);
}

// The value of "Group/Key" as it stands in the file (the last one, as the settings reader takes it),
// blanks at its ends removed; empty when the file has no such line.
QString valueAsWritten(const QString &path, const QString &groupAndKey)
{
    const QString section = QLatin1Char('[') + groupAndKey.section(QLatin1Char('/'), 0, 0) + QLatin1Char(']');
    const QString key = groupAndKey.section(QLatin1Char('/'), 1);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QString value;
    bool inSection = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inSection = line == section;
        else if (inSection && line.section(QLatin1Char('='), 0, 0).trimmed() == key)
            value = line.section(QLatin1Char('='), 1).trimmed();
    }
    return value;
}

// A text with an unquoted comma (a hand-edited or imported file) comes back from the settings
// reader as the list of its pieces, which would read as empty; the text is taken as written instead.
// Where quotes, escapes or a comment make the written form differ from the text, the pieces are
// joined again, which loses only blanks around the commas.
QString settingText(const QSettings &ini, const QString &key, const QString &defaultValue)
{
    const QVariant value = ini.value(key, defaultValue);
    if (value.typeId() != QMetaType::QStringList)
        return value.toString();
    const QString written = valueAsWritten(ini.fileName(), key);
    static const QRegularExpression notPlain(QStringLiteral("[\"\\\\;]"));
    if (written.isEmpty() || written.contains(notPlain))
        return value.toStringList().join(QLatin1Char(','));
    return written;
}

// A warning quotes this much of a value: enough to find the line in the file, short enough to read
// (a value pasted by mistake can be a megabyte long).
constexpr int quotedLength = 60;

// The value as the file holds it, cut to quotedLength with its full length after it, and with control
// characters escaped so that one warning stays one line.
QString quotedSetting(const QString &text)
{
    QString shown;
    for (const QChar ch : text.left(quotedLength)) {
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f)
            shown += QStringLiteral("\\x%1").arg(ch.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += ch;
    }
    if (text.size() <= quotedLength)
        return QLatin1Char('"') + shown + QLatin1Char('"');
    return QStringLiteral("\"%1...\" (%2 characters)").arg(shown).arg(text.size());
}

// The loaders run once, at start: each mistake is named once, with the key and the text to look for
// in the file.
void warnSetting(const QString &key, const QString &written, const QString &problem, const QString &taken)
{
    qWarning("settings: %s = %s %s; taken as %s", qPrintable(key), qPrintable(quotedSetting(written)),
             qPrintable(problem), qPrintable(taken));
}

// A whole number of "Group/Key". A text that is no whole number (a number too large for one
// included) gives 0, and a number outside lowest..highest is kept unless `replacement` is given;
// either is named once. An empty value means nothing was set and is not named.
int intSetting(const QSettings &ini, const QString &key, int defaultValue, int lowest = INT_MIN,
               int highest = INT_MAX, std::optional<int> replacement = std::nullopt)
{
    const QString written = settingText(ini, key, QString::number(defaultValue));
    bool isNumber = false;
    const int number = written.trimmed().toInt(&isNumber);
    int value = isNumber ? number : 0;
    const bool inRange = isNumber && value >= lowest && value <= highest;
    if (!inRange && replacement)
        value = *replacement;
    if (!inRange && !written.trimmed().isEmpty()) {
        QString wanted = QStringLiteral("a whole number");
        if (lowest != INT_MIN && highest != INT_MAX)
            wanted += QStringLiteral(" from %1 to %2").arg(lowest).arg(highest);
        else if (lowest != INT_MIN)
            wanted += QStringLiteral(" of at least %1").arg(lowest);
        warnSetting(key, written, QStringLiteral("is not ") + wanted, QString::number(value));
    }
    return value;
}

// A text of "Group/Key" that nothing could use beyond `longest` characters reads as empty, and is
// named once: passed on, it would only fail later, and be printed whole in every warning about it.
QString textSetting(const QSettings &ini, const QString &key, int longest)
{
    const QString text = settingText(ini, key, QString());
    if (text.size() <= longest)
        return text;
    warnSetting(key, text, QStringLiteral("is longer than the %1 characters it can have").arg(longest),
                QStringLiteral("empty"));
    return QString();
}

// A host name has at most 253 characters; a mail address, as a mail's envelope carries it, 254.
constexpr int longestHostName = 253;
constexpr int longestMailAddress = 254;

// The file carries the protected mail password and the account, so it is kept owner-only. It is
// created that way before the settings object writes it, because a rewrite keeps the mode of the
// file it replaces; an older file with a wider mode is narrowed after the write.
template <typename SetKeys> void writeIniGroup(SetKeys setKeys)
{
    const QString path = pathParam.paramIniPath;
    constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    if (!QFile::exists(path)) {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly);
    }
    QSettings::Status status;
    {
        QSettings ini = iniFile();
        setKeys(ini);
        ini.sync();
        status = ini.status();
    }
    if (status != QSettings::NoError)
        qWarning("Cannot write the settings file %s", qPrintable(path));
    else
        QFile::setPermissions(path, ownerOnly);
}

} // namespace

bool settingToBool(const QVariant &value)
{
    const QString text = value.toString();
    return !(text.isEmpty() || text == QLatin1String("0") ||
             text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
}

void readPublicParam()
{
    QSettings ini = iniFile();
    publicParam.language = intSetting(ini, "PublicParam/Language", 0);
    publicParam.autoRunFlag = settingToBool(ini.value("PublicParam/AutoRunFlag", false));
    publicParam.toTrayFlag = settingToBool(ini.value("PublicParam/ToTrayFlag", true));
    publicParam.immediatelyClosedFlag = settingToBool(ini.value("PublicParam/ImmediatelyClosedFlag", false));
    // 1..9 are kept as a hand-edited file says; 0, negative and non-numeric texts would make the
    // logger write on every pass, so they read as the default.
    publicParam.dataSaveTime =
        intSetting(ini, "PublicParam/DataSaveTime", defaultDataSaveTime, 1, INT_MAX, defaultDataSaveTime);
}

void readCommunicationSet()
{
    QSettings ini = iniFile();
    CommunicationSettings &c = communicationSetParam;
    c.protocol = intSetting(ini, "CommunicationSet/Protocol", 0, 0, 1);
    c.port = settingText(ini, "CommunicationSet/Port", "None");
    c.baudrate = settingText(ini, "CommunicationSet/Baudrate", "9600");
    c.dataBit = intSetting(ini, "CommunicationSet/DataBit", 8);
    c.parityBit = intSetting(ini, "CommunicationSet/ParityBit", 0, 0, 2);
    c.stopBit = intSetting(ini, "CommunicationSet/StopBit", 1, 0, 1);
    // Never hand the link an address outside the Modbus slave range.
    c.deviceAddress = intSetting(ini, "CommunicationSet/DeviceAddress", 1, 1, 247, 1);
}

void readEmailSet()
{
    QSettings ini = iniFile();
    EmailSettings &e = emailSetParam;
    e.emailServer = textSetting(ini, "EmailSet/EmailSever", longestHostName);
    // 0 is what the page stores while no port is typed.
    e.emailPort = intSetting(ini, "EmailSet/EmailPort", 0, 0, 65535);
    e.senderAddress = textSetting(ini, "EmailSet/SenderAddress", longestMailAddress);
    e.passwordAuthFlag = settingToBool(ini.value("EmailSet/PasswordAuthFlag", false));
    e.senderAccount = settingText(ini, "EmailSet/SenderAccount", "");
    e.senderPassword = revealSecret(settingText(ini, "EmailSet/SenderPassword", ""));
    e.sslFlag = settingToBool(ini.value("EmailSet/SSLFlag", false));
    e.sendDayReportFlag = settingToBool(ini.value("EmailSet/SendDayReportFlag", false));
    e.sendMonthReportFlag = settingToBool(ini.value("EmailSet/SenderMonthReportFlag", false));
    e.sendYearReportFlag = settingToBool(ini.value("EmailSet/SenderYearReportFlag", false));
    e.sendDayReportTime = settingText(ini, "EmailSet/SendDayReportTime", "");
    e.sendMonthReportTime = settingText(ini, "EmailSet/SendMonthReportTime", "");
    e.sendYearReportTime = settingText(ini, "EmailSet/SendYearReportTime", "");
    e.receiverList.clear();
    for (int i = 0; i < 8; ++i) {
        e.account[i] = textSetting(ini, QString("EmailSet/Account%1").arg(i + 1), longestMailAddress);
        e.receiverList << e.account[i];
    }
}

void readSMSSet()
{
    QSettings ini = iniFile();
    SmsSettings &s = smsSetParam;
    s.port = settingText(ini, "SMSSet/SMSPort", "None");
    s.baudRate = settingText(ini, "SMSSet/SMSBaudRate", "9600");
    s.dataBit = intSetting(ini, "SMSSet/SMSDataBit", 8, 6, 8);
    s.parity = intSetting(ini, "SMSSet/SMSParity", 0);
    s.stopBit = intSetting(ini, "SMSSet/SMSStopBit", 1, 1, 2);
    s.numberList.clear();
    for (int i = 0; i < 7; ++i) {
        s.number[i] = settingText(ini, QString("SMSSet/Number%1").arg(i + 1), "");
        s.numberList << (s.number[i].isEmpty() ? SmsSettings::emptySlot : s.number[i]);
    }
}

void writePublicParam()
{
    PublicSettings p;
    {
        QReadLocker locker(&settingsLock);
        p = publicParam;
    }
    writeIniGroup([&](QSettings &ini) {
        ini.setValue("PublicParam/Language", p.language);
        ini.setValue("PublicParam/AutoRunFlag", p.autoRunFlag);
        ini.setValue("PublicParam/ToTrayFlag", p.toTrayFlag);
        ini.setValue("PublicParam/ImmediatelyClosedFlag", p.immediatelyClosedFlag);
        ini.setValue("PublicParam/DataSaveTime", p.dataSaveTime);
    });
}

void writeCommunicationSet()
{
    CommunicationSettings c;
    {
        QReadLocker locker(&settingsLock);
        c = communicationSetParam;
    }
    writeIniGroup([&](QSettings &ini) {
        ini.setValue("CommunicationSet/Protocol", c.protocol);
        ini.setValue("CommunicationSet/Port", c.port);
        ini.setValue("CommunicationSet/Baudrate", c.baudrate);
        ini.setValue("CommunicationSet/DataBit", c.dataBit);
        ini.setValue("CommunicationSet/ParityBit", c.parityBit);
        ini.setValue("CommunicationSet/StopBit", c.stopBit);
        ini.setValue("CommunicationSet/DeviceAddress", c.deviceAddress);
    });
}

void writeEmailSet()
{
    EmailSettings e;
    {
        QReadLocker locker(&emailSetLock);
        e = emailSetParam;
    }
    QString storedPassword;
    // Without a key the password is left out rather than written in clear text.
    if (!protectSecret(e.senderPassword, &storedPassword))
        qWarning("The mail password cannot be protected and is not stored");
    writeIniGroup([&](QSettings &ini) {
        ini.setValue("EmailSet/EmailSever", e.emailServer);
        ini.setValue("EmailSet/EmailPort", e.emailPort);
        ini.setValue("EmailSet/SenderAddress", e.senderAddress);
        ini.setValue("EmailSet/PasswordAuthFlag", e.passwordAuthFlag);
        ini.setValue("EmailSet/SenderAccount", e.senderAccount);
        ini.setValue("EmailSet/SenderPassword", storedPassword);
        ini.setValue("EmailSet/SSLFlag", e.sslFlag);
        ini.setValue("EmailSet/SendDayReportFlag", e.sendDayReportFlag);
        ini.setValue("EmailSet/SenderMonthReportFlag", e.sendMonthReportFlag);
        ini.setValue("EmailSet/SenderYearReportFlag", e.sendYearReportFlag);
        ini.setValue("EmailSet/SendDayReportTime", e.sendDayReportTime);
        ini.setValue("EmailSet/SendMonthReportTime", e.sendMonthReportTime);
        ini.setValue("EmailSet/SendYearReportTime", e.sendYearReportTime);
        for (int i = 0; i < 8; ++i)
            ini.setValue(QString("EmailSet/Account%1").arg(i + 1), e.account[i]);
    });
}

void writeSMSSet()
{
    QString port, baudRate;
    int dataBit, parity, stopBit;
    std::array<QString, 7> number;
    {
        QReadLocker locker(&SmsEventQueueLock);
        port = smsSetParam.port;
        baudRate = smsSetParam.baudRate;
        dataBit = smsSetParam.dataBit;
        parity = smsSetParam.parity;
        stopBit = smsSetParam.stopBit;
        number = smsSetParam.number;
    }
    writeIniGroup([&](QSettings &ini) {
        ini.setValue("SMSSet/SMSPort", port);
        ini.setValue("SMSSet/SMSBaudRate", baudRate);
        ini.setValue("SMSSet/SMSParity", parity);
        ini.setValue("SMSSet/SMSStopBit", stopBit);
        ini.setValue("SMSSet/SMSDataBit", dataBit);
        for (int i = 0; i < 7; ++i)
            ini.setValue(QString("SMSSet/Number%1").arg(i + 1), number[i]);
    });
}
