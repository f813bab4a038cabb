#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace sqltext {

// Turns the bare words True and False outside string literals, quoted names and comments into
// (-1) and 0, so that a condition such as "WHERE (saExp = True)" keeps its meaning on -1/0 storage
// and "5-True" stays a subtraction.
QString rewriteBooleans(const QString &sql);

// True when what follows a statement holds nothing but blanks, comments and semicolons.
bool isBlankTail(const char *tail);

// The columns that the "?" marks of an INSERT (with its column list) or an UPDATE are written to:
// one entry per mark, in order; empty where a mark is not a whole value of one column (a mark in a
// condition or inside an expression).
struct ParamTargets
{
    QString table;
    QStringList columns;
};
ParamTargets paramTargets(const QString &sql);

// The text of a date as the database stores it: "YYYY-MM-DD HH:MM:SS".
QString dateToSql(const QDateTime &d);

} // namespace sqltext
