/*
 * Drives ModemSimulator directly, with no line or process. feed() takes raw bytes as if written to
 * the module and returns a ModemStep with the output pieces (bytes and delayMs each), the commands
 * recognised and any PDUs received. applyControl() changes the simulated profile and injects
 * faults the way the simulator's control lines do, and echo() and takingMessage() expose its
 * state. Each test builds its own simulator, and most send ATE0 first so later replies hold no
 * echo. State carries across feeds: a partial command waits for its carriage return, and message
 * entry lasts until Ctrl-Z or ESC.
 */
#include <QtTest>

#include "tools/modem-sim/modemsim.h"

namespace {

// Everything the module sent for one piece of input, in order, whatever the delays.
QByteArray sent(const ModemStep &step)
{
    // Joins the pieces' bytes and drops their delays, for tests that check content only.
    QByteArray bytes;
    for (const ModemOutput &piece : step.output)
        bytes += piece.bytes;
    return bytes;
}

} // namespace

// The simulated module's side of the dialogue, without a line.
class TestModemSimCore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answers_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("AT") << QByteArray("AT\r") << QByteArray("\r\nOK\r\n");
        // Commands are matched without regard to case.
        QTest::newRow("lower case") << QByteArray("at+csq\r") << QByteArray("\r\n+CSQ: 23,99\r\n\r\nOK\r\n");
        QTest::newRow("PDU mode") << QByteArray("AT+CMGF=0\r") << QByteArray("\r\nOK\r\n");
        QTest::newRow("storage") << QByteArray("AT+CPMS=SM\r")
                                 << QByteArray("\r\n+CPMS: 0,50,0,50,0,50\r\n\r\nOK\r\n");
        QTest::newRow("model") << QByteArray("AT+CGMM\r") << QByteArray("\r\nMG323\r\n\r\nOK\r\n");
        // The short form answers the same as AT+CGMM.
        QTest::newRow("model, short") << QByteArray("AT+GMM\r") << QByteArray("\r\nMG323\r\n\r\nOK\r\n");
        QTest::newRow("manufacturer")
            << QByteArray("AT+GMI\r") << QByteArray("\r\nSimulated GSM\r\n\r\nOK\r\n");
        QTest::newRow("revision") << QByteArray("AT+GMR\r")
                                  << QByteArray("\r\n11.810.01.00.00\r\n\r\nOK\r\n");
        QTest::newRow("operator") << QByteArray("AT+COPS?\r")
                                  << QByteArray("\r\n+COPS: 0,0,\"Test Network\"\r\n\r\nOK\r\n");
        QTest::newRow("centre") << QByteArray("AT+CSCA?\r")
                                << QByteArray("\r\n+CSCA: \"+15550001000\",145\r\n\r\nOK\r\n");
        // The default model accepts this indication setting and refuses the one in the next row;
        // profileFromControlCommands shows the reverse after a model change.
        QTest::newRow("indication of an MG323")
            << QByteArray("AT+CNMI=0,1,0,0,1\r") << QByteArray("\r\nOK\r\n");
        QTest::newRow("indication of an MG301")
            << QByteArray("AT+CNMI=3,1,0,0,1\r") << QByteArray("\r\nERROR\r\n");
        // The prompt ends with "> " and no line end, and message entry starts.
        QTest::newRow("prompt") << QByteArray("AT+CMGS=14\r") << QByteArray("\r\n> ");
        // A length of 0 is refused.
        QTest::newRow("announced length 0") << QByteArray("AT+CMGS=0\r") << QByteArray("\r\nERROR\r\n");
        QTest::newRow("unknown") << QByteArray("AT+XYZ\r") << QByteArray("\r\nERROR\r\n");
        QTest::newRow("no AT") << QByteArray("HELLO\r") << QByteArray("\r\nERROR\r\n");
        // A line feed after the carriage return is ignored, not read as an empty command.
        QTest::newRow("line feed ignored") << QByteArray("AT\r\n") << QByteArray("\r\nOK\r\n");
        // An empty line gets no answer at all.
        QTest::newRow("empty line") << QByteArray("\r") << QByteArray();
    }
    void answers()
    {
        QFETCH(QByteArray, command);
        ModemSimulator modem;
        // Echo is on at first, so ATE0 itself is echoed; the row's command then gets only its
        // answer.
        QCOMPARE(sent(modem.feed("ATE0\r")), QByteArray("ATE0\r\r\nOK\r\n"));
        QTEST(sent(modem.feed(command)), "answer");
    }

    void echoUntilTurnedOff()
    {
        ModemSimulator modem;
        QVERIFY(modem.echo());
        // A command may arrive in pieces; it is answered when its carriage return comes.
        QCOMPARE(sent(modem.feed("AT+C")), QByteArray());
        QCOMPARE(sent(modem.feed("SQ\r")), QByteArray("AT+CSQ\r\r\n+CSQ: 23,99\r\n\r\nOK\r\n"));
        QCOMPARE(sent(modem.feed("ATE0\r")), QByteArray("ATE0\r\r\nOK\r\n"));
        QVERIFY(!modem.echo());
        // Two commands in one feed are answered in order, and commands lists them without their
        // carriage returns.
        const ModemStep step = modem.feed("AT\rAT+GMM\r");
        QCOMPARE(sent(step), QByteArray("\r\nOK\r\n\r\nMG323\r\n\r\nOK\r\n"));
        QCOMPARE(step.commands, (QStringList{"AT", "AT+GMM"}));
    }

    void profileFromControlCommands()
    {
        ModemSimulator modem;
        modem.feed("ATE0\r");
        QString error;
        QVERIFY(modem.applyControl("model MG301", &error));
        // With no text after operator, the answer has no quoted name: "+COPS: 0".
        QVERIFY(modem.applyControl("operator", &error));
        QVERIFY(modem.applyControl("signal 31", &error));
        // Here a number written without + comes back with type 129, while the default +-number in
        // answers came back with 145.
        QVERIFY(modem.applyControl("sca 10086", &error));
        // Words are rejoined with single spaces, so "Maker  Ltd" is answered as "Maker Ltd".
        QVERIFY(modem.applyControl("manufacturer Maker  Ltd", &error));
        QCOMPARE(sent(modem.feed("AT+CGMM\r")), QByteArray("\r\nMG301\r\n\r\nOK\r\n"));
        // After the model change the two indication settings swap: 3,1,0,0,1 is taken and
        // 0,1,0,0,1 is refused.
        QCOMPARE(sent(modem.feed("AT+CNMI=3,1,0,0,1\r")), QByteArray("\r\nOK\r\n"));
        QCOMPARE(sent(modem.feed("AT+CNMI=0,1,0,0,1\r")), QByteArray("\r\nERROR\r\n"));
        QCOMPARE(sent(modem.feed("AT+COPS?\r")), QByteArray("\r\n+COPS: 0\r\n\r\nOK\r\n"));
        QCOMPARE(sent(modem.feed("AT+CSQ\r")), QByteArray("\r\n+CSQ: 31,99\r\n\r\nOK\r\n"));
        QCOMPARE(sent(modem.feed("AT+CSCA?\r")), QByteArray("\r\n+CSCA: \"10086\",129\r\n\r\nOK\r\n"));
        QCOMPARE(sent(modem.feed("AT+GMI\r")), QByteArray("\r\nMaker Ltd\r\n\r\nOK\r\n"));
        // Any other model takes any indication setting.
        QVERIFY(modem.applyControl("model XT900", &error));
        QCOMPARE(sent(modem.feed("AT+CNMI=2,1,0,0,0\r")), QByteArray("\r\nOK\r\n"));
    }

    void controlErrors_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("unknown") << "launch rockets";
        QTest::newRow("model without text") << "model";
        QTest::newRow("signal too high") << "signal 100";
        QTest::newRow("signal not a number") << "signal lots";
        QTest::newRow("negative delay") << "delay -5";
        QTest::newRow("prompt delay without time") << "delay prompt";
        QTest::newRow("split lines, bad time") << "split lines x";
        // urc needs a place, prompt or result; later is not one of them.
        QTest::newRow("urc nowhere") << "urc later 100 +CMTI";
        QTest::newRow("urc without text") << "urc prompt 100";
        QTest::newRow("bad switch") << "silent maybe";
        QTest::newRow("say nothing") << "say";
    }
    void controlErrors()
    {
        QFETCH(QString, line);
        ModemSimulator modem;
        QString error;
        QVERIFY(!modem.applyControl(line, &error));
        QVERIFY(!error.isEmpty());
        // A failed control line leaves the simulator usable, and an empty control line is accepted
        // as doing nothing.
        QVERIFY(modem.applyControl("", &error));
    }

    void message()
    {
        ModemSimulator modem;
        modem.feed("ATE0\r");
        // The leading zero is accepted, so 014 is read as 14.
        QCOMPARE(sent(modem.feed("AT+CMGS=014\r")), QByteArray("\r\n> "));
        // The PDU hex may come in pieces, and nothing is answered until Ctrl-Z.
        QCOMPARE(sent(modem.feed("00110005912143F5")), QByteArray());
        const ModemStep step = modem.feed("0000010361f118\x1a");
        // The PDU is kept as received, without the Ctrl-Z and with its letter case unchanged.
        QCOMPARE(step.pdus, QStringList{"00110005912143F50000010361f118"});
        // The reference starts at 1 and rises by one with each message sent.
        QCOMPARE(sent(step), QByteArray("\r\n+CMGS: 1\r\n\r\nOK\r\n"));
        // Back in command mode, and the next message gets the next reference.
        modem.feed("AT+CMGS=14\r");
        QCOMPARE(sent(modem.feed("00110005912143F50000010361f118\x1a")),
                 QByteArray("\r\n+CMGS: 2\r\n\r\nOK\r\n"));
    }

    void refusedMessages_data()
    {
        QTest::addColumn<QByteArray>("pdu");
        // This PDU is two hex digits short of the 14 octets announced.
        QTest::newRow("length not as announced") << QByteArray("00110005912143F50000010361f1");
        QTest::newRow("odd digit count") << QByteArray("00110005912143F50000010361f118F");
        QTest::newRow("not hex") << QByteArray("00110005912143F50000010361f1zz");
        QTest::newRow("empty") << QByteArray("");
    }
    void refusedMessages()
    {
        QFETCH(QByteArray, pdu);
        ModemSimulator modem;
        modem.feed("ATE0\rAT+CMGS=14\r");
        const ModemStep step = modem.feed(pdu + '\x1a');
        QVERIFY(step.pdus.isEmpty());
        // A refused PDU is not recorded, and the answer is +CMS ERROR: 304 with no OK after it.
        QCOMPARE(sent(step), QByteArray("\r\n+CMS ERROR: 304\r\n"));
        // The announced length leaves out the service-centre field at the front: of the 10 octets
        // here, only 2 are counted.
        QVERIFY(pduMatchesLength("07911326040000F0"
                                 "1100",
                                 2)); // with a service-centre address
    }

    void escapeDropsTheMessage()
    {
        ModemSimulator modem;
        modem.feed("ATE0\rAT+CMGS=14\r");
        // ESC cancels the message begun: no PDU is recorded, an OK is sent, and the module takes
        // commands again.
        const ModemStep step = modem.feed("0011\x1b");
        QVERIFY(step.pdus.isEmpty());
        QCOMPARE(sent(step), QByteArray("\r\nOK\r\n"));
        QCOMPARE(sent(modem.feed("AT\r")), QByteArray("\r\nOK\r\n"));
    }

    // After AT+CMGS everything is the message's text, the restart and every other command
    // included, with nothing answered, until ESC drops it or Ctrl-Z sends what came.
    void messageEntryHoldsUntilEscapeOrCtrlZ()
    {
        ModemSimulator modem;
        modem.feed("ATE0\r");
        QString error;
        // The prompt comes as a single piece, delayed by 20000 ms.
        QVERIFY(modem.applyControl("delay prompt 20000", &error));
        ModemStep step = modem.feed("AT+CMGS=14\r");
        QVERIFY(modem.takingMessage());
        QCOMPARE(step.output.size(), 1);
        QCOMPARE(step.output.at(0).bytes, QByteArray("\r\n> "));
        QCOMPARE(step.output.at(0).delayMs, 20000);
        // While a message is being taken, these lines are neither answered nor counted as
        // commands.
        step = modem.feed("AT+CFUN=1,1\rATE0\rAT+CMGF=0\r");
        QVERIFY(step.output.isEmpty());
        QVERIFY(step.commands.isEmpty());
        QVERIFY(modem.takingMessage());
        QCOMPARE(sent(modem.feed("\x1b")), QByteArray("\r\nOK\r\n"));
        QVERIFY(!modem.takingMessage());
        QCOMPARE(sent(modem.feed("AT\r")), QByteArray("\r\nOK\r\n"));

        modem.feed("AT+CMGS=14\r");
        // The captured bytes are not a valid PDU, so Ctrl-Z ends message entry with error 304.
        QCOMPARE(sent(modem.feed("AT+CFUN=1,1\r\x1a")), QByteArray("\r\n+CMS ERROR: 304\r\n"));
        QVERIFY(!modem.takingMessage());
        // An ESC met in command mode stays before the next command's "AT", which is what counts.
        QCOMPARE(sent(modem.feed("\x1b")), QByteArray());
        step = modem.feed("AT+CSQ\r");
        QCOMPARE(step.commands, QStringList("AT+CSQ"));
        QCOMPARE(sent(step), QByteArray("\r\n+CSQ: 23,99\r\n\r\nOK\r\n"));
    }

    // A confirmation in two pieces, and unsolicited lines ahead of the prompt or the result, each
    // piece with its own delay.
    void piecesAndUnsolicitedLines_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<QList<int>>("delays");
        const QByteArray pdu = "00110005912143F50000010361f118\x1a";
        // Each line becomes its own piece, and a reply's second line waits 300 ms: that is the
        // prompt's "> " and the confirmation's OK.
        QTest::newRow("prompt and confirmation cut at their lines")
            << "split lines 300" << QByteArray("AT+CMGS=14\r" + pdu)
            << QList<QByteArray>{"\r\n", "> ", "\r\n+CMGS: 1\r\n", "\r\nOK\r\n"}
            << QList<int>{0, 300, 0, 300};
        // A reply of one line is not split.
        QTest::newRow("one-line reply stays whole")
            << "split lines 300" << QByteArray("AT\r") << QList<QByteArray>{"\r\nOK\r\n"} << QList<int>{0};
        // The unsolicited line goes out at once, and the prompt follows 250 ms later.
        QTest::newRow("before the prompt")
            << "urc prompt 250 +CMTI: \"SM\",3" << QByteArray("AT+CMGS=14\r")
            << QList<QByteArray>{"\r\n+CMTI: \"SM\",3\r\n", "\r\n> "} << QList<int>{0, 250};
        // The prompt and the unsolicited line go out at once, and the confirmation follows 250 ms
        // later.
        QTest::newRow("before the result")
            << "urc result 250 +CMTI: \"SM\",3" << QByteArray("AT+CMGS=14\r" + pdu)
            << QList<QByteArray>{"\r\n> ", "\r\n+CMTI: \"SM\",3\r\n", "\r\n+CMGS: 1\r\n\r\nOK\r\n"}
            << QList<int>{0, 0, 250};
    }
    void piecesAndUnsolicitedLines()
    {
        QFETCH(QString, control);
        QFETCH(QByteArray, input);
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(QList<int>, delays);
        ModemSimulator modem;
        modem.feed("ATE0\r");
        QString error;
        QVERIFY2(modem.applyControl(control, &error), qPrintable(error));
        const ModemStep step = modem.feed(input);
        QList<QByteArray> bytes;
        QList<int> delayMs;
        for (const ModemOutput &piece : step.output) {
            bytes << piece.bytes;
            delayMs << piece.delayMs;
        }
        QCOMPARE(bytes, pieces);
        QCOMPARE(delayMs, delays);
        // Undoes the row's settings and leaves any message the row began. A single-piece answer
        // then shows that urc off and split 0 took effect.
        QVERIFY(modem.applyControl("urc off", &error));
        QVERIFY(modem.applyControl("split 0", &error));
        modem.feed("\x1b"); // out of a message the row left begun
        QCOMPARE(modem.feed("AT+CSQ\r").output.size(), 1);
    }

    void faults()
    {
        ModemSimulator modem;
        modem.feed("ATE0\r");
        QString error;
        const QByteArray pdu = "00110005912143F50000010361f118\x1a";

        // With noprompt set, AT+CMGS gets no prompt and the module stays in command mode.
        QVERIFY(modem.applyControl("noprompt", &error));
        QCOMPARE(sent(modem.feed("AT+CMGS=14\r")), QByteArray());
        QCOMPARE(sent(modem.feed("AT\r")), QByteArray("\r\nOK\r\n")); // still taking commands
        QVERIFY(modem.applyControl("noprompt off", &error));

        // The PDU is still recorded, but nothing answers it.
        QVERIFY(modem.applyControl("noconfirm on", &error));
        modem.feed("AT+CMGS=14\r");
        ModemStep step = modem.feed(pdu);
        QCOMPARE(step.pdus.size(), 1);
        QCOMPARE(sent(step), QByteArray());
        QVERIFY(modem.applyControl("noconfirm 0", &error));

        // The PDU is recorded, then refused with the error code that was set.
        QVERIFY(modem.applyControl("cms 500", &error));
        modem.feed("AT+CMGS=14\r");
        step = modem.feed(pdu);
        QCOMPARE(step.pdus.size(), 1);
        QCOMPARE(sent(step), QByteArray("\r\n+CMS ERROR: 500\r\n"));
        QVERIFY(modem.applyControl("cms 0", &error));

        // error makes every command answer ERROR, AT+CMGS included.
        QVERIFY(modem.applyControl("error", &error));
        QCOMPARE(sent(modem.feed("AT+CMGS=14\r")), QByteArray("\r\nERROR\r\n"));
        QCOMPARE(sent(modem.feed("AT+GMM\r")), QByteArray("\r\nERROR\r\n"));
        QVERIFY(modem.applyControl("error off", &error));

        // One command refused, the others answered; "error off" ends that too.
        QVERIFY(modem.applyControl("error ate0", &error));
        QCOMPARE(sent(modem.feed("ATE0\r")), QByteArray("\r\nERROR\r\n"));
        QCOMPARE(sent(modem.feed("AT+GMM\r")), QByteArray("\r\nMG323\r\n\r\nOK\r\n"));
        QVERIFY(modem.applyControl("error off", &error));
        QCOMPARE(sent(modem.feed("ATE0\r")), QByteArray("\r\nOK\r\n"));

        QVERIFY(modem.applyControl("clear", &error));
        // Unlike noconfirm, silent records no PDU and sends nothing.
        QVERIFY(modem.applyControl("silent", &error));
        step = modem.feed("AT+CMGS=14\r" + pdu);
        QVERIFY(step.output.isEmpty());
        QVERIFY(step.pdus.isEmpty());
        QVERIFY(modem.applyControl("silent off", &error));

        QVERIFY(modem.applyControl("delay 250", &error));
        step = modem.feed("AT\r");
        QCOMPARE(step.output.size(), 1);
        QCOMPARE(step.output.at(0).delayMs, 250);

        // With delay 250 still set, the reply comes as two pieces at 250 and 650 ms, which is 250
        // plus the 400 split.
        QVERIFY(modem.applyControl("split 400", &error));
        step = modem.feed("AT+CSQ\r");
        QCOMPARE(step.output.size(), 2);
        QCOMPARE(step.output.at(0).delayMs, 250);
        QCOMPARE(step.output.at(1).delayMs, 650);
        QCOMPARE(sent(step), QByteArray("\r\n+CSQ: 23,99\r\n\r\nOK\r\n"));

        QVERIFY(modem.applyControl("none", &error));
        QList<ModemOutput> said;
        // say writes through the optional output list: one piece, framed by a carriage return and
        // line feed.
        QVERIFY(modem.applyControl("say +CMTI: \"SM\",1", &error, &said));
        QCOMPARE(said.size(), 1);
        QCOMPARE(said.at(0).bytes, QByteArray("\r\n+CMTI: \"SM\",1\r\n"));
    }

    void restart()
    {
        ModemSimulator modem;
        QString error;
        QVERIFY(modem.applyControl("restart-ms 300", &error));
        modem.feed("ATE0\r");
        // OK comes at once, then ^SYSSTART follows after the 300 ms restart time.
        const ModemStep step = modem.feed("AT+CFUN=1,1\r");
        QCOMPARE(step.output.size(), 2);
        QCOMPARE(step.output.at(0).bytes, QByteArray("\r\nOK\r\n"));
        QCOMPARE(step.output.at(1).bytes, QByteArray("\r\n^SYSSTART\r\n"));
        QCOMPARE(step.output.at(1).delayMs, 300);
        // As after power-up: echo on again.
        QVERIFY(modem.echo());
    }
};

QTEST_GUILESS_MAIN(TestModemSimCore)
#include "tst_modemsimcore.moc"
