// inverter-sim: the simulated inverter as a Modbus RTU slave on a serial device or pseudo-terminal,
// steered by control commands on standard input or a FIFO.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSerialPort>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <memory>

#include "tools/inverter-sim/invertersim.h"
#include "tools/inverter-sim/rtuframer.h"
#include "tools/simsupport.h"
#include "tools/inverter-sim/simclock.h"
#include "platform/terminationsignals.h"
#include "tools/toolsupport.h"

namespace {

[[noreturn]] void die(const QString &why)
{
    ::die(why, 1);
}

QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("inverter-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral(
            "Simulated inverter: a Modbus RTU slave answering function 4 on input registers 0..124\n"
            "and 0x8000..0x8039, 2 on discrete inputs 0..239, 3 on holding registers 0..371 and\n"
            "6 (write, echoed); exception 01 for other functions, 02 for other addresses.\n"
            "Prints \"ready\" on standard output once the port is open and \"ok\" or \"error: ...\"\n"
            "for each control command. Ends with status 1 when the line goes away (the other end\n"
            "closed or unplugged), and with status 0 on \"quit\", SIGTERM, SIGINT or SIGHUP.\n\n"
            "On a pseudo-terminal pair:\n"
            "  socat pty,raw,echo=0,link=/tmp/ttySIM pty,raw,echo=0,link=/tmp/ttyAPP &\n"
            "  inverter-sim --port /tmp/ttySIM --address 1\n"
            "then point the Modbus master at /tmp/ttyAPP, for example:\n"
            "  mbpoll -m rtu -b 9600 -P none -0 -1 -a 1 -t 3 -r 0 -c 125 /tmp/ttyAPP\n\n"
            "Live values follow the clock: PV over the day, growing energy counters, a battery\n"
            "charging by day and discharging at night. Status bit 32 (standby) is set at start.\n\n") +
        InverterSimulator::controlHelp() + QStringLiteral("  quit                end the simulator\n"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Serial device or pty path to serve."),
                                        QStringLiteral("path"));
    const SerialLineOptions serialLine;
    const QCommandLineOption controlOption(
        QStringLiteral("control"),
        QStringLiteral("FIFO to read control commands from, besides standard input (created when missing)."),
        QStringLiteral("path"));
    const QCommandLineOption baudOption(QStringLiteral("baud"), QStringLiteral("Baud rate (default 9600)."),
                                        QStringLiteral("rate"), QStringLiteral("9600"));
    const QCommandLineOption timeOption(
        QStringLiteral("time"),
        QStringLiteral(
            "Stop the simulated clock at this local time (yyyy-MM-ddThh:mm:ss); values then stand still."),
        QStringLiteral("time"));
    const QCommandLineOption verboseOption(
        QStringLiteral("verbose"), QStringLiteral("Trace requests and replies in hex on standard error."));
    parser.addOptions({portOption, serialLine.address, controlOption, baudOption, serialLine.parity,
                       serialLine.stopBits, timeOption, verboseOption});
    parser.process(app);

    if (!parser.isSet(portOption))
        die(QStringLiteral("--port is required (see --help)"));
    const int address = serialLine.slaveAddress(parser, 1);
    bool ok = false;
    const int baud = parser.value(baudOption).toInt(&ok);
    if (!ok || baud <= 0)
        die(QStringLiteral("--baud must be a positive number"));
    const QSerialPort::Parity parities[] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                            QSerialPort::EvenParity};
    const QSerialPort::Parity parity = parities[serialLine.parityIndex(parser, 1)];
    const bool twoStopBits = serialLine.twoStopBits(parser, 1);

    std::unique_ptr<SimClock> clock;
    if (parser.isSet(timeOption)) {
        const QDateTime fixed = QDateTime::fromString(parser.value(timeOption), Qt::ISODate);
        if (!fixed.isValid())
            die(QStringLiteral("--time must look like 2024-06-01T12:00:00"));
        clock = std::make_unique<FixedSimClock>(fixed);
    } else {
        clock = std::make_unique<SystemSimClock>();
    }
    InverterSimulator simulator(*clock, address);
    const bool verbose = parser.isSet(verboseOption);

    QSerialPort port;
    port.setPortName(parser.value(portOption));
    if (!port.open(QIODevice::ReadWrite))
        die(QStringLiteral("cannot open %1: %2").arg(port.portName(), port.errorString()));
    // Line settings mean nothing on a pseudo-terminal; on a real line they must match the master.
    port.setBaudRate(baud);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(parity);
    port.setStopBits(twoStopBits ? QSerialPort::TwoStop : QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);

    // The other end gone (socat ended, adapter unplugged): the port reports end of file or a hang-up
    // on every poll from then on, so nothing more can be served and waiting would only spin.
    QObject::connect(&port, &QSerialPort::errorOccurred, &app, [&port](QSerialPort::SerialPortError error) {
        if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError &&
            error != QSerialPort::WriteError)
            return;
        std::fprintf(stderr, "inverter-sim: the line is gone (%s); ending\n", qPrintable(port.errorString()));
        port.close();
        QCoreApplication::exit(1);
    });
    // Asked to end (a test or script cleaning up, Ctrl+C): end as "quit" does, the FIFO removed.
    TerminationSignals endRequests;
    QObject::connect(&endRequests, &TerminationSignals::received, &app, [] { QCoreApplication::quit(); });

    RtuRequestFramer framer;
    // A gap of 3.5 characters ends a frame on a real line; ptys and USB adapters deliver in bursts
    // with longer gaps, so the resynchronising silence is generous.
    QTimer silence;
    silence.setSingleShot(true);
    silence.setInterval(std::max(30, 38500 / baud + 1)); // 3.5 characters of 11 bits

    // A device answers in the order it was asked: a reply drawn less late than the one before it
    // leaves just after that one.
    QElapsedTimer running;
    running.start();
    qint64 lastLeavesAt = 0;
    auto answer = [&](const QByteArray &request) {
        if (verbose)
            std::fprintf(stderr, "<- %s\n", qPrintable(hex(request)));
        const SimReply reply = simulator.handleRtuFrame(request);
        if (reply.frame.isEmpty())
            return;
        const auto show = verbose ? hex : nullptr;
        const qint64 now = running.elapsed();
        const int delayMs = int(std::max(now + reply.delayMs, lastLeavesAt) - now);
        lastLeavesAt = now + delayMs;
        if (reply.stallMs == 0) {
            sendAnswer(port, reply.frame, delayMs, show);
            return;
        }
        sendAnswer(port, reply.frame.left(1), delayMs, show);
        if (reply.stallMs != stallNever) {
            sendAnswer(port, reply.frame.mid(1), delayMs + reply.stallMs, show);
            lastLeavesAt += reply.stallMs;
        }
    };
    QObject::connect(&port, &QSerialPort::readyRead, &app, [&] {
        for (const QByteArray &frame : framer.feed(port.readAll()))
            answer(frame);
        if (framer.pending())
            silence.start();
    });
    QObject::connect(&silence, &QTimer::timeout, &app, [&] {
        const QByteArray frame = framer.silence();
        if (!frame.isEmpty())
            answer(frame);
    });

    auto control = [&](const QString &line) {
        if (line == QLatin1String("quit")) {
            say(QStringLiteral("ok quit"));
            QCoreApplication::quit();
            return;
        }
        QString error;
        if (simulator.applyControl(line, &error))
            say(QStringLiteral("ok ") + line);
        else
            say(QStringLiteral("error: ") + error);
    };
    new ControlReader(STDIN_FILENO, control, &app);

    // Made only once nothing can fail any more, so that no early exit leaves it behind.
    ControlFifo fifo;
    if (parser.isSet(controlOption)) {
        QString error;
        if (!fifo.open(parser.value(controlOption), &error))
            die(error);
        new ControlReader(fifo.fd(), control, &app);
    }

    say(QStringLiteral("ready %1 address %2").arg(port.portName()).arg(address));
    return app.exec();
}
