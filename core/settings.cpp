#include "settings.h"

#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QVariant>
#include <QtDebug>

#include <climits>
#include <functional>
#include <optional>
#include <vector>

#include "core/folders.h"
#include "core/eventqueues.h"
#include "core/secretstore.h"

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
// A negative `longest` sets no limit.
QString textSetting(const QSettings &ini, const QString &key, const QString &defaultValue, int longest)
{
    const QString text = settingText(ini, key, defaultValue);
    if (longest < 0 || text.size() <= longest)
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

// How a key's value is stored in the file and read back.
enum class IniType {
    Int,    ///< decimal; read with the range of its key
    Bool,   ///< written "true" or "false"; read by settingToBool
    Text,   ///< as typed, commas and all
    Secret, ///< a text stored only in its protected form; a clear text of an older file is still read
};

// The values of an Int key the program can use. A value outside them is named once at load and kept,
// or taken as `replacement` where one is given.
struct IntRange
{
    int lowest = INT_MIN;
    int highest = INT_MAX;
    std::optional<int> replacement = std::nullopt;
};

// One key of the settings file, bound to the member of its record that the loader fills and the
// writer stores.
template <typename Record> struct IniKey
{
    QString name; ///< the key within its group, spelt as the file has it
    IniType type = IniType::Text;
    QVariant defaultValue; ///< what an absent key reads as
    std::function<QVariant(const Record &)> get;
    std::function<void(Record &, const QVariant &)> set;
    IntRange range;   ///< Int keys
    int longest = -1; ///< Text keys: the longest text anything could use (a longer one reads as
                      ///< empty); -1 for no limit
};

// The keys of one group, in the order the loader reads them (each warning comes in that order).
// The writer sets them in the same order; the file holds each group's keys sorted by name anyway.
template <typename Record> struct IniGroup
{
    QString name;
    std::vector<IniKey<Record>> keys;
};

template <typename Record, typename T>
IniKey<Record> memberKey(const char *name, IniType type, T Record::*member, const QVariant &defaultValue)
{
    IniKey<Record> key;
    key.name = QString::fromLatin1(name);
    key.type = type;
    key.defaultValue = defaultValue;
    key.get = [member](const Record &record) { return QVariant::fromValue(record.*member); };
    key.set = [member](Record &record, const QVariant &value) { record.*member = value.value<T>(); };
    return key;
}

template <typename Record>
IniKey<Record> intKey(const char *name, int Record::*member, int defaultValue, IntRange range = {})
{
    IniKey<Record> key = memberKey(name, IniType::Int, member, defaultValue);
    key.range = range;
    return key;
}

template <typename Record> IniKey<Record> boolKey(const char *name, bool Record::*member, bool defaultValue)
{
    return memberKey(name, IniType::Bool, member, defaultValue);
}

template <typename Record>
IniKey<Record> textKey(const char *name, QString Record::*member, const char *defaultValue = "",
                       int longest = -1)
{
    IniKey<Record> key = memberKey(name, IniType::Text, member, QString::fromLatin1(defaultValue));
    key.longest = longest;
    return key;
}

// The keys "<stem>1" .. "<stem>N", one for each slot of an array of texts, each empty when absent.
template <typename Record, std::size_t N>
void addTextSlots(std::vector<IniKey<Record>> &keys, const char *stem, std::array<QString, N> Record::*member,
                  int longest = -1)
{
    for (std::size_t i = 0; i < N; ++i) {
        IniKey<Record> key;
        key.name = QString::fromLatin1(stem) + QString::number(i + 1);
        key.defaultValue = QString();
        key.get = [member, i](const Record &record) { return QVariant((record.*member)[i]); };
        key.set = [member, i](Record &record, const QVariant &value) {
            (record.*member)[i] = value.toString();
        };
        key.longest = longest;
        keys.push_back(key);
    }
}

const IniGroup<PublicSettings> &publicKeys()
{
    static const IniGroup<PublicSettings> group{
        QStringLiteral("PublicParam"),
        {
            intKey("Language", &PublicSettings::language, 0),
            boolKey("AutoRunFlag", &PublicSettings::autoRunFlag, false),
            boolKey("ToTrayFlag", &PublicSettings::toTrayFlag, true),
            boolKey("ImmediatelyClosedFlag", &PublicSettings::immediatelyClosedFlag, false),
            // 1..9 are kept as a hand-edited file says; 0, negative and non-numeric texts would make
            // the logger write on every pass, so they read as the default.
            intKey("DataSaveTime", &PublicSettings::dataSaveTime, defaultDataSaveTime,
                   {1, INT_MAX, defaultDataSaveTime}),
        }};
    return group;
}

const IniGroup<CommunicationSettings> &communicationKeys()
{
    static const IniGroup<CommunicationSettings> group{
        QStringLiteral("CommunicationSet"),
        {
            intKey("Protocol", &CommunicationSettings::protocol, 0, {0, 1}),
            textKey("Port", &CommunicationSettings::port, "None"),
            textKey("Baudrate", &CommunicationSettings::baudrate, "9600"),
            intKey("DataBit", &CommunicationSettings::dataBit, 8),
            intKey("ParityBit", &CommunicationSettings::parityBit, 0, {0, 2}),
            intKey("StopBit", &CommunicationSettings::stopBit, 1, {0, 1}),
            // Never hand the link an address outside the Modbus slave range.
            intKey("DeviceAddress", &CommunicationSettings::deviceAddress, 1, {1, 247, 1}),
        }};
    return group;
}

const IniGroup<EmailSettings> &emailKeys()
{
    static const IniGroup<EmailSettings> group = [] {
        IniGroup<EmailSettings> g{
            QStringLiteral("EmailSet"),
            {
                textKey("EmailSever", &EmailSettings::emailServer, "", longestHostName),
                // 0 is what the page stores while no port is typed.
                intKey("EmailPort", &EmailSettings::emailPort, 0, {0, 65535}),
                textKey("SenderAddress", &EmailSettings::senderAddress, "", longestMailAddress),
                boolKey("PasswordAuthFlag", &EmailSettings::passwordAuthFlag, false),
                textKey("SenderAccount", &EmailSettings::senderAccount),
                memberKey("SenderPassword", IniType::Secret, &EmailSettings::senderPassword, QString()),
                boolKey("SSLFlag", &EmailSettings::sslFlag, false),
                boolKey("SendDayReportFlag", &EmailSettings::sendDayReportFlag, false),
                boolKey("SenderMonthReportFlag", &EmailSettings::sendMonthReportFlag, false),
                boolKey("SenderYearReportFlag", &EmailSettings::sendYearReportFlag, false),
                textKey("SendDayReportTime", &EmailSettings::sendDayReportTime),
                textKey("SendMonthReportTime", &EmailSettings::sendMonthReportTime),
                textKey("SendYearReportTime", &EmailSettings::sendYearReportTime),
            }};
        addTextSlots(g.keys, "Account", &EmailSettings::account, longestMailAddress);
        return g;
    }();
    return group;
}

const IniGroup<SmsSettings> &smsKeys()
{
    static const IniGroup<SmsSettings> group = [] {
        IniGroup<SmsSettings> g{QStringLiteral("SMSSet"),
                                {
                                    textKey("SMSPort", &SmsSettings::port, "None"),
                                    textKey("SMSBaudRate", &SmsSettings::baudRate, "9600"),
                                    intKey("SMSDataBit", &SmsSettings::dataBit, 8, {6, 8}),
                                    intKey("SMSParity", &SmsSettings::parity, 0),
                                    intKey("SMSStopBit", &SmsSettings::stopBit, 1, {1, 2}),
                                }};
        addTextSlots(g.keys, "Number", &SmsSettings::number);
        return g;
    }();
    return group;
}

template <typename Record> QString fullName(const IniGroup<Record> &group, const IniKey<Record> &key)
{
    return group.name + QLatin1Char('/') + key.name;
}

// Reads every key of the group into `record`, each with its default, its range or its length.
template <typename Record> void loadGroup(const IniGroup<Record> &group, Record &record)
{
    QSettings ini = iniFile();
    for (const IniKey<Record> &key : group.keys) {
        const QString name = fullName(group, key);
        QVariant value;
        switch (key.type) {
        case IniType::Int:
            value = intSetting(ini, name, key.defaultValue.toInt(), key.range.lowest, key.range.highest,
                               key.range.replacement);
            break;
        case IniType::Bool:
            value = settingToBool(ini.value(name, key.defaultValue));
            break;
        case IniType::Text:
            value = textSetting(ini, name, key.defaultValue.toString(), key.longest);
            break;
        case IniType::Secret:
            value = revealSecret(settingText(ini, name, key.defaultValue.toString()));
            break;
        }
        key.set(record, value);
    }
}

// Copies the group's values from `record` under `lock`, then writes every key of the group to the
// file, outside the lock. A secret goes in its protected form; without a key it is left out rather
// than written in clear text.
template <typename Record>
void storeGroup(const IniGroup<Record> &group, const Record &record, QReadWriteLock &lock)
{
    QVariantList values;
    {
        QReadLocker locker(&lock);
        for (const IniKey<Record> &key : group.keys)
            values << key.get(record);
    }
    for (std::size_t i = 0; i < group.keys.size(); ++i) {
        if (group.keys[i].type != IniType::Secret)
            continue;
        QString stored;
        if (!protectSecret(values[i].toString(), &stored))
            qWarning("The mail password cannot be protected and is not stored");
        values[i] = stored;
    }
    writeIniGroup([&](QSettings &ini) {
        for (std::size_t i = 0; i < group.keys.size(); ++i)
            ini.setValue(fullName(group, group.keys[i]), values[i]);
    });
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
    loadGroup(publicKeys(), publicParam);
}

void readCommunicationSet()
{
    loadGroup(communicationKeys(), communicationSetParam);
}

void readEmailSet()
{
    loadGroup(emailKeys(), emailSetParam);
    EmailSettings &e = emailSetParam;
    e.receiverList = QStringList(e.account.begin(), e.account.end());
}

void readSMSSet()
{
    loadGroup(smsKeys(), smsSetParam);
    SmsSettings &s = smsSetParam;
    s.numberList.clear();
    for (const QString &number : s.number)
        s.numberList << (number.isEmpty() ? SmsSettings::emptySlot : number);
}

void writePublicParam()
{
    storeGroup(publicKeys(), publicParam, settingsLock);
}

void writeCommunicationSet()
{
    storeGroup(communicationKeys(), communicationSetParam, settingsLock);
}

void writeEmailSet()
{
    storeGroup(emailKeys(), emailSetParam, emailSetLock);
}

void writeSMSSet()
{
    storeGroup(smsKeys(), smsSetParam, SmsEventQueueLock);
}
