#pragma once

#include <string>

// The text of /? and /help: the switches and the exit codes (CP932, lines
// separated by CR LF).
std::string SwitchesHelpText();
