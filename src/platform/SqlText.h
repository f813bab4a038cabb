#pragma once

#include <QDateTime>
#include <QString>

namespace sqltext {

// Turns the bare words True and False outside string literals and quoted names into -1 and 0, so
// that a condition such as "WHERE (saExp = True)" keeps its meaning on -1/0 storage.
QString rewriteBooleans(const QString &sql);

// The text of a date as the database stores it: "YYYY-MM-DD HH:MM:SS".
QString dateToSql(const QDateTime &d);

} // namespace sqltext
