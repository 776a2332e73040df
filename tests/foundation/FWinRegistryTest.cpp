/*
 * Exercises a registry wrapper on real keys: opening, reading, writing, listing and deleting, with
 * and without a key open. The fixture empties a key named after the running test, opens it in a
 * shared wrapper object and removes it afterwards, so tests don't see each other's values. Tests
 * that need a second key, or an object without one, make further wrapper objects. Results are
 * checked through the wrapper's own reads or, for the existence of keys, through a separate
 * presence check that doesn't go through the wrapper.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "foundation/FListTemp.h"
#include "foundation/FString.h"
#include "foundation/FWinRegistry.h"
#include "platform/Registry.h"
#include "tests/support/RegistryCleanup.h"
#include "tests/support/RegistryReads.h"

// FWinRegistry on the registry of the build: the stand-in's store natively, the
// Wine registry under Wine. Each test works below HKCU\Software\TavrinTest\<test>.

using namespace std::string_literals;
using platform::RegistryKey;
namespace Error = platform::RegistryError;

namespace {

class FWinRegistryTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The test name becomes the last part of the path, so two tests of this fixture must not
        // share a name.
        path = "Software\\TavrinTest\\"s + testing::UnitTest::GetInstance()->current_test_info()->name();
        // A run that was cut short may have left values behind, and these would break the tests
        // that expect defaults.
        DeleteRegistryTree(platform::RegistryCurrentUser, path);
        ASSERT_TRUE(reg.OpenKey(platform::RegistryCurrentUser, path.c_str()));
    }
    void TearDown() override
    {
        // The handle is given up before its key is deleted. A test may have closed it already, so
        // the result is not checked.
        reg.CloseKey();
        DeleteRegistryTree(platform::RegistryCurrentUser, path);
        // The common parent goes with the last test key (refused while others remain).
        platform::RegistryKeyDelete(platform::RegistryCurrentUser, "Software\\TavrinTest");
    }

    // The result is relative to HKCU, not to reg: it suits calls given the root, while calls on
    // reg take the bare name.
    std::string Sub(const std::string& name) const { return path + "\\" + name; }

    // Stores raw bytes through the primitives.
    void SetRaw(const char* name, std::uint32_t type, const std::string& bytes)
    {
        RegistryKey key;
        ASSERT_EQ(platform::RegistryKeyOpen(platform::RegistryCurrentUser, path.c_str(), &key), Error::Success);
        // The size leaves out the string's terminator, so even values of type String are handed
        // over without one. A failed assertion here leaves only this helper; the calling test goes
        // on.
        ASSERT_EQ(platform::RegistryValueSet(key, name, type, bytes.data(), static_cast<std::uint32_t>(bytes.size())),
                  Error::Success);
        platform::RegistryKeyClose(key);
    }

    std::string path;
    FWinRegistry reg;
};

TEST_F(FWinRegistryTest, OpenKeyCreatesTheWholePathWhoseValuesReadAsDefaults)
{
    FWinRegistry deep;
    ASSERT_TRUE(deep.OpenKey(platform::RegistryCurrentUser, Sub("a\\b\\c").c_str()));
    EXPECT_TRUE(RegistryKeyPresent(platform::RegistryCurrentUser, Sub("A\\B\\C")));
    EXPECT_EQ(deep.ReadInt("Count", -7), -7);
    EXPECT_STREQ(deep.ReadString("Name"), "");

    // OpenSubKey opens below the other object's key, which keeps its own.
    FWinRegistry child;
    ASSERT_TRUE(child.OpenSubKey(deep, "d"));
    EXPECT_TRUE(child.WriteInt("x", 1));
    EXPECT_TRUE(deep.WriteInt("y", 2));
    EXPECT_TRUE(RegistryKeyPresent(platform::RegistryCurrentUser, Sub("a\\b\\c\\d")));
    // The value x went into the child's key d, so the parent finds none and returns the default 0.
    EXPECT_EQ(deep.ReadInt("x", 0), 0);
    EXPECT_EQ(deep.ReadInt("y", 0), 2);
}

TEST_F(FWinRegistryTest, StringsAndIntegersReadBackAsWritten)
{
    EXPECT_TRUE(reg.WriteString("Path", "C:\\Program Files\\表示ソフト"));
    EXPECT_TRUE(reg.WriteString("", "既定"));  // the key's default value
    EXPECT_TRUE(reg.WriteString("Empty", ""));
    EXPECT_TRUE(reg.WriteInt("Count", -123456));
    // Value names match whatever their case: Path was written, PATH is read.
    EXPECT_STREQ(reg.ReadString("PATH"), "C:\\Program Files\\表示ソフト");
    EXPECT_STREQ(reg.ReadString(""), "既定");
    EXPECT_STREQ(reg.ReadString("Empty"), "");
    EXPECT_EQ(reg.ReadInt("count", 0), -123456);

    // The stored type is not looked at: an integer read of a 4-byte string gives its bytes.
    EXPECT_TRUE(reg.WriteString("abc", "abc"));  // "abc" and its terminator
    // The bytes 61 62 63 00 read as a little-endian integer give 0x00636261.
    EXPECT_EQ(reg.ReadInt("abc", 0), 0x00636261);
    EXPECT_TRUE(reg.WriteString("Long", "abcdefgh"));
    // Eight letters and a terminator make 9 bytes, too many for a 4-byte integer, so the default
    // comes back.
    EXPECT_EQ(reg.ReadInt("Long", 42), 42);
    EXPECT_EQ(reg.ReadInt("Missing", 42), 42);

    EXPECT_TRUE(reg.DeleteValue("Count"));
    EXPECT_EQ(reg.ReadInt("Count", 5), 5);
    EXPECT_FALSE(reg.DeleteValue("Count"));
}

TEST_F(FWinRegistryTest, ReadStringAlwaysEndsWithinTheBuffer)
{
    struct Case {
        const char* name;
        std::uint32_t type;
        std::string stored;
        std::string read;
    };
    const std::string fill(FWinRegistry::ReadBufferSize, 'x');
    const Case cases[] = {
        {"Fits", platform::RegistryType::String, fill.substr(0, 999), fill.substr(0, 999)},
        {"TooLong", platform::RegistryType::String, fill, ""},
        {"WayTooLong", platform::RegistryType::String, fill + fill, ""},
        // Bytes without a terminator: 999 fit with one added, 1000 count as too long.
        {"Raw999", platform::RegistryType::Binary, fill.substr(0, 999), fill.substr(0, 999)},
        {"Raw1000", platform::RegistryType::Binary, fill, ""},
        {"RawShort", platform::RegistryType::Binary, "ab", "ab"},
    };
    for (const Case& c : cases) {
        // Names the case in failure messages, including those raised inside SetRaw.
        SCOPED_TRACE(c.name);
        SetRaw(c.name, c.type, c.stored);
        EXPECT_EQ(std::string(reg.ReadString(c.name)), c.read);
    }
}

TEST_F(FWinRegistryTest, WithoutAKeyReadsGiveDefaultsAndWritesFail)
{
    // Kept for its address: the last check of this test compares pointers, not texts.
    const char* buffer = reg.ReadString("Missing");  // the object's own buffer
    EXPECT_STREQ(buffer, "");

    // A failed OpenKey leaves the object without a key.
    FWinRegistry failed;
    // An empty parent key makes the open fail.
    EXPECT_FALSE(failed.OpenKey(RegistryKey{}, "Software"));
    EXPECT_FALSE(failed.WriteInt("x", 1));
    EXPECT_FALSE(failed.WriteString("x", "y"));
    EXPECT_FALSE(failed.DeleteValue("x"));
    EXPECT_EQ(failed.ReadInt("x", 9), 9);
    const char* shared = failed.ReadString("x");
    EXPECT_STREQ(shared, "");
    // The empty text of an object without a key is not that object's buffer.
    ASSERT_TRUE(failed.OpenKey(platform::RegistryCurrentUser, path.c_str()));
    EXPECT_NE(failed.ReadString("x"), shared);

    // After CloseKey as well.
    EXPECT_TRUE(reg.CloseKey());
    EXPECT_FALSE(reg.WriteInt("x", 1));
    EXPECT_NE(reg.ReadString("x"), buffer);
}

TEST_F(FWinRegistryTest, EnumSubKeysListsEveryNameButAStar)
{
    for (const char* name : {"b", "*", "a", "c"}) {
        FWinRegistry child;
        ASSERT_TRUE(child.OpenSubKey(reg, name));
    }
    FListTemp<FString> names;
    // An entry already in the list must be gone after the call; were it kept, the count would be 4
    // instead of 3.
    names.Add(new FString("stale"));
    EXPECT_TRUE(reg.EnumSubKeys(names));
    ASSERT_EQ(names.Count(), 3);
    // The keys were created as b, *, a, c but are expected in name order.
    EXPECT_STREQ(names.GetAt(0)->Text(), "a");
    EXPECT_STREQ(names.GetAt(1)->Text(), "b");
    EXPECT_STREQ(names.GetAt(2)->Text(), "c");
}

TEST_F(FWinRegistryTest, DeleteKeyTreeRemovesNestedKeysOnlyWhenRecursive)
{
    FWinRegistry make;
    ASSERT_TRUE(make.OpenKey(platform::RegistryCurrentUser, Sub("Tree\\One\\Deep").c_str()));
    ASSERT_TRUE(make.WriteString("v", "x"));
    // The same object moves on to a second key, so Tree ends up with two branches, one of them
    // nested.
    ASSERT_TRUE(make.OpenKey(platform::RegistryCurrentUser, Sub("Tree\\Two").c_str()));
    make.CloseKey();

    // Tree has subkeys, so the plain deletion is refused and must leave even the deepest key in
    // place.
    EXPECT_FALSE(reg.DeleteKeyTree("Tree", false));
    EXPECT_TRUE(RegistryKeyPresent(platform::RegistryCurrentUser, Sub("Tree\\One\\Deep")));
    EXPECT_TRUE(reg.DeleteKeyTree("tree", true));
    EXPECT_FALSE(RegistryKeyPresent(platform::RegistryCurrentUser, Sub("Tree")));

    // A missing key: recursive creates and deletes it, plain deletion fails.
    EXPECT_TRUE(reg.DeleteKeyTree("Missing", true));
    EXPECT_FALSE(RegistryKeyPresent(platform::RegistryCurrentUser, Sub("Missing")));
    EXPECT_FALSE(reg.DeleteKeyTree("Missing", false));
}

TEST_F(FWinRegistryTest, DeleteKeyTreeLeavesAStarSubKeyAndSoFails)
{
    FWinRegistry make;
    ASSERT_TRUE(make.OpenKey(platform::RegistryCurrentUser, Sub("Class\\*\\inner").c_str()));
    ASSERT_TRUE(make.OpenKey(platform::RegistryCurrentUser, Sub("Class\\shell").c_str()));
    make.CloseKey();
    // Class cannot go while the star key remains below it, yet shell is already deleted by then: a
    // false result does not mean that nothing was removed.
    EXPECT_FALSE(reg.DeleteKeyTree("Class", true));
    EXPECT_TRUE(RegistryKeyPresent(platform::RegistryCurrentUser, Sub("Class\\*\\inner")));
    EXPECT_FALSE(RegistryKeyPresent(platform::RegistryCurrentUser, Sub("Class\\shell")));
}

TEST_F(FWinRegistryTest, AnAttachedRootIsUsedAndForgottenButNeverClosed)
{
    FWinRegistry root;
    EXPECT_TRUE(root.AttachRoot(platform::RegistryCurrentUser));
    FWinRegistry child;
    // The attached root is HKCU itself, so the full path from Sub is needed here.
    ASSERT_TRUE(child.OpenSubKey(root, Sub("Attached").c_str()));
    child.CloseKey();
    // Attached has no subkeys, so the plain deletion is enough.
    EXPECT_TRUE(root.DeleteKeyTree(Sub("Attached").c_str(), false));
    EXPECT_FALSE(RegistryKeyPresent(platform::RegistryCurrentUser, Sub("Attached")));
    EXPECT_TRUE(root.CloseKey());
    // CloseKey made the object drop the root, so a write now fails as on an object that never had
    // a key.
    EXPECT_FALSE(root.WriteInt("x", 1));
    // The root itself still works for everyone else.
    EXPECT_TRUE(RegistryKeyPresent(platform::RegistryCurrentUser, path));
}

}  // namespace
