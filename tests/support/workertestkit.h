#pragma once

#include <QDateTime>
#include <QList>
#include <QReadLocker>
#include <QString>
#include <QTest>
#include <QWriteLocker>

#include "core/commandqueue.h"
#include "comm/communication.h"
#include "comm/devicedata.h"
#include "core/eventqueues.h"
#include "core/settings.h"
#include "tests/support/fakeclock.h"

// What the worker tests share: the events and commands the worker left behind, a clean start for
// the shared state, the time their clocks start at, and the worker's side of the pass-by-pass
// scripts.

/// Ids of the events in the event-log queue, oldest first.
inline QList<int> loggedIds()
{
    QReadLocker locker(&EventLogQueueLock);
    QList<int> ids;
    for (const EventItem &item : EventLogQueue)
        ids << item.id;
    return ids;
}

/// The record's text for live value `entry` and for holding register `address`.
inline QString realParamText(int entry)
{
    QReadLocker locker(&tcpLock);
    return tcp.realParam[entry];
}

inline QString setParamText(int address)
{
    QReadLocker locker(&tcpLock);
    return tcp.setParam[address];
}

/// The holding-register entries 0..`last` of the record.
inline QStringList setParamTexts(int last = setParamCount - 1)
{
    QStringList texts;
    for (int address = 0; address <= last; ++address)
        texts << setParamText(address);
    return texts;
}

/// For a device whose holding register R holds `base` + R: how many entries show neither their own
/// register's value nor what they showed before (`before`, from setParamTexts()), and the first few
/// ("R: text"); empty when none does.
inline QString entriesOfOtherRegisters(const QStringList &before, int base)
{
    QStringList misplaced;
    const QStringList now = setParamTexts(int(before.size()) - 1);
    for (int address = 0; address < now.size(); ++address) {
        if (now[address] != before[address] && now[address] != QString::number(base + address))
            misplaced << QStringLiteral("%1: %2").arg(address).arg(now[address]);
    }
    if (misplaced.isEmpty())
        return {};
    return QStringLiteral("%1 entries show another register's value: %2")
        .arg(misplaced.size())
        .arg(misplaced.mid(0, 3).join(QStringLiteral(", ")));
}

inline int queuedCommands()
{
    QReadLocker locker(&paramSetQueueLock);
    return int(paramSetQueue.size());
}

/// The link settings the tests poll with: the given protocol, port and slave address, 9600 baud,
/// 8 data bits, no parity, one stop bit; polling on or off.
inline void setLinkSettings(int protocol, const QString &port, int address, bool enabled)
{
    QWriteLocker locker(&settingsLock);
    commEnabled = enabled;
    communicationSetParam.protocol = protocol;
    communicationSetParam.port = port;
    communicationSetParam.baudrate = QStringLiteral("9600");
    communicationSetParam.dataBit = 8;
    communicationSetParam.parityBit = 0;
    communicationSetParam.stopBit = 0;
    communicationSetParam.deviceAddress = address;
}

/// Empty queues, an empty record, polling stopped, and the link settings a fresh worker finds:
/// the given protocol and port, 9600 baud, 8 data bits, no parity, one stop bit, slave 1.
inline void resetWorkerState(int protocol, const QString &port)
{
    for (QList<EventItem> *queue : {&EventLogQueue, &EmailEventQueue, &SmsEventQueue, &RecentEventList})
        queue->clear();
    paramSetQueue.clear();
    readParamRequest = false;
    tcp.faultBit.fill(0);
    tcp.lastFaultBit.fill(0);
    tcp.linkStatus = linkConnecting;
    tcp.inverterStateBit = stateBitStandby;
    {
        QWriteLocker locker(&tcpLock);
        tcp.realParam.fill(QString());
        tcp.infoParam.fill(QString());
        tcp.setParam.fill(QString());
    }
    setLinkSettings(protocol, port, 1, false);
}

/// The wall time the worker tests' clocks start at.
inline const QDateTime workerTestStart(QDate(2026, 6, 1), QTime(12, 0));

/// Carries out one step of a pass-by-pass script that concerns the worker rather than its device:
/// "pass", "on", "off", "read" (request a parameter read), "queue=ADDRESS:VALUE", "stop@N" (stop() at
/// the Nth pause from here) and the link settings "port=", "baud=", "parity=", "stop=", "data=",
/// "address=", "protocol=". False for any other verb.
inline bool playWorkerVerb(const QString &verb, thread::Communication &worker, FakeClock &clock)
{
    const QString arg = verb.section(QLatin1Char('='), 1);
    if (verb == QLatin1String("pass")) {
        worker.runPass();
    } else if (verb == QLatin1String("read")) {
        readParamRequest = true;
    } else if (verb.startsWith(QLatin1String("queue="))) {
        queueCommand(paramSetTemp, arg.section(':', 0, 0).toInt(), arg.section(':', 1).toInt());
    } else if (verb.startsWith(QLatin1String("stop@"))) {
        clock.atSleep(verb.mid(5).toInt(), [&worker] { worker.stop(); });
    } else {
        QWriteLocker locker(&settingsLock);
        CommunicationSettings &s = communicationSetParam;
        const QString key = verb.section(QLatin1Char('='), 0, 0) + QLatin1Char('=');
        if (verb == QLatin1String("on") || verb == QLatin1String("off"))
            commEnabled = verb == QLatin1String("on");
        else if (key == QLatin1String("port="))
            s.port = arg;
        else if (key == QLatin1String("baud="))
            s.baudrate = arg;
        else if (key == QLatin1String("parity="))
            s.parityBit = arg.toInt();
        else if (key == QLatin1String("stop="))
            s.stopBit = arg.toInt();
        else if (key == QLatin1String("data="))
            s.dataBit = arg.toInt();
        else if (key == QLatin1String("address="))
            s.deviceAddress = arg.toInt();
        else if (key == QLatin1String("protocol="))
            s.protocol = arg.toInt();
        else
            return false;
    }
    return true;
}

/// `line` `times` times over, for the wire columns of the tables.
inline QStringList repeated(const QString &line, int times)
{
    QStringList lines;
    for (int i = 0; i < times; ++i)
        lines << line;
    return lines;
}

/// The columns of a pass-by-pass table: the script (QStringList), what the device saw ("wire",
/// QStringList), the ids raised ("events"), the final link status ("link"), the signals ("reports":
/// "set ADDRESS VALUE" and "read", in order), every pause the passes made ("pauses", ms) and the
/// commands left in the queue ("queued").
inline void addPassColumns()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QStringList>("wire");
    QTest::addColumn<QList<int>>("events");
    QTest::addColumn<int>("link");
    QTest::addColumn<QStringList>("reports");
    QTest::addColumn<QList<int>>("pauses");
    QTest::addColumn<int>("queued");
}

/// Writes the worker's signals into `reported`, as the reports column has them.
inline void recordReports(thread::Communication &worker, QObject *context, QStringList &reported)
{
    QObject::connect(&worker, &thread::Communication::setSuccess, context,
                     [&reported](int address, int value) {
                         reported << QStringLiteral("set %1 %2").arg(address).arg(value);
                     });
    QObject::connect(&worker, &thread::Communication::readSuccess, context,
                     [&reported] { reported << QStringLiteral("read"); });
}

/// Compares what the script did with the current row (see addPassColumns).
inline void comparePassRow(const QStringList &seenWire, const QStringList &reported,
                           const QList<int> &seenPauses)
{
    QFETCH(QStringList, wire);
    QFETCH(QList<int>, events);
    QFETCH(int, link);
    QFETCH(QStringList, reports);
    QFETCH(QList<int>, pauses);
    QFETCH(int, queued);
    QCOMPARE(seenWire, wire);
    QCOMPARE(loggedIds(), events);
    QCOMPARE(tcp.linkStatus.load(), link);
    QCOMPARE(reported, reports);
    QCOMPARE(seenPauses, pauses);
    QCOMPARE(queuedCommands(), queued);
}
