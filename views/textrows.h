#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>
#include <QVector>

#include <iterator>

/// Rows of text cells, kept compactly: every cell after its length (one byte a character when every
/// character fits in Latin-1, which the history values do, else the UTF-16 code units as they are, so
/// any text comes back exactly), in blocks of a quarter megabyte, and where each row lies. A day of
/// analog records at a one-second period (86,400 rows of 23 values) takes about 12 MB this way,
/// against some 140 MB as QString vectors. Rows may have any number of cells. Copies share the
/// blocks; rows put first add blocks rather than moving the ones there are, so adding a few rows to
/// a large table costs little whenever it happens.
class TextRows
{
public:
    /// Reads the rows as a list of QString vectors; the iterator's rows are made on the fly.
    class const_iterator
    {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = QVector<QString>;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = QVector<QString>;

        const_iterator(const TextRows *owner, qsizetype at) : rows(owner), index(at) {}
        QVector<QString> operator*() const { return rows->row(index); }
        const_iterator &operator++()
        {
            ++index;
            return *this;
        }
        bool operator==(const const_iterator &other) const { return index == other.index; }
        bool operator!=(const const_iterator &other) const { return index != other.index; }

    private:
        const TextRows *rows;
        qsizetype index;
    };

    TextRows() = default;
    /// The rows of a list, in its order.
    TextRows(const QVector<QVector<QString>> &rows);

    qsizetype size() const { return spans.size(); }
    bool isEmpty() const { return spans.isEmpty(); }
    /// Row `row` (0 <= row < size()) as texts.
    QVector<QString> row(qsizetype row) const;
    QVector<QString> operator[](qsizetype index) const { return row(index); }
    QVector<QString> first() const { return row(0); }
    QVector<QString> last() const { return row(size() - 1); }
    /// Rows `first` .. `first + count - 1`, clipped to the rows there are.
    QVector<QVector<QString>> mid(qsizetype first, qsizetype count) const;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    /// Starts a new last row with no cells.
    void addRow();
    /// Adds a cell to the last row (addRow must have come first).
    void addCell(QStringView text);
    /// Adds a whole row at the end.
    void append(const QVector<QString> &row);
    /// Puts the rows of `newer` before the first row, in their order.
    void prepend(const TextRows &newer);
    /// The bytes the rows take (blocks and row index), for reports.
    qsizetype memoryUsed() const;

    /// Same rows with the same cells (however they came to be kept).
    bool operator==(const TextRows &other) const;
    bool operator!=(const TextRows &other) const { return !(*this == other); }

private:
    // Where a row's cells lie: in which block, from where to where.
    struct Span
    {
        quint32 block;
        quint32 begin;
        quint32 end;
    };
    QByteArrayView bytesOf(qsizetype row) const;
    // The last block, or a new one when fewer than `bytes` are left in it.
    QByteArray &blockWithRoom(qsizetype bytes);

    QList<QByteArray> blocks;
    QList<Span> spans; // in the order of the rows
};
