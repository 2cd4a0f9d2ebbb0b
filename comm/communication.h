#pragma once

#include <QString>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/settings.h"
#include "core/stopflag.h"

class Clock;
class HidDevice;
class ModbusRtu;
class QTextCodec;
class UsbLink;

namespace thread {

/// The worker that talks to the inverter and keeps `tcp`. The decoding and event functions are
/// public so that the polling loop and the link code (and tests) can call them one at a time; all
/// of them run in the worker's thread once it is started.
class Communication : public QThread
{
    Q_OBJECT

public:
    /// `clock` gives event times, the pass schedule and the pauses; `nameCodec` decodes the identity
    /// names and may be null, in which case the names keep their previous text. `rtu` is the serial
    /// master; without one the worker uses libmodbus. `hid` is the inverter's HID device; without one
    /// the worker uses hidapi. Both, when given, must outlive the worker.
    Communication(Clock &clock, QTextCodec *nameCodec, ModbusRtu *rtu = nullptr, HidDevice *hid = nullptr);
    /// The system clock, the GBK decoder when the platform has one, libmodbus and hidapi.
    Communication();
    ~Communication() override;

    /// Asks the loop to end; it returns once the pass under way, if any, is over. Every tick and pause
    /// ends at once, and so does a wait for the inverter's reply over libmodbus or hidapi (a request
    /// made after the stop fails at once, and neither counts as a failed step), so that pass is over
    /// within moments. Safe from any thread.
    void stop();

    /// One pass of the polling cycle, as the loop runs it once a second: takes the settings copy,
    /// keeps the chosen link, drains the command queue, performs one polling step and serves a
    /// requested parameter read (over USB the read comes before the step).
    void runPass();

    /// Reads one serial block (see serialBlocks) and hands it to its decoding; opens the port first
    /// when it is closed. A request that failed because the line did closes the port so that the
    /// next one reopens it; any other failure leaves it open.
    bool pollSerialBlock(int block);
    /// Writes one holding register over the serial link (function 6); true when the device echoed it.
    bool writeRegisterRtu(int address, uint16_t value);
    /// (Re)opens the serial port with the settings of the current pass; true when it is open.
    bool openModbusRtu();
    void closeModbusRtu();

    /// Reads one USB chunk (see usbChunks) from the device address of the current pass and hands it to
    /// its decoding; opens the device first when it is closed. A request that cannot be written
    /// closes the device; a reply that fails its checks leaves it open.
    bool pollUsbChunk(int chunk);
    /// Writes one holding register over USB; true only when the device echoed the request exactly.
    bool writeRegisterUsb(int address, uint16_t value);
    /// (Re)opens the inverter's HID device; true when it is open.
    bool openHidLink();
    /// Closes the HID device and releases the HID library, when a device is open.
    void closeHidLink();

    /// Sends every queued command, oldest first, 300 ms apart; each confirmed one is stored in
    /// tcp.setParam and reported with setSuccess. True over serial when the last write was
    /// confirmed, over USB when any was.
    bool drainCommandQueue();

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
    /// The value is in tcp.setParam before this is emitted, whoever listens.
    void setSuccess(int address, int value);
    /// A requested read of the parameter table has run (whether or not every block was read).
    void readSuccess();

protected:
    void run() override;

private:
    bool detectEdges(const uint8_t *bits, bool usb);
    void decodeIdentity(const uint16_t *registers);

    void takeSettingsCopy();
    void switchProtocol();
    void serialPass();
    void usbPass();
    /// Runs one polling step of the active link; false when it was the fifth failure in a row, or
    /// when stop() cut it short (which counts as no failure).
    bool pollingStep();
    /// Reads the parameter table over the active link and reports it with readSuccess; false when
    /// stop() cut it short (no report then).
    bool readParameters();
    /// Counts a failed polling step; true when it was the fifth in a row and the link is lost.
    bool countFailedStep();
    void setLinkStatus(int status);
    /// Sleeps, then tells whether the loop should go on (false once stop() was called).
    bool pauseUnlessStopped(int milliseconds);

    // First: the links made here hold its address.
    StopFlag stopFlag;
    Clock &clock;
    QTextCodec *gbkCodec;
    std::unique_ptr<ModbusRtu> ownedRtu;
    ModbusRtu &rtu;
    std::unique_ptr<HidDevice> ownedHid;
    std::unique_ptr<UsbLink> usbLink;

    /// Monotonic milliseconds at which the last pass started.
    int64_t lastPassTime = 0;
    /// What the current pass works with, copied under settingsLock at its start.
    bool passEnabled = false;
    CommunicationSettings passSettings;

    int activeProtocol = 100; ///< none yet, so that the first pass opens the chosen link
    QString cachedPort;
    QString cachedBaudrate;
    int cachedDataBit = 10;
    int cachedParityBit = 10;
    int cachedStopBit = 10;
    int pollStep = 0;
    int failCount = 0;
};

} // namespace thread
