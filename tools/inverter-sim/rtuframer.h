#pragma once

#include <QByteArray>
#include <QList>

/// Cuts the byte stream of a serial line into RTU request frames. A request's length follows from
/// its function code (and, for the multiple writes, its byte count), so a frame is taken as soon as
/// it is complete. A frame with a bad CRC means the stream is out of step: everything up to the
/// next silence is dropped. Functions of unknown length are taken whole at the silence.
class RtuRequestFramer
{
public:
    /// Adds received bytes and returns every complete frame with a valid CRC, in order.
    QList<QByteArray> feed(const QByteArray &bytes);

    /// The line went quiet: returns what is buffered when it is a frame with a valid CRC (a
    /// request of a function whose length is not known), and starts afresh.
    QByteArray silence();

    /// Bytes waiting for the rest of their frame (or for the silence).
    bool pending() const { return !m_buffer.isEmpty() || m_discarding; }

private:
    QByteArray m_buffer;
    bool m_discarding = false;
};

/// The full length of the RTU request at the start of the bytes, 0 while not yet known, -1 for a
/// function whose request length cannot be told from its first bytes.
int rtuRequestLength(const QByteArray &bytes);
