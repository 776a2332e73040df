#pragma once

#include <cstdint>

// A short Japanese text of why the last failed system call failed, for the
// message lines of the jobs ("エラー:...。<cause>(<path>)"). Read it right
// after the failure: the next call may change the error.
const char* FailureCause();
// The same for a given Windows error value.
const char* FailureCauseOf(std::uint32_t windowsError);
