#include "platform/posix/files/Attributes.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <mutex>

#include "platform/Folders.h"
#include "platform/posix/paths/FolderWatch.h"
#include "platform/posix/paths/HostPath.h"
#include "platform/posix/machine/Prefix.h"

namespace platform::posix {
namespace {

constexpr uint32_t kKeptAttributes = AttrReadOnly | AttrHidden | AttrSystem;

bool IsEmpty(const FileRecord& record)
{
    return record.attributes == 0 && !record.held;
}

// Records are keyed by the folded Windows form of a path, split into folder and
// name: "C:\TEMP" and "A.TXT". The same file reached through Z:\...\drive_c is
// still keyed under C:.
struct Key {
    std::string folder;
    std::string name;
};

std::string FolderKey(const std::string& hostFolder)
{
    std::string driveC = PrefixDir() + "/drive_c";
    std::string key;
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

Key KeyOf(const std::string& host)
{
    size_t slash = host.find_last_of('/');
    if (slash == std::string::npos)
        return {FolderKey(host), ""};
    return {FolderKey(slash == 0 ? "/" : host.substr(0, slash)), FoldCase(host.substr(slash + 1))};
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
        Key key = KeyOf(host);
        auto folder = folders.find(key.folder);
        if (folder == folders.end())
            return {};
        auto row = folder->second.find(key.name);
        if (row == folder->second.end() || row->second.inode != inode)
            return {};
        return row->second.record;
    }

    FolderRecords::Rows Folder(const std::string& hostFolder)
    {
        std::lock_guard<std::mutex> hold(lock);
        Sync();
        if (folders.empty())
            return {};
        auto folder = folders.find(FolderKey(hostFolder));
        return folder == folders.end() ? FolderRecords::Rows{} : folder->second;
    }

    bool Put(const Key& key, ino_t inode, const FileRecord& record)
    {
        std::lock_guard<std::mutex> hold(lock);
        Sync();
        if (IsEmpty(record)) {
            if (!Has(key))
                return true;
            if (!Exec("DELETE FROM files WHERE folder = ?1 AND name = ?2", key))
                return false;
            Erase(key);
            return true;
        }
        if (!Writable())
            return false;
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
        sqlite3_finalize(statement);
        if (ok)
            folders[key.folder][key.name] = {inode, record};
        return ok;
    }

    void Move(const Key& from, const Key& to)
    {
        if (from.folder == to.folder && from.name == to.name)
            return;  // renamed onto itself (a change of letter case)
        std::lock_guard<std::mutex> hold(lock);
        Sync();
        if (!Has(from) && !Has(to))
            return;
        Exec("BEGIN IMMEDIATE", {});
        bool ok = Exec("DELETE FROM files WHERE folder = ?1 AND name = ?2", to) &&
                  Exec("UPDATE files SET folder = ?3, name = ?4 WHERE folder = ?1 AND name = ?2",
                       from, &to);
        if (!ok || !Exec("COMMIT", {})) {
            Exec("ROLLBACK", {});
            Load();
            return;
        }
        auto row = Find(from);
        FolderRecords::Row moved;
        bool had = row != nullptr;
        if (had)
            moved = *row;
        Erase(from);
        Erase(to);
        if (had)
            folders[to.folder][to.name] = moved;
    }

    void Drop(const Key& key)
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
        if (now != prefix) {
            Close();
            prefix = now;
        }
        if (db == nullptr) {
            // Most machines never get a record: the file is looked for only
            // when something was made in the prefix folder since the last look.
            if (absence.Unchanged(prefix))
                return;
            if (Open(false))
                Load();
            return;
        }
        if (DataVersion() != version)
            Load();
    }

    bool Writable()
    {
        if (db != nullptr)
            return true;
        if (!Open(true))
            return false;
        Load();
        return true;
    }

    bool Open(bool create)
    {
        std::string path = prefix + "/files.sqlite3";
        struct stat st;
        if (!create && stat(path.c_str(), &st) != 0)
            return false;
        if (create)
            DriveCDir();  // makes the prefix when it is missing
        int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
        if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
            Close();
            return false;
        }
        sqlite3_busy_timeout(db, 10000);
        const char* setup =
            "PRAGMA journal_mode = WAL;"
            "PRAGMA synchronous = NORMAL;"
            "CREATE TABLE IF NOT EXISTS files ("
            " folder TEXT NOT NULL, name TEXT NOT NULL, inode INTEGER NOT NULL,"
            " attributes INTEGER NOT NULL, held INTEGER NOT NULL,"
            " PRIMARY KEY (folder, name)) WITHOUT ROWID;";
        if (sqlite3_exec(db, setup, nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &versionStatement, nullptr) != SQLITE_OK) {
            Close();
            return false;
        }
        return true;
    }

    void Close()
    {
        sqlite3_finalize(versionStatement);
        versionStatement = nullptr;
        sqlite3_close(db);
        db = nullptr;
        version = -1;
        folders.clear();
    }

    long long DataVersion()
    {
        long long value = -1;
        if (sqlite3_step(versionStatement) == SQLITE_ROW)
            value = sqlite3_column_int64(versionStatement, 0);
        sqlite3_reset(versionStatement);
        return value;
    }

    void Load()
    {
        folders.clear();
        version = DataVersion();
        sqlite3_stmt* statement = Prepare("SELECT folder, name, inode, attributes, held FROM files");
        if (statement == nullptr)
            return;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            auto text = [&](int column) {
                const unsigned char* value = sqlite3_column_text(statement, column);
                return std::string(value ? reinterpret_cast<const char*>(value) : "");
            };
            FolderRecords::Row row;
            row.inode = static_cast<ino_t>(sqlite3_column_int64(statement, 2));
            row.record.attributes = static_cast<uint32_t>(sqlite3_column_int64(statement, 3)) & kKeptAttributes;
            row.record.held = sqlite3_column_int(statement, 4) != 0;
            folders[text(0)][text(1)] = row;
        }
        sqlite3_finalize(statement);
    }

    sqlite3_stmt* Prepare(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        if (db == nullptr || sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement);
            return nullptr;
        }
        return statement;
    }

    static void Bind(sqlite3_stmt* statement, const Key& key, int first = 1)
    {
        sqlite3_bind_text(statement, first, key.folder.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, first + 1, key.name.c_str(), -1, SQLITE_TRANSIENT);
    }

    // Runs one statement binding key as ?1, ?2 and second as ?3, ?4.
    bool Exec(const char* sql, const Key& key, const Key* second = nullptr)
    {
        sqlite3_stmt* statement = Prepare(sql);
        if (statement == nullptr)
            return false;
        if (sqlite3_bind_parameter_count(statement) >= 2)
            Bind(statement, key);
        if (second != nullptr)
            Bind(statement, *second, 3);
        bool ok = sqlite3_step(statement) == SQLITE_DONE;
        sqlite3_finalize(statement);
        return ok;
    }

    FolderRecords::Row* Find(const Key& key)
    {
        auto folder = folders.find(key.folder);
        if (folder == folders.end())
            return nullptr;
        auto row = folder->second.find(key.name);
        return row == folder->second.end() ? nullptr : &row->second;
    }

    bool Has(const Key& key) { return Find(key) != nullptr; }

    void Erase(const Key& key)
    {
        auto folder = folders.find(key.folder);
        if (folder == folders.end())
            return;
        folder->second.erase(key.name);
        if (folder->second.empty())
            folders.erase(folder);
    }

    std::mutex lock;
    std::string prefix;
    FolderWatch absence;
    sqlite3* db = nullptr;
    sqlite3_stmt* versionStatement = nullptr;
    long long version = -1;
    std::unordered_map<std::string, FolderRecords::Rows> folders;  // folder key -> its records
};

// The host path and inode of an existing entry named by a Windows path (a
// host link stands for what it points to).
bool ExistingEntry(const char* path, std::string& host, struct stat& st)
{
    return ToHostPath(path, host) && stat(host.c_str(), &st) == 0;
}

// Applies change to the record of an existing entry; change says false to refuse.
template <class Change>
bool ChangeRecord(const char* path, Change change)
{
    std::string host;
    struct stat st;
    if (!ExistingEntry(path, host, st))
        return false;
    FileRecord record = RecordOf(host, st.st_ino);
    if (!change(record, S_ISDIR(st.st_mode)))
        return false;
    return RecordSet(host, st.st_ino, record);
}

}  // namespace

FileRecord RecordOf(const std::string& host, ino_t inode)
{
    return RecordStore::Instance().Lookup(host, inode);
}

uint32_t WindowsAttributes(bool isFolder, const FileRecord& record, bool isLink)
{
    uint32_t kind = isFolder ? AttrDirectory : AttrArchive;
    if (isFolder && isLink)
        kind |= AttrReparsePoint;
    return kind | record.attributes;
}

FolderRecords::FolderRecords(const std::string& hostFolder)
    : rows(RecordStore::Instance().Folder(hostFolder))
{
}

FileRecord FolderRecords::Of(const std::string& name, ino_t inode) const
{
    if (rows.empty())
        return {};
    auto row = rows.find(FoldCase(name));
    if (row == rows.end() || row->second.inode != inode)
        return {};
    return row->second.record;
}

bool RecordSet(const std::string& host, ino_t inode, const FileRecord& record)
{
    return RecordStore::Instance().Put(KeyOf(host), inode, record);
}

void RecordMoved(const std::string& hostFrom, const std::string& hostTo)
{
    RecordStore::Instance().Move(KeyOf(hostFrom), KeyOf(hostTo));
}

void RecordDropped(const std::string& host)
{
    RecordStore::Instance().Drop(KeyOf(host));
}

bool AttributesSet(const char* path, uint32_t attributes)
{
    return ChangeRecord(path, [attributes](FileRecord& record, bool isFolder) {
        record.attributes = attributes & kKeptAttributes & (isFolder ? ~uint32_t{AttrReadOnly} : ~0u);
        return true;
    });
}

bool InUseHold(const char* path)
{
    return ChangeRecord(path, [](FileRecord& record, bool isFolder) {
        record.held = true;
        return !isFolder;
    });
}

bool InUseRelease(const char* path)
{
    return ChangeRecord(path, [](FileRecord& record, bool isFolder) {
        record.held = false;
        return !isFolder;
    });
}

std::vector<RecordEntry> AllRecords()
{
    return RecordStore::Instance().All();
}

}  // namespace platform::posix
