/*
 * Raises and lowers a counter kept in a registry value and checks the result twice: by what the
 * call reports and by what the registry then holds. A table gives the value beforehand, the
 * direction and the outcome. Each row starts by removing the value, so the rows do not depend on
 * each other. At the end the key is closed and used once more to see the call refuse it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/RegistryCounter.h"
#include "tests/support/RegistryCleanup.h"

// Counters in registry values as SharedDLLs keeps them, in both builds, below
// HKCU\Software\TavrinTest\RegistryCounter.

using namespace std::string_literals;
namespace Error = platform::RegistryError;
namespace Type = platform::RegistryType;

TEST(RegistryCounter, ChangesByTheRules)
{
    const std::string path = "Software\\TavrinTest\\RegistryCounter";
    // Clears what an earlier run may have left if it stopped at an ASSERT before its own cleanup.
    DeleteRegistryTree(platform::RegistryCurrentUser, path);
    platform::RegistryKey key{};
    ASSERT_EQ(platform::RegistryKeyCreate(platform::RegistryCurrentUser, path.c_str(), &key), Error::Success);

    // One change of the counter, from the value's state before to the state after.
    struct Case {
        const char* what;
        std::uint32_t type;    // Type::None: no value before
        // Bytes in little-endian order, so "\2\0\0\0" is 2. The s suffix keeps the zero bytes; as
        // a plain literal the string would end at the first one.
        std::string before;    // the value's bytes
        bool increment;
        long error;
        std::int32_t counter;  // the new counter, and the value's DWORD afterwards (0: value deleted)
    };
    // Raising adds 1 and lowering takes 1 away, but a missing or zero counter cannot be lowered
    // and one that reaches 0 is deleted. A value shorter than a DWORD is widened: the single byte
    // 5 becomes 6. The last row holds 0x7FFFFFFF, and one more gives INT32_MIN with no error.
    const Case cases[] = {
        {"missing, raised", Type::None, "", true, Error::Success, 1},
        {"missing, lowered: nothing written", Type::None, "", false, Error::FileNotFound, 0},
        {"zero, lowered: nothing written", Type::Dword, "\0\0\0\0"s, false, Error::FileNotFound, 0},
        {"one, lowered: deleted", Type::Dword, "\1\0\0\0"s, false, Error::Success, 0},
        {"two, lowered", Type::Dword, "\2\0\0\0"s, false, Error::Success, 1},
        {"short value, raised", Type::Binary, "\5"s, true, Error::Success, 6},
        {"longer than a DWORD counts 0", Type::String, "12345678"s, true, Error::Success, 1},
        {"at the top of the range, wraps", Type::Dword, "\xff\xff\xff\x7f"s, true, Error::Success, INT32_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The result is ignored, because in the first row and after a deleting row there is
        // nothing to delete.
        platform::RegistryValueDelete(key, "counter");
        if (c.type != Type::None) {
            ASSERT_EQ(platform::RegistryValueSet(key, "counter", c.type, c.before.data(),
                                                 static_cast<std::uint32_t>(c.before.size())),
                      Error::Success);
        }
        // A number that no row yields, so an untouched counter can be told from one set to 0.
        std::int32_t counter = -99;
        EXPECT_EQ(platform::RegistryCounterChange(key, "counter", c.increment, &counter), c.error);
        std::uint32_t type = 0;
        std::int32_t stored = 0;
        std::uint32_t size = sizeof stored;
        // Read back with the plain query, so that the check does not rest on the counter call's
        // own report.
        long read = platform::RegistryValueQuery(key, "counter", &type, &stored, &size);
        if (c.error != Error::Success) {
            EXPECT_EQ(counter, -99);
            // Nothing written: the value is as it was.
            EXPECT_EQ(read, c.type == Type::None ? Error::FileNotFound : Error::Success);
        } else if (c.counter == 0) {
            EXPECT_EQ(counter, 0);
            // A counter lowered to 0 leaves no value behind, unlike a stored 0.
            EXPECT_EQ(read, Error::FileNotFound);
        } else {
            EXPECT_EQ(counter, c.counter);
            ASSERT_EQ(read, Error::Success);
            // The value comes back as a four-byte DWORD even if it was a single binary byte or a
            // string before.
            EXPECT_EQ(type, Type::Dword);
            EXPECT_EQ(size, 4u);
            EXPECT_EQ(stored, c.counter);
        }
    }

    platform::RegistryKeyClose(key);
    std::int32_t counter = 0;
    // The key was closed just above on purpose: a change through a closed handle must be refused.
    EXPECT_EQ(platform::RegistryCounterChange(key, "counter", true, &counter), Error::InvalidHandle);
    DeleteRegistryTree(platform::RegistryCurrentUser, path);
    // The parent can go only once the tree below it has gone.
    platform::RegistryKeyDelete(platform::RegistryCurrentUser, "Software\\TavrinTest");
}
