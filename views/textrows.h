#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <QVector>

#include <iterator>

/// Rows of text cells, kept compactly: every cell after its length in one buffer (one byte a character
/// when every character fits in Latin-1, which the history values do, else the UTF-16 code units as
/// they are, so any text comes back exactly), and where each row begins. A day of analog records at
/// a one-second period (86,400 rows of 23 values) takes about 12 MB this way, against some 140 MB as
/// QString vectors. Rows may have any number of cells. Copies share the buffer until one changes.
class TextRows
{
public:
    /// Reads the rows as a list of QString vectors; the iterator's rows are made on the fly.
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = QVector<QString>;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = QVector<QString>;

        const_iterator(const TextRows *rows, qsizetype index) : rows(rows), index(index) {}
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

    qsizetype size() const { return starts.size(); }
    bool isEmpty() const { return starts.isEmpty(); }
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
    void addRow() { starts.append(bytes.size()); }
    /// Adds a cell to the last row (addRow must have come first).
    void addCell(QStringView text);
    /// Adds a whole row at the end.
    void append(const QVector<QString> &row);
    /// Hands back the room kept for growth.
    void squeeze();
    /// The bytes the rows take (buffer and row index), for reports.
    qsizetype memoryUsed() const;

    bool operator==(const TextRows &other) const { return starts == other.starts && bytes == other.bytes; }
    bool operator!=(const TextRows &other) const { return !(*this == other); }

private:
    QByteArray bytes;
    QList<qsizetype> starts;
};
