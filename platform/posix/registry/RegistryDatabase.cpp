/*
 * Keeps the registry as a tree of key rows and their values in an SQLite file inside the machine's
 * prefix. Use opens that file, or changes to another when the prefix has changed, and must have
 * succeeded before the other calls. Changes of several statements run between Begin and Commit or
 * Rollback, lookups of several statements share a ReadScope, and a single statement stands alone.
 * GetValue answers from the value cache where it can, and the calls that change values or delete
 * keys keep that cache in step. Enumeration goes on from a caller's cursor as long as the database
 * has not changed.
 */
#include "platform/posix/registry/RegistryDatabase.h"

#include <sqlite3.h>

#include <cstring>

#include "platform/Registry.h"
#include "platform/posix/faults/FaultInjection.h"
#include "platform/posix/base/Prefix.h"
#include "platform/posix/registry/RegistryNames.h"
#include "platform/posix/registry/RegistryValueCache.h"

namespace platform::posix {
namespace {

// Kept in the file's user_version. A file with 0 there is new and gets its tables; any other
// number but this one makes the open fail, as there is no conversion between layouts.
constexpr int SchemaVersion = 1;

// AUTOINCREMENT never gives out an id again, so the id of a deleted key cannot come to mean a
// later one. The two roots have parent 0, which is no key's id. UNIQUE(parent, folded) forbids
// siblings that differ only in case, and its index also serves child lookups and the ordered
// listing. Values lie in the order of key and folded name, so those of one key are together.
constexpr const char CreateTables[] =
    "CREATE TABLE keys(id INTEGER PRIMARY KEY AUTOINCREMENT, parent INTEGER NOT NULL,"
    " name TEXT NOT NULL, folded TEXT NOT NULL, UNIQUE(parent, folded));"
    "CREATE TABLE vals(key INTEGER NOT NULL, name TEXT NOT NULL, folded TEXT NOT NULL,"
    " type INTEGER NOT NULL, data BLOB NOT NULL, PRIMARY KEY(key, folded)) WITHOUT ROWID;"
    "INSERT INTO keys(id, parent, name, folded) VALUES"
    " (1, 0, 'HKEY_LOCAL_MACHINE', 'hkey_local_machine'),"
    " (2, 0, 'HKEY_CURRENT_USER', 'hkey_current_user');";

// A plain BEGIN takes no lock until the first statement reads, unlike the one for writing.
constexpr const char BeginRead[] = "BEGIN";
constexpr const char EndRead[] = "COMMIT";
constexpr const char BeginWrite[] = "BEGIN IMMEDIATE";
constexpr const char EndWrite[] = "COMMIT";
constexpr const char UndoWrite[] = "ROLLBACK";
constexpr const char SelectUserVersion[] = "PRAGMA user_version";
constexpr const char SelectKey[] = "SELECT 1 FROM keys WHERE id = ?1";
constexpr const char SelectChild[] = "SELECT id FROM keys WHERE parent = ?1 AND folded = ?2";
constexpr const char SelectAnyChild[] = "SELECT 1 FROM keys WHERE parent = ?1 LIMIT 1";
constexpr const char SelectParent[] = "SELECT parent, name FROM keys WHERE id = ?1";
constexpr const char InsertKey[] = "INSERT INTO keys(parent, name, folded) VALUES (?1, ?2, ?3)";
constexpr const char DeleteKeyRow[] = "DELETE FROM keys WHERE id = ?1";
// The tables declare no link between them, so a key's values have to be deleted explicitly along
// with its row.
constexpr const char DeleteKeyValues[] = "DELETE FROM vals WHERE key = ?1";
// The three forms RowAt chooses from: by counting, again at the cursor's name, and after it. All
// must sort by folded and return it as column 1, which RowAt stores in the cursor.
constexpr const char SubKeyAtOffset[] =
    "SELECT name, folded FROM keys WHERE parent = ?1 ORDER BY folded LIMIT 1 OFFSET ?2";
constexpr const char SubKeyFrom[] =
    "SELECT name, folded FROM keys WHERE parent = ?1 AND folded >= ?2 ORDER BY folded LIMIT 1";
constexpr const char SubKeyAfter[] =
    "SELECT name, folded FROM keys WHERE parent = ?1 AND folded > ?2 ORDER BY folded LIMIT 1";
// Stores nothing when the key is gone; a value of another letter case keeps its name.
constexpr const char UpsertValue[] =
    "INSERT INTO vals(key, name, folded, type, data) SELECT ?1, ?2, ?3, ?4, ?5"
    " WHERE EXISTS (SELECT 1 FROM keys WHERE id = ?1)"
    " ON CONFLICT(key, folded) DO UPDATE SET type = excluded.type, data = excluded.data";
// One row while the key exists; the value's columns are NULL when it has none.
constexpr const char SelectValue[] =
    "SELECT vals.name, vals.type, vals.data FROM keys"
    " LEFT JOIN vals ON vals.key = keys.id AND vals.folded = ?2 WHERE keys.id = ?1";
// Unordered, since the rows go into a map.
constexpr const char SelectAllValues[] = "SELECT name, folded, type, data FROM vals WHERE key = ?1 LIMIT ?2";
constexpr const char DeleteValueRow[] = "DELETE FROM vals WHERE key = ?1 AND folded = ?2";
// The same three forms for values, with folded again as column 1.
constexpr const char ValueAtOffset[] =
    "SELECT name, folded, type, data FROM vals WHERE key = ?1 ORDER BY folded LIMIT 1 OFFSET ?2";
constexpr const char ValueFrom[] =
    "SELECT name, folded, type, data FROM vals WHERE key = ?1 AND folded >= ?2 ORDER BY folded LIMIT 1";
constexpr const char ValueAfter[] =
    "SELECT name, folded, type, data FROM vals WHERE key = ?1 AND folded > ?2 ORDER BY folded LIMIT 1";

// A prepared statement in use; reset for its next use when the scope ends.
class Query {
public:
    // The statement may be null when it could not be prepared: binding then only returns an error
    // and Step reports SQLITE_ERROR, so callers need to check nothing but Step.
    explicit Query(sqlite3_stmt* statement) : statement(statement) {}
    ~Query()
    {
        if (statement != nullptr) {
            // The reset ends the statement's hold on the database and makes it ready for its next
            // use. Clearing the bindings drops pointers to texts that may be gone by then.
            sqlite3_reset(statement);
            sqlite3_clear_bindings(statement);
        }
    }
    // A copy would reset the shared statement while the other one is still reading from it.
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    bool Ready() const { return statement != nullptr; }
    void Bind(int at, std::int64_t value) { sqlite3_bind_int64(statement, at, value); }
    void Bind(int at, const std::string& text)
    {
        // SQLITE_STATIC means SQLite keeps the pointer and makes no copy, so the text must live
        // unchanged until the last Step. Callers therefore hold folded names in locals.
        sqlite3_bind_text(statement, at, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    void BindBlob(int at, const void* data, std::uint32_t size)
    {
        // A zero-length blob, not NULL, for empty data.
        sqlite3_bind_blob64(statement, at, size != 0 ? data : "", size, SQLITE_STATIC);
    }
    // SQLITE_ROW, SQLITE_DONE or an error.
    int Step()
    {
        // An injected fault returns before SQLite is called, so the failed step has no effect on
        // the database.
        return statement != nullptr && !FaultInjected(HostCall::SqliteStep) ? sqlite3_step(statement) : SQLITE_ERROR;
    }
    std::int64_t Int(int column) { return sqlite3_column_int64(statement, column); }
    bool IsNull(int column) { return sqlite3_column_type(statement, column) == SQLITE_NULL; }
    std::string Text(int column)
    {
        // Read as bytes, so zero bytes inside the data survive, and used for names and value data
        // alike. The result is a copy because SQLite's pointer is valid only until the next step
        // or reset. An empty blob comes back as a null pointer and gives an empty string.
        const void* bytes = sqlite3_column_blob(statement, column);
        int size = sqlite3_column_bytes(statement, column);
        return bytes != nullptr ? std::string(static_cast<const char*>(bytes), size) : std::string();
    }

private:
    sqlite3_stmt* statement;
};

}  // namespace

RegistryDatabase& RegistryDatabase::Instance()
{
    static RegistryDatabase database;
    return database;
}

RegistryDatabase::RegistryDatabase() : cache(std::make_unique<RegistryValueCache>()) {}

RegistryDatabase::~RegistryDatabase()
{
    Close();
}

// Open puts the same path together from its own argument, so the two must agree.
std::string RegistryDatabase::FilePath() const
{
    return PrefixDir() + "/registry.sqlite3";
}

// The prefix is compared at each call, which is how a changed prefix takes effect. openPrefix is
// set only by a complete open, so a failed one is tried again at the next call.
long RegistryDatabase::Use()
{
    const std::string& prefix = PrefixDir();
    if (connection.IsOpen() && prefix == openPrefix)
        return RegistryError::Success;
    Close();
    return Open(prefix);
}

// Leaves either a connection with its schema in place or none at all. A negative cache_size counts
// KiB, so -16384 is the 16 MB; mmap_size counts bytes, 256 * 1024 * 1024.
long RegistryDatabase::Open(const std::string& prefix)
{
    DriveCDir();  // makes the prefix of a new machine
    std::string path = prefix + "/registry.sqlite3";
    // Mapped pages and a 16 MB page cache keep a large registry in memory.
    if (!connection.Open(path, true) || !Execute("PRAGMA cache_size = -16384") ||
        !Execute("PRAGMA mmap_size = 268435456")) {
        Close();
        return RegistryError::IoFailed;
    }
    long error = CreateSchema();
    if (error != RegistryError::Success) {
        Close();
        return error;
    }
    // Recorded last, once nothing can fail any more, and generation goes up only for such a
    // complete open.
    openPrefix = prefix;
    ++generation;
    return RegistryError::Success;
}

long RegistryDatabase::CreateSchema()
{
    // The version is read under the write lock, so of two processes opening a new file the second
    // waits and then finds the tables made.
    long error = Begin();
    if (error != RegistryError::Success)
        return error;
    int version;
    {
        // The inner scope resets the version query before the transaction goes on to create tables
        // or ends.
        Query query(Statement(SelectUserVersion));
        if (query.Step() != SQLITE_ROW) {
            Rollback();
            return RegistryError::IoFailed;
        }
        version = static_cast<int>(query.Int(0));
    }
    if (version == SchemaVersion)
        return Commit();
    if (version != 0 || !Execute(CreateTables) ||
        !Execute(("PRAGMA user_version = " + std::to_string(SchemaVersion)).c_str())) {
        Rollback();
        return RegistryError::IoFailed;
    }
    // The values a fresh Windows machine has, as Wine sets them up.
    struct Seed {
        const char* name;
        const char* text;
    };
    const Seed seeds[] = {{"ProgramFilesDir", "C:\\Program Files"},
                          {"CommonFilesDir", "C:\\Program Files\\Common Files"}};
    // AddPath is used here and not CreatePath, because CreatePath calls Begin, which would roll
    // back the transaction already under way.
    KeyId currentVersion, ignored;
    if (AddPath(LocalMachineKeyId, {"Software", "Microsoft", "Windows", "CurrentVersion"}, currentVersion) !=
            RegistryError::Success ||
        AddPath(LocalMachineKeyId, {"Software", "Classes"}, ignored) != RegistryError::Success ||
        AddPath(CurrentUserKeyId, {"Software"}, ignored) != RegistryError::Success) {
        Rollback();
        return RegistryError::IoFailed;
    }
    for (const Seed& seed : seeds) {
        // The ending zero is part of a string value's data: "C:\Program Files" has 16 characters
        // and is stored with size 17.
        std::string data = std::string(seed.text) + '\0';
        if (SetValue(currentVersion, seed.name, RegistryType::String, data.data(),
                     static_cast<std::uint32_t>(data.size())) != RegistryError::Success) {
            Rollback();
            return RegistryError::IoFailed;
        }
    }
    return Commit();
}

void RegistryDatabase::Close()
{
    connection.Close();
    openPrefix.clear();
    // What the cache holds belongs to the file just closed and must not answer for the next one.
    cache->Clear();
}

sqlite3_stmt* RegistryDatabase::Statement(const char* sql)
{
    return connection.Statement(sql);
}

bool RegistryDatabase::Execute(const char* sql)
{
    return connection.Execute(sql);
}

// IMMEDIATE takes the write lock at once, so two writers queue on the busy
// timeout instead of failing when one of them upgrades a read. The three are
// prepared statements kept with the others: a change is not parsed anew each time.
long RegistryDatabase::Begin()
{
    Rollback();  // a transaction a failed statement left open would swallow this one
    Query begin(Statement(BeginWrite));
    return begin.Step() == SQLITE_DONE ? RegistryError::Success : RegistryError::IoFailed;
}

long RegistryDatabase::Commit()
{
    {
        // The scope resets the commit statement before a rollback is tried.
        Query commit(Statement(EndWrite));
        if (commit.Step() == SQLITE_DONE)
            return RegistryError::Success;
    }
    // A commit that fails can leave the transaction open; undoing it gives up the lock, and the
    // caller's error then means that nothing was changed.
    Rollback();
    return RegistryError::IoFailed;
}

// Undoing is never a planned failure: the statement that failed is the one
// being tested, and the connection must stay usable after it.
void RegistryDatabase::Rollback()
{
    // Autocommit is on exactly when no transaction is open, so this may be called at any time and
    // does nothing then.
    sqlite3* db = connection.Handle();
    if (db == nullptr || sqlite3_get_autocommit(db))
        return;
    sqlite3_stmt* undo = Statement(UndoWrite);
    if (undo != nullptr) {
        sqlite3_step(undo);
        sqlite3_reset(undo);
    }
    if (!sqlite3_get_autocommit(db))  // not prepared, or refused: the plain way
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

long RegistryDatabase::KeyExists(KeyId key)
{
    Query query(Statement(SelectKey));
    query.Bind(1, key);
    int result = query.Step();
    // Ids come from earlier lookups, so a missing row means that the key has been deleted since.
    if (result == SQLITE_ROW)
        return RegistryError::Success;
    return result == SQLITE_DONE ? RegistryError::KeyDeleted : RegistryError::IoFailed;
}

long RegistryDatabase::FindChild(KeyId parent, const std::string& folded, KeyId& child)
{
    Query query(Statement(SelectChild));
    query.Bind(1, parent);
    query.Bind(2, folded);
    int result = query.Step();
    // child is written only when a row is found. AddPath depends on this: it passes the same
    // variable as parent and child and still has the parent's id after a miss.
    if (result == SQLITE_ROW) {
        child = query.Int(0);
        return RegistryError::Success;
    }
    return result == SQLITE_DONE ? RegistryError::FileNotFound : RegistryError::IoFailed;
}

long RegistryDatabase::FindPath(KeyId parent, const std::vector<std::string>& names, KeyId& key)
{
    ReadScope read(*this);
    long error = KeyExists(parent);
    if (error != RegistryError::Success)
        return error;
    // With no names the result is parent itself. After a failure key holds the last key reached,
    // so it has meaning only on success.
    key = parent;
    for (const std::string& name : names) {
        error = FindChild(key, FoldRegistryName(name), key);
        if (error != RegistryError::Success)
            return error;
    }
    return RegistryError::Success;
}

long RegistryDatabase::CreatePath(KeyId parent, const std::vector<std::string>& names, KeyId& key)
{
    // Most opens find every key already: look first, without the write lock.
    if (FindPath(parent, names, key) == RegistryError::Success)
        return RegistryError::Success;
    // Reached after any failure of the first look. AddPath searches again from parent, because
    // another process may have added some of the keys before the lock was taken.
    long error = Begin();
    if (error != RegistryError::Success)
        return error;
    error = AddPath(parent, names, key);
    if (error != RegistryError::Success) {
        Rollback();
        return error;
    }
    return Commit();
}

// Needs a write transaction opened by the caller, who also undoes it on failure; otherwise a path
// could stay half made.
long RegistryDatabase::AddPath(KeyId parent, const std::vector<std::string>& names, KeyId& key)
{
    long error = KeyExists(parent);
    key = parent;
    for (size_t i = 0; error == RegistryError::Success && i < names.size(); ++i) {
        std::string folded = FoldRegistryName(names[i]);
        // Parts that exist are reused and keep their stored spelling. With Software present,
        // adding Software\Classes inserts one row; after the first missing part each further one
        // is looked up under the new id and inserted too.
        error = FindChild(key, folded, key);
        if (error == RegistryError::FileNotFound) {
            Query insert(Statement(InsertKey));
            insert.Bind(1, key);
            insert.Bind(2, names[i]);
            insert.Bind(3, folded);
            error = insert.Step() == SQLITE_DONE ? RegistryError::Success : RegistryError::IoFailed;
            // The new row's id becomes the parent for the next name. After a failed insert the
            // loop ends, and key is not to be used.
            key = sqlite3_last_insert_rowid(connection.Handle());
        }
    }
    return error;
}

long RegistryDatabase::KeyPathNames(KeyId key, std::vector<std::string>& names)
{
    names.clear();
    // Climbs until parent 0, above the roots, and puts each name in front, so the root comes
    // first: HKEY_LOCAL_MACHINE, then Software. The query lives for one pass only, because each
    // pass uses the same prepared statement.
    while (key != 0) {
        Query query(Statement(SelectParent));
        query.Bind(1, key);
        int result = query.Step();
        if (result != SQLITE_ROW)
            return result == SQLITE_DONE ? RegistryError::KeyDeleted : RegistryError::IoFailed;
        names.insert(names.begin(), query.Text(1));
        key = query.Int(0);
    }
    return RegistryError::Success;
}

long RegistryDatabase::DeleteKey(KeyId key)
{
    long error = Begin();
    if (error != RegistryError::Success)
        return error;
    // The checks run inside the write transaction, so no other process can add a sub-key between
    // them and the delete.
    error = KeyExists(key);
    if (error == RegistryError::Success) {
        Query parent(Statement(SelectParent));
        parent.Bind(1, key);
        Query child(Statement(SelectAnyChild));
        child.Bind(1, key);
        int parentResult = parent.Step();
        int childResult = child.Step();
        // A missing parent row counts as a failure here, since the key was seen just above in the
        // same transaction. For the child query both a row and no row are proper answers.
        if (parentResult != SQLITE_ROW || (childResult != SQLITE_ROW && childResult != SQLITE_DONE))
            error = RegistryError::IoFailed;
        else if (parent.Int(0) == 0 || childResult == SQLITE_ROW)
            error = RegistryError::AccessDenied;  // a root, or a key with sub-keys
    }
    if (error == RegistryError::Success) {
        Query values(Statement(DeleteKeyValues));
        values.Bind(1, key);
        Query row(Statement(DeleteKeyRow));
        row.Bind(1, key);
        if (values.Step() != SQLITE_DONE || row.Step() != SQLITE_DONE)
            error = RegistryError::IoFailed;
    }
    if (error != RegistryError::Success) {
        Rollback();
        return error;
    }
    error = Commit();
    // The cache hears of it only after the commit; after a rollback the key and its values still
    // exist.
    if (error == RegistryError::Success)
        cache->KeyDeleted(key);
    return error;
}

std::int64_t RegistryDatabase::DataVersion()
{
    return connection.DataVersion();
}

// A cursor counts as current only if dataVersion is unchanged and this connection has changed no
// row since, which sqlite3_total_changes64 tells. A version of -1 matches nothing. The test covers
// the whole database, so a change to an unrelated key also makes the cursor stale, which only
// costs RowAt a count from the start.
bool RegistryDatabase::CursorCurrent(const EnumCursor& cursor, std::int64_t dataVersion)
{
    return cursor.valid && dataVersion != -1 && cursor.dataVersion == dataVersion &&
           cursor.ownChanges == sqlite3_total_changes64(connection.Handle());
}

void RegistryDatabase::StampCursor(EnumCursor& cursor, std::int64_t dataVersion, std::uint32_t index,
                                   const std::string& folded)
{
    // Without a known version the position could not be checked later, so the cursor is stored as
    // invalid.
    cursor.valid = dataVersion != -1;
    cursor.dataVersion = dataVersion;
    cursor.ownChanges = sqlite3_total_changes64(connection.Handle());
    cursor.index = index;
    cursor.folded = folded;
}

// Holds one read transaction over the statements of a lookup, so the file is
// locked once for all of them and they see the same state.
RegistryDatabase::ReadScope::ReadScope(RegistryDatabase& owner) : owner(owner)
{
    // Inside a transaction that is already open nothing is begun, as SQLite does not nest them;
    // the reads are then covered by that one, and ending it stays with its owner.
    if (sqlite3_get_autocommit(owner.connection.Handle())) {
        Query begin(owner.Statement(BeginRead));
        began = begin.Step() == SQLITE_DONE;
    }
}

RegistryDatabase::ReadScope::~ReadScope()
{
    if (began) {
        // A read that cannot be ended is undone, so no transaction stays open.
        Query end(owner.Statement(EndRead));
        if (end.Step() != SQLITE_DONE)
            owner.Rollback();
    }
}

// Reads the row at index in folded order for both keys and values; queries holds the count,
// same-row and next-row forms in this order. An index past the last row gives NoMoreItems and
// leaves the cursor as it was.
template <class ReadRow>
long RegistryDatabase::RowAt(KeyId key, std::uint32_t index, EnumCursor& cursor, const char* const (&queries)[3],
                             ReadRow readRow)
{
    // Declared before the query and so destroyed after it: the statement is reset before the
    // transaction ends.
    ReadScope read(*this);
    long error = KeyExists(key);
    if (error != RegistryError::Success)
        return error;
    // Walking upward continues from the cursor instead of counting an offset.
    std::int64_t version = DataVersion();
    bool current = CursorCurrent(cursor, version);
    // With a current cursor at 4, index 4 reads the same row again by its name, index 5 takes the
    // first name after it, and index 3 or 7 is counted from the start.
    const char* sql = queries[0];
    if (current && cursor.index == index)
        sql = queries[1];
    else if (current && cursor.index + 1 == index)
        sql = queries[2];
    Query query(Statement(sql));
    query.Bind(1, key);
    // Comparing pointers is enough, as sql was taken from this very array. The counting form binds
    // the index as its second parameter, the other two the cursor's name.
    if (sql == queries[0])
        query.Bind(2, static_cast<std::int64_t>(index));
    else
        query.Bind(2, cursor.folded);
    int result = query.Step();
    if (result != SQLITE_ROW)
        return result == SQLITE_DONE ? RegistryError::NoMoreItems : RegistryError::IoFailed;
    readRow(query);
    // Stamped with the version read before the row, in the same read transaction, so a later
    // change by another process makes the cursor stale.
    StampCursor(cursor, version, index, query.Text(1));
    return RegistryError::Success;
}

long RegistryDatabase::SubKeyAt(KeyId key, std::uint32_t index, EnumCursor& cursor, std::string& name)
{
    static const char* const queries[3] = {SubKeyAtOffset, SubKeyFrom, SubKeyAfter};
    return RowAt(key, index, cursor, queries, [&](Query& row) { name = row.Text(0); });
}

long RegistryDatabase::SetValue(KeyId key, const std::string& name, std::uint32_t type, const void* data,
                                std::uint32_t size)
{
    // Begins no transaction of its own, so it can stand alone or be part of the one in
    // CreateSchema or ChangeCounter.
    Query query(Statement(UpsertValue));
    query.Bind(1, key);
    query.Bind(2, name);
    std::string folded = FoldRegistryName(name);
    query.Bind(3, folded);
    query.Bind(4, static_cast<std::int64_t>(type));
    query.BindBlob(5, data, size);
    if (query.Step() != SQLITE_DONE)
        return RegistryError::IoFailed;
    // No changed row means the statement's EXISTS test found no key. A value that exists already
    // counts as changed even when its data is the same.
    if (sqlite3_changes(connection.Handle()) == 0)
        return RegistryError::KeyDeleted;
    // Stored at once, even inside a transaction not yet committed; a caller that rolls back has to
    // clear the cache.
    cache->Stored(key, folded, name, type, std::string(static_cast<const char*>(data), size));
    return RegistryError::Success;
}

long RegistryDatabase::GetValue(KeyId key, const std::string& name, StoredValue& value)
{
    std::string folded = FoldRegistryName(name);
    // When this is false the cache is left out for the whole call, for the lookup as well as for
    // the loading at the end.
    bool cached = cache->Current(openPrefix, [this] { return DataVersion(); });
    if (cached) {
        // Find has three answers: 1 for a value found, 0 for a name known to be missing, and a
        // negative number when the database has to be asked.
        int held = cache->Find(key, folded, value);
        if (held >= 0)
            return held == 1 ? RegistryError::Success : RegistryError::FileNotFound;
    }
    long error;
    {
        // The scope ends the query before LoadValues runs another one.
        Query query(Statement(SelectValue));
        query.Bind(1, key);
        query.Bind(2, folded);
        int result = query.Step();
        // No row at all means that the key is gone; a row with a NULL name means that the key is
        // there without this value, since stored names are never NULL.
        if (result == SQLITE_DONE)
            return RegistryError::KeyDeleted;
        if (result != SQLITE_ROW)
            return RegistryError::IoFailed;
        error = query.IsNull(0) ? RegistryError::FileNotFound : RegistryError::Success;
        if (error == RegistryError::Success) {
            value.name = query.Text(0);
            value.type = static_cast<std::uint32_t>(query.Int(1));
            value.data = query.Text(2);
        }
    }
    // Reached for a missing value too, so repeated questions for absent names can also lead to the
    // key being loaded.
    if (cached && cache->NoteQuery(key))
        LoadValues(key);
    return error;
}

void RegistryDatabase::LoadValues(KeyId key)
{
    std::unordered_map<std::string, StoredValue> values;
    Query query(Statement(SelectAllValues));
    query.Bind(1, key);
    // One row more than may be held is asked for: if it arrives, the key has too many values, and
    // no more need be read to know it.
    query.Bind(2, static_cast<std::int64_t>(RegistryValueCache::MaxValuesHeld + 1));
    int result;
    while ((result = query.Step()) == SQLITE_ROW) {
        StoredValue& stored = values[query.Text(1)];
        stored.name = query.Text(0);
        stored.type = static_cast<std::uint32_t>(query.Int(2));
        stored.data = query.Text(3);
    }
    // Only a complete set is handed over, because a name absent from part of a set would look like
    // a missing value. A read error or too many values just leaves the key unloaded; GetValue
    // already has its answer.
    if (result == SQLITE_DONE && values.size() <= RegistryValueCache::MaxValuesHeld)
        cache->Load(key, std::move(values));
}

long RegistryDatabase::DeleteValue(KeyId key, const std::string& name)
{
    Query query(Statement(DeleteValueRow));
    query.Bind(1, key);
    std::string folded = FoldRegistryName(name);
    query.Bind(2, folded);
    if (query.Step() != SQLITE_DONE)
        return RegistryError::IoFailed;
    // The count of deleted rows tells whether the value was there, which saves a lookup
    // beforehand. Only when it is zero must KeyExists tell a missing value from a deleted key.
    if (sqlite3_changes(connection.Handle()) != 0) {
        cache->Deleted(key, folded);
        return RegistryError::Success;
    }
    long error = KeyExists(key);
    return error == RegistryError::Success ? RegistryError::FileNotFound : error;
}

long RegistryDatabase::ValueAt(KeyId key, std::uint32_t index, EnumCursor& cursor, StoredValue& value)
{
    static const char* const queries[3] = {ValueAtOffset, ValueFrom, ValueAfter};
    return RowAt(key, index, cursor, queries, [&](Query& row) {
        // Column 1 is the folded name, which RowAt takes for the cursor, so type and data are
        // columns 2 and 3.
        value.name = row.Text(0);
        value.type = static_cast<std::uint32_t>(row.Int(2));
        value.data = row.Text(3);
    });
}

long RegistryDatabase::ChangeCounter(KeyId key, const std::string& name, bool increment, std::int32_t& counter)
{
    // IMMEDIATE: the write lock is held from the read on, so no other writer's
    // change can fall between this read and this write.
    long error = Begin();
    if (error != RegistryError::Success)
        return error;
    // A value that does not exist counts as 0, so the first increment creates it with 1.
    std::int32_t value = 0;
    const std::string folded = FoldRegistryName(name);
    {
        Query query(Statement(SelectValue));
        query.Bind(1, key);
        query.Bind(2, folded);
        int result = query.Step();
        if (result == SQLITE_DONE)
            error = RegistryError::KeyDeleted;
        else if (result != SQLITE_ROW)
            error = RegistryError::IoFailed;
        else if (!query.IsNull(0)) {
            std::string data = query.Text(2);
            // Data shorter than four bytes fills the first bytes and leaves the others zero;
            // longer data is not taken and the counter counts as 0. The stored type plays no part.
            if (data.size() <= sizeof value)
                std::memcpy(&value, data.data(), data.size());
        }
    }
    // A counter that is missing or 0 cannot go down, so nothing is written and the transaction is
    // undone.
    if (error == RegistryError::Success && !increment && value == 0)
        error = RegistryError::FileNotFound;
    // Unsigned arithmetic: a counter at the end of its range wraps, as a DWORD does.
    auto next = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + (increment ? 1u : ~0u));
    // Adding ~0u subtracts one: 3 becomes 2. Counting down from 1 reaches 0 and deletes the value,
    // while an increment that wraps to 0 stores it. Both calls begin no transaction and so stay
    // within this one.
    if (error == RegistryError::Success)
        error = !increment && next == 0 ? DeleteValue(key, name)
                                        : SetValue(key, name, RegistryType::Dword, &next, sizeof next);
    if (error == RegistryError::Success)
        error = Commit();
    else
        Rollback();
    if (error != RegistryError::Success) {
        cache->Clear();  // it may hold the change that was not committed
        return error;
    }
    // The caller's counter is set only after the commit, so a failure leaves it untouched.
    counter = next;
    return RegistryError::Success;
}

}  // namespace platform::posix
