#include "modbusrtu.h"

#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <array>
#include <cerrno>

#include <modbus.h>

#include "comm/stopslice.h"
#include "core/clock.h"
#include "core/crc16.h"
#include "core/stopflag.h"
#include "platform/serialports.h"

namespace {

// An RTU frame: the slave address, the function, its data, the CRC.
constexpr int crcLength = 2;
// A reply as long as the library takes, with room to spare.
constexpr int replyRoom = MODBUS_RTU_MAX_ADU_LENGTH + 4;

// Length of a correct reply that carries `bytes` data bytes after its byte count.
constexpr int readReplyLength(int bytes)
{
    return 3 + bytes + crcLength;
}

// How long the reply is, as far as its first `received` bytes tell: the address and the function
// come first; the function says what follows them (a write's echoed address and value, else one
// byte: a read's byte count or an exception's code), a read's byte count how many data bytes; the
// CRC ends it. These are the library's rules for a reply, so that a device's frame is taken as the
// library would take it.
int replyLengthSoFar(const uint8_t *reply, int received)
{
    constexpr int header = 2;
    if (received < header)
        return header;
    const int function = reply[1];
    int meta = 1;
    switch (function) {
    case MODBUS_FC_WRITE_SINGLE_COIL:
    case MODBUS_FC_WRITE_SINGLE_REGISTER:
    case MODBUS_FC_WRITE_MULTIPLE_COILS:
    case MODBUS_FC_WRITE_MULTIPLE_REGISTERS:
        meta = 4;
        break;
    case MODBUS_FC_MASK_WRITE_REGISTER:
        meta = 6;
        break;
    default:
        break;
    }
    if (received < header + meta)
        return header + meta;
    const bool counted = function <= MODBUS_FC_READ_INPUT_REGISTERS ||
                         function == MODBUS_FC_REPORT_SLAVE_ID ||
                         function == MODBUS_FC_WRITE_AND_READ_REGISTERS;
    return header + meta + (counted ? reply[header] : 0) + crcLength;
}

int timeoutMs(uint32_t seconds, uint32_t microseconds)
{
    return int(seconds * 1000 + microseconds / 1000);
}

// A failure of the line itself, as against a reply that was late, broken or another's (the
// library's own error numbers) or a stop.
bool isLineError(int error)
{
    return error != ETIMEDOUT && error != ECANCELED && error < MODBUS_ENOBASE;
}

} // namespace

LibmodbusRtu::LibmodbusRtu(const StopFlag *stopRequest)
    : stop(stopRequest),
      owedReplies(
          {responseTimeoutMs, byteTimeoutMs}, [] { return systemClock().monotonicMs(); }, stopRequest)
{
}

LibmodbusRtu::~LibmodbusRtu()
{
    close();
}

bool LibmodbusRtu::open(const QByteArray &device, int baud, char parity, int stopBits)
{
    close();
    // What the device owes is the line's: another device will not send it.
    if (device != lineDevice) {
        owedReplies.forget();
        lineDevice = device;
    }
    modbusContext = modbus_new_rtu(device.constData(), baud, parity, 8, stopBits);
    if (!modbusContext)
        return false;
    if (modbus_connect(modbusContext) == -1) {
        close();
        accessWarning.openFailed(QString::fromLocal8Bit(device), DeviceKind::SerialPort);
        return false;
    }
    accessWarning.opened();
    uint32_t seconds = 0;
    uint32_t microseconds = 0;
    modbus_get_response_timeout(modbusContext, &seconds, &microseconds);
    responseTimeoutMs = timeoutMs(seconds, microseconds);
    modbus_get_byte_timeout(modbusContext, &seconds, &microseconds);
    byteTimeoutMs = timeoutMs(seconds, microseconds);
    // Without a byte time-out a reply comes whole within the reply time-out.
    owedReplies.setLimits({responseTimeoutMs, byteTimeoutMs > 0 ? byteTimeoutMs : responseTimeoutMs});
    lineFailure = false;
    // While replies are owed, what waits on the line may be one of them: the rule deals with it as
    // on a port that stayed open. Otherwise it is no reply to what is asked now.
    if (owedReplies.owed() == 0)
        modbus_flush(modbusContext);
    return true;
}

void LibmodbusRtu::forgetOwedReplies()
{
    owedReplies.forget();
}

void LibmodbusRtu::close()
{
    if (!modbusContext)
        return;
    modbus_close(modbusContext);
    modbus_free(modbusContext);
    modbusContext = nullptr;
}

void LibmodbusRtu::setSlave(int address)
{
    if (modbusContext)
        modbus_set_slave(modbusContext, address);
}

int LibmodbusRtu::readInputRegisters(int first, int count, uint16_t *dest)
{
    return readWords(MODBUS_FC_READ_INPUT_REGISTERS, first, count, dest);
}

int LibmodbusRtu::readRegisters(int first, int count, uint16_t *dest)
{
    return readWords(MODBUS_FC_READ_HOLDING_REGISTERS, first, count, dest);
}

int LibmodbusRtu::readWords(int function, int first, int count, uint16_t *dest)
{
    if (count < 1 || count > MODBUS_MAX_READ_REGISTERS) {
        errno = EMBMDATA;
        return -1;
    }
    uint8_t reply[replyRoom];
    if (exchange(function, first, count, reply, readReplyLength(2 * count)) == -1)
        return -1;
    for (int i = 0; i < count; ++i)
        dest[i] = static_cast<uint16_t>(reply[3 + 2 * i] << 8 | reply[4 + 2 * i]);
    return count;
}

int LibmodbusRtu::readInputBits(int first, int count, uint8_t *dest)
{
    if (count < 1 || count > MODBUS_MAX_READ_BITS) {
        errno = EMBMDATA;
        return -1;
    }
    uint8_t reply[replyRoom];
    if (exchange(MODBUS_FC_READ_DISCRETE_INPUTS, first, count, reply, readReplyLength((count + 7) / 8)) == -1)
        return -1;
    // Eight inputs to a byte, the lowest input in the lowest bit.
    for (int i = 0; i < count; ++i)
        dest[i] = (reply[3 + i / 8] >> (i % 8)) & 1;
    return count;
}

int LibmodbusRtu::writeRegister(int address, uint16_t value)
{
    uint8_t reply[replyRoom];
    // The echo of the request is the confirmation.
    return exchange(MODBUS_FC_WRITE_SINGLE_REGISTER, address, value, reply, requestLength + crcLength) == -1
               ? -1
               : 1;
}

int LibmodbusRtu::exchange(int function, int first, int countOrValue, uint8_t *reply, int replyLength)
{
    lineFailure = false;
    if (!modbusContext || (stop && stop->isSet())) {
        errno = EINVAL;
        return -1;
    }
    const int slave = modbus_get_slave(modbusContext);
    const std::array<uint8_t, requestLength> request = {
        uint8_t(slave), uint8_t(function),          uint8_t(first >> 8),
        uint8_t(first), uint8_t(countOrValue >> 8), uint8_t(countOrValue)};
    const QByteArray key(reinterpret_cast<const char *>(request.data()), requestLength);

    // A reply owed to this request that waits on the line answers it.
    int result = -1;
    int resultError = 0;
    const auto takeFromLine = [&] {
        const int length = receiveReply(reply, 0);
        if (length == -1) {
            // A look the stop cut short found nothing; the stop itself keeps the request back.
            if (errno == ETIMEDOUT || errno == ECANCELED)
                return OwedReplies::Found::Nothing;
            if (!isLineError(errno))
                return OwedReplies::Found::Other;
            lineError = errno;
            return OwedReplies::Found::LineFailed;
        }
        bool own = false;
        result = judgeReply(request.data(), reply, length, replyLength, own);
        resultError = errno;
        return own ? OwedReplies::Found::Own : OwedReplies::Found::Other;
    };
    switch (owedReplies.beforeSending(
        key, [this](int waitMs) { return discard(waitMs); }, takeFromLine)) {
    case OwedReplies::Turn::Stopped:
        errno = ECANCELED;
        return -1;
    case OwedReplies::Turn::Answered:
        errno = resultError;
        return result;
    case OwedReplies::Turn::LineFailed:
        lineFailure = true;
        errno = lineError;
        return -1;
    case OwedReplies::Turn::Send:
        break;
    }

    if (modbus_send_raw_request(modbusContext, request.data(), requestLength) == -1) {
        lineFailure = true;
        return -1;
    }
    owedReplies.sent(key);
    // Until a reply passes as the request's own, it is still owed: a time-out, a broken frame and
    // another slave's or another request's reply leave it to come.
    const int length = receiveReply(reply, responseTimeoutMs);
    if (length == -1) {
        lineFailure = isLineError(errno);
        return -1;
    }
    bool own = false;
    const int judged = judgeReply(request.data(), reply, length, replyLength, own);
    if (own)
        owedReplies.taken();
    return judged;
}

int LibmodbusRtu::judgeReply(const uint8_t *request, const uint8_t *reply, int length, int replyLength,
                             bool &own)
{
    own = false;
    const int function = request[1];
    if (reply[0] != request[0]) {
        errno = EMBBADSLAVE;
        return -1;
    }
    if (reply[1] & 0x80) {
        const int exception = reply[2];
        // The device refused this request: its reply has come.
        own = length == 3 + crcLength && reply[1] - 0x80 == function;
        errno = own && exception < MODBUS_EXCEPTION_MAX ? MODBUS_ENOBASE + exception : EMBBADEXC;
        return -1;
    }
    if (length != replyLength || reply[1] != function) {
        errno = EMBBADDATA;
        return -1;
    }
    // A write is confirmed only by the same register and value.
    if (function == MODBUS_FC_WRITE_SINGLE_REGISTER &&
        !std::equal(request + 2, request + requestLength, reply + 2)) {
        errno = EMBBADDATA;
        return -1;
    }
    own = true;
    return length;
}

int LibmodbusRtu::discard(int waitMs)
{
    uint8_t scratch[replyRoom];
    const qint64 got = readSerialLine(modbus_get_socket(modbusContext), scratch, sizeof scratch, waitMs);
    if (got == -1 && errno == ENOSYS) {
        // Where the line cannot be waited on, the library's own recovery is copied: sleep, then empty
        // the line.
        if (stop)
            stop->waitWithStop(waitMs);
        else
            QThread::msleep(static_cast<unsigned long>(waitMs));
        modbus_flush(modbusContext);
        return 0;
    }
    if (got == -1)
        lineError = errno;
    return int(got);
}

int LibmodbusRtu::receiveReply(uint8_t *reply, int firstByteMs)
{
    const int line = modbus_get_socket(modbusContext);
    int received = 0;
    int length = replyLengthSoFar(reply, received);
    // The reply time-out runs until the first byte, the byte time-out anew from every read on. Each
    // wait is cut into slices that look at the stop: the library's own wait, once a reply has begun,
    // would hold the stop for the whole byte time-out. The line is read once more when the time is
    // up, so that a look with no time at all still finds what is there.
    QDeadlineTimer deadline(firstByteMs);
    while (received < length) {
        if (stop && stop->isSet()) {
            errno = ECANCELED;
            return -1;
        }
        const qint64 left = deadline.remainingTime();
        const qint64 got = readSerialLine(line, reply + received, length - received,
                                          int(stop ? std::min<qint64>(left, linkStopSliceMs) : left));
        if (got == 0) {
            if (left == 0) {
                errno = ETIMEDOUT;
                return -1;
            }
            continue;
        }
        if (got == -1) {
            // Where the line cannot be waited on, the library reads the reply with its own time-outs.
            if (errno == ENOSYS && received == 0) {
                // Nor can it be looked at without a wait: nothing is seen there.
                if (firstByteMs == 0) {
                    errno = ETIMEDOUT;
                    return -1;
                }
                return modbus_receive_confirmation(modbusContext, reply);
            }
            return -1;
        }
        received += int(got);
        if (byteTimeoutMs > 0)
            deadline.setRemainingTime(byteTimeoutMs);
        length = replyLengthSoFar(reply, received);
        if (length > MODBUS_RTU_MAX_ADU_LENGTH) {
            errno = EMBBADDATA;
            return -1;
        }
    }
    const int crc = crc16(reply, uint16_t(length - crcLength));
    if (reply[length - 2] != (crc & 0xFF) || reply[length - 1] != crc >> 8) {
        errno = EMBBADCRC;
        return -1;
    }
    return length;
}
