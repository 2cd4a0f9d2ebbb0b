#include "invertermodel.h"

#include <QTextCodec>

#include <algorithm>
#include <cmath>

#include "tools/inverter-sim/simclock.h"

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double pvPeakWatts = 3000.0;
constexpr double sunrise = 6.0;
constexpr double daylightHours = 12.0;
// Total energy the counter shows at 2020-01-01, in 0.01 kWh.
constexpr double totalEnergyBase = 1000000.0;

// Clock registers of the parameter table: year - 2000, month, day, hour, minute, second.
constexpr int clockFirst = 22;
constexpr int clockCount = 6;

uint16_t word(double value)
{
    const long rounded = std::lround(value);
    return static_cast<uint16_t>(std::clamp(rounded, -32768L, 65535L));
}

uint16_t signedWord(double value)
{
    const long rounded = std::lround(value);
    return static_cast<uint16_t>(static_cast<int16_t>(std::clamp(rounded, -32768L, 32767L)));
}

// Energy produced from sunrise up to the given hour, in 0.01 kWh: the integral of the sine curve.
double dayEnergy(double hour)
{
    const double h = std::clamp(hour - sunrise, 0.0, daylightHours);
    const double kWh = pvPeakWatts * daylightHours / pi * (1.0 - std::cos(pi * h / daylightHours)) / 1000.0;
    return kWh * 100.0;
}

// Names are 16 bytes; the three of the identity block differ in byte order, see storeName.
QByteArray nameBytes(const char *utf8)
{
    QByteArray bytes;
    if (QTextCodec *gbk = QTextCodec::codecForName("GBK"))
        bytes = gbk->fromUnicode(QString::fromUtf8(utf8));
    bytes = bytes.left(16);
    bytes.append(16 - bytes.size(), '\0');
    return bytes;
}

template <std::size_t N>
void storeName(std::array<uint16_t, N> &block, int first, const QByteArray &bytes, bool lowByteFirst)
{
    for (int k = 0; k < 8; ++k) {
        const auto a = static_cast<uint8_t>(bytes[2 * k]);
        const auto b = static_cast<uint8_t>(bytes[2 * k + 1]);
        block[first + k] =
            lowByteFirst ? static_cast<uint16_t>(b << 8 | a) : static_cast<uint16_t>(a << 8 | b);
    }
}

std::array<int, 6> fieldsOf(const QDateTime &time)
{
    const QDate d = time.date();
    const QTime t = time.time();
    return {d.year() - 2000, d.month(), d.day(), t.hour(), t.minute(), t.second()};
}

QDateTime timeOf(const std::array<int, 6> &f)
{
    const QDate date(f[0] + 2000, f[1], f[2]);
    const QTime time(f[3], f[4], f[5]);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

} // namespace

InverterModel::InverterModel(const SimClock &clock) : m_clock(clock)
{
    // The name carries Chinese text so that the GBK decoding is exercised; the name and the model
    // put each register's low byte first, the manufacturer its high byte first.
    storeName(m_identity, 4, nameBytes("光伏逆变器"), true);
    storeName(m_identity, 12, nameBytes("PMV-5048H"), true);
    storeName(m_identity, 20, nameBytes("模拟电源厂"), false);
    m_identity[28] = 10;  // protocol version 1.0
    m_identity[29] = 23;  // monitor version 2.3
    m_identity[30] = 101; // firmware build
    m_identity[31] = 7;   // hardware revision

    m_status.set(standbyBit);

    m_holding[16] = 1; // RS485 address
    m_holding[17] = 4; // 9600 baud
    m_holding[18] = 0; // no parity
    m_holding[19] = 0; // one stop bit
    refreshLive();
    refreshClockRegisters();
}

void InverterModel::refreshLive()
{
    const QDateTime now = m_clock.now();
    const double seconds = now.time().msecsSinceStartOfDay() / 1000.0;
    const double hour = seconds / 3600.0;
    const double sun = (hour > sunrise && hour < sunrise + daylightHours)
                           ? std::sin(pi * (hour - sunrise) / daylightHours)
                           : 0.0;
    // Passing clouds and switching loads keep the values moving from one second to the next.
    const double pv = pvPeakWatts * sun * (1.0 + 0.03 * std::sin(2 * pi * seconds / 47.0));
    const double load =
        650.0 + 150.0 * std::sin(2 * pi * seconds / 300.0) + 40.0 * std::sin(2 * pi * seconds / 37.0);

    // State of charge: 40 % at sunrise up to 95 % at sunset, then down again through the night.
    double soc;
    if (hour >= sunrise && hour < sunrise + daylightHours)
        soc = 40.0 + 55.0 * (1.0 - std::cos(pi * (hour - sunrise) / daylightHours)) / 2.0;
    else
        soc = 95.0 - 55.0 * std::fmod(hour - sunrise - daylightHours + 24.0, 24.0) / 12.0;
    const bool day = hour >= sunrise && hour < sunrise + daylightHours;
    const double batteryWatts = day ? 0.6 * pv : -0.8 * load; // positive while charging
    const double batteryVolts = 48.0 + 0.06 * soc;
    const double batteryAmps = batteryWatts / batteryVolts;
    const double grid = load + batteryWatts - pv; // positive while importing
    const double pvVolts = sun > 0 ? 300.0 + 80.0 * sun : 0.0;
    const double pvAmps = pvVolts > 0 ? pv / pvVolts : 0.0;

    std::array<uint16_t, liveCount> v{};
    v[0] = word(180 + 100 * sun + 5 * std::sin(2 * pi * seconds / 600.0)); // 0.1 °C
    v[1] = 123;                                                            // board version 1.23
    v[5] = !day ? 4 : (soc < 90 ? 3 : 2); // discharging, constant or floating charging
    v[6] = word(batteryVolts * 10);
    v[7] = signedWord(batteryAmps * 10);
    v[8] = word(5000 + 3 * std::sin(2 * pi * seconds / 20.0));  // 0.01 Hz
    v[9] = word(2300 + 15 * std::sin(2 * pi * seconds / 90.0)); // 0.1 V
    v[10] = word(std::fabs(grid) * 1.02);
    v[11] = signedWord(grid);
    v[12] = 5000;
    v[13] = 2300;
    v[14] = signedWord(load / 230.0 * 10);
    v[15] = signedWord(load);
    v[16] = word(pvVolts * 10);
    v[17] = word(pvAmps * 10);
    v[18] = word(pv);
    v[19] = word(3800 + 20 * std::sin(2 * pi * seconds / 13.0));
    // Energy counters in 0.01 kWh as low/high word pairs. The total grows by one full day per day
    // since 2020 plus today's share, so it never goes backwards while the clock runs forward.
    const auto today = static_cast<uint32_t>(std::lround(dayEnergy(hour)));
    const qint64 days = QDate(2020, 1, 1).daysTo(now.date());
    const auto total = static_cast<uint32_t>(
        std::lround(totalEnergyBase + std::max<qint64>(days, 0) * dayEnergy(24.0) + dayEnergy(hour)));
    v[20] = static_cast<uint16_t>(today & 0xFFFF);
    v[21] = static_cast<uint16_t>(today >> 16);
    v[22] = static_cast<uint16_t>(total & 0xFFFF);
    v[23] = static_cast<uint16_t>(total >> 16);
    v[24] = v[13];
    v[25] = v[14];
    v[26] = signedWord(load);
    v[27] = signedWord(load * 1.05);
    v[28] = word(load / 5000.0 * 1000); // 0.1 % of a 5 kW rating
    // Power-flow word: five two-bit path codes (load, grid, inverter, battery, PV).
    const int loadPath = load > 0 ? 1 : 0;
    const int gridPath = grid > 10 ? 1 : (grid < -10 ? 2 : 0);
    const int inverterPath = 1;
    const int batteryPath = batteryWatts < -1 ? 1 : (batteryWatts > 1 ? 2 : 0);
    const int pvPath = pv > 1 ? 1 : 0;
    v[29] =
        static_cast<uint16_t>(loadPath | gridPath << 2 | inverterPath << 4 | batteryPath << 6 | pvPath << 8);
    v[32] = 1; // battery management present
    v[33] = word(soc);
    v[34] = word(batteryVolts * 100);
    v[35] = signedWord(batteryAmps * 1000);
    v[36] = 2800;  // 2.800 V per cell
    v[37] = 4480;  // 44.80 V
    v[38] = 3650;  // 3.650 V per cell
    v[39] = 5840;  // 58.40 V
    v[40] = 5000;  // 50.00 A
    v[41] = 5000;  // 50.00 A
    v[42] = 20000; // 200.00 A
    v[43] = 5500;  // 55.00 A
    v[44] = 5500;  // 55.00 A
    v[95] = v[33];

    for (int i = 0; i < liveCount; ++i) {
        if (!m_pinned.test(i))
            m_live[i] = v[i];
    }
}

std::array<int, 6> InverterModel::deviceClockFields() const
{
    const QDateTime now = m_clock.now();
    if (!m_clockWritten)
        return fieldsOf(now);
    const QDateTime set = timeOf(m_clockFields);
    if (!set.isValid())
        return m_clockFields;
    return fieldsOf(set.addSecs(m_clockSetAt.secsTo(now)));
}

void InverterModel::refreshClockRegisters()
{
    const std::array<int, 6> fields = deviceClockFields();
    for (int i = 0; i < clockCount; ++i)
        m_holding[clockFirst + i] = static_cast<uint16_t>(fields[i]);
}

bool InverterModel::readInputRegisters(int first, int count, std::vector<uint16_t> &values)
{
    if (count < 1)
        return false;
    const int last = first + count - 1;
    const uint16_t *source = nullptr;
    if (first >= 0 && last < liveCount) {
        refreshLive();
        source = m_live.data() + first;
    } else if (first >= identityBase && last < identityBase + identityCount) {
        source = m_identity.data() + (first - identityBase);
    } else {
        return false;
    }
    values.assign(source, source + count);
    return true;
}

bool InverterModel::readDiscreteInputs(int first, int count, std::vector<bool> &values) const
{
    if (count < 1 || first < 0 || first + count > statusCount)
        return false;
    values.resize(count);
    for (int i = 0; i < count; ++i)
        values[i] = m_status.test(first + i);
    return true;
}

bool InverterModel::readHoldingRegisters(int first, int count, std::vector<uint16_t> &values)
{
    if (count < 1 || first < 0 || first + count > holdingCount)
        return false;
    refreshClockRegisters();
    values.assign(m_holding.begin() + first, m_holding.begin() + first + count);
    return true;
}

bool InverterModel::writeHoldingRegister(int address, uint16_t value)
{
    if (address < 0 || address >= holdingCount)
        return false;
    if (address >= clockFirst && address < clockFirst + clockCount) {
        std::array<int, 6> fields = deviceClockFields();
        fields[address - clockFirst] = value;
        m_clockFields = fields;
        m_clockSetAt = m_clock.now();
        m_clockWritten = true;
        refreshClockRegisters();
        return true;
    }
    m_holding[address] = value;
    return true;
}

bool InverterModel::setStatusBit(int bit, bool on)
{
    if (bit < 0 || bit >= statusCount)
        return false;
    m_status.set(bit, on);
    return true;
}

bool InverterModel::setInputRegister(int address, uint16_t value)
{
    if (address >= 0 && address < liveCount) {
        m_live[address] = value;
        m_pinned.set(address);
        return true;
    }
    if (address >= identityBase && address < identityBase + identityCount) {
        m_identity[address - identityBase] = value;
        return true;
    }
    return false;
}

bool InverterModel::releaseInputRegister(int address)
{
    if (address < 0 || address >= liveCount)
        return false;
    m_pinned.reset(address);
    refreshLive();
    return true;
}
