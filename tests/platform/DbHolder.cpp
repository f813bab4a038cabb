// A second program on a database file, for the tests of sharing: it opens the file, holds a read
// transaction ("read"), a write transaction ("write") or only the open connection ("open"), prints
// "ready" and keeps the file until its standard input closes. "exec <file> <statement>" runs one
// statement and ends (0 when it ran).
#include <sqlite3.h>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc != 3 && !(argc == 4 && std::strcmp(argv[1], "exec") == 0))
        return 2;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(argv[2], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
    if (argc == 4) {
        sqlite3_busy_timeout(db, 5000);
        const int rc = sqlite3_exec(db, argv[3], nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return rc == SQLITE_OK ? 0 : 1;
    }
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
