#include "rtuframer.h"

#include "tools/inverter-sim/invertersim.h"

int rtuRequestLength(const QByteArray &bytes)
{
    if (bytes.size() < 2)
        return 0;
    switch (static_cast<uint8_t>(bytes[1])) {
    case 0x01: // read coils
    case 0x02: // read discrete inputs
    case 0x03: // read holding registers
    case 0x04: // read input registers
    case 0x05: // write single coil
    case 0x06: // write single register
    case 0x08: // diagnostics
        return 8;
    case 0x07: // read exception status
    case 0x0B: // comm event counter
    case 0x0C: // comm event log
    case 0x11: // report server id
        return 4;
    case 0x0F: // write multiple coils
    case 0x10: // write multiple registers
        return bytes.size() < 7 ? 0 : 9 + static_cast<uint8_t>(bytes[6]);
    case 0x16: // mask write register
        return 10;
    case 0x17: // read/write multiple registers
        return bytes.size() < 11 ? 0 : 13 + static_cast<uint8_t>(bytes[10]);
    default:
        return -1;
    }
}

QList<QByteArray> RtuRequestFramer::feed(const QByteArray &bytes)
{
    QList<QByteArray> frames;
    if (m_discarding)
        return frames;
    m_buffer.append(bytes);
    while (!m_buffer.isEmpty()) {
        const int length = rtuRequestLength(m_buffer);
        if (length <= 0 || m_buffer.size() < length)
            break;
        const QByteArray frame = m_buffer.left(length);
        if (!hasValidCrc(frame)) {
            m_buffer.clear();
            m_discarding = true;
            break;
        }
        frames.append(frame);
        m_buffer.remove(0, length);
    }
    return frames;
}

QByteArray RtuRequestFramer::silence()
{
    QByteArray frame;
    if (!m_discarding && m_buffer.size() >= 4 && hasValidCrc(m_buffer))
        frame = m_buffer;
    m_buffer.clear();
    m_discarding = false;
    return frame;
}
