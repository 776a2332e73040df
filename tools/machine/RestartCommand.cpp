/*
 * Prints the held records, the pending moves and the wininit moves, then calls the restart and
 * turns its failure count into the exit code. The lists are gathered and printed before that call,
 * so they show the state the restart starts from.
 */
#include <string>
#include <vector>

#include "tools/machine/Commands.h"
#include "tools/machine/StandIn.h"
#include "tools/machine/Terminal.h"

namespace machinetool {
namespace {

// A pending path as a person reads it: without the "\??\" of the NT form.
std::string Shown(const std::string& cp932)
{
    return ForTerminal(cp932.compare(0, 4, "\\??\\") == 0 ? cp932.substr(4) : cp932);
}

void PrintMoves(const std::vector<platform::posix::PendingMove>& moves)
{
    for (const auto& move : moves) {
        // An empty target marks a deletion, so there is no second path to show.
        if (move.to.empty())
            PrintLine("delete " + Shown(move.from));
        else
            PrintLine("rename " + Shown(move.from) + " -> " + Shown(move.to));
    }
}

}  // namespace

// Lists what the restart does, then lets the machine do it.
int RestartCommand(const Arguments& args)
{
    using namespace platform::posix;
    if (!args.empty())
        return UsageError("restart takes no arguments");
    for (const RecordEntry& entry : AllRecords())
        if (entry.record.held)
            PrintLine("release " + entry.path);
    std::vector<PendingMove> pending = PendingRenamesRead();
    std::vector<PendingMove> wininit = WininitRenamesRead();
    PrintMoves(pending);
    PrintMoves(wininit);
    // Read before the restart, because the message about it is printed only afterwards.
    bool requested = RestartRequested();

    int failures = MachineRestart();
    if (requested)
        PrintLine("restart request cleared");
    // The total is the sum of both lists as read before the restart; held records are not counted.
    if (failures > 0)
        return Fail(std::to_string(failures) + " of " + std::to_string(pending.size() + wininit.size()) +
                    " restart-time operations could not be carried out");
    return 0;
}

}  // namespace machinetool
