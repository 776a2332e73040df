/*
 * Creating or destroying a test machine here does nothing beyond what its members do.
 */
#include "tests/support/TestMachine.h"

TestMachine::TestMachine() = default;
TestMachine::~TestMachine() = default;
