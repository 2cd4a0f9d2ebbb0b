#include "textrows.h"

#include <algorithm>
#include <cstring>

namespace {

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
    starts.reserve(rows.size());
    for (const QVector<QString> &row : rows)
        append(row);
}

QVector<QString> TextRows::row(qsizetype row) const
{
    QVector<QString> cells;
    const char *at = bytes.constData() + starts.at(row);
    const char *const end = bytes.constData() + (row + 1 < starts.size() ? starts.at(row + 1) : bytes.size());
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

void TextRows::addCell(QStringView text)
{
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
}

void TextRows::append(const QVector<QString> &row)
{
    addRow();
    for (const QString &cell : row)
        addCell(cell);
}

void TextRows::squeeze()
{
    bytes.squeeze();
    starts.squeeze();
}

qsizetype TextRows::memoryUsed() const
{
    return bytes.capacity() + starts.capacity() * qsizetype(sizeof(qsizetype));
}
