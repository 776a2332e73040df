#include <gtest/gtest.h>

#include "tests/support/TestMachine.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    TestMachine machine;  // a fresh machine for this test program, where the build can make one
    return RUN_ALL_TESTS();
}
