#include "textrows.h"

#include <algorithm>
#include <cstring>

#include <QByteArrayView>

namespace {

// Large enough that the blocks are few, small enough that starting one is never a noticeable pause.
// A block is reserved whole and takes no new row once less than `rowRoom` is left, so it never has to
// grow (a longer row makes its block longer).
constexpr qsizetype blockSize = 256 * 1024;
constexpr qsizetype rowRoom = 4 * 1024;

// A cell's header goes before it: its length in characters, shifted left by one, with the low bit set
// when the characters follow as UTF-16 code units rather than Latin-1 bytes; written seven bits to a
// byte, the high bit set on every byte but the last, so the usual values take one byte.
void appendLength(QByteArray &bytes, quint64 length)
{
    while (length >= 0x80) {
        bytes.append(char(0x80 | (length & 0x7f)));
        length >>= 7;
    }
    bytes.append(char(length));
}

quint64 readLength(const char *&at)
{
    quint64 length = 0;
    int shift = 0;
    for (;;) {
        const auto byte = quint8(*at++);
        length |= quint64(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return length;
        shift += 7;
    }
}

} // namespace

TextRows::TextRows(const QVector<QVector<QString>> &rows)
{
    spans.reserve(rows.size());
    for (const QVector<QString> &row : rows)
        append(row);
}

QByteArrayView TextRows::bytesOf(qsizetype row) const
{
    const Span &span = spans.at(row);
    return QByteArrayView(blocks.at(span.block).constData() + span.begin, span.end - span.begin);
}

QVector<QString> TextRows::row(qsizetype row) const
{
    QVector<QString> cells;
    const QByteArrayView bytes = bytesOf(row);
    const char *at = bytes.data();
    const char *const end = at + bytes.size();
    while (at < end) {
        const quint64 header = readLength(at);
        const auto length = qsizetype(header >> 1);
        if (header & 1) {
            QString cell(length, Qt::Uninitialized);
            memcpy(cell.data(), at, size_t(length) * sizeof(QChar));
            cells.append(cell);
            at += length * qsizetype(sizeof(QChar));
        } else {
            cells.append(QString::fromLatin1(at, length));
            at += length;
        }
    }
    return cells;
}

QVector<QVector<QString>> TextRows::mid(qsizetype first, qsizetype count) const
{
    QVector<QVector<QString>> rows;
    const qsizetype from = std::max<qsizetype>(0, first);
    const qsizetype to = std::min(size(), first + std::max<qsizetype>(0, count));
    for (qsizetype i = from; i < to; ++i)
        rows.append(row(i));
    return rows;
}

QByteArray &TextRows::blockWithRoom(qsizetype bytes)
{
    if (blocks.isEmpty() || blocks.last().size() + bytes > blockSize) {
        QByteArray block;
        block.reserve(blockSize);
        blocks.append(block);
    }
    return blocks.last();
}

void TextRows::addRow()
{
    // A row always lies within one block.
    const auto at = quint32(blockWithRoom(rowRoom).size());
    spans.append({quint32(blocks.size() - 1), at, at});
}

void TextRows::addCell(QStringView text)
{
    QByteArray &bytes = blocks.last();
    const bool latin1 = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
    appendLength(bytes, (quint64(text.size()) << 1) | (latin1 ? 0 : 1));
    if (latin1) {
        const qsizetype at = bytes.size();
        bytes.resize(at + text.size());
        char *out = bytes.data() + at;
        for (QChar c : text)
            *out++ = char(c.unicode());
    } else {
        bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * qsizetype(sizeof(QChar)));
    }
    spans.last().end = quint32(bytes.size());
}

void TextRows::append(const QVector<QString> &row)
{
    addRow();
    for (const QString &cell : row)
        addCell(cell);
}

void TextRows::prepend(const TextRows &newer)
{
    qsizetype newBytes = 0;
    for (qsizetype i = 0; i < newer.size(); ++i)
        newBytes += newer.bytesOf(i).size();
    // Only the row index puts the new rows first, one at a time at its front, where the list keeps
    // room. A few rows (a reload's worth) join the last block; many bring their blocks along,
    // shared rather than copied.
    if (newBytes <= blockSize / 4) {
        QByteArray &block = blockWithRoom(newBytes);
        const auto index = quint32(blocks.size() - 1);
        for (qsizetype i = newer.size() - 1; i >= 0; --i) {
            const QByteArrayView bytes = newer.bytesOf(i);
            const auto at = quint32(block.size());
            block.append(bytes);
            spans.prepend({index, at, quint32(block.size())});
        }
        return;
    }
    const auto firstBlock = quint32(blocks.size());
    blocks.append(newer.blocks);
    for (qsizetype i = newer.size() - 1; i >= 0; --i) {
        Span span = newer.spans.at(i);
        span.block += firstBlock;
        spans.prepend(span);
    }
}

qsizetype TextRows::memoryUsed() const
{
    qsizetype bytes = spans.capacity() * qsizetype(sizeof(Span));
    for (const QByteArray &block : blocks)
        bytes += block.capacity();
    return bytes;
}

bool TextRows::operator==(const TextRows &other) const
{
    if (size() != other.size())
        return false;
    for (qsizetype i = 0; i < size(); ++i)
        if (bytesOf(i) != other.bytesOf(i))
            return false;
    return true;
}
