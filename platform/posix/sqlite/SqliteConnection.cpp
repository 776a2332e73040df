/*
 * Opens one SQLite file in WAL mode and keeps its prepared statements until Close. Open starts
 * from a closed state and falls back to it on failure; afterwards callers fetch a statement, step
 * it and reset it, as DataVersion does. Execute and Step both pass the fault hook first, so an
 * injected failure looks like a failed SQLite call.
 */
#include "platform/posix/sqlite/SqliteConnection.h"

#include <sqlite3.h>

#include <chrono>
#include <thread>

#include "platform/posix/faults/FaultInjection.h"

namespace platform::posix {
namespace {

constexpr int BusyTimeoutMs = 10000;
constexpr const char SelectDataVersion[] = "PRAGMA data_version";

}  // namespace

bool SqliteConnection::Open(const std::string& path, bool create)
{
    Close();
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails, and it must still be
        // closed.
        Close();
        return false;
    }
    // Set before the first statement runs, so that locks held by another process are waited for
    // from the start.
    sqlite3_busy_timeout(db, BusyTimeoutMs);
    // WAL: readers and one writer at a time across processes; NORMAL sync keeps
    // every committed change across a killed process.
    if (!SetWriteAheadLog() || !Execute("PRAGMA synchronous = NORMAL")) {
        Close();
        return false;
    }
    return true;
}

// Switching a new database to WAL answers "busy" at once, without the busy
// handler, while another process makes the same switch: wait as the busy
// timeout would.
bool SqliteConnection::SetWriteAheadLog()
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(BusyTimeoutMs);
    for (;;) {
        if (faultHooks && FaultInjected(HostCall::SqliteStep))
            return false;
        const int result = sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        if (result != SQLITE_BUSY || std::chrono::steady_clock::now() > end)
            return result == SQLITE_OK;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void SqliteConnection::Close()
{
    // Statements go before the connection: sqlite3_close_v2 would otherwise keep it alive until
    // the last one is finalized.
    for (auto& entry : statements)
        sqlite3_finalize(entry.second);
    statements.clear();
    if (db != nullptr)
        sqlite3_close_v2(db);
    db = nullptr;
}

sqlite3_stmt* SqliteConnection::Statement(const char* sql)
{
    // The lookup compares addresses, not text, so sql must outlive the connection, and equal text
    // at another address is prepared again.
    auto found = statements.find(sql);
    if (found != statements.end())
        return found->second;
    sqlite3_stmt* statement = nullptr;
    if (db == nullptr ||
        sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    statements.emplace(sql, statement);
    return statement;
}

bool SqliteConnection::Execute(const char* sql)
{
    if (faultHooks && FaultInjected(HostCall::SqliteStep))
        return false;
    return db != nullptr && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

int SqliteConnection::Step(sqlite3_stmt* statement)
{
    if (statement == nullptr || (faultHooks && FaultInjected(HostCall::SqliteStep)))
        return SQLITE_ERROR;
    return sqlite3_step(statement);
}

std::int64_t SqliteConnection::DataVersion()
{
    sqlite3_stmt* statement = Statement(SelectDataVersion);
    std::int64_t version = -1;
    if (Step(statement) == SQLITE_ROW)
        version = sqlite3_column_int64(statement, 0);
    // The statement is kept for reuse; without the reset it would stay on its row and keep its
    // read open.
    if (statement != nullptr)
        sqlite3_reset(statement);
    return version;
}

}  // namespace platform::posix
