/*
 * Carries Modbus RTU requests over HID. hidRequestReport frames the 9-byte output report; exchange
 * asks OwedReplies whether to send, writes the report, gathers the reply with readHidReply and
 * tests it with the caller's Answers predicate. pollUsbChunk unpacks an accepted reply into
 * registers or status bits for the decoder, while writeRegisterUsb accepts only an exact echo. The
 * open flag makes the next request reopen the device after closeHidLink, and devicePath keeps owed
 * replies only across a reopen of the same device.
 */
#include "usblink.h"

#include <QDeadlineTimer>

#include <algorithm>

#include "comm/communication.h"
#include "core/crc16.h"
#include "comm/devicedata.h"
#include "comm/hiddevice.h"
#include "comm/linkblocks.h"

namespace {

bool crcMatches(const uint8_t *frame, int length)
{
    // The CRC covers the first `length` bytes and follows them low byte first, so the frame must
    // hold length + 2 bytes.
    const int crc = crc16(frame, static_cast<uint16_t>(length));
    return frame[length] == (crc & 0xFF) && frame[length + 1] == (crc >> 8);
}

int wordAt(const uint8_t *bytes)
{
    return bytes[0] << 8 | bytes[1];
}

// The device refused the request: an exception reply to its function, from its address.
bool isRefusal(const uint8_t *frame, int deviceAddress, int function)
{
    // An exception reply is the address, the function with bit 7 set, a code and the CRC. A
    // refused read with function 3 carries 0x83, and its CRC covers the first three bytes.
    return frame[0] == deviceAddress && frame[1] == (function | 0x80) && crcMatches(frame, 3);
}

QByteArray requestKey(const HidRequest &request)
{
    // The key is the whole report, report id and CRC included, so only a byte-identical request
    // counts as the same one.
    return QByteArray(reinterpret_cast<const char *>(request.data()), int(request.size()));
}

} // namespace

HidRequest hidRequestReport(int deviceAddress, int function, int registerAddress, int countOrValue)
{
    HidRequest report{0x00,
                      static_cast<uint8_t>(deviceAddress),
                      static_cast<uint8_t>(function),
                      static_cast<uint8_t>(registerAddress >> 8),
                      static_cast<uint8_t>(registerAddress),
                      static_cast<uint8_t>(countOrValue >> 8),
                      static_cast<uint8_t>(countOrValue),
                      0,
                      0};
    // The CRC skips the report id in byte 0 and covers the six RTU bytes 1..6.
    const int crc = crc16(report.data() + 1, 6);
    report[7] = static_cast<uint8_t>(crc & 0xFF);
    report[8] = static_cast<uint8_t>(crc >> 8);
    return report;
}

int usbChunkByteCount(int chunk)
{
    const RegisterBlock &layout = usbChunks[chunk];
    // Inputs are packed eight to a byte, rounded up, and registers take two bytes each: 240 inputs
    // give 30 bytes, 42 registers give 84.
    return layout.function == functionReadInputs ? (layout.count + 7) / 8 : layout.count * 2;
}

int usbChunkReplyLength(int chunk)
{
    // The five framing bytes are the address, function, byte count and the two CRC bytes, so 84
    // data bytes make 89, the longest reply asked for.
    return usbChunkByteCount(chunk) + 5;
}

UsbLink::UsbLink(HidDevice &hidDevice, thread::Communication &blockDecoder, const StopFlag *stop)
    : device(hidDevice), decoder(blockDecoder),
      owedReplies(
          {hidFirstReportMs, hidNextReportMs}, [&hidDevice] { return hidDevice.clockMs(); }, stop)
{
}

UsbLink::~UsbLink()
{
    closeHidLink();
}

bool UsbLink::openHidLink()
{
    closeHidLink();
    if (!device.open(inverterVendorId, inverterProductId))
        return false;
    // What the device owes comes on a handle opened anew; another device will not send it.
    if (device.path() != devicePath) {
        owedReplies.forget();
        devicePath = device.path();
    }
    device.setNonblocking(false);
    open = true;
    return true;
}

void UsbLink::forgetOwedReplies()
{
    owedReplies.forget();
}

void UsbLink::closeHidLink()
{
    if (!open)
        return;
    device.close();
    device.exit();
    open = false;
}

bool UsbLink::checkHidWrite(int written)
{
    if (written == hidRequestSize)
        return true;
    closeHidLink();
    return false;
}

int UsbLink::readHidReply(HidReplyBuffer &buffer, int expectedLength, int firstReportMs)
{
    const int length = std::min(expectedLength, hidMaxReplyLength);
    int gathered = 0;
    int limit = firstReportMs;
    for (;;) {
        // A read starts only while gathered is at most length, and the buffer holds one report
        // beyond hidMaxReplyLength, so each 8-byte read fits.
        const int got = device.readTimeout(buffer.data() + gathered, hidReportSize, limit);
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        gathered += got;
        limit = hidNextReportMs;
        // Gathering ends once more than the expected bytes are in: 89 expected takes twelve 8-byte
        // reports, which is 96 bytes.
        if (gathered > length)
            break;
    }
    // A reply whose byte count shows it is not yet complete gets a further chance after a time-out.
    if (buffer[2] < length) {
        // This loop keeps the current limit, which is still firstReportMs when no report came in
        // the first loop.
        while (gathered <= length) {
            const int got = device.readTimeout(buffer.data() + gathered, hidReportSize, limit);
            if (got < 0)
                return -1;
            if (got == 0)
                break;
            gathered += got;
            limit = hidNextReportMs;
        }
    }
    return gathered;
}

bool UsbLink::checkHidReply(const HidReplyBuffer &buffer, int chunk, int deviceAddress) const
{
    if (chunk < 0 || chunk >= int(usbChunks.size()))
        return false;
    const int byteCount = usbChunkByteCount(chunk);
    return buffer[0] == deviceAddress && buffer[1] == usbChunks[chunk].function && buffer[2] == byteCount &&
           crcMatches(buffer.data(), byteCount + 3);
}

bool UsbLink::exchange(const HidRequest &request, int replyLength, const Answers &answers,
                       HidReplyBuffer &reply, bool poll)
{
    const QByteArray key = requestKey(request);
    // The request's address and function, behind the report id.
    const auto own = [&](const HidReplyBuffer &gathered) {
        return answers(gathered) || isRefusal(gathered.data(), request[1], request[2]);
    };
    const auto discard = [this](int waitMs) {
        uint8_t scratch[hidReportSize];
        return device.readTimeout(scratch, hidReportSize, waitMs);
    };
    const auto takeFromQueue = [&] {
        // The buffer is zeroed first so that bytes from an earlier gathering cannot pass as part
        // of this one.
        reply = {};
        // A wait of 0 takes only what is already queued and does not wait for the device.
        const int gathered = readHidReply(reply, replyLength, 0);
        if (gathered <= 0)
            return gathered < 0 ? OwedReplies::Found::LineFailed : OwedReplies::Found::Nothing;
        return own(reply) ? OwedReplies::Found::Own : OwedReplies::Found::Other;
    };
    switch (owedReplies.beforeSending(key, discard, takeFromQueue)) {
    case OwedReplies::Turn::Stopped:
        return false;
    case OwedReplies::Turn::LineFailed:
        // The device failed: a poll takes it for gone, as a report not written whole.
        if (poll)
            closeHidLink();
        return false;
    // Answered means takeFromQueue left an own reply in `reply`. Since that reply may be a
    // refusal, answers() decides the result.
    case OwedReplies::Turn::Answered:
        return answers(reply);
    case OwedReplies::Turn::Send:
        break;
    }
    // Only a poll takes a report that was not written whole for a device gone.
    const int written = device.write(request.data(), hidRequestSize);
    // For a write request, a short write returns false and leaves the device open.
    if (poll ? !checkHidWrite(written) : written != hidRequestSize)
        return false;
    // sent() comes before the wait and taken() only after an own reply, so a request whose reply
    // never came is not marked taken.
    owedReplies.sent(key);
    reply = {};
    if (readHidReply(reply, replyLength) <= 0 || !own(reply))
        return false;
    owedReplies.taken();
    return answers(reply);
}

bool UsbLink::pollUsbChunk(int chunk, int deviceAddress)
{
    if (chunk < 0 || chunk >= int(usbChunks.size()))
        return false;
    if (!open && !openHidLink())
        return false;
    const RegisterBlock &layout = usbChunks[chunk];
    const HidRequest request = hidRequestReport(deviceAddress, layout.function, layout.first, layout.count);
    HidReplyBuffer reply{};
    const auto answers = [&](const HidReplyBuffer &gathered) {
        return checkHidReply(gathered, chunk, deviceAddress);
    };
    if (!exchange(request, usbChunkReplyLength(chunk), answers, reply, true))
        return false;

    const uint8_t *data = reply.data() + 3;
    if (chunk == usbStatusChunk) {
        // Inputs come packed eight to a byte, the lowest input in the lowest bit; only the first
        // statusBitCount of the 240 mean anything.
        std::array<uint8_t, statusBitCount> bits{};
        for (int k = 0; k < statusBitCount; ++k)
            bits[k] = (data[k / 8] >> (k % 8)) & 1;
        return decoder.detectUsbBitEdges(bits.data());
    }
    std::array<uint16_t, usbChunkSlots> registers{};
    // Words arrive high byte first, and slots past layout.count stay 0.
    for (int i = 0; i < layout.count; ++i)
        registers[i] = static_cast<uint16_t>(wordAt(data + 2 * i));
    return decoder.decodeUsbChunk(chunk, registers.data(), usbChunkSlots);
}

bool UsbLink::writeRegisterUsb(int registerAddress, uint16_t value, int deviceAddress)
{
    if (!open && !openHidLink())
        return false;
    const HidRequest request = hidRequestReport(deviceAddress, functionWriteRegister, registerAddress, value);
    // Only a true echo confirms: comparing the value bytes alone would take an exception reply or a
    // stray report that happens to carry them for a write the device never made.
    const auto isEcho = [&](const HidReplyBuffer &echo) {
        return echo[0] == deviceAddress && echo[1] == functionWriteRegister &&
               wordAt(echo.data() + 2) == registerAddress && wordAt(echo.data() + 4) == value &&
               crcMatches(echo.data(), 6);
    };
    HidReplyBuffer echo{};
    // This is not a poll, so a failed write returns false without closing the device.
    return exchange(request, hidEchoLength, isEcho, echo, false);
}
