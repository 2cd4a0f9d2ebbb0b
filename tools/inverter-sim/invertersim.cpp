/*
 * Turns Modbus RTU request frames into reply frames for a simulated inverter whose registers are
 * kept by InverterModel, and lets control lines inject faults into those replies. handleRtuFrame
 * checks the CRC and the slave address, strips the frame down to its PDU and hands it to
 * handlePdu, which decodes the function, address and count and reads or writes the model. The
 * reply PDU then passes through the fault switches held in m_faults, which applyControl sets,
 * before it is wrapped in the reply address and a CRC. Each SimReply also carries the delay and
 * stall to apply when sending it.
 */
#include "invertersim.h"

#include <QStringList>

#include <utility>

#include "core/crc16.h"
#include "tools/simsupport.h"

namespace {

// The four function codes handlePdu serves; any other is answered with IllegalFunction.
constexpr uint8_t readDiscreteInputs = 0x02;
constexpr uint8_t readHoldingRegisters = 0x03;
constexpr uint8_t readInputRegisters = 0x04;
constexpr uint8_t writeSingleRegister = 0x06;

// Largest counts one request may ask for; a reply must fit one 256-byte RTU frame.
constexpr int maxRegisterCount = 125;
constexpr int maxInputCount = 2000;

// An exception reply is the function code with its top bit set, followed by the one-byte code:
// function 0x03 with code 0x02 gives the bytes 0x83 0x02.
QByteArray exceptionReply(uint8_t function, uint8_t code)
{
    QByteArray pdu;
    pdu.append(static_cast<char>(function | 0x80));
    pdu.append(static_cast<char>(code));
    return pdu;
}

// Reads a big-endian word, so the bytes 0x12 0x34 give 0x1234; offset + 1 must lie inside pdu.
int wordAt(const QByteArray &pdu, int offset)
{
    return static_cast<uint8_t>(pdu[offset]) << 8 | static_cast<uint8_t>(pdu[offset + 1]);
}

void appendWord(QByteArray &bytes, uint16_t value)
{
    bytes.append(static_cast<char>(value >> 8));
    bytes.append(static_cast<char>(value & 0xFF));
}

// The byte count is two per register; handlePdu's count check keeps it at 250 or less, so it fits
// the one byte.
QByteArray registersReply(uint8_t function, const std::vector<uint16_t> &values)
{
    QByteArray pdu;
    pdu.append(static_cast<char>(function));
    pdu.append(static_cast<char>(values.size() * 2));
    for (uint16_t value : values)
        appendWord(pdu, value);
    return pdu;
}

// Bits are packed low bit first, eight to a byte, with the last byte padded with zeros: 10 bits
// take 2 bytes, and bit 9 lands in bit 1 of the second byte.
QByteArray inputsReply(const std::vector<bool> &values)
{
    QByteArray pdu;
    pdu.append(static_cast<char>(readDiscreteInputs));
    const int bytes = static_cast<int>((values.size() + 7) / 8);
    pdu.append(static_cast<char>(bytes));
    QByteArray data(bytes, '\0');
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i])
            data[static_cast<int>(i / 8)] = static_cast<char>(data[static_cast<int>(i / 8)] | (1 << (i % 8)));
    }
    return pdu + data;
}

// Takes signed or unsigned 16-bit values; a negative number is kept in two's complement, so -1
// becomes 0xFFFF.
bool parseRegisterValue(const QString &text, uint16_t *value)
{
    int number = 0;
    if (!parseNumber(text, &number) || number < -32768 || number > 65535)
        return false;
    *value = static_cast<uint16_t>(number);
    return true;
}

} // namespace

// The CRC is appended low byte first, then high byte, as Modbus RTU frames carry it.
void appendCrc(QByteArray &frame)
{
    const int crc =
        crc16(reinterpret_cast<const uint8_t *>(frame.constData()), static_cast<uint16_t>(frame.size()));
    frame.append(static_cast<char>(crc & 0xFF));
    frame.append(static_cast<char>(crc >> 8));
}

// Needs at least one data byte before the two CRC bytes, and compares those two, low byte first,
// with the CRC of everything before them.
bool hasValidCrc(const QByteArray &frame)
{
    if (frame.size() < 3)
        return false;
    const int n = frame.size() - 2;
    const int crc = crc16(reinterpret_cast<const uint8_t *>(frame.constData()), static_cast<uint16_t>(n));
    return static_cast<uint8_t>(frame[n]) == (crc & 0xFF) && static_cast<uint8_t>(frame[n + 1]) == (crc >> 8);
}

InverterSimulator::InverterSimulator(const SimClock &clock, int slaveAddress)
    : m_model(clock), m_slaveAddress(slaveAddress)
{
    // Holding register 16 is the RS485 address in the parameter table, which the model's
    // constructor sets to 1; this makes it show the address actually in use.
    m_model.writeHoldingRegister(16, static_cast<uint16_t>(slaveAddress));
}

QByteArray InverterSimulator::handlePdu(const QByteArray &pdu)
{
    if (pdu.isEmpty())
        return {};
    const auto function = static_cast<uint8_t>(pdu[0]);
    if (function != readDiscreteInputs && function != readHoldingRegisters &&
        function != readInputRegisters && function != writeSingleRegister)
        return exceptionReply(function, IllegalFunction);
    // Every supported request is exactly five bytes: the function code, a 16-bit address and a
    // 16-bit count or value.
    if (pdu.size() != 5)
        return exceptionReply(function, IllegalDataValue);
    const int address = wordAt(pdu, 1);
    const int countOrValue = wordAt(pdu, 3);

    if (function == writeSingleRegister) {
        if (address >= InverterModel::holdingCount)
            return exceptionReply(function, IllegalDataAddress);
        if (m_faults.rejectedWrites.contains(address))
            return exceptionReply(function, ServerDeviceFailure);
        m_model.writeHoldingRegister(address, static_cast<uint16_t>(countOrValue));
        // A successful single-register write is acknowledged by echoing the request unchanged.
        return pdu;
    }
    if (function == readDiscreteInputs) {
        // The count is checked before the address, so a bad count answers IllegalDataValue even at
        // an unknown address.
        if (countOrValue < 1 || countOrValue > maxInputCount)
            return exceptionReply(function, IllegalDataValue);
        std::vector<bool> bits;
        if (!m_model.readDiscreteInputs(address, countOrValue, bits))
            return exceptionReply(function, IllegalDataAddress);
        return inputsReply(bits);
    }
    if (countOrValue < 1 || countOrValue > maxRegisterCount)
        return exceptionReply(function, IllegalDataValue);
    std::vector<uint16_t> values;
    // Because the address is a full 16-bit word, input reads can reach the identity block at
    // 0x8000; the model refuses a range that spans both blocks.
    const bool ok = function == readInputRegisters
                        ? m_model.readInputRegisters(address, countOrValue, values)
                        : m_model.readHoldingRegisters(address, countOrValue, values);
    if (!ok)
        return exceptionReply(function, IllegalDataAddress);
    return registersReply(function, values);
}

SimReply InverterSimulator::handleRtuFrame(const QByteArray &frame)
{
    // A frame under four bytes, which is too short for an address, a function and a CRC, or one
    // with a bad CRC, gets no reply at all rather than an exception.
    if (frame.size() < 4 || !hasValidCrc(frame))
        return {};
    const int address = static_cast<uint8_t>(frame[0]);
    // Address 0 is a broadcast: it passes here and is handled below, but it is never answered.
    if ((address != m_slaveAddress && address != 0) || m_faults.silent)
        return {};
    // Drops the address byte in front and the two CRC bytes behind, leaving the PDU.
    QByteArray request = frame.mid(1, frame.size() - 3);
    const auto function = static_cast<uint8_t>(request[0]);
    // The value is changed in the request before handlePdu runs, so the model stores the altered
    // value and the echo, which is that request, carries it; 0xFFFF wraps to 0.
    if (m_faults.badEcho && function == writeSingleRegister && request.size() == 5) {
        // Like a device that adjusts a value to its own limits: it keeps, and echoes, what it stored.
        const auto stored = static_cast<uint16_t>(wordAt(request, 3) + 1);
        request[3] = static_cast<char>(stored >> 8);
        request[4] = static_cast<char>(stored & 0xFF);
    }
    // While an exception code is set, handlePdu is skipped, so writes are not stored either.
    QByteArray pdu = m_faults.exceptionCode
                         ? exceptionReply(function, static_cast<uint8_t>(m_faults.exceptionCode))
                         : handlePdu(request);
    // This comes after the request was handled, so broadcast writes still change the model.
    if (address == 0)
        return {};

    const auto replyFunction = static_cast<uint8_t>(pdu[0]);
    // Exception replies have the top bit set and so fall outside 1..4. For a read of 3 registers,
    // the byte count goes from 6 to 4 and the PDU from 8 bytes to 6.
    if (m_faults.shortCount && replyFunction >= 1 && replyFunction <= 4 && pdu.size() > 2) {
        // Drop the last register (or input byte) and say so in the byte count, so the reply is
        // well formed but shorter than asked.
        const int unit = replyFunction >= 3 ? 2 : 1;
        pdu.chop(unit);
        pdu[1] = static_cast<char>(static_cast<uint8_t>(pdu[1]) - unit);
    }
    // Only successful register reads are relabelled, 3 becoming 4 and 4 becoming 3; exception
    // replies keep their code.
    if (m_faults.wrongFunc && (replyFunction == readHoldingRegisters || replyFunction == readInputRegisters))
        pdu[0] = static_cast<char>(replyFunction == readHoldingRegisters ? readInputRegisters
                                                                         : readHoldingRegisters);

    SimReply reply;
    int replyAddress = m_slaveAddress;
    // The next address wraps within 1..247: 5 gives 6, and 247 gives 1.
    if (m_faults.wrongAddress)
        replyAddress = m_slaveAddress % 247 + 1;
    reply.frame.append(static_cast<char>(replyAddress));
    reply.frame.append(pdu);
    appendCrc(reply.frame);
    // The last byte is the CRC's high byte, so flipping bits with 0x5A always makes the CRC wrong.
    if (m_faults.badCrc)
        reply.frame[reply.frame.size() - 1] = static_cast<char>(reply.frame.back() ^ 0x5A);
    // With a MIN-MAX range, each reply's delay is drawn anew between MIN and MAX; with a single
    // MS, delayMaxMs is 0 and the delay is fixed.
    reply.delayMs = m_faults.delayMaxMs > m_faults.delayMs
                        ? int(m_random.bounded(m_faults.delayMs, m_faults.delayMaxMs + 1))
                        : m_faults.delayMs;
    reply.stallMs = m_faults.stallMs;
    return reply;
}

// Parses one control command and applies it to the model or to m_faults. It returns false for a
// bad command, with a message in error when error is given, and true for a blank line.
bool InverterSimulator::applyControl(const QString &line, QString *error)
{
    const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (words.isEmpty())
        return true;
    const QString command = words[0].toLower();
    const int argc = words.size() - 1;
    int number = 0;
    uint16_t value = 0;
    bool on = false;

    if (command == QLatin1String("bit")) {
        if (argc != 2 || !parseNumber(words[1], &number) || !parseSwitch(words.mid(1), &on))
            return fail(QStringLiteral("usage: bit N 0|1"));
        if (!m_model.setStatusBit(number, on))
            return fail(QStringLiteral("no status bit %1").arg(words[1]));
        return true;
    }
    // holding goes through writeHoldingRegister, so registers 22..27 set the device clock just as
    // a bus write would; input pins a live register through setInputRegister.
    if (command == QLatin1String("input") || command == QLatin1String("holding")) {
        if (argc != 2 || !parseNumber(words[1], &number) || !parseRegisterValue(words[2], &value))
            return fail(QStringLiteral("usage: %1 R V").arg(command));
        const bool ok = command == QLatin1String("input") ? m_model.setInputRegister(number, value)
                                                          : m_model.writeHoldingRegister(number, value);
        if (!ok)
            return fail(QStringLiteral("no %1 register %2").arg(command, words[1]));
        return true;
    }
    if (command == QLatin1String("live")) {
        if (argc != 1 || !parseNumber(words[1], &number) || !m_model.releaseInputRegister(number))
            return fail(QStringLiteral("usage: live R (R a live register 0..124)"));
        return true;
    }
    // Each on/off fault command maps to its bool in SimFaults through a pointer to member, so one
    // loop serves all six.
    const std::pair<const char *, bool SimFaults::*> switches[] = {
        {"silent", &SimFaults::silent},          {"badcrc", &SimFaults::badCrc},
        {"wrongaddr", &SimFaults::wrongAddress}, {"shortcount", &SimFaults::shortCount},
        {"wrongfunc", &SimFaults::wrongFunc},    {"badecho", &SimFaults::badEcho}};
    for (const auto &[name, flag] : switches) {
        if (command != QLatin1String(name))
            continue;
        if (!parseSwitch(words, &on))
            return fail(QStringLiteral("usage: %1 [on|off]").arg(command));
        m_faults.*flag = on;
        return true;
    }
    // Code 0 turns the fault off, since handleRtuFrame only uses a nonzero exceptionCode.
    if (command == QLatin1String("exception")) {
        if (argc != 1 || !parseNumber(words[1], &number) || number < 0 || number > 255)
            return fail(QStringLiteral("usage: exception CODE (1..255, 0 for none)"));
        m_faults.exceptionCode = number;
        return true;
    }
    if (command == QLatin1String("delay")) {
        // "delay MS" or "delay MIN-MAX"
        const QStringList range = argc == 1 ? words[1].split(QLatin1Char('-')) : QStringList();
        int most = 0;
        if (range.isEmpty() || range.size() > 2 || !parseNumber(range.first(), &number) || number < 0 ||
            !parseNumber(range.last(), &most) || most < number)
            return fail(QStringLiteral("usage: delay MS|MIN-MAX (0 for none)"));
        m_faults.delayMs = number;
        m_faults.delayMaxMs = range.size() == 2 ? most : 0;
        return true;
    }
    if (command == QLatin1String("stall")) {
        if (argc == 1 && words[1].toLower() == QLatin1String("never")) {
            m_faults.stallMs = stallNever;
            return true;
        }
        if (argc != 1 || !parseNumber(words[1], &number) || number < 0)
            return fail(QStringLiteral("usage: stall MS|never (0 for none)"));
        m_faults.stallMs = number;
        return true;
    }
    // A register in rejectedWrites makes handlePdu answer writes to it with ServerDeviceFailure;
    // reject adds it, accept removes it.
    if (command == QLatin1String("reject") || command == QLatin1String("accept")) {
        if (argc != 1 || !parseNumber(words[1], &number) || number < 0 ||
            number >= InverterModel::holdingCount)
            return fail(QStringLiteral("usage: %1 R (R a holding register 0..371)").arg(command));
        if (command == QLatin1String("reject"))
            m_faults.rejectedWrites.insert(number);
        else
            m_faults.rejectedWrites.remove(number);
        return true;
    }
    if (command == QLatin1String("none") || command == QLatin1String("clear")) {
        if (argc != 0)
            return fail(QStringLiteral("usage: %1").arg(command));
        // Resetting to a default SimFaults also clears rejected registers, delays and stalls, but
        // leaves the model's registers and pinned values as they are.
        m_faults = SimFaults();
        return true;
    }
    return fail(QStringLiteral("unknown command: %1").arg(words[0]));
}

// The ranges in this text match the model's counts: live 0..124, identity 0x8000..0x8039 (58
// registers), status bits 0..239 and holding 0..371.
QString InverterSimulator::controlHelp()
{
    return QStringLiteral(
        "Control commands, one per line; numbers are decimal or 0x hexadecimal:\n"
        "  bit N 0|1           set status bit (discrete input) N, 0..239\n"
        "  input R V           fix input register R (0..124, 0x8000..0x8039) at V (-32768..65535)\n"
        "  live R              let live register R follow the simulated values again\n"
        "  holding R V         set holding register R (0..371) to V\n"
        "Faults:\n"
        "  silent [on|off]     stop answering / answer again\n"
        "  exception C         answer every request with exception code C (0: stop)\n"
        "  badcrc [on|off]     replies carry a wrong CRC\n"
        "  wrongaddr [on|off]  replies come from the next slave address\n"
        "  shortcount [on|off] read replies carry one register (input byte) fewer than asked\n"
        "  wrongfunc [on|off]  register reads answered under the other read function (3 for 4, 4 for 3)\n"
        "  badecho [on|off]    writes store, and echo, one more than the value asked\n"
        "  delay MS            answer MS milliseconds late (0: on time)\n"
        "  delay MIN-MAX       answer each request late by a time drawn from MIN..MAX ms, the\n"
        "                      replies in the order of their requests\n"
        "  stall MS|never      send a reply's first byte alone and the rest MS milliseconds later, or\n"
        "                      never (0: whole replies)\n"
        "  reject R            refuse writes of holding register R with exception 04\n"
        "  accept R            take writes of holding register R again\n"
        "  none | clear        clear every fault\n");
}
