#pragma once

#include <string>
#include <vector>

#include "tests/support/Scratch.h"
#include "tests/support/TestMachine.h"

#include <gtest/gtest.h>

// Runs the built tavrin-machine as a subprocess with this process's
// environment (TAVRIN_PREFIX of the current TestMachine).
struct CommandResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};
CommandResult RunMachine(const std::vector<std::string>& args);

// The UTF-8 form of a CP932 text, as the command shows it.
std::string Utf8(const std::string& cp932);

// A fresh machine made by the command's init, with a scratch folder on it.
class MachineCommandTest : public testing::Test {
protected:
    void SetUp() override;

    TestMachine machine;
    ScratchDir scratch;  // made in the machine above, removed before it
};
