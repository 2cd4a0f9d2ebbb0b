#pragma once

#include <QReadWriteLock>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>

/// Program settings, group "PublicParam".
struct PublicSettings
{
    int language = 0;                   ///< 0 English, any other value Chinese (next start)
    bool autoRunFlag = false;           ///< start at login
    bool toTrayFlag = false;            ///< minimising hides the window to the tray
    bool immediatelyClosedFlag = false; ///< close and Exit end the program
    int dataSaveTime = 0;               ///< seconds between two analog rows
};

/// Link to the inverter, group "CommunicationSet".
struct CommunicationSettings
{
    int protocol = 0;  ///< 0 serial Modbus RTU, 1 USB HID
    QString port;      ///< port name, "None" when none is chosen
    QString baudrate;  ///< "1200", "2400", "4800" or "9600"
    int dataBit = 0;   ///< kept and written back; the link always uses 8
    int parityBit = 0; ///< 0 none, 1 odd, 2 even
    int stopBit = 0;   ///< 0 one stop bit, 1 two stop bits
    int deviceAddress = 0;
};

/// Mail server, account and recipients, group "EmailSet".
struct EmailSettings
{
    QString emailServer;
    int emailPort = 0;
    QString senderAddress;
    bool passwordAuthFlag = false;
    QString senderAccount;
    QString senderPassword; ///< clear text in memory only
    bool sslFlag = false;
    bool sendDayReportFlag = false;
    bool sendMonthReportFlag = false;
    bool sendYearReportFlag = false;
    QString sendDayReportTime;   ///< "hh:mm"
    QString sendMonthReportTime; ///< "dd hh:mm"
    QString sendYearReportTime;  ///< "MM-dd hh:mm"
    std::array<QString, 8> account;
    QStringList receiverList; ///< the eight accounts in order, empty ones kept
};

/// GSM modem line, phone numbers and the modem's run-time state, group "SMSSet".
struct SmsSettings
{
    QString port;
    QString baudRate;
    int dataBit = 0;
    int parity = 0;
    int stopBit = 0;
    QStringList numberList; ///< seven slots, `emptySlot` for an empty one
    std::array<QString, 7> number;

    /// What `numberList` holds for a slot with no number.
    static inline const QString emptySlot = QStringLiteral("none");

    // Run-time state written by the SMS worker, never stored.
    std::atomic<int> modemState{0}; ///< 0 untried, 1 open failed, 2 connect failed, 3 ready
    QString moduleType;
    QString operatorName;
    QString manufacturer;
    int signalQuality = 0;
    QString softwareVersion;
    QString centerAddress;

    QString testNumber; ///< number of the last test message, never stored
};

extern PublicSettings publicParam;
extern PublicSettings publicParamTemp;
extern CommunicationSettings communicationSetParam;
extern CommunicationSettings communicationtemp;
extern EmailSettings emailSetParam;
extern SmsSettings smsSetParam;

/// Polling started by the user; guarded by settingsLock.
extern bool commEnabled;
/// Asks the communication worker for one read of the whole parameter table.
extern std::atomic<bool> readParamRequest;
/// Which of the overview page's two commands was sent last (GUI thread only).
extern bool deviceStartFlag;
extern bool deviceShutdownFlag;

/// Guards publicParam, communicationSetParam and commEnabled.
extern QReadWriteLock settingsLock;
/// Guards every member of emailSetParam.
extern QReadWriteLock emailSetLock;
/// Kept for the shared state's completeness; nothing takes it. SmsEventQueueLock guards all of
/// smsSetParam, testNumber included.
extern QReadWriteLock smsTestLock;

/// Loaders, run once at start-up before any worker exists (no locks taken). A value they cannot use
/// as the file holds it (a number out of range, a text too long) is named in one warning each.
void readPublicParam();
void readCommunicationSet();
void readEmailSet();
void readSMSSet();

/// Writers used by the settings pages: each copies its record under the record's read lock and
/// then writes every key of its group to param.ini (file work happens outside the lock). The file
/// is left readable and writable by its owner only.
void writePublicParam();
void writeCommunicationSet();
void writeSMSSet();
/// Writes the 21 keys of "EmailSet"; the password goes in its protected form, never in clear text.
void writeEmailSet();

/// The settings file's rule for a boolean: false for an empty text, "0" or "false", true otherwise.
bool settingToBool(const QVariant &value);
