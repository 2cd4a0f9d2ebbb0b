#pragma once

#include <QDateTime>

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

class SimClock;

/// The simulated inverter's registers: live values (input registers 0..124), the identity block
/// (input registers 0x8000..0x8039), status bits (discrete inputs 0..239) and the parameter table
/// (holding registers 0..371). Live values follow the clock: a PV curve over the day, energy
/// counters that grow, a battery that charges by day and discharges at night.
class InverterModel
{
public:
    static constexpr int liveCount = 125;
    static constexpr int identityBase = 0x8000;
    static constexpr int identityCount = 58;
    static constexpr int statusCount = 240;
    static constexpr int holdingCount = 372;
    /// "System standby": the working state the inverter reports after power-up.
    static constexpr int standbyBit = 32;

    /// The model reads the clock on every request; the clock must outlive it.
    explicit InverterModel(const SimClock &clock);

    /// Registers first..first+count-1 of the live block or of the identity block (never across
    /// the two); false when any of them does not exist.
    bool readInputRegisters(int first, int count, std::vector<uint16_t> &values);
    /// Status bits first..first+count-1; false when any of them does not exist.
    bool readDiscreteInputs(int first, int count, std::vector<bool> &values) const;
    /// Holding registers first..first+count-1; false when any of them does not exist.
    bool readHoldingRegisters(int first, int count, std::vector<uint16_t> &values);
    /// Stores a holding register as a device write would; the clock registers 22..27 set the
    /// device clock, which then runs on from the time written. False for an unknown register.
    bool writeHoldingRegister(int address, uint16_t value);

    /// Sets one status bit; false for an unknown bit.
    bool setStatusBit(int bit, bool on);
    /// Fixes an input register (live or identity) at a value; a live register no longer follows
    /// the clock until released. False for an unknown register.
    bool setInputRegister(int address, uint16_t value);
    /// Lets a fixed live register follow the clock again. False for an unknown register.
    bool releaseInputRegister(int address);

private:
    void refreshLive();
    void refreshClockRegisters();
    std::array<int, 6> deviceClockFields() const;

    const SimClock &m_clock;
    std::array<uint16_t, liveCount> m_live{};
    std::bitset<liveCount> m_pinned;
    std::array<uint16_t, identityCount> m_identity{};
    std::bitset<statusCount> m_status;
    std::array<uint16_t, holdingCount> m_holding{};
    // Device clock: unset, it shows the computer's time; once written it runs on from the fields
    // written at m_clockSetAt. Fields that make no date (a half-finished update) are shown as they are.
    bool m_clockWritten = false;
    std::array<int, 6> m_clockFields{};
    QDateTime m_clockSetAt;
};
