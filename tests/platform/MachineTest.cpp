#include "platform/Machine.h"

#include <gtest/gtest.h>

// The stand-in machine reports itself as Wine does in a new prefix.
TEST(MachineVersion, AnNtSixOneMachineWithServicePackOne)
{
    platform::SystemVersion version;
    ASSERT_TRUE(platform::SystemVersionGet(version));
    EXPECT_EQ(platform::PlatformId::Nt, version.platformId);
    EXPECT_EQ(6u, version.major);
    EXPECT_EQ(1u, version.minor);
    EXPECT_EQ(7601u, version.build);
    EXPECT_EQ("Service Pack 1", version.servicePack);
}
