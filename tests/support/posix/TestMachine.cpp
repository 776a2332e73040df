/*
 * Makes a new folder under /tmp as the prefix and points TAVRIN_PREFIX at it until destruction.
 */
#include "tests/support/TestMachine.h"

#include <cstdlib>

#include "tests/support/posix/HostTree.h"

TestMachine::TestMachine()
{
    char pattern[] = "/tmp/tavrin-machine-XXXXXX";
    if (mkdtemp(pattern) != nullptr)
        prefix = pattern;
    if (const char* old = std::getenv("TAVRIN_PREFIX")) {
        previous = old;
        hadPrevious = true;
    }
    setenv("TAVRIN_PREFIX", prefix.c_str(), 1);
}

TestMachine::~TestMachine()
{
    // Restored before the folder goes, so the variable does not name a removed prefix.
    if (hadPrevious)
        setenv("TAVRIN_PREFIX", previous.c_str(), 1);
    else
        unsetenv("TAVRIN_PREFIX");
    RemoveHostTree(prefix);
}
