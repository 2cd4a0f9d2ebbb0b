#include "settings.h"

#include <QFile>
#include <QSettings>
#include <QVariant>
#include <QtDebug>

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

int settingToInt(const QVariant &value)
{
    // A text that does not convert gives 0.
    bool ok = false;
    const int v = value.toString().trimmed().toInt(&ok);
    return ok ? v : 0;
}

bool settingToBool(const QVariant &value)
{
    const QString text = value.toString();
    return !(text.isEmpty() || text == QLatin1String("0") ||
             text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
}

void readPublicParam()
{
    QSettings ini = iniFile();
    publicParam.language = settingToInt(ini.value("PublicParam/Language", 0));
    publicParam.autoRunFlag = settingToBool(ini.value("PublicParam/AutoRunFlag", false));
    publicParam.toTrayFlag = settingToBool(ini.value("PublicParam/ToTrayFlag", true));
    publicParam.immediatelyClosedFlag = settingToBool(ini.value("PublicParam/ImmediatelyClosedFlag", false));
    const int saveTime = settingToInt(ini.value("PublicParam/DataSaveTime", defaultDataSaveTime));
    // 1..9 are kept as a hand-edited file says; 0, negative and non-numeric texts would make the
    // logger write on every pass, so they read as the default.
    publicParam.dataSaveTime = saveTime < 1 ? defaultDataSaveTime : saveTime;
}

void readCommunicationSet()
{
    QSettings ini = iniFile();
    CommunicationSettings &c = communicationSetParam;
    c.protocol = settingToInt(ini.value("CommunicationSet/Protocol", 0));
    c.port = ini.value("CommunicationSet/Port", "None").toString();
    c.baudrate = ini.value("CommunicationSet/Baudrate", "9600").toString();
    c.dataBit = settingToInt(ini.value("CommunicationSet/DataBit", 8));
    c.parityBit = settingToInt(ini.value("CommunicationSet/ParityBit", 0));
    c.stopBit = settingToInt(ini.value("CommunicationSet/StopBit", 1));
    c.deviceAddress = settingToInt(ini.value("CommunicationSet/DeviceAddress", 1));
    // Never hand the link an address outside the Modbus slave range.
    if (c.deviceAddress < 1 || c.deviceAddress > 247)
        c.deviceAddress = 1;
}

void readEmailSet()
{
    QSettings ini = iniFile();
    EmailSettings &e = emailSetParam;
    e.emailServer = ini.value("EmailSet/EmailSever", "").toString();
    e.emailPort = settingToInt(ini.value("EmailSet/EmailPort", 0));
    e.senderAddress = ini.value("EmailSet/SenderAddress", "").toString();
    e.passwordAuthFlag = settingToBool(ini.value("EmailSet/PasswordAuthFlag", false));
    e.senderAccount = ini.value("EmailSet/SenderAccount", "").toString();
    e.senderPassword = revealSecret(ini.value("EmailSet/SenderPassword", "").toString());
    e.sslFlag = settingToBool(ini.value("EmailSet/SSLFlag", false));
    e.sendDayReportFlag = settingToBool(ini.value("EmailSet/SendDayReportFlag", false));
    e.sendMonthReportFlag = settingToBool(ini.value("EmailSet/SenderMonthReportFlag", false));
    e.sendYearReportFlag = settingToBool(ini.value("EmailSet/SenderYearReportFlag", false));
    e.sendDayReportTime = ini.value("EmailSet/SendDayReportTime", "").toString();
    e.sendMonthReportTime = ini.value("EmailSet/SendMonthReportTime", "").toString();
    e.sendYearReportTime = ini.value("EmailSet/SendYearReportTime", "").toString();
    e.receiverList.clear();
    for (int i = 0; i < 8; ++i) {
        e.account[i] = ini.value(QString("EmailSet/Account%1").arg(i + 1), "").toString();
        e.receiverList << e.account[i];
    }
}

void readSMSSet()
{
    QSettings ini = iniFile();
    SmsSettings &s = smsSetParam;
    s.port = ini.value("SMSSet/SMSPort", "None").toString();
    s.baudRate = ini.value("SMSSet/SMSBaudRate", "9600").toString();
    s.dataBit = settingToInt(ini.value("SMSSet/SMSDataBit", 8));
    s.parity = settingToInt(ini.value("SMSSet/SMSParity", 0));
    s.stopBit = settingToInt(ini.value("SMSSet/SMSStopBit", 1));
    s.numberList.clear();
    for (int i = 0; i < 7; ++i) {
        s.number[i] = ini.value(QString("SMSSet/Number%1").arg(i + 1), "").toString();
        s.numberList << (s.number[i].isEmpty() ? QStringLiteral("none") : s.number[i]);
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
