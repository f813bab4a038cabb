#pragma once

#include <QString>

// Counts the flushes to the disk (fsync, fdatasync) that this test program makes of the files in a
// folder while the object lives, whoever calls them (the program's code, Qt, SQLite): the test program
// puts its own fsync and fdatasync before the system's, and passes every call on.
class ContaFlush
{
public:
    explicit ContaFlush(const QString &cartella);
    ~ContaFlush();
    ContaFlush(const ContaFlush &) = delete;
    ContaFlush &operator=(const ContaFlush &) = delete;

    int quanti() const;
};
