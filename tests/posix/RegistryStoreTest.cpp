/*
 * Exercises the registry through its public calls on a temporary machine whose keys live in one
 * SQLite file, and checks the results by reading back, by exporting text or by opening the file
 * directly. The sharing tests need a second process, so SpawnChild starts this same program with a
 * filter for RegistryChild.Work and hands it a mode and the machine's prefix in environment
 * variables. Parent and child then meet at one shared key, and WaitChild tells the parent how the
 * child ended. A TestMachine must exist before the first key is made, so that the test works on a
 * registry of its own.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/Registry.h"
#include "platform/posix/registry/RegistryStore.h"
#include "tests/support/TestMachine.h"

// The stand-in machine's registry store: where it lives, what a new machine
// has, and how it is shared with other processes.

extern char** environ;

using namespace std::string_literals;
using platform::RegistryKey;
namespace Error = platform::RegistryError;
namespace Type = platform::RegistryType;

namespace {

constexpr const char* ChildMode = "TAVRIN_REGISTRY_CHILD";
// Carries the parent's prefix under a separate name. The child copies it to TAVRIN_PREFIX before
// its first registry call, which puts both processes on the same store.
constexpr const char* ChildPrefix = "TAVRIN_REGISTRY_CHILD_PREFIX";
constexpr const char* SharedKey = "Software\\Shared";

bool HostFileExists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Serves to open as well as to create: a path that already exists gives that key with its values.
// A failure is recorded but does not stop the test, and the caller closes the handle.
RegistryKey CreateKey(RegistryKey root, const char* path)
{
    RegistryKey key{};
    EXPECT_EQ(platform::RegistryKeyCreate(root, path, &key), Error::Success) << path;
    return key;
}

long SetDword(RegistryKey key, const std::string& name, std::uint32_t value)
{
    return platform::RegistryValueSet(key, name.c_str(), Type::Dword, &value, sizeof value);
}

// Gives the value's raw bytes, zeros included, or the error number as text, so one comparison
// covers both outcomes. A DWORD of 5 reads as the bytes 05 00 00 00, and a missing value as
// "<error 2>". The values read here fit the 256-byte buffer.
std::string Read(RegistryKey key, const char* name)
{
    char data[256];
    std::uint32_t size = sizeof data;
    long error = platform::RegistryValueQuery(key, name, nullptr, data, &size);
    return error == Error::Success ? std::string(data, size) : "<error " + std::to_string(error) + ">";
}

std::string Export(const std::string& path)
{
    std::string text;
    EXPECT_TRUE(platform::posix::RegistryExport(path, text)) << path;
    return text;
}

// This test program again, running RegistryChild.Work in the given mode on the
// current machine. Returns the child's pid.
pid_t SpawnChild(const std::string& mode)
{
    // Kept in a local string because argv needs a writable char pointer, which must stay valid
    // until the spawn returns.
    std::string filter = "--gtest_filter=RegistryChild.Work";
    char exe[] = "/proc/self/exe";
    char* argv[] = {exe, filter.data(), nullptr};
    // The child inherits this process's environment, so the variables are set here around the
    // spawn and removed straight after. Were they left set, RegistryChild.Work would no longer be
    // skipped in this process.
    setenv(ChildMode, mode.c_str(), 1);
    setenv(ChildPrefix, std::getenv("TAVRIN_PREFIX"), 1);
    pid_t pid = -1;
    // posix_spawn reports failure through its return value, and pid is then unspecified. Setting
    // it to -1 lets callers test for a pid above 0.
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, environ) != 0)
        pid = -1;
    unsetenv(ChildMode);
    unsetenv(ChildPrefix);
    return pid;
}

// The child's exit status (-1 when it did not exit normally).
int WaitChild(pid_t pid)
{
    // A failed assertion in the child makes it exit with a nonzero status, so 0 means its work
    // succeeded. A child ended by a signal gives -1, which the killed-writer test expects.
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// The other process of the sharing tests. Skipped in ordinary runs.
TEST(RegistryChild, Work)
{
    const char* mode = std::getenv(ChildMode);
    const char* prefix = std::getenv(ChildPrefix);
    if (mode == nullptr || prefix == nullptr)
        GTEST_SKIP() << "runs only as the child of a sharing test";
    // Must come before the first registry call, which would otherwise go to whatever machine this
    // process started with.
    setenv("TAVRIN_PREFIX", prefix, 1);
    RegistryKey key = CreateKey(platform::RegistryLocalMachine, SharedKey);
    if (mode == "add-key"s) {
        // Made in upper case, while the parent later asks for it in lower case. It sorts before
        // the parent's B and C, which shifts the indexes of the parent's enumeration.
        RegistryKey child = CreateKey(key, "A");
        ASSERT_EQ(SetDword(child, "FromChild", 7), Error::Success);
        platform::RegistryKeyClose(child);
    } else if (mode == "write"s) {
        for (std::uint32_t i = 0; i < 300; ++i)
            ASSERT_EQ(SetDword(key, "child" + std::to_string(i), i), Error::Success);
    } else if (mode == "loop"s) {
        // Writes until it is killed; Count always names the values already written.
        for (std::uint32_t i = 0;; ++i) {
            // The item and its Index are complete before Count is raised to include them. A kill
            // between the two steps leaves at most one item that Count does not cover, and the
            // parent checks just those below Count.
            RegistryKey item = CreateKey(key, ("Item" + std::to_string(i)).c_str());
            ASSERT_EQ(SetDword(item, "Index", i), Error::Success);
            platform::RegistryKeyClose(item);
            ASSERT_EQ(SetDword(key, "Count", i + 1), Error::Success);
        }
    }
    platform::RegistryKeyClose(key);
}

TEST(RegistryStore, ANewMachineGetsItsRegistryOnFirstUseWithTheProgramFolders)
{
    TestMachine machine;
    const std::string file = machine.HostPrefix() + "/registry.sqlite3";
    EXPECT_EQ(platform::posix::RegistryStorePath(), file);
    // Setting up the machine does not make the file; opening the store does.
    EXPECT_FALSE(HostFileExists(file));
    ASSERT_TRUE(platform::posix::RegistryStoreOpen());
    EXPECT_TRUE(HostFileExists(file));
    // Asked for in lower case, while the answer carries the spelling the keys were made with.
    EXPECT_EQ(Export("HKLM\\software\\microsoft\\windows\\currentversion"),
              "REGEDIT4\n\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion]\n"
              "\"CommonFilesDir\"=\"C:\\\\Program Files\\\\Common Files\"\n"
              "\"ProgramFilesDir\"=\"C:\\\\Program Files\"\n"
              "\n");
    // The whole tree of a new machine: parents come before their subkeys, and values are listed
    // under their own key.
    EXPECT_EQ(Export(""),
              "REGEDIT4\n\n"
              "[HKEY_LOCAL_MACHINE]\n\n"
              "[HKEY_LOCAL_MACHINE\\Software]\n\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Classes]\n\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Microsoft]\n\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows]\n\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion]\n"
              "\"CommonFilesDir\"=\"C:\\\\Program Files\\\\Common Files\"\n"
              "\"ProgramFilesDir\"=\"C:\\\\Program Files\"\n\n"
              "[HKEY_CURRENT_USER]\n\n"
              "[HKEY_CURRENT_USER\\Software]\n\n");
}

TEST(RegistryStore, ChangesOutliveTheConnectionAndEachMachineHasItsOwn)
{
    TestMachine first;
    RegistryKey key = CreateKey(platform::RegistryCurrentUser, "Software\\Kept");
    ASSERT_EQ(SetDword(key, "Value", 5), Error::Success);
    // Ends the connection while the handle is still open. The next registry call opens the same
    // file again, so what is read below comes from disk.
    platform::posix::RegistryStoreClose();
    // A handle of the closed connection is refused, yet can still be closed.
    EXPECT_EQ(Read(key, "Value"), "<error 6>");
    EXPECT_EQ(platform::RegistryKeyClose(key), Error::Success);
    key = CreateKey(platform::RegistryCurrentUser, "software\\kept");
    EXPECT_EQ(Read(key, "value"), "\x05\0\0\0"s);
    {
        // Switching machines also makes the first machine's handle invalid. The same path exists
        // here without the value, so error 2 shows that the two stores are separate.
        TestMachine second;
        EXPECT_EQ(Read(key, "Value"), "<error 6>");
        RegistryKey other = CreateKey(platform::RegistryCurrentUser, "Software\\Kept");
        EXPECT_EQ(Read(other, "Value"), "<error 2>");
        platform::RegistryKeyClose(other);
    }
    platform::RegistryKeyClose(key);
}

// More key paths and more often-read keys than the store remembers at a time:
// paths that share a remembered slot, paths too long for one, keys made again
// at a remembered path and keys read often enough to be held whole all still
// give the right key and values.
TEST(RegistryStore, ManyKeysAndPathsGiveTheirOwnKeysAndValues)
{
    TestMachine machine;
    RegistryKey parent = CreateKey(platform::RegistryCurrentUser, "Software\\Many");
    const std::string longName(150, 'L');
    std::vector<std::string> paths;
    // Six of the paths, at 0, 1000 and so on up to 5000, get a second level with a 150-character
    // name. The others are short single names.
    for (int i = 0; i < 6000; ++i)
        paths.push_back("k" + std::to_string(i) + (i % 1000 == 0 ? "\\" + longName : ""));
    for (std::size_t pass = 0; pass < 2; ++pass) {  // made, then found again
        for (std::size_t i = 0; i < paths.size(); ++i) {
            RegistryKey key = CreateKey(parent, paths[i].c_str());
            // The second pass compares with the first four bytes of i, which are its low half on a
            // little-endian host. For i = 258 they are 02 01 00 00, the same bytes the DWORD was
            // stored as.
            if (pass == 0)
                ASSERT_EQ(SetDword(key, "i", static_cast<std::uint32_t>(i)), Error::Success);
            else
                ASSERT_EQ(Read(key, "i"), std::string(reinterpret_cast<const char*>(&i), 4)) << paths[i];
            platform::RegistryKeyClose(key);
        }
    }
    // A key made again at a path found before is the new key.
    ASSERT_EQ(platform::RegistryKeyDelete(parent, "k7"), Error::Success);
    RegistryKey again = CreateKey(parent, "k7");
    EXPECT_EQ(Read(again, "i"), "<error 2>");
    platform::RegistryKeyClose(again);

    // Read often, one key after another, then changed, deleted and read again.
    std::vector<RegistryKey> keys;
    for (int i = 0; i < 100; ++i) {
        // The handles stay open through the changes and the deletion below, so what is tested is
        // the old handle and not a fresh lookup.
        keys.push_back(CreateKey(parent, ("read\\" + std::to_string(i)).c_str()));
        ASSERT_EQ(SetDword(keys.back(), "v", i), Error::Success);
        for (int read = 0; read < 100; ++read)
            ASSERT_EQ(Read(keys.back(), "v"), std::string(reinterpret_cast<const char*>(&i), 4));
    }
    for (int i = 0; i < 100; ++i) {
        // Written under the name V and read as v, so a remembered value has to be replaced
        // whatever the letter case. For i = 0 the bytes go from 00 00 00 00 to E8 03 00 00.
        const std::uint32_t changed = 1000 + i;
        ASSERT_EQ(SetDword(keys[i], "V", changed), Error::Success);
        EXPECT_EQ(Read(keys[i], "v"), std::string(reinterpret_cast<const char*>(&changed), 4)) << i;
    }
    ASSERT_EQ(platform::RegistryKeyDelete(parent, "read\\5"), Error::Success);
    // The handle outlives its key, and reading through it gives 1018, the Windows error for a key
    // marked for deletion, not the remembered value.
    EXPECT_EQ(Read(keys[5], "v"), "<error 1018>");
    for (RegistryKey key : keys)
        platform::RegistryKeyClose(key);
    platform::RegistryKeyClose(parent);
}

// The values are set in one order and exported in another: the unnamed one first, then the rest by
// name. A key made under the classes root appears at its real place below Software\Classes.
TEST(RegistryExport, WritesEveryTypeAsRegedit4)
{
    TestMachine machine;
    RegistryKey key = CreateKey(platform::RegistryClassesRoot, "Tavrin.File");
    // Passes the exact byte count without a closing zero. String values gain one in the store:
    // Zeros is set with three bytes and exported as the four bytes 61,00,62,00. List brings its
    // own zeros, and its five bytes come out unchanged.
    auto set = [&](const char* name, std::uint32_t type, const std::string& data) {
        ASSERT_EQ(platform::RegistryValueSet(key, name, type, data.data(), static_cast<std::uint32_t>(data.size())),
                  Error::Success);
    };
    set("", Type::String, "表示 \"quoted\" C:\\dir");
    set("Count", Type::Dword, "\x0a\x00\x00\x80"s);
    set("Bytes", Type::Binary, "\x00\x01\xfe"s);
    set("List", Type::MultiString, "a\0b\0\0"s);
    set("Zeros", Type::String, "a\0b"s);  // not a text: shown as hex(1)
    set("Long", Type::Binary, std::string(30, '\x11'));
    // One call makes both levels, and the export lists shell and shell\open as separate keys.
    RegistryKey shell = CreateKey(key, "shell\\open");
    platform::RegistryKeyClose(shell);
    platform::RegistryKeyClose(key);

    // The text is UTF-8 (u8 below), the store's strings CP932.
    EXPECT_EQ(Export("HKCR\\tavrin.file"),
              "REGEDIT4\n\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Classes\\Tavrin.File]\n"
              u8"@=\"表示 \\\"quoted\\\" C:\\\\dir\"\n"
              "\"Bytes\"=hex:00,01,fe\n"
              "\"Count\"=dword:8000000a\n"
              "\"List\"=hex(7):61,00,62,00,00\n"
              "\"Long\"=hex:11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,\\\n"
              "  11,11,11,11,11,11,11,11\n"
              "\"Zeros\"=hex(1):61,00,62,00\n"
              "\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Classes\\Tavrin.File\\shell]\n\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Classes\\Tavrin.File\\shell\\open]\n\n");
    std::string text;
    // A key that does not exist and a root the store does not offer both give false, not an empty
    // export.
    EXPECT_FALSE(platform::posix::RegistryExport("HKCR\\Missing", text));
    EXPECT_FALSE(platform::posix::RegistryExport("HKEY_USERS", text));
}

TEST(RegistryProcesses, AnotherProcessSeesAndMakesChanges)
{
    TestMachine machine;
    RegistryKey key = CreateKey(platform::RegistryLocalMachine, SharedKey);
    // Closing the handles at once does not remove the keys.
    for (const char* name : {"B", "C"})
        platform::RegistryKeyClose(CreateKey(key, name));
    char name[8];
    std::uint32_t size = sizeof name;
    ASSERT_EQ(platform::RegistryKeyEnum(key, 0, name, &size), Error::Success);
    EXPECT_STREQ(name, "B");

    pid_t child = SpawnChild("add-key");
    ASSERT_GT(child, 0);
    ASSERT_EQ(WaitChild(child), 0);
    // The enumeration goes on over the keys as they are now: A, B, C.
    size = sizeof name;
    // Index 1 was C before the child ran. With A now in front it is B, so a list kept from the
    // first call would give the wrong name.
    ASSERT_EQ(platform::RegistryKeyEnum(key, 1, name, &size), Error::Success);
    EXPECT_STREQ(name, "B");
    // Opens the child's A by its lower-case name. If this made a second key instead, FromChild
    // would be missing.
    RegistryKey added = CreateKey(key, "a");
    EXPECT_EQ(Read(added, "FromChild"), "\x07\0\0\0"s);
    platform::RegistryKeyClose(added);

    // Two writers at once: every change of both arrives.
    child = SpawnChild("write");
    ASSERT_GT(child, 0);
    // The parent writes while the child is still running, under different names, so no value of
    // one replaces a value of the other. Waiting for the child comes only after this loop.
    for (std::uint32_t i = 0; i < 300; ++i)
        ASSERT_EQ(SetDword(key, "parent" + std::to_string(i), i), Error::Success);
    ASSERT_EQ(WaitChild(child), 0);
    std::uint32_t values = 0;
    // Counts by asking for one index after another until the call fails. The key had no values
    // before, so 300 from each writer make 600.
    for (;; ++values) {
        char valueName[32];
        std::uint32_t nameSize = sizeof valueName;
        if (platform::RegistryValueEnum(key, values, valueName, &nameSize, nullptr, nullptr, nullptr) != Error::Success)
            break;
    }
    EXPECT_EQ(values, 600u);
    // 299 is 0x12B, stored low byte first as 2B 01 00 00.
    EXPECT_EQ(Read(key, "child299"), "\x2b\x01\0\0"s);
    platform::RegistryKeyClose(key);
}

TEST(RegistryProcesses, ValuesReadOftenStillShowEveryChange)
{
    TestMachine machine;
    RegistryKey key = CreateKey(platform::RegistryLocalMachine, SharedKey);
    // Gives the key one value, so the repeated reads below are misses on a key that does have
    // content. It is the missing child7 that has to turn up later, once another process writes it.
    ASSERT_EQ(SetDword(key, "Mixed", 1), Error::Success);
    // Read often enough to be answered from memory from then on.
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(Read(key, "child7"), "<error 2>");

    // This process's own changes, under any letter case.
    ASSERT_EQ(SetDword(key, "MIXED", 2), Error::Success);
    EXPECT_EQ(Read(key, "mixed"), "\x02\0\0\0"s);
    char name[16];
    std::uint32_t size = sizeof name;
    ASSERT_EQ(platform::RegistryValueEnum(key, 0, name, &size, nullptr, nullptr, nullptr), Error::Success);
    // Writing through MIXED changed the data but not the stored spelling.
    EXPECT_STREQ(name, "Mixed");  // the first name stays
    ASSERT_EQ(platform::RegistryValueDelete(key, "Mixed"), Error::Success);
    EXPECT_EQ(Read(key, "Mixed"), "<error 2>");

    // Another process's.
    pid_t child = SpawnChild("write");
    ASSERT_GT(child, 0);
    // The child has to finish first, since its 300 writes are separate calls and child299 is the
    // last of them.
    ASSERT_EQ(WaitChild(child), 0);
    EXPECT_EQ(Read(key, "child7"), "\x07\0\0\0"s);
    EXPECT_EQ(Read(key, "child299"), "\x2b\x01\0\0"s);

    // A deleted key has no values left to read.
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(Read(key, "child1"), "\x01\0\0\0"s);
    // Deleted by its path from the root and not through the open handle, which still has to
    // notice.
    ASSERT_EQ(platform::RegistryKeyDelete(platform::RegistryLocalMachine, SharedKey), Error::Success);
    EXPECT_EQ(Read(key, "child1"), "<error 1018>");
    platform::RegistryKeyClose(key);
}

TEST(RegistryProcesses, AKilledWriterLeavesEveryCommittedChangeIntact)
{
    TestMachine machine;
    RegistryKey key = CreateKey(platform::RegistryLocalMachine, SharedKey);
    pid_t child = SpawnChild("loop");
    ASSERT_GT(child, 0);
    std::uint32_t count = 0;
    // Waits in steps of a millisecond until 100 items are reported, giving up after 10000 steps.
    // Before the child has written Count, Read gives the nine characters of "<error 2>", so the
    // size test keeps that text out of count.
    for (int wait = 0; wait < 10000 && count < 100; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::string data = Read(key, "Count");
        if (data.size() == 4)
            std::memcpy(&count, data.data(), 4);
    }
    // SIGKILL cannot be caught, so the child stops wherever it happens to be, possibly in the
    // middle of a change. The count is asserted after the kill, so a failure there does not leave
    // the child running.
    kill(child, SIGKILL);
    // Also shows that the child was still writing: had it stopped on a failed assertion, it would
    // have given an exit status instead of -1.
    EXPECT_EQ(WaitChild(child), -1);
    ASSERT_GE(count, 100u);

    // The file is sound, and every key that Count covers is there, complete.
    sqlite3* db = nullptr;
    // A separate read-only connection lets SQLite examine the file itself, independently of the
    // store's own code.
    ASSERT_EQ(sqlite3_open_v2(platform::posix::RegistryStorePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* check = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
    // The check gives a single row saying ok when it finds nothing wrong; otherwise its rows
    // describe the problems.
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
    // The statement has to go first, because sqlite3_close refuses to close a connection that
    // still has one.
    sqlite3_finalize(check);
    sqlite3_close(db);

    // Read again because the child may have written more between the last poll and the kill, so
    // final can exceed count but never fall below it.
    std::string data = Read(key, "Count");
    ASSERT_EQ(data.size(), 4u);
    std::uint32_t final = 0;
    std::memcpy(&final, data.data(), 4);
    EXPECT_GE(final, count);
    for (std::uint32_t i = 0; i < final; ++i) {
        RegistryKey item{};
        // Opened and not created, so an item that was lost fails here and is not quietly made
        // anew.
        ASSERT_EQ(platform::RegistryKeyOpen(key, ("Item" + std::to_string(i)).c_str(), &item), Error::Success) << i;
        // A value no item can have here, so a failed copy could not pass for a real index.
        std::uint32_t index = 0xFFFFFFFF;
        std::string bytes = Read(item, "Index");
        ASSERT_EQ(bytes.size(), 4u) << i;
        std::memcpy(&index, bytes.data(), 4);
        EXPECT_EQ(index, i);
        platform::RegistryKeyClose(item);
    }
    // And the store takes changes again.
    EXPECT_EQ(SetDword(key, "After", 1), Error::Success);
    platform::RegistryKeyClose(key);
}

}  // namespace
