#pragma once

#include "Connection.h"
#include "Value.h"

#include <cstring>
#include <memory>
#include <vector>

// The rows of a static recordset, row-major, in 16-byte cells: a number, date or boolean in the
// cell itself, a text of up to 14 UTF-8 bytes inline, a longer one in a shared text buffer. Values
// are made on reading, so the store holds no string objects. The rows are kept in blocks of 64: a
// load appends without moving the rows read before (a block grows to its 64 rows by doubling, so a
// recordset of one row takes the room of one row).
class RowStore
{
public:
    void reset(int columns);
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }

    // Appends a row of Nulls.
    void appendRow();
    void removeLastRow();
    // Appends a row read from the current row of the statement: cell i from column source[i].
    void appendFromStatement(sqlite3_stmt *stmt, const int *source, const FieldType *types);
    // Gives back the room reserved for growth (after a load).
    void trim();

    Value value(int row, int col) const;
    void set(int row, int col, const Value &v);

private:
    static constexpr int kInline = 14;
    static constexpr quint8 kLongText = 0xFF;

    // type: a Value::Type, or kLongText. For an inline text `len` and `bytes` hold it; otherwise the
    // payload (bytes 8..15) holds the number, or the text's offset in m_text with its length in 4..7.
    struct Cell
    {
        quint8 type;
        quint8 len;
        char bytes[kInline];
    };
    static_assert(sizeof(Cell) == 16, "a cell is 16 bytes");

    struct CellSink;

    static constexpr int kRowsPerBlock = 64;

    Cell &at(int row, int col)
    {
        return m_blocks[size_t(row / kRowsPerBlock)]
                       [size_t(row % kRowsPerBlock) * size_t(m_columns) + size_t(col)];
    }
    const Cell &at(int row, int col) const
    {
        return m_blocks[size_t(row / kRowsPerBlock)]
                       [size_t(row % kRowsPerBlock) * size_t(m_columns) + size_t(col)];
    }
    // Room for one more row at the end, its cells not yet set; null when the store has no columns.
    Cell *newRow();
    // Makes the last block hold `rows` rows (its first rows kept).
    void resizeLastBlock(int rows);

    static void setPayload(Cell &c, Value::Type type, qint64 bits)
    {
        c.type = quint8(type);
        std::memcpy(c.bytes + 6, &bits, sizeof bits);
    }
    static qint64 payload(const Cell &c)
    {
        qint64 bits;
        std::memcpy(&bits, c.bytes + 6, sizeof bits);
        return bits;
    }
    void setText(Cell &c, const char *s, int bytes);

    int m_columns = 0;
    int m_rows = 0;
    int m_lastBlockRows = 0; // the rows the last block has room for
    std::vector<std::unique_ptr<Cell[]>> m_blocks;
    std::vector<char> m_text;
};
