#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

// One SQLite connection of a machine store (the registry, the file records):
// opened in WAL mode with synchronous NORMAL and a busy timeout, so the
// program and the companion command share the file and a killed process leaves
// the last committed state; its prepared statements kept for the connection's
// life; and the one check that another connection wrote since the last look.
// With fault hooks, every statement run or stepped through it is a SqliteStep
// host call a test can make fail (faults/FaultInjection.h).
namespace platform::posix {

class SqliteConnection {
public:
    explicit SqliteConnection(bool faultHooks) : faultHooks(faultHooks) {}
    ~SqliteConnection() { Close(); }
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Opens the file (made when create is set and it is missing) and sets the
    // journal up. False, with the connection closed, when either fails.
    bool Open(const std::string& path, bool create);
    void Close();
    bool IsOpen() const { return db != nullptr; }
    sqlite3* Handle() const { return db; }

    // The statement of sql, prepared on first use and then kept; sql is a
    // string literal, found again by its address. Null when it does not prepare.
    sqlite3_stmt* Statement(const char* sql);
    // Runs one or more statements without results.
    bool Execute(const char* sql);
    // sqlite3_step, through the fault hook when the connection has one.
    int Step(sqlite3_stmt* statement);
    // SQLite's data version: it changes when another connection commits, so
    // a holder of what it read compares it instead of reading again. -1 when
    // it cannot be read.
    std::int64_t DataVersion();

private:
    bool SetWriteAheadLog();

    bool faultHooks;
    sqlite3* db = nullptr;
    std::unordered_map<const char*, sqlite3_stmt*> statements;
};

}  // namespace platform::posix
