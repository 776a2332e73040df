#pragma once

#include <chrono>
#include <string>

#include "ui/Form.h"

// The progress of the work a window waits for, as the console shows it (CP932
// texts from the console's table): on a terminal a bar with the count, the
// share done and the rate, put in front of the status line; on a pipe a line
// each time the work has done another 5 % of its whole.
class ProgressMeter {
public:
    using Clock = std::chrono::steady_clock;

    // "[#######-------------]  35%  7000/20000 files  12.3/35.1 MB  8.1 MB/s";
    // empty until the work has counted its whole.
    std::string Bar(const FormProgress& progress, Clock::time_point now);
    // "tavrin: progress 35%: 7000/20000 files, 12.3/35.1 MB, 8.1 MB/s" when
    // the share done has reached a 5 % step beyond the last line's (the first
    // counted figures always give one, and work that completes its whole
    // gives a last one at 100 %); empty otherwise.
    std::string PipeLine(const FormProgress& progress, Clock::time_point now);

    // The share done (FormProgress::Share) in percent, rounded down.
    static int Percent(const FormProgress& progress);

private:
    // "7000/20000 files", "12.3/35.1 MB" (empty without sizes) and the rate
    // (empty before a tenth of a second has passed).
    std::string Files(const FormProgress& progress) const;
    std::string Bytes(const FormProgress& progress) const;
    std::string Rate(const FormProgress& progress, Clock::time_point now) const;
    void Begin(const FormProgress& progress, Clock::time_point now);

    bool begun = false;
    Clock::time_point since;
    unsigned long long filesAtStart = 0;
    unsigned long long bytesAtStart = 0;
    int lastStep = -1;  // the 5 % step of the last pipe line
};
