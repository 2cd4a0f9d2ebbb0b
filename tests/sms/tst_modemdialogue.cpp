/*
 * Tests the modem dialogue against a modem simulator that runs on the far end of a pseudo-terminal
 * pair, and checks the reply parsers it relies on (info line, quoted value, signal quality, final
 * result). Most tests start a fresh simulator, open the near end through ModemDialogue with short
 * timings, and call initModem before any other exchange. Faults are switched on in the running
 * simulator with control strings and switched off again with "none". readModuleInfo also fills the
 * shared smsSetParam record, and modemLineSnapshot reads it back, both under SmsEventQueueLock.
 * The threaded tests run the dialogue on a worker QThread with their own StopFlag to show that
 * reads keep their own time and end as soon as the flag is set.
 */
#include <QElapsedTimer>
#include <QSemaphore>
#include <QSerialPort>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>

#include "core/eventqueues.h"
#include "tests/sms/linestate.h"
#include "sms/modemdialogue.h"
#include "tests/support/pdudecoder.h"
#include "tests/support/ptypeer.h"
#include "core/settings.h"
#include "sms/smspdu.h"
#include "core/stopflag.h"

namespace {

// Long enough for a loaded machine to answer; the tests that wait them out set their own.
ModemTimings testTimings()
{
    ModemTimings timings;
    timings.initPauseMs = 20;
    timings.initReplyMs = 5000;
    timings.infoReplyMs = 5000;
    timings.promptReplyMs = 5000;
    timings.confirmReplyMs = 5000;
    timings.restartReplyMs = 5000;
    timings.writeRetryMs = 20;
    return timings;
}

// Fields in the order port, baud rate, data bits, parity code, stop bits, as snapshotOfTheSettings
// confirms; parity code 0 is "none" in the lineSettings rows, so this is 9600 8N1.
ModemLineSettings line(const QString &port)
{
    return {port, 9600, 8, 0, 1};
}

} // namespace

// pty holds at most one pair at a time; startModem or the test replaces it, and cleanup frees it.
// stop is shared by the dialogues made on the test thread and is never set here, unlike the
// separate flags of the threaded tests.
class TestModemDialogue : public QObject
{
    Q_OBJECT

    std::unique_ptr<PtyPeer> pty;
    StopFlag stop;

    // The modem simulator on the far end of a fresh pair, with the given extra options.
    bool startModem(const QStringList &options = {})
    {
        // Assigning a new PtyPeer destroys any earlier pair and simulator first.
        pty = std::make_unique<PtyPeer>();
        // The && means no simulator is started when the pair fails. "--restart-ms 200" sets how
        // long a simulated restart takes, which the restart test changes later through a control.
        return pty->startPair() &&
               pty->startPeer(MODEM_SIM, QStringList{"--port", pty->farEnd, "--restart-ms", "200"} + options);
    }

private Q_SLOTS:
    // Runs after every test function and data row, so one test's simulator and pair never answer
    // the next test.
    void cleanup() { pty.reset(); }

    void replyParsing_data()
    {
        // The raw reply, then what infoLineValue, quotedValue and signalQualityValue should return
        // for it.
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("quoted");
        QTest::addColumn<int>("signal");
        QTest::newRow("manufacturer") << QByteArray("\r\nSimulated GSM\r\n\r\nOK\r\n") << "Simulated GSM"
                                      << "" << 0;
        QTest::newRow("operator") << QByteArray("\r\n+COPS: 0,0,\"Test Network\"\r\n\r\nOK\r\n")
                                  << "+COPS: 0,0,\"Test Network\""
                                  << "Test Network" << 0;
        QTest::newRow("no operator") << QByteArray("\r\n+COPS: 0\r\n\r\nOK\r\n") << "+COPS: 0"
                                     << "" << 0;
        // The expected numbers fit a 0..31 scale turned into percent and rounded down: 23 gives
        // 2300/31 = 74.2, so 74; 31 gives 100. The "not known" value 99 gives 0, the same as 0
        // itself.
        QTest::newRow("signal 23") << QByteArray("\r\n+CSQ: 23,99\r\n\r\nOK\r\n") << "+CSQ: 23,99"
                                   << "" << 74;
        QTest::newRow("signal 31") << QByteArray("\r\n+CSQ: 31,0\r\n\r\nOK\r\n") << "+CSQ: 31,0"
                                   << "" << 100;
        QTest::newRow("signal 0") << QByteArray("\r\n+CSQ: 0,0\r\n\r\nOK\r\n") << "+CSQ: 0,0"
                                  << "" << 0;
        QTest::newRow("signal not known") << QByteArray("\r\n+CSQ: 99,99\r\n\r\nOK\r\n") << "+CSQ: 99,99"
                                          << "" << 0;
        // A reply that has no final OK yet yields no info line, even though the +CSQ line itself
        // is complete.
        QTest::newRow("signal cut before OK") << QByteArray("\r\n+CSQ: 23,99\r\n") << ""
                                              << "" << 0;
        QTest::newRow("no number") << QByteArray("\r\n+CSQ: x,99\r\n\r\nOK\r\n") << "+CSQ: x,99"
                                   << "" << 0;
        // A reply that begins with the command's echo yields no info line; the echo is expected to
        // be off after initialisation.
        QTest::newRow("with echo") << QByteArray("AT+GMI\r\r\nSimulated\r\n\r\nOK\r\n") << ""
                                   << "" << 0;
        QTest::newRow("error") << QByteArray("\r\nERROR\r\n") << ""
                               << "" << 0;
        // The rule takes the first line, whatever it says.
        QTest::newRow("bare OK") << QByteArray("\r\nOK\r\n") << "OK"
                                 << "" << 0;
        QTest::newRow("empty") << QByteArray() << ""
                               << "" << 0;
    }
    void replyParsing()
    {
        QFETCH(QByteArray, reply);
        QTEST(infoLineValue(reply), "line");
        QTEST(quotedValue(reply), "quoted");
        QTEST(signalQualityValue(reply), "signal");
    }

    // Where the answer to AT+CMGS and to the message ends: at the prompt or a final result, not at
    // an unsolicited line or a piece cut short.
    void finalResults_data()
    {
        QTest::addColumn<QByteArray>("reply");
        // toCommand is the answer to AT+CMGS, where the "> " prompt counts as an end. toMessage is
        // the answer after the PDU, where only OK or an error counts, so a prompt there gives
        // None.
        QTest::addColumn<FinalResult>("toCommand");
        QTest::addColumn<FinalResult>("toMessage");
        QTest::newRow("prompt") << QByteArray("\r\n> ") << FinalResult::Prompt << FinalResult::None;
        // The prompt's "> " has not arrived yet, so there is nothing final.
        QTest::newRow("prompt, line end still to come")
            << QByteArray("\r\n") << FinalResult::None << FinalResult::None;
        QTest::newRow("prompt after a notice")
            << QByteArray("\r\n+CMTI: \"SM\",1\r\n\r\n> ") << FinalResult::Prompt << FinalResult::None;
        QTest::newRow("prompt with the command's echo")
            << QByteArray("AT+CMGS=014\r\r\n> ") << FinalResult::Prompt << FinalResult::None;
        QTest::newRow("confirmation")
            << QByteArray("\r\n+CMGS: 7\r\n\r\nOK\r\n") << FinalResult::None << FinalResult::Ok;
        // The +CMGS line alone is not final; the OK line must follow.
        QTest::newRow("first line of the confirmation")
            << QByteArray("\r\n+CMGS: 7\r\n") << FinalResult::None << FinalResult::None;
        // An OK without its line end is not taken as final.
        QTest::newRow("OK still being cut")
            << QByteArray("\r\n+CMGS: 7\r\n\r\nOK") << FinalResult::None << FinalResult::None;
        QTest::newRow("notice before the confirmation")
            << QByteArray("\r\n+CMTI: \"SM\",1\r\n\r\n+CMGS: 7\r\n\r\nOK\r\n") << FinalResult::None
            << FinalResult::Ok;
        // While waiting for the prompt, an OK is not final (the confirmation row gives None
        // there), so the leftover OK is passed over and the prompt ends the answer. For the
        // message, the OK ends it.
        QTest::newRow("an OK left over, then the prompt")
            << QByteArray("\r\nOK\r\n\r\n> ") << FinalResult::Prompt << FinalResult::Ok;
        QTest::newRow("ERROR") << QByteArray("\r\nERROR\r\n") << FinalResult::Error << FinalResult::Error;
        // +CMS ERROR and +CME ERROR count as errors in both modes, just as a bare ERROR does.
        QTest::newRow("refused") << QByteArray("\r\n+CMS ERROR: 500\r\n") << FinalResult::Error
                                 << FinalResult::Error;
        QTest::newRow("equipment error")
            << QByteArray("\r\n+CME ERROR: 10\r\n") << FinalResult::Error << FinalResult::Error;
        // OK counts only as a whole line, not as a word inside another line.
        QTest::newRow("OK inside a notice")
            << QByteArray("\r\n+XNOTE: OK\r\n") << FinalResult::None << FinalResult::None;
        QTest::newRow("nothing") << QByteArray() << FinalResult::None << FinalResult::None;
    }
    void finalResults()
    {
        QFETCH(QByteArray, reply);
        QTEST(finalResultOf(reply, true), "toCommand");
        QTEST(finalResultOf(reply, false), "toMessage");
    }

    void initialisation_data()
    {
        // ready is what initModem should return for a simulator reporting that model.
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("ready");
        QTest::newRow("MG301") << "MG301" << true;
        QTest::newRow("MG323") << "MG323" << true;
        // A model string that merely contains MG323 is still taken as that module.
        QTest::newRow("MG323 with more") << "Module MG323-B" << true;
        // An unknown model gets no indication setting, so initialisation fails.
        QTest::newRow("unknown") << "XT900" << false;
    }
    // The simulated MG301 and MG323 take only the indication setting that suits them, so a ready
    // modem also means the right setting went out.
    void initialisation()
    {
        QFETCH(QString, model);
        QVERIFY(startModem({"--model", model}));
        ModemDialogue modem(stop, testTimings());
        QVERIFY(modem.openModemPort(line(pty->nearEnd)));
        QTEST(modem.initModem(), "ready");
    }

    void initialisationFailsWithoutAnswers()
    {
        // The inner scope closes the first dialogue's port before the second one opens the same
        // near end.
        QVERIFY(startModem());
        {
            ModemTimings timings = testTimings();
            // 300 ms makes the silent attempt give up quickly instead of waiting 5 s.
            timings.initReplyMs = 300;
            ModemDialogue modem(stop, timings);
            QVERIFY(modem.openModemPort(line(pty->nearEnd)));
            // The simulator answers ERROR to everything, then answers nothing at all;
            // initialisation fails both ways.
            QVERIFY(pty->control("error"));
            QVERIFY(!modem.initModem());
            QVERIFY(pty->control("error off"));
            QVERIFY(pty->control("silent"));
            QVERIFY(!modem.initModem());
            // "none" clears every fault, so the fresh dialogue below initialises normally.
            QVERIFY(pty->control("none"));
        }
        ModemDialogue modem(stop, testTimings());
        QVERIFY(modem.openModemPort(line(pty->nearEnd)));
        QVERIFY(modem.initModem());
    }

    void moduleInformation()
    {
        // Each option sets one answer of the simulator; signal 23 should come back as 74 percent.
        QVERIFY(startModem({"--model", "MG301", "--manufacturer", "Maker Ltd", "--revision", "12.0.1",
                            "--operator", "Test Network", "--sca", "+15550001000", "--signal", "23"}));
        ModemDialogue modem(stop, testTimings());
        QVERIFY(modem.openModemPort(line(pty->nearEnd)));
        QVERIFY(modem.initModem());
        ModuleInfo info = modem.readModuleInfo();
        QCOMPARE(info.manufacturer, "Maker Ltd");
        QCOMPARE(info.moduleType, "MG301");
        QCOMPARE(info.softwareVersion, "12.0.1");
        QCOMPARE(info.operatorName, "Test Network");
        QCOMPARE(info.centerAddress, "+15550001000");
        QCOMPARE(info.signalQuality, 74);
        {
            // readModuleInfo has copied the same values into the shared record, which is read
            // under the program's lock.
            QReadLocker locker(&SmsEventQueueLock);
            QCOMPARE(smsSetParam.manufacturer, "Maker Ltd");
            QCOMPARE(smsSetParam.moduleType, "MG301");
            QCOMPARE(smsSetParam.softwareVersion, "12.0.1");
            QCOMPARE(smsSetParam.operatorName, "Test Network");
            QCOMPARE(smsSetParam.centerAddress, "+15550001000");
            QCOMPARE(smsSetParam.signalQuality, 74);
        }

        // The simulator now reports signal 31 and no operator name. The manufacturer staying the
        // same shows the other fields are still read.
        QVERIFY(pty->control("signal 31"));
        QVERIFY(pty->control("operator"));
        info = modem.readModuleInfo();
        QCOMPARE(info.signalQuality, 100);
        QCOMPARE(info.operatorName, "");
        QCOMPARE(info.manufacturer, "Maker Ltd");

        // Queries that get no accepted answer empty their fields, in the shared record too.
        QVERIFY(pty->control("error"));
        info = modem.readModuleInfo();
        QCOMPARE(info.manufacturer, "");
        QCOMPARE(info.softwareVersion, "");
        QCOMPARE(info.signalQuality, 0);
        // The read lock is held until the end of the test.
        QReadLocker locker(&SmsEventQueueLock);
        QCOMPARE(smsSetParam.moduleType, "");
        QCOMPARE(smsSetParam.centerAddress, "");
        QCOMPARE(smsSetParam.signalQuality, 0);
    }

    // A reply whose pieces come further apart than a poll ends after the first piece.
    void replyInPieces()
    {
        QVERIFY(startModem({"--manufacturer", "Maker Ltd"}));
        ModemDialogue modem(stop, testTimings());
        QVERIFY(modem.openModemPort(line(pty->nearEnd)));
        QVERIFY(modem.initModem());
        // The simulator now sends each reply in two pieces, 1500 ms apart, which is longer than
        // the dialogue waits between polls.
        QVERIFY(pty->control("split 1500"));
        QVERIFY(modem.writeCommand("AT+GMI\r"));
        const QByteArray first = modem.readReply(10000);
        // left(9) is "\r\n" plus "Maker L", so it holds no whole info line, and infoLineValue
        // gives an empty string.
        QCOMPARE(first, QByteArray("\r\nMaker Ltd\r\n\r\nOK\r\n").left(9)); // the first half
        QCOMPARE(infoLineValue(first), "");
        // The rest arrives later and is dropped before the next command.
        QTRY_VERIFY_WITH_TIMEOUT(modem.pendingInput() > 0, 10000);
        QVERIFY(pty->control("split 0"));
        QVERIFY(modem.writeCommand("AT+GMI\r"));
        // The whole reply comes back without the stale half in front, so the leftover was dropped
        // when the command was written.
        QCOMPARE(modem.readReply(10000), QByteArray("\r\nMaker Ltd\r\n\r\nOK\r\n"));
    }

    void submission_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<SmsCoding>("coding");
        // Plain text goes out in 7-bit coding; the Chinese text needs UCS-2. The second number has
        // no leading plus.
        QTest::newRow("7-bit") << "+8613912345678"
                               << "2026/12/14 08:00:00,System fault" << SmsCoding::Gsm7Bit;
        QTest::newRow("UCS-2") << "358401112222" << QString::fromUtf8("2026/12/14 08:00:00,短信测试信息")
                               << SmsCoding::Ucs2;
    }
    // The message the modem received, as it printed it, read by an independent decoder.
    void submission()
    {
        QFETCH(QString, number);
        QFETCH(QString, text);
        QFETCH(SmsCoding, coding);
        QVERIFY(startModem());
        ModemDialogue modem(stop, testTimings());
        QVERIFY(modem.openModemPort(line(pty->nearEnd)));
        QVERIFY(modem.initModem());
        const SmsPdu pdu = buildSmsPdu(number, text, coding);
        QCOMPARE(modem.submitAttempt(pdu), SubmitResult::Sent);
        // The simulator prints each received PDU on a line starting "pdu "; mid(4) strips that
        // prefix.
        const QString received = pty->peerLine("pdu ").mid(4);
        QCOMPARE(received, pdu.text);
        QString failure;
        const QList<QJsonObject> decoded = decodePdus({received}, &failure);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // The decoded number always carries a leading plus, even when it was built without one.
        QCOMPARE(decoded.at(0).value("number").toString(), number.startsWith('+') ? number : "+" + number);
        QCOMPARE(decoded.at(0).value("text").toString(), text);
    }

    void submissionFaults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<SubmitResult>("result");
        QTest::addColumn<bool>("pduReceived");
        // Faults before the prompt (no prompt, ERROR, silence) mean the PDU is never sent.
        // "noconfirm" and "cms 500" act after the PDU, so the simulator has received it.
        QTest::newRow("no prompt") << "noprompt" << SubmitResult::NoPrompt << false;
        QTest::newRow("ERROR to AT+CMGS") << "error" << SubmitResult::NoPrompt << false;
        QTest::newRow("prompt without OK") << "noconfirm" << SubmitResult::NotConfirmed << true;
        QTest::newRow("refused") << "cms 500" << SubmitResult::NotConfirmed << true;
        QTest::newRow("silent") << "silent" << SubmitResult::NoPrompt << false;
    }
    void submissionFaults()
    {
        QFETCH(QString, fault);
        QFETCH(bool, pduReceived);
        QVERIFY(startModem());
        ModemTimings timings = testTimings();
        // 2 s keeps the rows that wait out a prompt or a confirmation short.
        timings.promptReplyMs = 2000;
        timings.confirmReplyMs = 2000;
        ModemDialogue modem(stop, timings);
        QVERIFY(modem.openModemPort(line(pty->nearEnd)));
        QVERIFY(modem.initModem());
        QVERIFY(pty->control(fault));
        const SmsPdu pdu = buildSmsPdu("12345", "abc", SmsCoding::Gsm7Bit);
        QTEST(modem.submitAttempt(pdu), "result");
        if (pduReceived)
            QCOMPARE(pty->peerLine("pdu "), "pdu " + pdu.text);
        QVERIFY(pty->control("none"));
        // The modem is usable again: a restart brings it back to a known state.
        QVERIFY(modem.restartModule());
        QVERIFY(modem.initModem());
        QCOMPARE(modem.submitAttempt(pdu), SubmitResult::Sent);
        QCOMPARE(pty->peerLine("pdu "), "pdu " + pdu.text);
    }

    void submissionWithoutPort()
    {
        ModemDialogue modem(stop, testTimings());
        const SmsPdu pdu = buildSmsPdu("12345", "abc", SmsCoding::Gsm7Bit);
        // With no port opened, the AT+CMGS command cannot be written.
        QCOMPARE(modem.submitAttempt(pdu), SubmitResult::CommandNotWritten);
        // Opening "None" fails, yet a port object stays behind (hasPort) without being open, until
        // closeModemPort drops it.
        QVERIFY(!modem.openModemPort(line("None")));
        QVERIFY(modem.hasPort());
        QVERIFY(!modem.isPortOpen());
        QVERIFY(!modem.writeCommand("AT\r"));
        QCOMPARE(modem.submitAttempt(pdu), SubmitResult::CommandNotWritten);
        modem.closeModemPort();
        QVERIFY(!modem.hasPort());
    }

    // The line goes away (the pseudo-terminal pair closed): the dialogue knows at once, writes
    // nothing more and ends its reads without waiting them out.
    void lineThatGoesIsNoticed()
    {
        QVERIFY(startModem());
        ModemDialogue modem(stop, testTimings());
        QVERIFY(modem.openModemPort(line(pty->nearEnd)));
        QVERIFY(modem.initModem());
        QVERIFY(!modem.lineGone());
        // Closing the pair takes the line away underneath the open port.
        QVERIFY(pty->closePair());
        QTRY_VERIFY_WITH_TIMEOUT(modem.lineGone(), 10000);
        QVERIFY(!modem.writeCommand("AT\r"));
        QElapsedTimer reading;
        reading.start();
        // A read allowed 600 s must return empty long before that once the line is gone.
        QCOMPARE(modem.readResult(600000, true), QByteArray());
        QVERIFY2(reading.elapsed() < 60000, qPrintable(QString::number(reading.elapsed())));
        QCOMPARE(modem.submitAttempt(buildSmsPdu("12345", "abc", SmsCoding::Gsm7Bit)),
                 SubmitResult::CommandNotWritten);
        // Opened afresh on the same path once a line is there again.
        QVERIFY(pty->startPair());
        QVERIFY(modem.openModemPort(line(pty->nearEnd)));
        QVERIFY(!modem.lineGone());
    }

    // A refused number never reaches the line: the far end of the pair hears nothing at all.
    void refusedNumberSendsNothing()
    {
        // No simulator here: a plain serial port on the far end records every byte the dialogue
        // writes.
        pty = std::make_unique<PtyPeer>();
        QVERIFY(pty->startPair());
        QSerialPort farEnd(pty->farEnd);
        QVERIFY(farEnd.open(QIODevice::ReadWrite));
        ModemDialogue modem(stop, testTimings());
        QVERIFY(modem.openModemPort(line(pty->nearEnd)));
        for (const QString &number :
             {QString("123\rAT+CFUN=0"), QString("12\x1a"), QString("\x1b"), QString("abc"), QString()}) {
            const SmsPdu pdu = buildSmsPdu(number, "text", SmsCoding::Gsm7Bit);
            QCOMPARE(modem.submitAttempt(pdu), SubmitResult::NumberRefused);
        }
        // Something sent afterwards is the first thing the far end gets.
        QVERIFY(modem.writeCommand("AT\r"));
        // Exactly the three bytes of "AT\r" arrive, so none of the refused attempts wrote
        // anything.
        QTRY_VERIFY_WITH_TIMEOUT(farEnd.bytesAvailable() >= 3, 10000);
        QCOMPARE(farEnd.readAll(), QByteArray("AT\r"));
    }

    // A reply that comes after its read gave up is thrown away before the next command, not
    // taken as that command's answer.
    void lateReplyIsDiscarded()
    {
        QVERIFY(startModem({"--manufacturer", "Maker Ltd"}));
        ModemTimings timings = testTimings();
        // This bounds the wait for the prompt in the stray-prompt check at the end, giving
        // NoPrompt after 0.5 s.
        timings.promptReplyMs = 500;
        ModemDialogue modem(stop, timings);
        QVERIFY(modem.openModemPort(line(pty->nearEnd)));
        QVERIFY(modem.initModem());
        // The simulator holds each reply for 2 s, so the 200 ms read below gives up first.
        QVERIFY(pty->control("delay 2000"));
        QVERIFY(modem.writeCommand("AT+CSQ\r"));
        QCOMPARE(modem.readReply(200), QByteArray());
        QVERIFY(pty->control("delay 0"));
        QTRY_VERIFY_WITH_TIMEOUT(modem.pendingInput() > 0, 10000);
        QVERIFY(modem.writeCommand("AT+GMI\r"));
        // Only the GMI answer comes back, not the late CSQ answer in front of it.
        QCOMPARE(modem.readReply(5000), QByteArray("\r\nMaker Ltd\r\n\r\nOK\r\n"));

        // A stray prompt waiting on the line is no prompt for the next message.
        QVERIFY(pty->control("noprompt"));
        QVERIFY(pty->control("say > OK"));
        QTRY_VERIFY_WITH_TIMEOUT(modem.pendingInput() > 0, 10000);
        QCOMPARE(modem.submitAttempt(buildSmsPdu("12345", "abc", SmsCoding::Gsm7Bit)),
                 SubmitResult::NoPrompt);
    }

    void restart()
    {
        QVERIFY(startModem({"--model", "MG301"}));
        ModemTimings timings = testTimings();
        // A silent restart waits through 3 reads of 300 ms, about 900 ms, before giving up.
        timings.restartReplyMs = 300;
        timings.restartReads = 3;
        ModemDialogue modem(stop, timings);
        QVERIFY(modem.openModemPort(line(pty->nearEnd)));
        QVERIFY(modem.initModem());
        // The restart notice now comes after 500 ms, later than one 300 ms read, so restartModule
        // has to read again to catch it.
        QVERIFY(pty->control("restart-ms 500")); // later than the first read
        QVERIFY(modem.restartModule());
        // The module comes back with its echo on; the initialisation turns it off again.
        QVERIFY(modem.initModem());
        QCOMPARE(modem.readModuleInfo().moduleType, "MG301");

        // No notice: every read is waited out, and then the restart gives up.
        QVERIFY(pty->control("silent"));
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!modem.restartModule());
        // 3 × 300 = 900 ms, less 50 ms of slack for timer granularity.
        QVERIFY2(timer.elapsed() >= 3 * 300 - 50, qPrintable(QString::number(timer.elapsed())));
    }

    // What a pseudo-terminal keeps of the line settings: the speed, the stop bits and the kind of
    // parity (it forces eight data bits and clears the parity-enable bit whatever is asked).
    void lineSettings_data()
    {
        // Parity codes follow the row names: 0 none, 1 odd, 2 even, 3 space, 4 mark. Even parity
        // shows neither PARODD nor CMSPAR, so its parityKind is 0.
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("parity");
        QTest::addColumn<int>("stopBits");
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("parityKind");
        QTest::addColumn<bool>("twoStops");
        QTest::newRow("9600 none 1") << 9600 << 0 << 1 << int(B9600) << 0 << false;
        QTest::newRow("1200 odd 2") << 1200 << 1 << 2 << int(B1200) << int(PARODD) << true;
        QTest::newRow("115200 even 1") << 115200 << 2 << 1 << int(B115200) << 0 << false;
        QTest::newRow("38400 space") << 38400 << 3 << 1 << int(B38400) << int(CMSPAR) << false;
        QTest::newRow("19200 mark") << 19200 << 4 << 1 << int(B19200) << int(PARODD | CMSPAR) << false;
        QTest::newRow("2400") << 2400 << 0 << 2 << int(B2400) << 0 << true;
        // Rates and values outside the lists keep the port's defaults: 9600 baud, no parity, one
        // stop bit.
        QTest::newRow("4800 not applied") << 4800 << 0 << 1 << int(B9600) << 0 << false;
        // Baud 0, parity 7 and stop bits 3 are all outside the accepted values, so the port keeps
        // 9600, no parity and one stop bit.
        QTest::newRow("nothing applied") << 0 << 7 << 3 << int(B9600) << 0 << false;
    }
    void lineSettings()
    {
        QFETCH(int, baud);
        QFETCH(int, parity);
        QFETCH(int, stopBits);
        pty = std::make_unique<PtyPeer>();
        QVERIFY(pty->startPair());
        ModemDialogue modem(stop, testTimings());
        // Seven data bits are asked for, but the pseudo-terminal forces eight, so the data size is
        // not checked.
        QVERIFY(modem.openModemPort({pty->nearEnd, baud, 7, parity, stopBits}));
        // Read through a second descriptor, so the values are what the driver actually holds, not
        // what the dialogue believes.
        const LineState state = lineState(pty->nearEnd);
        QTEST(int(state.speed), "speed");
        QTEST(int(state.cflag & (PARODD | CMSPAR)), "parityKind");
        QTEST(bool(state.cflag & CSTOPB), "twoStops");
        // Hardware flow control must be off whatever else is set.
        QCOMPARE(int(state.cflag & CRTSCTS), 0);
    }

    void snapshotOfTheSettings()
    {
        {
            // The settings are written under the same lock that modemLineSnapshot reads under.
            QWriteLocker locker(&SmsEventQueueLock);
            smsSetParam.port = "ttyUSB3";
            smsSetParam.baudRate = "19200";
            smsSetParam.dataBit = 7;
            smsSetParam.parity = 4;
            smsSetParam.stopBit = 2;
        }
        const ModemLineSettings expected{"ttyUSB3", 19200, 7, 4, 2};
        QVERIFY(modemLineSnapshot() == expected);
        {
            QWriteLocker locker(&SmsEventQueueLock);
            // A baud rate that is not a number becomes 0 in the snapshot, and the snapshot no
            // longer equals the expected settings.
            smsSetParam.baudRate = "fast";
        }
        QCOMPARE(modemLineSnapshot().baudRate, 0);
        QVERIFY(modemLineSnapshot() != expected);
    }

    // The worker's port names come from the port list; a bare name is a device under /dev.
    void portNamesFromTheList()
    {
        pty = std::make_unique<PtyPeer>();
        QVERIFY(pty->startPair());
        ModemDialogue modem(stop, testTimings());
        // A bare name is looked up under /dev, and no such device exists there.
        QVERIFY(!modem.openModemPort(line("ttyNoSuchModem")));
        // A full path is used as it is.
        QVERIFY(modem.openModemPort(line(pty->nearEnd)));
        QVERIFY(modem.isPortOpen());
    }

    // The reply read runs on its own clock: a GUI thread that is busy (here: blocked outright)
    // while the worker reads neither stalls nor shortens the read.
    void blockedGuiThreadDoesNotStallARead()
    {
        QVERIFY(startModem());
        QVERIFY(pty->control("silent"));
        StopFlag workerStop;
        ModemDialogue modem(workerStop, testTimings());
        // As in the worker: the read's start and end drive a timer of the GUI thread.
        QTimer guiTimer;
        // guiTimer lives on the test thread while the dialogue emits from the worker, so these
        // connections are queued and must wait for an event loop that is blocked.
        connect(&modem, &ModemDialogue::readStarted, &guiTimer, qOverload<int>(&QTimer::start));
        connect(&modem, &ModemDialogue::readFinished, &guiTimer, &QTimer::stop);
        QSemaphore done;
        bool opened = false;
        qint64 elapsed = -1;
        QByteArray reply = "untouched";
        // The lambda captures by reference; done is released only after every captured value has
        // been written.
        QThread *worker = QThread::create([&] {
            opened = modem.openModemPort(line(pty->nearEnd));
            QElapsedTimer timer;
            timer.start();
            reply = modem.readReply(700);
            elapsed = timer.elapsed();
            modem.closeModemPort();
            done.release();
        });
        worker->start();
        // The GUI thread takes no events until the worker is done.
        QVERIFY(done.tryAcquire(1, 30000));
        QVERIFY(worker->wait(10000));
        delete worker;
        QVERIFY(opened);
        QCOMPARE(reply, QByteArray());
        // The 700 ms read must take its full time (allowing 50 ms of slack) yet not hang on the
        // blocked thread.
        QVERIFY2(elapsed >= 650 && elapsed < 5000, qPrintable(QString::number(elapsed)));
    }

    void stopEndsAReadAtOnce()
    {
        QVERIFY(startModem());
        QVERIFY(pty->control("silent"));
        StopFlag workerStop;
        ModemDialogue modem(workerStop, testTimings());
        // Atomics, because the direct connections run these lambdas on the worker thread while the
        // test thread reads them.
        std::atomic<int> started{0};
        std::atomic<int> startedWith{0};
        std::atomic<int> finished{0};
        connect(
            &modem, &ModemDialogue::readStarted, this,
            [&](int ms) {
                startedWith = ms;
                ++started;
            },
            Qt::DirectConnection);
        connect(
            &modem, &ModemDialogue::readFinished, this, [&] { ++finished; }, Qt::DirectConnection);
        std::atomic<bool> opened{false};
        QThread *worker = QThread::create([&] {
            opened = modem.openModemPort(line(pty->nearEnd));
            modem.readReply(60000);
            modem.closeModemPort();
        });
        worker->start();
        // The stop flag is set only after the read has really begun.
        QTRY_COMPARE_WITH_TIMEOUT(started.load(), 1, 10000);
        QElapsedTimer stopping;
        stopping.start();
        workerStop.set();
        QVERIFY(worker->wait(30000));
        delete worker;
        QVERIFY(opened);
        // readStarted carries the read's full limit, 60000 ms.
        QCOMPARE(startedWith.load(), 60000);
        QCOMPARE(finished.load(), 1);
        // The 60 s read ended within 5 s of the stop, having sent readFinished once.
        QVERIFY2(stopping.elapsed() < 5000, qPrintable(QString::number(stopping.elapsed())));
        // Once stopped, reads and pauses end at once.
        QElapsedTimer after;
        after.start();
        // With the flag still set, initialisation fails without waiting out its pauses or replies.
        QVERIFY(!modem.initModem());
        QVERIFY(after.elapsed() < 2000);
    }
};

// The generated main creates a QCoreApplication and no GUI, which the queued timer connections and
// the QTRY loops need.
QTEST_GUILESS_MAIN(TestModemDialogue)
#include "tst_modemdialogue.moc"
