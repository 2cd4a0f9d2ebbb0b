#pragma once

#include <QReadWriteLock>
#include <QString>

#include <array>
#include <atomic>
#include <cstdint>

constexpr int realParamCount = 125; ///< input registers 0..124
constexpr int infoParamCount = 58;  ///< input registers 0x8000..0x8039
constexpr int statusBitCount = 210; ///< discrete inputs 0..209
constexpr int setParamCount = 372;  ///< holding registers 0..371

constexpr int linkConnecting = 0;
constexpr int linkSuccessful = 1;
constexpr int linkFailed = 2;

/// Status bit 32, "System standby": the working state shown until the device reports another.
constexpr int stateBitStandby = 32;
/// Status bit 38, "System stop".
constexpr int stateBitStopped = 38;

/// Commands that change what the inverter is doing are taken only while it stands by or is stopped.
constexpr bool inverterIdle(int stateBit)
{
    return stateBit == stateBitStandby || stateBit == stateBitStopped;
}

/// The program's picture of the inverter, held as display-ready text.
struct DeviceData
{
    /// 0 connecting, 1 successful, 2 failed; written by the communication worker only.
    std::atomic<int> linkStatus{0};
    /// The link status last raised as an event (communication worker only).
    int lastLinkStatus = 0;
    /// Event-text row of the last working-state bit that went to 1.
    std::atomic<int> inverterStateBit{0};
    /// Which password the password dialog checks: 1 factory, 0 maintenance.
    std::atomic<int> loginMode{0};
    /// Entry i: input register i as shown (scaled, signed); guarded by tcpLock.
    std::array<QString, realParamCount> realParam;
    /// Entry i: identity register 0x8000 + i; only 28..31 are filled. Guarded by tcpLock.
    std::array<QString, infoParamCount> infoParam;
    /// Status bits of the latest and of the previous scan, 0 or 1 (communication worker only).
    std::array<uint8_t, statusBitCount> faultBit{};
    std::array<uint8_t, statusBitCount> lastFaultBit{};
    /// Entry i: holding register i as signed decimal text; guarded by tcpLock.
    std::array<QString, setParamCount> setParam;
    /// The identity names, GBK-decoded, zero characters kept; guarded by tcpLock.
    QString deviceName;
    QString deviceModel;
    QString deviceManufacturer;
};

/// The inverter as the whole program sees it.
extern DeviceData tcp;
/// The RS485 and clock page's own snapshot of its registers (GUI thread only, no lock).
extern DeviceData tcpTemp;
/// Guards the texts of tcp: realParam, infoParam, setParam and the three names.
extern QReadWriteLock tcpLock;
