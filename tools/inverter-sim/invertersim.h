#pragma once

#include <QByteArray>
#include <QRandomGenerator>
#include <QSet>
#include <QString>

#include "tools/inverter-sim/invertermodel.h"

class SimClock;

/// Faults the simulator can be told to show; all off means a well-behaved inverter.
struct SimFaults
{
    bool silent = false;       ///< no reply at all
    int exceptionCode = 0;     ///< when not 0, every request gets this exception reply
    bool badCrc = false;       ///< replies carry a wrong CRC
    bool wrongAddress = false; ///< replies come from another slave address
    bool shortCount = false;   ///< read replies carry one register (or one input byte) too few
    bool wrongFunc = false;    ///< register reads are answered under the other register read function
    bool badEcho = false;      ///< writes store, and echo, one more than the value asked
    int delayMs = 0;           ///< replies leave this late
    int delayMaxMs = 0;        ///< when above delayMs, each reply leaves late by a time drawn from
                               ///< delayMs..delayMaxMs
    int stallMs = 0;           ///< when not 0, a reply's first byte leaves alone, the rest this much later
                               ///< (stallNever: never)
    QSet<int> rejectedWrites;  ///< holding registers whose writes get exception 04
};

/// A stall whose rest never leaves.
constexpr int stallNever = -1;

/// What to send back for one request: nothing when frame is empty, else frame after delayMs; with a
/// stall, only its first byte then and the rest stallMs later (never for stallNever).
struct SimReply
{
    QByteArray frame;
    int delayMs = 0;
    int stallMs = 0;
};

/// Modbus exception codes the simulator answers with.
enum ModbusException : uint8_t {
    IllegalFunction = 0x01,
    IllegalDataAddress = 0x02,
    IllegalDataValue = 0x03,
    ServerDeviceFailure = 0x04,
};

/// The simulated inverter as a Modbus slave: function 4 on the live and identity input registers,
/// 2 on the status bits, 3 and 6 on the holding registers, exceptions for everything else. Works
/// on whole request frames so that any transport (a serial line, HID reports) can carry it.
class InverterSimulator
{
public:
    /// The clock must outlive the simulator.
    InverterSimulator(const SimClock &clock, int slaveAddress);

    int slaveAddress() const { return m_slaveAddress; }
    InverterModel &model() { return m_model; }
    SimFaults &faults() { return m_faults; }

    /// Answers one protocol data unit (function code and data, no address, no CRC) as the
    /// register model does, with the rejected writes but without the other faults.
    QByteArray handlePdu(const QByteArray &pdu);

    /// Answers one RTU request frame (address, PDU, CRC low byte first) with the RTU reply frame,
    /// the faults applied. No reply for a frame with a bad CRC, for another slave address, for a
    /// broadcast (address 0, whose write is still carried out) and while silent.
    SimReply handleRtuFrame(const QByteArray &frame);

    /// Carries out one control command line (see controlHelp()). Returns false and sets error
    /// when the line is not understood; an empty line is accepted and does nothing.
    bool applyControl(const QString &line, QString *error);

    /// The control commands, one per line, for --help.
    static QString controlHelp();

private:
    InverterModel m_model;
    SimFaults m_faults;
    // Seeded alike in every run, so that a run with late replies drawn at random can be repeated.
    QRandomGenerator m_random{1};
    int m_slaveAddress;
};

/// Appends the CRC-16 of the bytes to them, low byte first.
void appendCrc(QByteArray &frame);
/// True when the last two bytes are the CRC-16 of the others.
bool hasValidCrc(const QByteArray &frame);
