#pragma once

#include <QByteArray>

#include <cstdint>

#include "comm/owedreplies.h"
#include "platform/deviceaccess.h"

/// The few calls the worker makes of a Modbus RTU master, one to one with the library's. The worker
/// decides what to ask and what the answers mean; an implementation only carries the calls out. The
/// program uses LibmodbusRtu; tests put a scripted slave in its place.
class ModbusRtu
{
public:
    virtual ~ModbusRtu() = default;

    /// Creates a context for the device with 8 data bits and connects it. The replies the line still
    /// owes stay owed when it is the device opened last (a line that failed and came back): the
    /// device may still send them. Another device owes nothing, and its receive side is emptied, so
    /// that nothing it sent before the connection is read as a reply. A baud rate of 0 or a parity
    /// other than 'N', 'E', 'O' gives no context. False when nothing could be opened; no context is
    /// kept then.
    virtual bool open(const QByteArray &device, int baud, char parity, int stopBits) = 0;
    /// Closes and frees the context, if any; what the line owes stays owed (see open()).
    virtual void close() = 0;
    /// The link moves to another protocol: what the line owes is no longer looked for, even when
    /// the same device is opened again.
    virtual void forgetOwedReplies() = 0;
    virtual bool isOpen() const = 0;

    /// True when the last request failed because the line itself did (an error of the port, a device
    /// gone): only then is the port opened anew. A late, broken or foreign reply leaves the line as
    /// it is, where a reply still owed may yet be taken.
    virtual bool lineFailed() const = 0;

    virtual void setSlave(int address) = 0;
    /// Each returns the number of registers or inputs read, or -1 on a time-out, an exception reply,
    /// a malformed reply or a line that failed.
    virtual int readInputRegisters(int first, int count, uint16_t *dest) = 0;
    virtual int readRegisters(int first, int count, uint16_t *dest) = 0;
    virtual int readInputBits(int first, int count, uint8_t *dest) = 0;
    /// 1 when the device echoed the write, -1 on failure.
    virtual int writeRegister(int address, uint16_t value) = 0;
};

struct _modbus;
class StopFlag;

/// The real master: libmodbus opens the line and sends the requests, with its default time-outs
/// (0.5 s for the reply to begin, 0.5 s between its bytes), no error recovery of its own and no debug
/// output. The replies are read here, framed and timed as the library frames and times them.
///
/// What is on the line before a request goes is dealt with by the one rule of OwedReplies: a reply
/// still owed to the same request (after a time-out, a reply that broke a rule of the frame, a retry
/// that took an earlier attempt's reply) is taken as its answer when it passes every check, and the
/// request is not sent again; nothing there, it goes at once; any other request goes once the line
/// has fallen quiet, two seconds of waiting at most. So a device that answers late is heard, a reply
/// up to three times too late cannot answer another request, and polling keeps its pace when the
/// device fails to answer.
///
/// With a stop flag, a request waits for its reply in short slices and gives up (-1) as soon as the
/// flag is set, before the reply has begun or after, so neither a silent device nor one whose reply
/// stalls halfway holds up the end of the program; the time-outs as such stay the library's. No
/// request is sent once the flag is set: a request made then, or whose look at the line the flag
/// cut short, fails (-1) unsent.
class LibmodbusRtu final : public ModbusRtu
{
public:
    /// `stopRequest`, when given, must outlive the master.
    explicit LibmodbusRtu(const StopFlag *stopRequest = nullptr);
    ~LibmodbusRtu() override;
    LibmodbusRtu(const LibmodbusRtu &) = delete;
    LibmodbusRtu &operator=(const LibmodbusRtu &) = delete;

    bool open(const QByteArray &device, int baud, char parity, int stopBits) override;
    void close() override;
    void forgetOwedReplies() override;
    bool isOpen() const override { return modbusContext != nullptr; }
    bool lineFailed() const override { return lineFailure; }
    void setSlave(int address) override;
    int readInputRegisters(int first, int count, uint16_t *dest) override;
    int readRegisters(int first, int count, uint16_t *dest) override;
    int readInputBits(int first, int count, uint8_t *dest) override;
    int writeRegister(int address, uint16_t value) override;

private:
    /// Address, function and the two 16-bit words of every request the link makes.
    static constexpr int requestLength = 6;

    /// Sends the request {function, first, count or value} to the current slave, unless a reply owed
    /// to it is on the line, and waits for its reply (in slices, see above), which must be
    /// `replyLength` bytes long. The reply's length, or -1 with errno set.
    int exchange(int function, int first, int countOrValue, uint8_t *reply, int replyLength);
    /// What the reply of `length` bytes says of `request`: its length when it answers it, else -1
    /// with errno set. `own` tells whether it is the request's own reply, its answer or a refusal
    /// (an exception reply to its function); its slave, function and length are checked as the
    /// library's own requests check them, a write's echo whole.
    static int judgeReply(const uint8_t *request, const uint8_t *reply, int length, int replyLength,
                          bool &own);
    /// Reads what the line brings within `waitMs` and throws it away (see OwedReplies::Discard); a
    /// line that failed leaves its error in lineError.
    int discard(int waitMs);
    int readWords(int function, int first, int count, uint16_t *dest);
    /// Reads one reply frame into `reply` (room for MODBUS_RTU_MAX_ADU_LENGTH bytes), its first byte
    /// within `firstByteMs` (0: only one already there), and checks its CRC. Its length, or -1 with
    /// errno set: ETIMEDOUT, ECANCELED when the stop came first, EMBBADCRC, EMBBADDATA for a frame
    /// longer than the protocol allows, or the line's own error. Where the system's serial lines
    /// cannot be waited on (Windows), the library reads the reply, and a stop is seen only after its
    /// time-outs.
    int receiveReply(uint8_t *reply, int firstByteMs);

    const StopFlag *stop;
    _modbus *modbusContext = nullptr;
    /// The library's time-outs, as the context came with them: for the reply to begin, and from
    /// each of its bytes to the next (none when 0: the whole reply within the first).
    int responseTimeoutMs = 500;
    int byteTimeoutMs = 500;
    OwedReplies owedReplies;
    /// The device opened last, whose line the owed replies belong to.
    QByteArray lineDevice;
    bool lineFailure = false;
    /// The error of the line's failure that the look at the line or a wait on it saw last.
    int lineError = 0;
    AccessWarning accessWarning;
};
