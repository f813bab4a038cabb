#pragma once

#include "Connection.h"
#include "Recordset.h"
#include "TestPaths.h"
#include "Value.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// These tests read the year database as the build delivers it: they check its reference lists.

// The delivered database, opened read-only once for the whole run.
inline Connection &deliveredDb()
{
    static Connection cnn;
    if (!cnn.isOpen())
        cnn.open(testPaths::builtDb(), Connection::Mode::ReadOnly);
    return cnn;
}

// Every row of a query, each as its list of values.
inline QList<QList<Value>> queryRows(const QString &sql, const QList<Value> &params = {})
{
    Recordset rs;
    rs.open(sql, deliveredDb(), Recordset::LockType::ReadOnly, params);
    QList<QList<Value>> rows;
    for (; !rs.eof(); rs.moveNext()) {
        QList<Value> row;
        for (int i = 0; i < rs.fieldCount(); ++i)
            row << rs.field(i);
        rows << row;
    }
    return rows;
}

// The first column of every row, as text (Null as an empty text).
inline QStringList queryTexts(const QString &sql, const QList<Value> &params = {})
{
    QStringList out;
    for (const QList<Value> &r : queryRows(sql, params))
        out << (r.value(0).isNull() ? QString() : r.value(0).toString());
    return out;
}

inline QString textOf(const Value &v)
{
    return v.isNull() ? QString() : v.toString();
}

// One entry of the waste catalogue.
struct WasteEntry
{
    QString desc;
    QString cls; // "P" or empty
};

// The waste catalogue by code, read once.
inline const QHash<QString, WasteEntry> &wasteCatalogue()
{
    static const QHash<QString, WasteEntry> catalogue = [] {
        QHash<QString, WasteEntry> c;
        for (const QList<Value> &r :
             queryRows(QStringLiteral("SELECT RifCod, RifDesc, RifClass FROM Rifiuti")))
            c.insert(r[0].toString(), {textOf(r[1]), textOf(r[2])});
        return c;
    }();
    return catalogue;
}

// A code that the cards, the tree and `rifiutoSelezionabile` at its strictest level take as a
// waste code proper: in the catalogue and not a chapter or sub-chapter row.
inline bool isSelectableEntry(const QString &code)
{
    return wasteCatalogue().contains(code) && !code.endsWith(QLatin1String("00"));
}

// A row of a `Codici` list.
struct LayoutRow
{
    int numb = 0;
    Value alfa;
    Value desc;

    QString code() const { return textOf(alfa); }
    bool isHeading() const { return alfa.isNull() && !desc.isNull(); }
    bool isInsertion() const { return alfa.isNull() && desc.isNull(); }
    bool isSubRow() const { return code() == QLatin1String("\""); }
    bool isCode() const { return !alfa.isNull() && !isSubRow(); }
};

// The rows of one list in `codNumb` order.
inline QList<LayoutRow> codeList(int codType)
{
    QList<LayoutRow> out;
    for (const QList<Value> &r :
         queryRows(QStringLiteral(
                       "SELECT codNumb, codAlfa, codDesc FROM Codici WHERE codType = ? ORDER BY codNumb"),
                   {Value(codType)}))
        out << LayoutRow{r[0].toLong(), r[1], r[2]};
    return out;
}

// A card list turned into its groups as the cards do it: group = codNumb div 100.
inline QMap<int, QList<LayoutRow>> groupsOf(int codType)
{
    QMap<int, QList<LayoutRow>> groups;
    for (const LayoutRow &r : codeList(codType))
        groups[r.numb / 100] << r;
    return groups;
}
