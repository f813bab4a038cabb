/*
 * Packs rows into raw cells and turns a cell back into a Value when it is read. reset() fixes the
 * column count, then newRow() makes room for each row, filled with Nulls or from a statement. The
 * column decoder and set() both write through CellSink, so a cell has the same form whichever way
 * it was filled. m_rows, m_lastBlockRows and the last entry of m_blocks change together: a block
 * before the last has room for its full 64 rows, which lets at() find a cell by division.
 */
#include "RowStore.h"

#include "ColumnDecoder.h"
#include "Utf8.h"

#include <QString>

#include <algorithm>
#include <limits>

// Writes what the column decoder reads into a cell.
struct RowStore::CellSink
{
    RowStore &store;
    Cell &c;

    void null() { c.type = quint8(Value::Type::Null); }
    void integer(qint64 i)
    {
        // as Value(qint64): a Long when it fits, a Double otherwise
        if (i >= std::numeric_limits<qint32>::min() && i <= std::numeric_limits<qint32>::max())
            setPayload(c, Value::Type::Long, i);
        else
            real(double(i));
    }
    void real(double d)
    {
        // The payload is a qint64, so the double's bits are copied unchanged, and value() copies
        // them back the same way.
        qint64 bits;
        std::memcpy(&bits, &d, sizeof bits);
        setPayload(c, Value::Type::Double, bits);
    }
    void currency(qint64 raw) { setPayload(c, Value::Type::Currency, raw); }
    void boolean(bool b) { setPayload(c, Value::Type::Boolean, b ? 1 : 0); }
    void date(qint64 ms) { setPayload(c, Value::Type::Date, ms); }
    void text(const char *s, int bytes) { store.setText(c, s, bytes); }
};

void RowStore::reset(int columns)
{
    m_columns = columns;
    m_rows = 0;
    m_lastBlockRows = 0;
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_text.clear();
    m_text.shrink_to_fit();
}

void RowStore::resizeLastBlock(int rows)
{
    std::unique_ptr<Cell[]> block(new Cell[size_t(rows) * size_t(m_columns)]);
    // The rows in use in the last block: m_rows less the full blocks before it. For a block just
    // added this is 0, and nothing is copied from its null pointer.
    const int kept = std::min(rows, m_rows - (int(m_blocks.size()) - 1) * kRowsPerBlock);
    if (kept > 0)
        std::memcpy(block.get(), m_blocks.back().get(), size_t(kept) * size_t(m_columns) * sizeof(Cell));
    m_blocks.back() = std::move(block);
    m_lastBlockRows = rows;
}

RowStore::Cell *RowStore::newRow()
{
    // No row is counted here: with no columns rows() stays 0, and the callers' loops over the
    // cells do not run on the null pointer.
    if (m_columns == 0)
        return nullptr;
    const int inBlock = m_rows % kRowsPerBlock;
    if (inBlock == 0) {
        m_blocks.emplace_back();
        m_lastBlockRows = 0;
    }
    // The room goes 1, 2, 4 and so on up to 64. After a trim() to 5 rows it goes on to 10, 20, 40
    // and then 64, the cap on 80.
    if (inBlock == m_lastBlockRows)
        resizeLastBlock(std::min(kRowsPerBlock, std::max(1, 2 * m_lastBlockRows)));
    ++m_rows;
    return &m_blocks.back()[size_t(inBlock) * size_t(m_columns)];
}

void RowStore::appendRow()
{
    Cell *row = newRow();
    for (int i = 0; i < m_columns; ++i) {
        row[i] = Cell{};
        row[i].type = quint8(Value::Type::Null);
    }
}

// The long texts of the removed row keep their bytes in m_text until reset().
void RowStore::removeLastRow()
{
    if (m_rows == 0)
        return;
    --m_rows;
    if (m_rows % kRowsPerBlock == 0) {
        // the row was its block's only one: the block before is full
        m_blocks.pop_back();
        m_lastBlockRows = m_blocks.empty() ? 0 : kRowsPerBlock;
    }
}

void RowStore::appendFromStatement(sqlite3_stmt *stmt, const int *source, const FieldType *types)
{
    // The cells come unset, so the decoder must write each one. The row's address holds meanwhile,
    // since a long text grows m_text and not the block.
    Cell *row = newRow();
    for (int i = 0; i < m_columns; ++i)
        columndecoder::decode(stmt, source[i], types[i], CellSink{*this, row[i]});
}

void RowStore::trim()
{
    // With no blocks this comes to 64, which means nothing, so the test for an empty store must
    // stay beside its use.
    const int inLast = m_rows - (int(m_blocks.size()) - 1) * kRowsPerBlock;
    if (!m_blocks.empty() && inLast < m_lastBlockRows)
        resizeLastBlock(inLast);
    m_text.shrink_to_fit();
}

void RowStore::setText(Cell &c, const char *s, int bytes)
{
    if (bytes <= kInline) {
        c.type = quint8(Value::Type::Text);
        c.len = quint8(bytes);
        std::memcpy(c.bytes, s, size_t(bytes));
        return;
    }
    // A text replaced by an edit leaves its old bytes behind until the store is reset.
    const qint64 offset = qint64(m_text.size());
    m_text.insert(m_text.end(), s, s + bytes);
    const quint32 len = quint32(bytes);
    std::memcpy(c.bytes + 2, &len, sizeof len);
    // setPayload() also sets the type to Text, so kLongText must be written after it, or value()
    // would take the cell for an inline text.
    setPayload(c, Value::Type::Text, offset);
    c.type = kLongText;
}

Value RowStore::value(int row, int col) const
{
    const Cell &c = at(row, col);
    switch (c.type) {
    case quint8(Value::Type::Empty):
        return Value();
    case quint8(Value::Type::Null):
        return Value::null();
    case quint8(Value::Type::Long):
        return Value(qint32(payload(c)));
    case quint8(Value::Type::Double): {
        const qint64 bits = payload(c);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return Value(d);
    }
    case quint8(Value::Type::Currency):
        return Value(Currency::fromRaw(payload(c)));
    case quint8(Value::Type::Boolean):
        return Value(payload(c) != 0);
    case quint8(Value::Type::Date):
        return Value::fromDateMSecs(payload(c));
    case quint8(Value::Type::Text):
        return Value(QString::fromUtf8(c.bytes, c.len));
    // The tag left is kLongText: the payload is an offset, not a pointer, so it holds when m_text
    // moves as it grows.
    default: {
        quint32 len;
        std::memcpy(&len, c.bytes + 2, sizeof len);
        return Value(QString::fromUtf8(m_text.data() + payload(c), qsizetype(len)));
    }
    }
}

void RowStore::set(int row, int col, const Value &v)
{
    Cell &c = at(row, col);
    CellSink sink{*this, c};
    switch (v.type()) {
    case Value::Type::Empty:
        c.type = quint8(Value::Type::Empty);
        break;
    case Value::Type::Null:
        sink.null();
        break;
    case Value::Type::Long:
        sink.integer(v.longValue());
        break;
    case Value::Type::Double:
        sink.real(v.doubleValue());
        break;
    case Value::Type::Currency:
        sink.currency(v.currencyValue().raw());
        break;
    case Value::Type::Boolean:
        sink.boolean(v.boolValue());
        break;
    case Value::Type::Date:
        sink.date(v.dateMSecs());
        break;
    case Value::Type::Text:
        withUtf8(v.textValue(), [&](const char *bytes, int n) { setText(c, bytes, n); });
        break;
    }
}
