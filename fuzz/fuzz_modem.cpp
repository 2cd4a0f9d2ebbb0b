// Anything a GSM module can answer, through the AT dialogue as the SMS worker runs it: the
// initialisation and the model check, the six module queries and their parsing, one submission
// (prompt and confirmation) and a restart waiting for the start-up notice.

#include <QByteArray>

#include "fuzz/fuzzsupport.h"
#include "sms/modemdialogue.h"
#include "sms/smspdu.h"
#include "core/stopflag.h"

namespace {

/// The module as the input describes it: pieces of reply in the order the dialogue reads them. Each
/// piece starts with its length; a length of 0 is a poll that finds nothing. The first byte's low
/// bit makes every write fail; its second bit makes the line go away once the input is used up. When
/// the input ends the line has nothing more to say, and the
/// worker's stop ends whatever wait is left, so no read sits out its time limit.
class FuzzModemPort final : public ModemPort
{
public:
    FuzzModemPort(fuzz::Input &input, StopFlag &stop, bool writesFail, bool lineGoes)
        : input(input), stop(stop), writesFail(writesFail), lineGoes(lineGoes)
    {
    }

    bool isOpen() const override { return true; }
    void discardInput() override {}
    bool writeBytes(const QByteArray &, int) override { return !writesFail; }
    QByteArray readAvailable(int) override
    {
        if (input.atEnd()) {
            stop.set();
            return {};
        }
        return input.bytes(input.byte());
    }
    qint64 pendingInput() override { return 0; }
    bool lineGone() override { return lineGoes && input.atEnd(); }

private:
    fuzz::Input &input;
    StopFlag &stop;
    bool writesFail;
    bool lineGoes;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input input(data, size);
    const uint8_t line = input.byte();
    StopFlag stop;
    // No pause of the dialogue waits: a poll that finds nothing gives up at once.
    ModemTimings timings;
    timings.pollMs = 0;
    timings.writeRetryMs = 0;
    timings.initPauseMs = 0;
    timings.escapePauseMs = 0;
    ModemDialogue modem(stop, timings);
    modem.usePort(std::make_unique<FuzzModemPort>(input, stop, line & 1, line & 2));

    modem.initModem();
    modem.readModuleInfo();
    modem.submitAttempt(
        buildSmsPdu(QStringLiteral("+15550001234"), QStringLiteral("Battery low"), SmsCoding::Gsm7Bit));
    modem.restartModule();
    return 0;
}
