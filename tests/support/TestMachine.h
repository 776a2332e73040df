#pragma once

#include <string>

// The machine a test program runs on. On the stand-in machine each instance is a
// fresh prefix (TAVRIN_PREFIX points at it while the instance lives), so a test
// that needs an untouched machine makes its own; under Wine it is the test run's
// prefix and does nothing.
class TestMachine {
public:
    TestMachine();
    ~TestMachine();
    TestMachine(const TestMachine&) = delete;
    TestMachine& operator=(const TestMachine&) = delete;

    // The host folder of the prefix (empty under Wine).
    const std::string& HostPrefix() const { return prefix; }

private:
    std::string prefix;
    std::string previous;
    bool hadPrevious = false;
};
