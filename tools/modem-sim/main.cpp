// modem-sim: a simulated GSM modem module on a serial device or pseudo-terminal, answering the AT
// dialogue of the program's SMS worker, steered by control commands on standard input or a FIFO.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSerialPort>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>

#include "tools/modem-sim/messagereader.h"
#include "tools/modem-sim/modemsim.h"
#include "tools/simsupport.h"
#include "platform/terminationsignals.h"
#include "tools/toolsupport.h"

namespace {

// Every startup failure in this tool ends with status 1.
[[noreturn]] void die(const QString &why)
{
    ::die(why, 1);
}

// The line's bytes as the trace shows them.
QString printable(const QByteArray &bytes)
{
    // Latin-1 maps each byte to one character, so any line bytes, including control characters,
    // reach the trace.
    return oneLine(QString::fromLatin1(bytes));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("modem-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral(
            "Simulated GSM modem module: answers ATE0/ATE1, AT+CMGF, AT+CPMS, AT+CGMM/AT+GMM, AT+GMI,\n"
            "AT+GMR, AT+COPS?, AT+CSCA?, AT+CSQ, AT+CNMI (an MG301 module takes only 3,1,0,0,1, an\n"
            "MG323 only 0,1,0,0,1), AT+CMGS=n with the \"> \" prompt and the PDU up to Ctrl-Z\n"
            "(\"+CMGS: ref\" and OK; \"+CMS ERROR: 304\" when the PDU's length is not n), and\n"
            "AT+CFUN=1,1 (OK, then \"^SYSSTART\" once restarted). Anything else gets ERROR.\n"
            "Prints \"ready\" once the port is open, \"pdu HEX\" for every message received (or\n"
            "writes HEX lines to --pdu-file) followed by \"sms to NUMBER: TEXT\" once python3-gammu\n"
            "has decoded it, and \"ok ...\" or \"error: ...\" for each control command. Ends\n"
            "with status 0 on \"quit\", SIGTERM, SIGINT or SIGHUP, and when its line goes away\n"
            "(unless --reopen); a FIFO it made is removed.\n\n"
            "On a pseudo-terminal pair:\n"
            "  socat pty,raw,echo=0,link=/tmp/ttyMODEM pty,raw,echo=0,link=/tmp/ttyAPP &\n"
            "  modem-sim --port /tmp/ttyMODEM --model MG301 --control /tmp/modem.ctl\n"
            "then choose /tmp/ttyAPP as the SMS port (PELMAROVISTO_EXTRA_PORTS=/tmp/ttyAPP).\n\n") +
        ModemSimulator::controlHelp() + QStringLiteral("  quit                end the simulator\n"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Serial device or pty path to serve."),
                                        QStringLiteral("path"));
    const QCommandLineOption baudOption(QStringLiteral("baud"), QStringLiteral("Baud rate (default 9600)."),
                                        QStringLiteral("rate"), QStringLiteral("9600"));
    // The option defaults come from a default profile, so --help shows them and an option left out
    // sets the profile's own value again.
    const ModemProfile defaults;
    const QCommandLineOption modelOption(
        QStringLiteral("model"),
        QStringLiteral("Model the module reports: MG301, MG323 (default) or any other text."),
        QStringLiteral("text"), defaults.model);
    const QCommandLineOption manufacturerOption(QStringLiteral("manufacturer"),
                                                QStringLiteral("Manufacturer the module reports."),
                                                QStringLiteral("text"), defaults.manufacturer);
    const QCommandLineOption revisionOption(QStringLiteral("revision"),
                                            QStringLiteral("Software version the module reports."),
                                            QStringLiteral("text"), defaults.revision);
    const QCommandLineOption operatorOption(QStringLiteral("operator"),
                                            QStringLiteral("Network operator (empty: not registered)."),
                                            QStringLiteral("text"), defaults.operatorName);
    const QCommandLineOption scaOption(QStringLiteral("sca"), QStringLiteral("Service-centre number."),
                                       QStringLiteral("number"), defaults.centerAddress);
    const QCommandLineOption signalOption(QStringLiteral("signal"),
                                          QStringLiteral("AT+CSQ value, 0..31 or 99 (default 23)."),
                                          QStringLiteral("n"), QString::number(defaults.signal));
    const QCommandLineOption restartOption(
        QStringLiteral("restart-ms"), QStringLiteral("Time from AT+CFUN=1,1 to ^SYSSTART (default 1000)."),
        QStringLiteral("ms"), QString::number(defaults.restartMs));
    const QCommandLineOption controlOption(
        QStringLiteral("control"),
        QStringLiteral("FIFO to read control commands from, besides standard input (created when missing)."),
        QStringLiteral("path"));
    const QCommandLineOption pduFileOption(
        QStringLiteral("pdu-file"),
        QStringLiteral("Append every PDU received to this file, one hex line each, instead of printing it."),
        QStringLiteral("path"));
    const QCommandLineOption reopenOption(
        QStringLiteral("reopen"),
        QStringLiteral("When the line goes away, wait for it to come back on the same path (a new\n"
                       "pseudo-terminal pair under the same link name) and serve it again, instead of\n"
                       "ending; \"ready\" is printed again then."));
    const QCommandLineOption verboseOption(QStringLiteral("verbose"),
                                           QStringLiteral("Trace the line's traffic on standard error."));
    parser.addOptions({portOption, baudOption, modelOption, manufacturerOption, revisionOption,
                       operatorOption, scaOption, signalOption, restartOption, controlOption, pduFileOption,
                       reopenOption, verboseOption});
    parser.process(app);

    if (!parser.isSet(portOption))
        die(QStringLiteral("--port is required (see --help)"));
    bool ok = false;
    const int baud = parser.value(baudOption).toInt(&ok);
    if (!ok || baud <= 0)
        die(QStringLiteral("--baud must be a positive number"));

    ModemSimulator simulator;
    // The profile options go through the control commands, which check them the same way.
    const QList<QPair<QString, const QCommandLineOption *>> settings{
        {QStringLiteral("model"), &modelOption},       {QStringLiteral("manufacturer"), &manufacturerOption},
        {QStringLiteral("revision"), &revisionOption}, {QStringLiteral("operator"), &operatorOption},
        {QStringLiteral("sca"), &scaOption},           {QStringLiteral("signal"), &signalOption},
        {QStringLiteral("restart-ms"), &restartOption}};
    for (const auto &setting : settings) {
        QString error;
        if (!simulator.applyControl(setting.first + QLatin1Char(' ') + parser.value(*setting.second), &error))
            die(QStringLiteral("--%1: %2").arg(setting.first, error));
    }
    const bool verbose = parser.isSet(verboseOption);

    QFile pduFile;
    if (parser.isSet(pduFileOption)) {
        pduFile.setFileName(parser.value(pduFileOption));
        // Opened for appending, so PDUs from earlier runs stay in the file.
        if (!pduFile.open(QIODevice::Append | QIODevice::Text))
            die(QStringLiteral("cannot open %1: %2").arg(pduFile.fileName(), pduFile.errorString()));
    }

    QSerialPort port;
    port.setPortName(parser.value(portOption));
    // Line settings mean nothing on a pseudo-terminal; on a real line they must match the program.
    auto openLine = [&port, baud] {
        if (!port.open(QIODevice::ReadWrite))
            return false;
        port.setBaudRate(baud);
        port.setDataBits(QSerialPort::Data8);
        port.setParity(QSerialPort::NoParity);
        port.setStopBits(QSerialPort::OneStop);
        port.setFlowControl(QSerialPort::NoFlowControl);
        return true;
    };
    if (!openLine())
        die(QStringLiteral("cannot open %1: %2").arg(port.portName(), port.errorString()));
    const bool reopen = parser.isSet(reopenOption);

    // Asked to end (a test or script cleaning up, Ctrl+C): end as "quit" does, the FIFO removed.
    TerminationSignals endRequests;
    QObject::connect(&endRequests, &TerminationSignals::received, &app, [] { QCoreApplication::exit(0); });
    // Made only once nothing can fail any more, so that no early exit leaves it behind.
    ControlFifo fifo;
    if (parser.isSet(controlOption)) {
        QString error;
        if (!fifo.open(parser.value(controlOption), &error))
            die(error);
    }

    // The hang-up watch of the line as it is open now; it goes with the line.
    std::unique_ptr<QObject> openLineWatch;
    // Runs only while the line is closed under --reopen, trying the path every 200 ms.
    QTimer lookForLine;
    lookForLine.setInterval(200);
    // Declared before the timer's lambda captures it by reference, and assigned below before the
    // timer can first fire.
    std::function<void()> watchLine;
    // The other end gone (socat ended, adapter unplugged): nothing more to serve, or, with
    // --reopen, nothing until a line appears on the same path again. The module itself keeps its
    // state meanwhile, as a modem does when only its cable goes.
    auto lineClosed = [&](const QString &why) {
        // Both the port error and the hang-up watch may report the same loss. Once the port is
        // closed, the second report does nothing.
        if (!port.isOpen())
            return;
        if (!reopen) {
            std::fprintf(stderr, "modem-sim: line closed: %s\n", qPrintable(why));
            QCoreApplication::exit(0);
            return;
        }
        std::fprintf(stderr, "modem-sim: line closed: %s; waiting for %s to come back\n", qPrintable(why),
                     qPrintable(port.portName()));
        // The watch object goes before the port closes, so nothing keeps watching the old handle.
        openLineWatch.reset();
        port.close();
        lookForLine.start();
    };
    QObject::connect(&lookForLine, &QTimer::timeout, &app, [&] {
        // A missing path or a failed open just waits for the next tick. Nothing is printed for
        // these retries.
        if (!QFile::exists(port.portName()) || !openLine())
            return;
        lookForLine.stop();
        watchLine();
        // A master waiting for "ready" sees it again for the new line.
        say(QStringLiteral("ready %1 model %2").arg(port.portName(), simulator.profile().model));
    });
    QObject::connect(&port, &QSerialPort::errorOccurred, &app,
                     [&port, lineClosed](QSerialPort::SerialPortError error) {
                         // Only a resource error counts as the line going away here; other port
                         // errors are left alone.
                         if (error == QSerialPort::ResourceError)
                             lineClosed(port.errorString());
                     });
    // Each call makes a fresh owner object, so the watch on a previous line is dropped as the new
    // one is set.
    watchLine = [&] {
        openLineWatch = std::make_unique<QObject>();
        watchForHangUp(int(port.handle()), openLineWatch.get(),
                       [lineClosed] { lineClosed(QStringLiteral("hung up")); });
    };
    watchLine();

    // The reader prints decoded messages through say, the same output as the "pdu" lines.
    MessageReader messages(say);
    auto send = [&](const QList<ModemOutput> &output) {
        // Each piece carries its own delay. The trace gets printable only with --verbose.
        for (const ModemOutput &piece : output)
            sendAnswer(port, piece.bytes, piece.delayMs, verbose ? printable : nullptr);
    };
    QObject::connect(&port, &QSerialPort::readyRead, &app, [&] {
        const QByteArray bytes = port.readAll();
        if (verbose)
            std::fprintf(stderr, "<- %s\n", qPrintable(printable(bytes)));
        const ModemStep step = simulator.feed(bytes);
        send(step.output);
        for (const QString &pdu : step.pdus) {
            if (pduFile.isOpen()) {
                // Flushed after each line, so another process reading the file sees each PDU at
                // once.
                pduFile.write(pdu.toLatin1() + '\n');
                pduFile.flush();
            } else {
                say(QStringLiteral("pdu ") + pdu);
            }
            // Decoding runs whether the PDU went to the file or to standard output.
            messages.read(pdu);
        }
    });

    // Like "quit" from a signal, this ends with status 0. Other lines may yield bytes for the
    // line, which are sent before "ok" is printed.
    auto control = [&](const QString &line) {
        if (line == QLatin1String("quit")) {
            say(QStringLiteral("ok quit"));
            QCoreApplication::exit(0);
            return;
        }
        QString error;
        QList<ModemOutput> output;
        if (simulator.applyControl(line, &error, &output)) {
            send(output);
            say(QStringLiteral("ok ") + line);
        } else {
            say(QStringLiteral("error: ") + error);
        }
    };
    new ControlReader(STDIN_FILENO, control, &app);
    // The descriptor is not negative only when --control opened a FIFO above.
    if (fifo.fd() >= 0)
        new ControlReader(fifo.fd(), control, &app);

    say(QStringLiteral("ready %1 model %2").arg(port.portName(), simulator.profile().model));
    // The exit status is returned unchanged: 0 for quit, a signal or a lost line.
    const int status = app.exec();
    // The last messages' lines, when the end came right after them.
    messages.finish(3000);
    return status;
}
