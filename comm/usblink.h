#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "comm/owedreplies.h"

class HidDevice;
class StopFlag;

namespace thread {
class Communication;
}

/// The inverter's USB identity.
constexpr uint16_t inverterVendorId = 0x0001;
constexpr uint16_t inverterProductId = 0x0000;

/// A request travels as one output report: report id 0, then the 8-byte RTU request.
constexpr int hidRequestSize = 9;
/// A reply comes back as 8-byte input reports, the last one padded.
constexpr int hidReportSize = 8;
/// Time limits of the gathering: the device takes a while to start a reply, then sends it in a run.
constexpr int hidFirstReportMs = 500;
constexpr int hidNextReportMs = 800;
/// Longest reply the link asks for: 42 registers (address, function, count, 84 bytes, CRC).
constexpr int hidMaxReplyLength = 89;
/// Length of the echo that confirms a register write.
constexpr int hidEchoLength = 8;

using HidRequest = std::array<uint8_t, hidRequestSize>;
/// Room for the longest reply and one more report, so that no read can run past the end.
using HidReplyBuffer = std::array<uint8_t, hidMaxReplyLength + hidReportSize>;

/// The request report for one RTU request: report id 0, the slave address, the function, the
/// register address and the count (or the value written) high byte first, and the CRC-16 of the
/// six request bytes low byte first.
HidRequest hidRequestReport(int deviceAddress, int function, int registerAddress, int countOrValue);

/// Byte count a correct reply to the USB chunk carries (two per register, one per eight inputs).
int usbChunkByteCount(int chunk);
/// Length of the whole reply to the USB chunk: address, function, byte count, data, CRC.
int usbChunkReplyLength(int chunk);

/// The USB transport of the communication worker: opens the inverter's HID device, sends the
/// requests of the USB chunks and of register writes, gathers and checks the replies and hands the
/// data to the worker's decoding. Every call runs in the worker's thread and waits for the device;
/// the device address is the one of the worker's current pass.
class UsbLink
{
public:
    /// Both must outlive the link; `decoder` receives the registers and status bits read. `stop`, when
    /// given, ends a wait for the line to fall quiet and must outlive the link too.
    UsbLink(HidDevice &device, thread::Communication &decoder, const StopFlag *stop = nullptr);
    /// Closes the device if it is still open.
    ~UsbLink();
    UsbLink(const UsbLink &) = delete;
    UsbLink &operator=(const UsbLink &) = delete;

    /// Closes any open device first, then opens the inverter in blocking mode; true when open. The
    /// replies still owed stay owed when it is the device opened last (at the same path: its
    /// connection failed and came back), as the device may still send them; another device owes
    /// nothing.
    bool openHidLink();
    /// Closes the device if one is open and releases the HID library; what it owes stays owed.
    void closeHidLink();
    /// The link moves to another protocol: what the device owes is no longer looked for, even when
    /// the same device is opened again.
    void forgetOwedReplies();
    bool isOpen() const { return open; }

    /// True when the request report was written whole (`written` is 9); otherwise the device is
    /// taken as gone: it is closed, so that the next request opens it afresh, and false returned.
    bool checkHidWrite(int written);

    /// Gathers a reply of `expectedLength` bytes (at most hidMaxReplyLength) from input reports into
    /// the buffer: the first report may take `firstReportMs` (0: only one already queued), each later
    /// one hidNextReportMs; it ends once more than the expected length has arrived or the reads time
    /// out. Returns the bytes gathered, padding included, or -1 when the device failed.
    int readHidReply(HidReplyBuffer &buffer, int expectedLength, int firstReportMs = hidFirstReportMs);

    /// True when the buffer holds the reply the chunk asked for: the device address, the chunk's
    /// function (so an exception reply fails), its byte count and a valid CRC.
    bool checkHidReply(const HidReplyBuffer &buffer, int chunk, int deviceAddress) const;

    /// Reads USB chunk 0..13 (opening the device when none is open) and hands it to the decoder:
    /// chunk 4 as status bits, the others as registers. True when the chunk was read, checked and
    /// accepted. A reply that fails its checks decodes nothing and leaves the device open. What is
    /// in the input queue first goes by the rule of OwedReplies: a reply owed to this chunk is taken
    /// as its answer, a reply owed to another request is waited out.
    bool pollUsbChunk(int chunk, int deviceAddress);

    /// Writes one holding register (function 6), opening the device when none is open. True only when
    /// the device echoed the request: same address, function 6, register and value, valid CRC. The
    /// input queue goes by the rule of OwedReplies first, as for a chunk.
    bool writeRegisterUsb(int registerAddress, uint16_t value, int deviceAddress);

private:
    /// Whether a reply gathered into a buffer answers the request.
    using Answers = std::function<bool(const HidReplyBuffer &reply)>;
    /// Sends `request` unless a reply owed to it waits in the input queue (see OwedReplies), and
    /// gathers its reply of `replyLength` bytes into `reply`. The request's own reply is one that
    /// `answers` it or a refusal (an exception reply to its function from its address). True when
    /// `reply` answers it; false for a refusal, when no reply of its own came, the stop came first,
    /// the device failed while replies were owed or the request could not be written (for a `poll`,
    /// the device is closed in the last two cases, see checkHidWrite).
    bool exchange(const HidRequest &request, int replyLength, const Answers &answers, HidReplyBuffer &reply,
                  bool poll);

    HidDevice &device;
    thread::Communication &decoder;
    bool open = false;
    OwedReplies owedReplies;
    /// The path of the device opened last, whose owed replies the link keeps.
    QByteArray devicePath;
};
