// Register contents as a device may send them, through the decoding both links share: live values
// (scaled, signed, 32-bit energy), the identity block with its GBK names, the parameter table and the
// status bits.

#include <QTextCodec>

#include <array>

#include "comm/communication.h"
#include "comm/devicedata.h"
#include "core/eventqueues.h"
#include "fuzz/fuzzsupport.h"
#include "comm/linkblocks.h"

namespace {

thread::Communication *worker;

void forgetEvents()
{
    tcp.faultBit.fill(0);
    tcp.lastFaultBit.fill(0);
    EventLogQueue.clear();
    EmailEventQueue.clear();
    SmsEventQueue.clear();
    RecentEventList.clear();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv);
    // The program's own worker: system clock, GBK names, libmodbus and hidapi (neither is opened).
    worker = new thread::Communication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input input(data, size);
    const uint8_t what = input.byte();
    const uint8_t which = input.byte();
    forgetEvents();

    // As many registers as the input holds, high byte first as both links assemble them; the count
    // handed over is what arrived, so a short block is refused rather than read past.
    std::array<uint16_t, realParamCount> registers{};
    int count = 0;
    while (input.left() >= 2 && count < int(registers.size())) {
        const uint8_t high = input.byte();
        registers[count++] = uint16_t(high << 8 | input.byte());
    }

    switch (what % 3) {
    case 0:
        // Block numbers past the table and the status block store nothing; they must not read either.
        worker->decodeRegisterBlock(int(which % (serialBlocks.size() + 2)) - 1, registers.data(), count);
        break;
    case 1:
        worker->decodeUsbChunk(int(which % (usbChunks.size() + 2)) - 1, registers.data(), count);
        break;
    default: {
        std::array<uint8_t, statusBitCount> bits{};
        for (int i = 0; i < count * 2 && i < statusBitCount; ++i)
            bits[i] = uint8_t(registers[i / 2] >> (i % 2 ? 0 : 8));
        if (which & 1)
            worker->detectUsbBitEdges(bits.data());
        else
            worker->detectBitEdges(bits.data());
        break;
    }
    }
    return 0;
}
