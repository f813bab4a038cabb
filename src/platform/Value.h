#pragma once

#include "Currency.h"

#include <QDateTime>
#include <QTimeZone>
#include <QString>

// A loosely typed value as the program's data travel: read from the database, held by controls,
// passed between forms. Empty is "never assigned", Null is "no data".
class Value
{
public:
    enum class Type : quint8 { Empty, Null, Long, Double, Currency, Boolean, Date, Text };

    Value() = default;
    Value(int v) : m_type(Type::Long) { m_u.l = v; }
    Value(qint64 v);
    Value(double v) : m_type(Type::Double) { m_u.d = v; }
    Value(::Currency v) : m_type(Type::Currency) { m_u.c = v.raw(); }
    Value(bool v) : m_type(Type::Boolean) { m_u.b = v; }
    Value(const QDateTime &v);
    Value(const QDate &v);
    Value(const QString &v) : m_type(Type::Text), m_text(v) {}
    Value(QString &&v) : m_type(Type::Text), m_text(std::move(v)) {}
    Value(const char *v) : m_type(Type::Text), m_text(QString::fromUtf8(v)) {}

    static Value null()
    {
        Value v;
        v.m_type = Type::Null;
        return v;
    }
    // A date from its milliseconds since 1970, read as a naive date and time.
    static Value fromDateMSecs(qint64 ms)
    {
        Value v;
        v.m_type = Type::Date;
        v.m_u.ms = ms;
        return v;
    }

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }
    bool isEmpty() const { return m_type == Type::Empty; }
    bool isNumber() const
    {
        return m_type == Type::Long || m_type == Type::Double || m_type == Type::Currency ||
               m_type == Type::Boolean;
    }

    // Raw access to the stored representation; the caller knows the type.
    qint32 longValue() const { return m_u.l; }
    double doubleValue() const { return m_u.d; }
    ::Currency currencyValue() const { return ::Currency::fromRaw(m_u.c); }
    bool boolValue() const { return m_u.b; }
    QDateTime dateValue() const { return QDateTime::fromMSecsSinceEpoch(m_u.ms, Qt::UTC); }
    qint64 dateMSecs() const { return m_u.ms; }
    const QString &textValue() const { return m_text; }

    // Makes this value the text of `n` bytes of UTF-8 at `utf8`. A text value of its own (its string
    // shared with no other value) with room for it takes an ASCII text into its own buffer: a reader
    // that keeps one value per column then builds no string per cell.
    void setUtf8(const char *utf8, qsizetype n);

    // Conversions with the platform's rules (Italian formats); they throw AppError on Null
    // (94) or on text that cannot be converted (13).
    QString toString() const;      // CStr
    qint32 toLong() const;         // CLng: rounds half to even
    double toDouble() const;       // CDbl
    ::Currency toCurrency() const; // CCur
    bool toBool() const;           // CBool
    QDateTime toDate() const;      // CDate

    // Same value and type family (numbers compare by value, texts exactly).
    friend bool operator==(const Value &a, const Value &b);
    friend bool operator!=(const Value &a, const Value &b) { return !(a == b); }

private:
    Type m_type = Type::Empty;
    union {
        qint32 l;
        double d;
        qint64 c;
        qint64 ms; // a date: milliseconds since 1970, read as a naive date and time
        bool b;
    } m_u{};
    QString m_text;
};

const char *valueTypeName(Value::Type t);
