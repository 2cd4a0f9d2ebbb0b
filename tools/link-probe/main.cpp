// link-probe: runs the communication worker on the link given on the command line and prints each
// event and each change of the device record as it arrives. For checking a link without the window.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QReadLocker>
#include <QTimer>

#include <array>
#include <csignal>
#include <cstdio>

#include "core/commandqueue.h"
#include "comm/communication.h"
#include "comm/devicedata.h"
#include "core/eventqueues.h"
#include "core/eventtexts.h"
#include "core/settings.h"
#include "tools/toolsupport.h"

namespace {

// Written only by onSignal and read by the 100 ms tick, which does the actual quitting; a volatile
// sig_atomic_t is the type a signal handler may safely write.
volatile std::sig_atomic_t stopSignal = 0;

// Only raises the flag, because quitting the event loop is not something a signal handler may do;
// the tick picks it up within 100 ms.
void onSignal(int)
{
    stopSignal = 1;
}

// Every command-line mistake in this tool ends with status 2.
[[noreturn]] void die(const QString &why)
{
    ::die(why, 2);
}

// The identity names are fixed 16-byte fields padded with zeros; the padding is not worth printing.
QString printable(QString text)
{
    // Drops every NUL wherever it stands, not only the trailing padding.
    return text.remove(QChar(0));
}

// What has been printed of the record, so that only changes are printed again.
struct Printed
{
    // The copies start empty, so the first pass prints every value that is not empty, while a
    // value that stays empty is never printed.
    std::array<QString, realParamCount> live;
    std::array<QString, infoParamCount> info;
    QString name, model, manufacturer;
};

// Each queue is emptied under its own lock, so no event is printed twice. Trimming removes the
// trailing space left when an id has an empty text.
void printEvents()
{
    for (const EventItem &item : takeAllEvents(EventLogQueue, EventLogQueueLock))
        say(QStringLiteral("event %1 %2 %3").arg(item.time).arg(item.id).arg(eventText(item.id)).trimmed());
    // Nobody mails or texts here; keep the other queues from growing.
    takeAllEvents(EmailEventQueue, EmailEventQueueLock);
    // The returned events are thrown away.
    takeAllEvents(SmsEventQueue, SmsEventQueueLock);
}

// The read lock is held for all three comparisons, so one call sees one consistent record even
// while the worker updates it.
void printRecordChanges(Printed &printed)
{
    QReadLocker locker(&tcpLock);
    for (int i = 0; i < realParamCount; ++i) {
        // The assignment inside arg() updates the printed copy with the very text being printed.
        if (tcp.realParam[i] != printed.live[i])
            say(QStringLiteral("live %1 %2").arg(i).arg(printed.live[i] = tcp.realParam[i]));
    }
    for (int i = 0; i < infoParamCount; ++i) {
        if (tcp.infoParam[i] != printed.info[i])
            say(QStringLiteral("identity %1 %2").arg(i).arg(printed.info[i] = tcp.infoParam[i]));
    }
    // Pairs each label with the record's field and its printed copy, so the three names share one
    // loop. The comparison uses the raw text, padding included; only the output is stripped.
    const std::array<std::pair<const char *, std::pair<const QString *, QString *>>, 3> names{{
        {"name", {&tcp.deviceName, &printed.name}},
        {"model", {&tcp.deviceModel, &printed.model}},
        {"manufacturer", {&tcp.deviceManufacturer, &printed.manufacturer}},
    }};
    for (const auto &[label, texts] : names) {
        if (*texts.first != *texts.second)
            say(QStringLiteral("identity %1 %2").arg(label, printable(*texts.second = *texts.first)));
    }
}

// Unlike the record, every register that has a text is printed each time, not just the ones that
// changed, because this runs once per completed parameter read.
void printParameters()
{
    QReadLocker locker(&tcpLock);
    for (int i = 0; i < setParamCount; ++i) {
        if (!tcp.setParam[i].isEmpty())
            say(QStringLiteral("param %1 %2").arg(i).arg(tcp.setParam[i]));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("link-probe"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Polls the inverter once a second over the given link, as the program does, and prints\n"
        "each event (\"event TIME ID TEXT\"), each changed value (\"live N TEXT\", \"identity N TEXT\",\n"
        "\"identity name|model|manufacturer TEXT\"), each confirmed write (\"written REG VALUE\"),\n"
        "and after a parameter read \"param N TEXT\" for every register read and \"read done\".\n"
        "Ends after --seconds or on SIGINT/SIGTERM."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("port"),
                                 QStringLiteral("Serial port: a name under /dev (ttyUSB0) or a path."),
                                 QStringLiteral("[port]"));
    const QCommandLineOption usbOption(QStringLiteral("usb"), QStringLiteral("Use the USB link."));
    const SerialLineOptions serialLine;
    const QCommandLineOption baudOption(QStringLiteral("baud"),
                                        QStringLiteral("1200, 2400, 4800 or 9600 (default 9600)."),
                                        QStringLiteral("rate"), QStringLiteral("9600"));
    const QCommandLineOption writeOption(
        QStringLiteral("write"),
        QStringLiteral(
            "Write holding register REG (0..371) with VALUE (-32768..65535); repeatable, in order."),
        QStringLiteral("REG=VALUE"));
    const QCommandLineOption readOption(QStringLiteral("read-params"),
                                        QStringLiteral("Read the parameter table once."));
    const QCommandLineOption secondsOption(QStringLiteral("seconds"),
                                           QStringLiteral("Run this long (default 10)."), QStringLiteral("n"),
                                           QStringLiteral("10"));
    parser.addOptions({usbOption, serialLine.address, baudOption, serialLine.parity, serialLine.stopBits,
                       writeOption, readOption, secondsOption});
    parser.process(app);

    const bool usb = parser.isSet(usbOption);
    if (!usb && parser.positionalArguments().size() != 1)
        die(QStringLiteral("give one serial port, or --usb (see --help)"));
    // Status 2 is passed so that bad serial options end the same way as die() here.
    const int address = serialLine.slaveAddress(parser, 2);
    const int parity = serialLine.parityIndex(parser, 2);
    const bool twoStopBits = serialLine.twoStopBits(parser, 2);
    bool ok = false;
    const int seconds = parser.value(secondsOption).toInt(&ok);
    if (!ok || seconds < 1)
        die(QStringLiteral("--seconds must be a positive number"));
    QList<std::pair<int, int>> writes;
    for (const QString &write : parser.values(writeOption)) {
        bool regOk = false, valueOk = false;
        // Base 0 accepts prefixes, so "0x10=0xFFFF" gives register 16 and value 65535. Section 1
        // takes everything after the first '=', so "5=1=2" fails to parse.
        const int reg = write.section(QLatin1Char('='), 0, 0).toInt(&regOk, 0);
        const int value = write.section(QLatin1Char('='), 1).toInt(&valueOk, 0);
        // The value range covers both signed and unsigned 16-bit writings, so -1 and 65535 both
        // pass.
        if (!write.contains(QLatin1Char('=')) || !regOk || !valueOk || reg < 0 || reg >= setParamCount ||
            value < -32768 || value > 65535)
            die(QStringLiteral("--write wants REG=VALUE with REG 0..371 and VALUE -32768..65535: ") + write);
        writes << std::pair{reg, value};
    }

    initEventTexts();
    {
        // All link settings are written under the settings lock before the worker exists, so its
        // first poll already sees them.
        QWriteLocker locker(&settingsLock);
        communicationSetParam.protocol = usb ? 1 : 0;
        // With USB there is no serial port, and the port field gets the text "None".
        communicationSetParam.port = usb ? QStringLiteral("None") : parser.positionalArguments().first();
        communicationSetParam.baudrate = parser.value(baudOption);
        communicationSetParam.dataBit = 8;
        communicationSetParam.parityBit = parity;
        // Index 1 stands for two stop bits and 0 for one, as parityIndex gives an index for
        // parity.
        communicationSetParam.stopBit = twoStopBits ? 1 : 0;
        communicationSetParam.deviceAddress = address;
        commEnabled = true;
    }
    // Queued before the worker starts, in the order given on the command line.
    for (const auto &[reg, value] : writes)
        queueCommand(paramSetTemp, reg, value);
    readParamRequest = parser.isSet(readOption);

    say(QStringLiteral("link-probe: %1, address %2")
            .arg(usb ? QStringLiteral("USB")
                     : QStringLiteral("serial %1 %2 %3 %4")
                           .arg(communicationSetParam.port, communicationSetParam.baudrate,
                                parser.value(serialLine.parity), parser.value(serialLine.stopBits)))
            .arg(address));

    thread::Communication worker;
    Printed printed;
    // Queued into this thread, so a parameter read is printed after the changes it brought.
    QObject::connect(&worker, &thread::Communication::setSuccess, &app, [&](int reg, int value) {
        printEvents();
        printRecordChanges(printed);
        say(QStringLiteral("written %1 %2").arg(reg).arg(value));
    });
    QObject::connect(&worker, &thread::Communication::readSuccess, &app, [&] {
        printEvents();
        printRecordChanges(printed);
        printParameters();
        say(QStringLiteral("read done"));
    });

    // Only SIGINT and SIGTERM are caught. Anything else ends the probe without the final print.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    QTimer tick;
    // Each tick prints what arrived since the last one; a stop request ends the loop only after
    // that tick has printed.
    QObject::connect(&tick, &QTimer::timeout, &app, [&] {
        printEvents();
        printRecordChanges(printed);
        if (stopSignal)
            app.quit();
    });
    tick.start(100);
    // The run length starts counting here, before the worker has started.
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);

    worker.start();
    app.exec();
    // The worker is stopped and joined before the last print, so nothing it adds afterwards is
    // missed.
    worker.stop();
    worker.wait();
    printEvents();
    printRecordChanges(printed);
    say(QStringLiteral("link-probe: stopped"));
    return 0;
}
