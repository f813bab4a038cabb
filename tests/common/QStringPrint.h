#pragma once

#include <QString>

#include <ostream>

// GoogleTest prints a QString in a failure message as its text in quotes. The printer is found by
// argument-dependent lookup, so it lives in QString's own (the global) namespace, once for every test.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
