#pragma once

#include <QThread>

#include <cstdint>

class Clock;
class QTextCodec;

namespace thread {

/// The worker that talks to the inverter and keeps `tcp`. The decoding and event functions are
/// public so that the polling loop and the link code (and tests) can call them one at a time; all
/// of them run in the worker's thread once it is started.
class Communication : public QThread
{
    Q_OBJECT

public:
    /// `clock` gives event times (and later the pass timing); `nameCodec` decodes the identity names
    /// and may be null, in which case the names keep their previous text.
    explicit Communication(Clock &clock, QTextCodec *nameCodec);
    /// The system clock and the GBK decoder when the platform has one.
    Communication();

    /// Stores one serial block (see serialBlocks) into `tcp`: 0 live values, 1 identity, 3..6 the
    /// parameter quarters. Other block numbers store nothing. False only when `count` is shorter than
    /// the block.
    bool decodeRegisterBlock(int block, const uint16_t *registers, int count);

    /// Stores one USB chunk (see usbChunks), registers already assembled high byte first: 0 and 1
    /// live values, 3 identity, 5..13 parameters. Chunk 2 is read but not stored, and the parameter
    /// read leaves entries 357..371 as they were. False only when `count` is shorter than the chunk.
    bool decodeUsbChunk(int chunk, const uint16_t *registers, int count);

    /// Raises an event for every status bit that changed since the previous scan (serial link).
    /// `bits` holds 210 bytes, non-zero for a bit that is on.
    bool detectBitEdges(const uint8_t *bits);
    /// The same for the USB link, whose working-state bits differ.
    bool detectUsbBitEdges(const uint8_t *bits);

    /// Raises the link event when tcp.linkStatus differs from the status last raised.
    void logLinkStatus();

Q_SIGNALS:
    /// A queued register write the device confirmed: address and value as a signed 16-bit number.
    void setSuccess(int address, int value);
    /// A requested read of the parameter table has run (whether or not every block was read).
    void readSuccess();

private:
    bool detectEdges(const uint8_t *bits, bool usb);
    void decodeIdentity(const uint16_t *registers);

    Clock &clock;
    QTextCodec *gbkCodec;
};

} // namespace thread
