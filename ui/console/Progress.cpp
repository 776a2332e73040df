/*
 * Turns the counts of a running job into progress text, as a bar for a terminal or as occasional
 * lines for a pipe. Bar and PipeLine follow the same path: nothing until the work is counted, then
 * Begin fixes the starting point, Percent gives the share, and Files, Bytes and Rate supply the
 * figures. The meter keeps its starting point and last step for its whole life, so one object
 * serves one job.
 */
#include "ui/console/Progress.h"

#include <cstdio>

#include "ui/console/Texts.h"

namespace {

constexpr int kBarCells = 20;
// PipeLine divides by this, so 0 to 100 percent gives steps 0 to 20.
constexpr int kPipeStep = 5;  // percent

// Sizes in the largest unit that keeps the whole (or the rate) at 1 or more, one decimal.
struct Unit {
    double divisor;
    const char* name;
};

// KB is the smallest unit, so 512 bytes becomes "0.5 KB" once divided.
Unit UnitFor(double amount)
{
    constexpr double kB = 1024.0;
    if (amount < kB * kB)
        return {kB, "KB"};
    if (amount < kB * kB * kB)
        return {kB * kB, "MB"};
    return {kB * kB * kB, "GB"};
}

std::string Decimal(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

}  // namespace

int ProgressMeter::Percent(const FormProgress& progress)
{
    // All done is 100 exactly; anything less never rounds up to it.
    if (progress.FilesDone >= progress.FilesTotal && progress.BytesDone >= progress.BytesTotal)
        return 100;
    // The cast cuts the fraction off. A share of 1.0 with files still to do is held at 99 by the
    // next line.
    const int percent = static_cast<int>(progress.Share() * 100.0);
    return percent > 99 ? 99 : percent;
}

void ProgressMeter::Begin(const FormProgress& progress, Clock::time_point now)
{
    // Only the first counted call sets the start; later calls must not move it, or the rate would
    // lose its base.
    if (begun)
        return;
    begun = true;
    since = now;
    filesAtStart = progress.FilesDone;
    bytesAtStart = progress.BytesDone;
}

std::string ProgressMeter::Files(const FormProgress& progress) const
{
    return Text(Says::ProgressFiles, {std::to_string(progress.FilesDone), std::to_string(progress.FilesTotal)});
}

std::string ProgressMeter::Bytes(const FormProgress& progress) const
{
    if (progress.BytesTotal == 0)
        return "";
    // The total picks the unit for both numbers, so the figure for the bytes done may be below 1,
    // as in "0.2/35.1 MB".
    const Unit unit = UnitFor(static_cast<double>(progress.BytesTotal));
    return Decimal(static_cast<double>(progress.BytesDone) / unit.divisor) + "/" +
           Decimal(static_cast<double>(progress.BytesTotal) / unit.divisor) + " " + unit.name;
}

std::string ProgressMeter::Rate(const FormProgress& progress, Clock::time_point now) const
{
    const double seconds = std::chrono::duration<double>(now - since).count();
    // Avoids dividing by zero on the first call, when now equals since.
    if (seconds < 0.1)
        return "";
    if (progress.BytesTotal > 0) {
        // An average since Begin; bytes done before the first call are left out.
        const double perSecond = static_cast<double>(progress.BytesDone - bytesAtStart) / seconds;
        const Unit unit = UnitFor(perSecond);
        return Decimal(perSecond / unit.divisor) + " " + unit.name + "/s";
    }
    const double perSecond = static_cast<double>(progress.FilesDone - filesAtStart) / seconds;
    // The fraction is dropped: 5 files in 2 seconds show as 2.
    return Text(Says::ProgressFilesRate, {std::to_string(static_cast<unsigned long long>(perSecond))});
}

std::string ProgressMeter::Bar(const FormProgress& progress, Clock::time_point now)
{
    if (!progress.Counted)
        return "";
    Begin(progress, now);
    const int percent = Percent(progress);
    // Multiplying first keeps the integer division useful: 35 gives 7 cells and 99 gives 19, so
    // the last cell fills only at 100.
    const int filled = percent * kBarCells / 100;
    std::string bar = "[" + std::string(filled, '#') + std::string(kBarCells - filled, '-') + "]";
    char share[8];
    std::snprintf(share, sizeof share, "%3d%%", percent);
    bar += std::string(" ") + share + "  " + Files(progress);
    const std::string bytes = Bytes(progress);
    if (!bytes.empty())
        bar += "  " + bytes;
    const std::string rate = Rate(progress, now);
    if (!rate.empty())
        bar += "  " + rate;
    return bar;
}

std::string ProgressMeter::PipeLine(const FormProgress& progress, Clock::time_point now)
{
    if (!progress.Counted)
        return "";
    Begin(progress, now);
    const int percent = Percent(progress);
    const int step = percent / kPipeStep;
    // One line covers a jump over several steps: from 12 to 31 percent, step 2 to 6, prints once.
    // A share that falls back prints nothing.
    if (step <= lastStep)
        return "";
    lastStep = step;
    std::string figures = Files(progress);
    const std::string bytes = Bytes(progress);
    if (!bytes.empty())
        figures += ", " + bytes;
    const std::string rate = Rate(progress, now);
    if (!rate.empty())
        figures += ", " + rate;
    return Said(Says::ProgressLine, {std::to_string(percent), figures});
}
