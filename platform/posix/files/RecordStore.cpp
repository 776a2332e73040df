/*
 * Keeps each file's attributes and held flag in a SQLite table and mirrors that table in a map, so
 * that reads are answered from memory. The free functions at the end forward to one store per
 * process, whose operations take the mutex and call Sync before they touch the map. A write goes
 * to the database first and reaches the map only once its statement succeeded, which keeps the two
 * in step. The private helpers do not lock: they count on the calling operation to hold the mutex.
 */
#include "platform/posix/files/RecordStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <mutex>
#include <thread>

#include "platform/Folders.h"
#include "platform/posix/base/CallScope.h"
#include "platform/posix/base/Prefix.h"
#include "platform/posix/paths/KeptFolders.h"
#include "platform/posix/paths/HostPath.h"
#include "platform/posix/sqlite/SqliteConnection.h"

namespace platform::posix {
namespace {

// Applied when rows are loaded, so other bits in the file's attributes column never reach a
// caller.
constexpr uint32_t kKeptAttributes = AttrReadOnly | AttrHidden | AttrSystem;

// An empty record means the same as no row, which is also what Lookup gives for an unknown file,
// so Put deletes the row instead of storing one.
bool IsEmpty(const FileRecord& record)
{
    return record.attributes == 0 && !record.held;
}

struct RecordLook {
    std::thread::id thread;
    std::uint64_t call = 0;
};

// True when the store was last brought up to date in the primitive call in
// progress on this thread; otherwise marks it so and gives false.
bool RecordLookShared(RecordLook& last)
{
    const std::uint64_t call = CurrentCall();
    // Call 0 never counts as shared, so outside a numbered call every operation checks again. The
    // thread must match too: another thread's look does not stand for this one's.
    if (call != 0 && last.call == call && last.thread == std::this_thread::get_id())
        return true;
    last.call = call;
    last.thread = std::this_thread::get_id();
    return false;
}

// One connection per process to the current prefix's files.sqlite3, with every
// record held in memory. Other processes' changes are noticed through SQLite's
// data version, checked once per operation; the file is made on the first write.
class RecordStore {
public:
    static RecordStore& Instance()
    {
        static RecordStore* store = new RecordStore;  // lives to the end of the process
        return *store;
    }

    // host is keyed only when the machine has records at all.
    FileRecord Lookup(const std::string& host, ino_t inode)
    {
        std::lock_guard<std::mutex> hold(lock);
        Sync();
        if (folders.empty())
            return {};
        RecordKey key = RecordKeyOf(host);
        auto folder = folders.find(key.folder);
        if (folder == folders.end())
            return {};
        auto row = folder->second.find(key.name);
        // A row made for another inode belongs to an earlier file of this name. The new file gets
        // an empty record, and the old row stays where it is.
        if (row == folder->second.end() || row->second.inode != inode)
            return {};
        return row->second.record;
    }

    // Gives a copy, which the caller may use after the lock is released. Inodes are not compared
    // here as they are in Lookup; each row carries its own for the caller to check.
    RecordRows Folder(const std::string& hostFolder)
    {
        std::lock_guard<std::mutex> hold(lock);
        Sync();
        if (folders.empty())
            return {};
        auto folder = folders.find(RecordFolderKey(hostFolder));
        return folder == folders.end() ? RecordRows{} : folder->second;
    }

    bool Put(const RecordKey& key, ino_t inode, const FileRecord& record)
    {
        std::lock_guard<std::mutex> hold(lock);
        Sync();
        if (IsEmpty(record)) {
            // Clearing a record that does not exist succeeds at once, without creating the
            // database.
            if (!Has(key))
                return true;
            if (!Exec("DELETE FROM files WHERE folder = ?1 AND name = ?2", key))
                return false;
            Erase(key);
            return true;
        }
        if (!Writable())
            return false;
        // The primary key is (folder, name), so a second Put for a path replaces the whole row,
        // inode included.
        sqlite3_stmt* statement = Prepare(
            "INSERT OR REPLACE INTO files (folder, name, inode, attributes, held) "
            "VALUES (?1, ?2, ?3, ?4, ?5)");
        if (statement == nullptr)
            return false;
        Bind(statement, key);
        sqlite3_bind_int64(statement, 3, static_cast<sqlite3_int64>(inode));
        sqlite3_bind_int64(statement, 4, record.attributes);
        sqlite3_bind_int(statement, 5, record.held ? 1 : 0);
        bool ok = sqlite3_step(statement) == SQLITE_DONE;
        sqlite3_reset(statement);
        // A reset keeps the bound values, so they are cleared separately.
        sqlite3_clear_bindings(statement);
        if (ok)
            folders[key.folder][key.name] = {inode, record};
        return ok;
    }

    void Move(const RecordKey& from, const RecordKey& to)
    {
        if (from.folder == to.folder && from.name == to.name)
            return;  // renamed onto itself (a change of letter case)
        std::lock_guard<std::mutex> hold(lock);
        Sync();
        // A row at the target alone is reason enough to go on: the file moved there has no record
        // and must not inherit the replaced file's.
        if (!Has(from) && !Has(to))
            return;
        // The target's row has to go before the update, which would otherwise collide with it on
        // the primary key. The transaction lets other processes see both changes or neither.
        Exec("BEGIN IMMEDIATE", {});
        bool ok = Exec("DELETE FROM files WHERE folder = ?1 AND name = ?2", to) &&
                  Exec("UPDATE files SET folder = ?3, name = ?4 WHERE folder = ?1 AND name = ?2",
                       from, &to);
        if (!ok || !Exec("COMMIT", {})) {
            Exec("ROLLBACK", {});
            // Reads the map back from the file, since the statements did not all take effect.
            Load();
            return;
        }
        // The row is copied out before the erasures, because Find points into the map.
        auto row = Find(from);
        RecordRow moved;
        bool had = row != nullptr;
        if (had)
            moved = *row;
        Erase(from);
        Erase(to);
        if (had)
            folders[to.folder][to.name] = moved;
    }

    void Drop(const RecordKey& key)
    {
        std::lock_guard<std::mutex> hold(lock);
        Sync();
        if (Has(key) && Exec("DELETE FROM files WHERE folder = ?1 AND name = ?2", key))
            Erase(key);
    }

    std::vector<RecordEntry> All()
    {
        std::lock_guard<std::mutex> hold(lock);
        Sync();
        std::vector<RecordEntry> all;
        // Folder "C:" and name "A.TXT" give "C:\A.TXT". The order is the hash map's, so callers
        // cannot rely on it.
        for (const auto& [folder, rows] : folders)
            for (const auto& [name, row] : rows)
                all.push_back({folder + "\\" + name, row.record});
        return all;
    }

private:
    // Follows the current prefix and other processes' changes.
    void Sync()
    {
        const std::string& now = PrefixDir();
        // Tested before the shared look, so a new prefix is read even when this call has already
        // checked the old one.
        if (now != prefix) {
            Close();
            prefix = now;
        } else if (RecordLookShared(lookedIn)) {
            return;  // this primitive call has looked already
        }
        if (!connection.IsOpen()) {
            // Most machines never get a record: the file is looked for only
            // when something was made in the prefix folder since the last look.
            if (KeptFolderUnchanged(prefix))
                return;
            if (Open(false))
                Load();
            return;
        }
        // SQLite changes this number for commits by other connections, not for this connection's
        // own, so the store's own writes cause no reload.
        if (connection.DataVersion() != version)
            Load();
    }

    bool Writable()
    {
        if (connection.IsOpen())
            return true;
        if (!Open(true))
            return false;
        // The file may already hold rows, for instance from another process, and the map needs
        // them before the caller adds its own.
        Load();
        return true;
    }

    bool Open(bool create)
    {
        std::string path = prefix + "/files.sqlite3";
        struct stat st;
        if (!create && stat(path.c_str(), &st) != 0)
            return false;
        // Has to come before the open, because SQLite creates a file but not the folder for it.
        if (create)
            DriveCDir();  // makes the prefix when it is missing
        if (!connection.Open(path, create) ||
            !connection.Execute("CREATE TABLE IF NOT EXISTS files ("
                                " folder TEXT NOT NULL, name TEXT NOT NULL, inode INTEGER NOT NULL,"
                                " attributes INTEGER NOT NULL, held INTEGER NOT NULL,"
                                " PRIMARY KEY (folder, name)) WITHOUT ROWID;")) {
            // Leaves no open connection without its table, so a later operation tries again from
            // the start.
            Close();
            return false;
        }
        return true;
    }

    // The map is cleared along with the connection, so a row in memory implies an open database.
    // Put and Drop rely on this when Has alone decides whether to run a DELETE.
    void Close()
    {
        connection.Close();
        version = -1;
        folders.clear();
    }

    void Load()
    {
        folders.clear();
        // Taken before the rows are read: a commit that falls in between then shows as a new
        // version at the next check, and the rows are loaded again.
        version = connection.DataVersion();
        sqlite3_stmt* statement = Prepare("SELECT folder, name, inode, attributes, held FROM files");
        if (statement == nullptr)
            return;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            auto text = [&](int column) {
                // SQLite gives a null pointer for a NULL value, which std::string must not be
                // built from.
                const unsigned char* value = sqlite3_column_text(statement, column);
                return std::string(value ? reinterpret_cast<const char*>(value) : "");
            };
            RecordRow row;
            row.inode = static_cast<ino_t>(sqlite3_column_int64(statement, 2));
            row.record.attributes = static_cast<uint32_t>(sqlite3_column_int64(statement, 3)) & kKeptAttributes;
            row.record.held = sqlite3_column_int(statement, 4) != 0;
            folders[text(0)][text(1)] = row;
        }
        sqlite3_reset(statement);
    }

    sqlite3_stmt* Prepare(const char* sql) { return connection.Statement(sql); }

    // SQLITE_TRANSIENT makes SQLite copy the texts, so the key need not outlive the call. With
    // first = 3 the key fills ?3 and ?4.
    static void Bind(sqlite3_stmt* statement, const RecordKey& key, int first = 1)
    {
        sqlite3_bind_text(statement, first, key.folder.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, first + 1, key.name.c_str(), -1, SQLITE_TRANSIENT);
    }

    // Runs one statement binding key as ?1, ?2 and second as ?3, ?4.
    bool Exec(const char* sql, const RecordKey& key, const RecordKey* second = nullptr)
    {
        sqlite3_stmt* statement = Prepare(sql);
        if (statement == nullptr)
            return false;
        // BEGIN, COMMIT and ROLLBACK take no parameters and come with an empty key, which is not
        // bound.
        if (sqlite3_bind_parameter_count(statement) >= 2)
            Bind(statement, key);
        if (second != nullptr)
            Bind(statement, *second, 3);
        // A DELETE that matches no row also ends in SQLITE_DONE, so Move may delete a target that
        // has none.
        bool ok = sqlite3_step(statement) == SQLITE_DONE;
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        return ok;
    }

    // The pointer is good until that row is erased or the map is cleared.
    RecordRow* Find(const RecordKey& key)
    {
        auto folder = folders.find(key.folder);
        if (folder == folders.end())
            return nullptr;
        auto row = folder->second.find(key.name);
        return row == folder->second.end() ? nullptr : &row->second;
    }

    bool Has(const RecordKey& key) { return Find(key) != nullptr; }

    void Erase(const RecordKey& key)
    {
        auto folder = folders.find(key.folder);
        if (folder == folders.end())
            return;
        folder->second.erase(key.name);
        // A folder without rows is removed, so that folders.empty() means no records at all, the
        // early exit of Lookup and Folder.
        if (folder->second.empty())
            folders.erase(folder);
    }

    std::mutex lock;
    // The prefix that the connection and the map belong to.
    std::string prefix;
    SqliteConnection connection{false};
    // The data version at the last Load.
    long long version = -1;
    RecordLook lookedIn;
    std::unordered_map<std::string, RecordRows> folders;  // folder key -> its records
};

}  // namespace

// With prefix /p, /p/drive_c/Temp becomes "C:\TEMP", /home/x becomes "Z:\HOME\X" and / becomes
// "Z:". No key for a root ends in a backslash, so All can add one before every name.
std::string RecordFolderKey(const std::string& hostFolder)
{
    std::string driveC = PrefixDir() + "/drive_c";
    std::string key;
    // The match must end at a slash or at the end of the path, or /p/drive_c2 would be taken for a
    // folder on C:.
    if (hostFolder.compare(0, driveC.size(), driveC) == 0 &&
        (hostFolder.size() == driveC.size() || hostFolder[driveC.size()] == '/'))
        key = "C:" + hostFolder.substr(driveC.size());
    else
        key = "Z:" + (hostFolder == "/" ? std::string() : hostFolder);
    for (char& c : key)
        if (c == '/')
            c = '\\';
    return FoldCase(key);
}

RecordKey RecordKeyOf(const std::string& host)
{
    size_t slash = host.find_last_of('/');
    if (slash == std::string::npos)
        return {RecordFolderKey(host), ""};
    // For /a.txt the slash is at 0 and the folder part would be empty, so "/" is passed, giving
    // folder "Z:" and name "A.TXT".
    return {RecordFolderKey(slash == 0 ? "/" : host.substr(0, slash)), FoldCase(host.substr(slash + 1))};
}

FileRecord RecordStoreLookup(const std::string& host, ino_t inode) { return RecordStore::Instance().Lookup(host, inode); }
RecordRows RecordStoreFolder(const std::string& hostFolder) { return RecordStore::Instance().Folder(hostFolder); }
bool RecordStorePut(const RecordKey& key, ino_t inode, const FileRecord& record)
{
    return RecordStore::Instance().Put(key, inode, record);
}
void RecordStoreMove(const RecordKey& from, const RecordKey& to) { RecordStore::Instance().Move(from, to); }
void RecordStoreDrop(const RecordKey& key) { RecordStore::Instance().Drop(key); }
std::vector<RecordEntry> RecordStoreAll() { return RecordStore::Instance().All(); }

}  // namespace platform::posix
