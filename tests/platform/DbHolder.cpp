// A second program on a database file, for the tests of sharing: it opens the file, holds a read
// transaction ("read"), a write transaction ("write") or only the open connection ("open"), prints
// "ready" and keeps the file until its standard input closes.
#include <sqlite3.h>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(argv[2], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
    const char *hold = std::strcmp(argv[1], "read") == 0    ? "BEGIN; SELECT count(*) FROM sqlite_master;"
                       : std::strcmp(argv[1], "write") == 0 ? "BEGIN IMMEDIATE;"
                                                            : "";
    if (sqlite3_exec(db, hold, nullptr, nullptr, nullptr) != SQLITE_OK)
        return 1;
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr) != SQLITE_OK)
        return 1;
    std::puts("ready");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    sqlite3_close(db);
    return 0;
}
