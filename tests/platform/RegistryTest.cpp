/*
 * Checks keys, values, enumeration and handles of the registry against the rules of Windows. The
 * fixture gives each test an empty key named after the test and removes it afterwards. Its helpers
 * wrap the platform calls: they remember opened handles for closing and turn results into strings
 * and lists that are easy to compare. Two tests also work outside that key, under the classes root
 * and the machine's own settings. Many expected strings carry their closing zero byte, because the
 * helpers return the stored bytes unchanged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "tests/support/RegistryCleanup.h"

// The registry primitives behave as Windows does, in both builds: under Wine on
// the real Wine registry, natively on the stand-in machine's store. Every test
// works below its own key HKCU\Software\TavrinTest\<test> and removes it.

using namespace std::string_literals;
using platform::RegistryKey;
namespace Error = platform::RegistryError;
namespace Type = platform::RegistryType;

namespace {

// Holds the test's base key and the handles opened through it. googletest makes a new object for
// each test, so nothing in these fields passes from one test to the next.
class PlatformRegistry : public testing::Test {
protected:
    void SetUp() override
    {
        // The test's own name keeps the keys of different tests apart.
        path = "Software\\TavrinTest\\"s + testing::UnitTest::GetInstance()->current_test_info()->name();
        // Removes leftovers of a run that was broken off; otherwise the enumeration tests would
        // see old names.
        DeleteRegistryTree(platform::RegistryCurrentUser, path);
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs with a
        // null base.
        ASSERT_EQ(platform::RegistryKeyCreate(platform::RegistryCurrentUser, path.c_str(), &base), Error::Success);
    }
    // Runs before the destructor, so handles in opened are usually still open when their keys are
    // deleted here. They are closed afterwards, which a deleted key's handle still allows.
    void TearDown() override
    {
        platform::RegistryKeyClose(base);
        DeleteRegistryTree(platform::RegistryCurrentUser, path);
        // The common parent goes with the last test key (refused while others remain).
        platform::RegistryKeyDelete(platform::RegistryCurrentUser, "Software\\TavrinTest");
    }

    // Creates or opens a key and keeps its handle for closing at the end, so tests need not close
    // it. On failure the check is reported and a null handle is returned and remembered; closing
    // that only gives an error nobody looks at.
    RegistryKey Create(RegistryKey parent, const std::string& name)
    {
        RegistryKey key{};
        EXPECT_EQ(platform::RegistryKeyCreate(parent, name.c_str(), &key), Error::Success) << name;
        opened.push_back(key);
        return key;
    }
    // Tells only whether the key can be opened. The handle is closed at once, so the check leaves
    // nothing behind that could affect a later delete.
    long Open(RegistryKey parent, const std::string& name)
    {
        RegistryKey key{};
        long error = platform::RegistryKeyOpen(parent, name.c_str(), &key);
        if (error == Error::Success)
            platform::RegistryKeyClose(key);
        return error;
    }
    // Asks for index 0, 1, 2 and so on until the call fails. The only proper end is NoMoreItems;
    // another error is reported, and the names found so far are returned.
    std::vector<std::string> SubKeys(RegistryKey key)
    {
        std::vector<std::string> names;
        char name[600];
        for (std::uint32_t i = 0;; ++i) {
            // Set anew each time, since the call replaces it with the length of the name it found.
            // Left alone, a short name would shrink the room for the next.
            std::uint32_t size = sizeof name;
            long error = platform::RegistryKeyEnum(key, i, name, &size);
            if (error != Error::Success) {
                EXPECT_EQ(error, Error::NoMoreItems);
                return names;
            }
            // The returned length does not count the closing zero byte, although the room passed
            // in must include it.
            EXPECT_EQ(size, std::string(name).size());
            names.push_back(name);
        }
    }
    // Passes exactly the bytes of data. A string's closing zero is included only if the test
    // writes it, which lets the tests see who adds it.
    long Set(RegistryKey key, const char* name, std::uint32_t type, const std::string& data)
    {
        return platform::RegistryValueSet(key, name, type, data.data(), static_cast<std::uint32_t>(data.size()));
    }
    // The value's data ("<error N>" when it cannot be read) and type.
    std::string Get(RegistryKey key, const char* name, std::uint32_t* type = nullptr)
    {
        // The largest value this helper can read; a longer one comes back as an error string.
        char data[4096];
        std::uint32_t size = sizeof data;
        long error = platform::RegistryValueQuery(key, name, type, data, &size);
        // An error becomes text, so that one comparison covers both cases: a missing value reads
        // "<error 2>".
        if (error != Error::Success)
            return "<error " + std::to_string(error) + ">";
        // Built with the size, not up to the first zero, so zero bytes inside and at the end are
        // kept.
        return std::string(data, size);
    }

    // Can be called early by a test that must close its handles before deleting a key. The list is
    // emptied, so the destructor's later call does not close them a second time.
    void TearDownOpened()
    {
        for (RegistryKey key : opened)
            platform::RegistryKeyClose(key);
        opened.clear();
    }
    ~PlatformRegistry() override { TearDownOpened(); }

    std::string path;
    RegistryKey base{};
    // Handles to close at the end. base is not among them, as TearDown closes it itself.
    std::vector<RegistryKey> opened;
};

// One call makes all three levels, and the later look-ups reach the same key through other
// spellings. The value "v" is the mark that shows it is the same key and not a new one.
TEST_F(PlatformRegistry, CreateMakesTheWholePathAndOpenFindsItInAnySpelling)
{
    RegistryKey deep = Create(base, "One\\Two\\Three");
    ASSERT_EQ(Set(deep, "v", Type::Dword, "\x01\x02\x03\x04"s), Error::Success);
    EXPECT_EQ(Open(base, "one\\TWO\\three"), Error::Success);
    EXPECT_EQ(Open(base, "One\\Two\\Four"), Error::FileNotFound);

    // Creating an existing path opens it; empty names in a path are skipped.
    RegistryKey again = Create(base, "ONE\\\\two\\Three\\");
    EXPECT_EQ(Get(again, "v"), "\x01\x02\x03\x04"s);
    // An empty sub-key opens the key itself again, as a handle of its own.
    RegistryKey self = Create(deep, "");
    EXPECT_EQ(Get(self, "V"), "\x01\x02\x03\x04"s);
    // Still a single key below base: none of the other spellings created a second one.
    EXPECT_EQ(SubKeys(base), std::vector<std::string>{"One"});

    RegistryKey none{};
    // A leading separator is refused, unlike the doubled and trailing ones above, which are
    // skipped.
    EXPECT_EQ(platform::RegistryKeyCreate(base, "\\Lead", &none), Error::BadPathname);
    EXPECT_EQ(platform::RegistryKeyCreate(RegistryKey{}, "x", &none), Error::InvalidHandle);
    // Neither failed call has written a handle.
    EXPECT_EQ(none, RegistryKey{});
}

// Runs each pair of spellings through key names and value names alike, since both must follow the
// same rule of comparison.
TEST_F(PlatformRegistry, NamesIgnoreLetterCaseOfEveryCasedLetterButNotTrailBytes)
{
    struct Case {
        const char* created;
        const char* looked;
        bool same;
    };
    // The keys of all rows stay in place side by side. A row that expects no match therefore works
    // only while no other row creates the name it looks for. The pair of full-width and plain B
    // shows that case is ignored but width is not.
    const Case cases[] = {
        {"Abc", "aBC", true},
        {"ＡＢＣ", "ａｂｃ", true},  // full-width Latin
        {"ΑΒΓ", "αβγ", true},        // Greek
        {"ДЁЖ", "дёж", true},        // Cyrillic
        {"Ⅳ", "ⅳ", true},           // Roman numerals
        // ア is 83 41 and ャ is 83 61: the trail bytes differ only as 'A' and 'a'.
        {"ア", "ャ", false},
        {"表", "\x95\x5C", true},     // 表 has the trail byte 0x5C, which is no separator
        {"Ｂ", "B", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.created);
        RegistryKey key = Create(base, c.created);
        EXPECT_EQ(Open(base, c.looked), c.same ? Error::Success : Error::FileNotFound);
        // The value gets the key's created spelling as its name, to be looked up in the other one
        // below.
        ASSERT_EQ(Set(key, c.created, Type::String, "x"), Error::Success);
        // The data was written as the single byte "x" and is read with the closing zero that the
        // registry adds to strings.
        EXPECT_EQ(Get(key, c.looked), c.same ? "x\0"s : "<error 2>");
    }
    // A name keeps the spelling it was created with.
    Create(base, "ABC");
    // "ABC" opened the key that the first row made as "Abc", so the list shows the old spelling
    // once and the new one not at all.
    std::vector<std::string> names = SubKeys(base);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Abc"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "ABC"), 0);
}

// The keys are created out of order and in mixed case. Ordering by plain bytes would put "Bravo"
// and "Charlie" before "alpha".
TEST_F(PlatformRegistry, SubKeysEnumerateInNameOrderIgnoringCase)
{
    for (const char* name : {"delta", "Bravo", "alpha", "Charlie"})
        Create(base, name);
    EXPECT_EQ(SubKeys(base), (std::vector<std::string>{"alpha", "Bravo", "Charlie", "delta"}));

    char name[8];
    // "Bravo" needs 6 bytes with its terminator; the size is kept on failure.
    std::uint32_t size = 5;
    EXPECT_EQ(platform::RegistryKeyEnum(base, 1, name, &size), Error::MoreData);
    EXPECT_EQ(size, 5u);
    // Exactly enough for the five letters and the closing zero; on success the size comes back as
    // 5, without the zero.
    size = 6;
    EXPECT_EQ(platform::RegistryKeyEnum(base, 1, name, &size), Error::Success);
    EXPECT_STREQ(name, "Bravo");
    EXPECT_EQ(size, 5u);
    size = sizeof name;
    // Four keys have the indexes 0 to 3, so 4 is the first one past the end.
    EXPECT_EQ(platform::RegistryKeyEnum(base, 4, name, &size), Error::NoMoreItems);

    // Indexes count the keys as they are now: deleting one shifts the rest.
    size = sizeof name;
    // Begins an enumeration before the delete, so that the next step shows it does not go on from
    // a remembered list.
    ASSERT_EQ(platform::RegistryKeyEnum(base, 0, name, &size), Error::Success);
    ASSERT_EQ(platform::RegistryKeyDelete(base, "alpha"), Error::Success);
    size = sizeof name;
    // Without "alpha" the order is Bravo, Charlie, delta, so index 1 now gives Charlie. Code that
    // deletes keys while counting upwards would skip one each time.
    ASSERT_EQ(platform::RegistryKeyEnum(base, 1, name, &size), Error::Success);
    EXPECT_STREQ(name, "Charlie");
}

// Works from the inside out: the parent is refused while it has a child, then the child goes
// together with its value.
TEST_F(PlatformRegistry, DeleteRefusesKeysWithSubKeysAndTakesTheValuesAlong)
{
    RegistryKey parent = Create(base, "Parent");
    RegistryKey child = Create(parent, "Child");
    ASSERT_EQ(Set(child, "v", Type::String, "x"), Error::Success);
    EXPECT_EQ(platform::RegistryKeyDelete(base, "Parent"), Error::AccessDenied);
    EXPECT_EQ(platform::RegistryKeyDelete(base, "Missing"), Error::FileNotFound);
    // The child goes although the handle child is still open, and the name is matched without
    // regard to case.
    EXPECT_EQ(platform::RegistryKeyDelete(base, "parent\\CHILD"), Error::Success);
    EXPECT_EQ(Open(base, "Parent\\Child"), Error::FileNotFound);
    // Made again, the key has none of the old values.
    RegistryKey remade = Create(base, "Parent\\Child");
    // Shows that the value went with the key and did not wait under the old name.
    EXPECT_EQ(Get(remade, "v"), "<error 2>");
    // An empty name deletes the key itself; the roots are never deleted.
    EXPECT_EQ(platform::RegistryKeyDelete(remade, ""), Error::Success);
    EXPECT_EQ(Open(base, "Parent\\Child"), Error::FileNotFound);
    EXPECT_EQ(platform::RegistryKeyDelete(platform::RegistryCurrentUser, ""), Error::AccessDenied);
}

// An open handle belongs to the key it was opened on, not to the path. After the delete, the old
// handle must not reach the new key of the same name.
TEST_F(PlatformRegistry, HandlesOfADeletedKeyFailUntilClosed)
{
    RegistryKey gone = Create(base, "Gone");
    ASSERT_EQ(Set(gone, "v", Type::Dword, "\x01\0\0\0"s), Error::Success);
    ASSERT_EQ(platform::RegistryKeyDelete(base, "Gone"), Error::Success);
    // A new key in the same place is another key.
    RegistryKey next = Create(base, "Gone");
    // A different number from the old key's 1, so a mix-up of the two keys would show.
    ASSERT_EQ(Set(next, "v", Type::Dword, "\x02\0\0\0"s), Error::Success);

    RegistryKey child{};
    char name[8];
    std::uint32_t size = sizeof name;
    // 1018 is the number of the Windows error for a deleted key, the one named KeyDeleted in the
    // lines below.
    EXPECT_EQ(Get(gone, "v"), "<error 1018>");
    EXPECT_EQ(Set(gone, "v", Type::Dword, "\0\0\0\0"s), Error::KeyDeleted);
    EXPECT_EQ(platform::RegistryValueDelete(gone, "v"), Error::KeyDeleted);
    EXPECT_EQ(platform::RegistryKeyCreate(gone, "c", &child), Error::KeyDeleted);
    EXPECT_EQ(platform::RegistryKeyEnum(gone, 0, name, &size), Error::KeyDeleted);
    EXPECT_EQ(platform::RegistryValueEnum(gone, 0, name, &size, nullptr, nullptr, nullptr), Error::KeyDeleted);
    // The failed calls through the old handle, a write and a delete among them, have left the new
    // key's value alone.
    EXPECT_EQ(Get(next, "v"), "\x02\0\0\0"s);
    // Closing a predefined root counts as a success, while a null handle is refused.
    EXPECT_EQ(platform::RegistryKeyClose(platform::RegistryClassesRoot), Error::Success);
    EXPECT_EQ(platform::RegistryKeyClose(RegistryKey{}), Error::InvalidHandle);
}

// Writes values of several types and compares type and bytes exactly as they come back.
TEST_F(PlatformRegistry, ValuesKeepTypeAndBytes)
{
    struct Case {
        const char* name;
        std::uint32_t type;
        std::string given;
        // Differs from given only where the registry adds a closing zero byte.
        std::string stored;
    };
    // Only strings with at least one byte and no closing zero get one. "abc\0" stays at four
    // bytes, an empty string stays at no bytes at all, and binary data is never extended.
    const Case cases[] = {
        // Strings given without their terminator are stored with one.
        {"Sz", Type::String, "C:\\Program Files", "C:\\Program Files\0"s},
        {"Terminated", Type::String, "abc\0"s, "abc\0"s},
        {"Japanese", Type::String, "表示\\ソフト", "表示\\ソフト\0"s},
        {"Expand", Type::ExpandString, "%WINDIR%", "%WINDIR%\0"s},
        {"Multi", Type::MultiString, "a\0bb\0\0"s, "a\0bb\0\0"s},
        {"Empty", Type::String, "", ""},
        {"Dword", Type::Dword, "\x78\x56\x34\x12"s, "\x78\x56\x34\x12"s},
        {"Binary", Type::Binary, "\0\xff\0\x01"s, "\0\xff\0\x01"s},
        {"", Type::String, "default", "default\0"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Set(base, c.name, c.type, c.given), Error::Success);
        // A type that no row uses, so the check fails if the query does not fill it in.
        std::uint32_t type = 99;
        EXPECT_EQ(Get(base, c.name, &type), c.stored);
        EXPECT_EQ(type, c.type);
    }
    // The default value answers to null and to the empty name.
    EXPECT_EQ(Get(base, nullptr), "default\0"s);
    // Writing again replaces type and data, whatever the name's case.
    ASSERT_EQ(Set(base, "SZ", Type::Dword, "\x01\0\0\0"s), Error::Success);
    std::uint32_t type = 0;
    EXPECT_EQ(Get(base, "sz", &type), "\x01\0\0\0"s);
    EXPECT_EQ(type, Type::Dword);

    // Null data with a size of 4 promises bytes that are not there, and is refused with an error.
    EXPECT_EQ(platform::RegistryValueSet(base, "null", Type::Binary, nullptr, 4), Error::NoAccess);
    EXPECT_EQ(platform::RegistryValueDelete(base, "sZ"), Error::Success);
    EXPECT_EQ(Get(base, "Sz"), "<error 2>");
    EXPECT_EQ(platform::RegistryValueDelete(base, "Sz"), Error::FileNotFound);
}

// Covers the usual two steps of a reader: ask for the size without a buffer, then fetch with one
// that is large enough.
TEST_F(PlatformRegistry, QueryReportsSizesAsRegQueryValueEx)
{
    ASSERT_EQ(Set(base, "Text", Type::String, "abcdef"), Error::Success);
    std::uint32_t type = 0, size = 0;
    EXPECT_EQ(platform::RegistryValueQuery(base, "Text", &type, nullptr, &size), Error::Success);
    // Six letters and the closing zero added when the value was written.
    EXPECT_EQ(size, 7u);
    EXPECT_EQ(type, Type::String);

    char data[8] = "";
    // One byte too few. The call fails but reports the 7 bytes it needs, so the caller can retry
    // with the right size; enumerating key names gives no such help.
    size = 6;
    EXPECT_EQ(platform::RegistryValueQuery(base, "Text", nullptr, data, &size), Error::MoreData);
    EXPECT_EQ(size, 7u);
    size = 7;
    EXPECT_EQ(platform::RegistryValueQuery(base, "Text", nullptr, data, &size), Error::Success);
    EXPECT_STREQ(data, "abcdef");

    // A missing value leaves type and size alone.
    type = 99;
    size = 8;
    EXPECT_EQ(platform::RegistryValueQuery(base, "Missing", &type, data, &size), Error::FileNotFound);
    EXPECT_EQ(type, 99u);
    EXPECT_EQ(size, 8u);
    // With nothing to fill in, the query only tells whether the value exists.
    EXPECT_EQ(platform::RegistryValueQuery(base, "Text", nullptr, nullptr, nullptr), Error::Success);
}

// Walks the values by index until the end, as for keys, but with a name and data that each have a
// size of their own.
TEST_F(PlatformRegistry, ValuesEnumerateWithNamesTypesAndData)
{
    // Written in name order, which is also the order Wine and the stand-in keep.
    ASSERT_EQ(Set(base, "first", Type::String, "一"), Error::Success);
    ASSERT_EQ(Set(base, "Second", Type::Dword, "\x02\0\0\0"s), Error::Success);
    struct Seen {
        std::string name;
        std::uint32_t type;
        std::string data;
    };
    std::vector<Seen> seen;
    for (std::uint32_t i = 0;; ++i) {
        char name[32], data[32];
        // Both sizes are overwritten by the call, so they start afresh with the full room in every
        // round.
        std::uint32_t nameSize = sizeof name, dataSize = sizeof data, type = 0;
        long error = platform::RegistryValueEnum(base, i, name, &nameSize, &type, data, &dataSize);
        if (error != Error::Success) {
            EXPECT_EQ(error, Error::NoMoreItems);
            break;
        }
        EXPECT_EQ(nameSize, std::string(name).size());
        // The data keeps its zero bytes through the explicit size, while the name ends at its
        // closing zero.
        seen.push_back({name, type, std::string(data, dataSize)});
    }
    // Fatal, because the lines below index the first two entries.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].name, "first");
    EXPECT_EQ(seen[0].type, Type::String);
    EXPECT_EQ(seen[0].data, "一\0"s);
    EXPECT_EQ(seen[1].name, "Second");
    EXPECT_EQ(seen[1].data, "\x02\0\0\0"s);

    // Data that does not fit: ERROR_MORE_DATA with the size it needs.
    char name[32], data[2];
    std::uint32_t nameSize = sizeof name, dataSize = sizeof data;
    EXPECT_EQ(platform::RegistryValueEnum(base, 1, name, &nameSize, nullptr, data, &dataSize), Error::MoreData);
    // The size becomes the 4 bytes of the DWORD, although the buffer had room for only 2.
    EXPECT_EQ(dataSize, 4u);
    nameSize = 6;  // "Second" needs 7
    dataSize = sizeof data;
    EXPECT_EQ(platform::RegistryValueEnum(base, 1, name, &nameSize, nullptr, nullptr, nullptr), Error::MoreData);
    // For a name that does not fit, the size stays as given and does not tell how much room is
    // needed.
    EXPECT_EQ(nameSize, 6u);
}

// Writes through the classes root and reads through the local machine's Software\Classes, to show
// that both lead to the same key.
TEST_F(PlatformRegistry, ClassesRootKeysLiveBelowLocalMachineClasses)
{
    const std::string name = ".tavrintest";
    // This key lies outside the fixture's own one, so TearDown does not remove it. A leftover is
    // deleted here, and the result is ignored as there is usually none.
    platform::RegistryKeyDelete(platform::RegistryClassesRoot, name.c_str());
    RegistryKey extension = Create(platform::RegistryClassesRoot, name);
    ASSERT_EQ(Set(extension, "", Type::String, "TavrinTest.File"), Error::Success);
    RegistryKey seen{};
    ASSERT_EQ(platform::RegistryKeyOpen(platform::RegistryLocalMachine, ("Software\\Classes\\" + name).c_str(), &seen),
              Error::Success);
    // Opened without the Create helper, so it has to be added to the list by hand to be closed.
    opened.push_back(seen);
    EXPECT_EQ(Get(seen, ""), "TavrinTest.File\0"s);
    // Closes both handles to the key before it is deleted. It also closes any other handle from
    // Create, so none may be used after this.
    TearDownOpened();
    EXPECT_EQ(platform::RegistryKeyDelete(platform::RegistryClassesRoot, name.c_str()), Error::Success);
}

// Create serves here to open a key that is expected to exist. It is the machine's own key, so the
// test only reads from it and never deletes it.
TEST_F(PlatformRegistry, MachineHasTheProgramFolders)
{
    RegistryKey key = Create(platform::RegistryLocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion");
    std::uint32_t type = 0;
    EXPECT_EQ(Get(key, "ProgramFilesDir", &type), "C:\\Program Files\0"s);
    EXPECT_EQ(type, Type::String);
    EXPECT_EQ(Get(key, "CommonFilesDir"), "C:\\Program Files\\Common Files\0"s);
}

}  // namespace
