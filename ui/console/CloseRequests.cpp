#include "ui/console/CloseRequests.h"

#include <signal.h>

#include <atomic>
#include <cstring>
#include <initializer_list>

namespace {

std::atomic<int> closeRequests{0};
std::atomic<int> endSignal{0};

void Note(int signal)
{
    if (signal == SIGINT)
        closeRequests.store(1);
    else
        endSignal.store(signal);
}

}  // namespace

void CloseRequestsCatch()
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = Note;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a waiting read returns at once
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
    // A reader that went away must not end the job mid-way: writes just fail.
    ::signal(SIGPIPE, SIG_IGN);
}

bool CloseRequestTake() { return closeRequests.exchange(0) != 0; }

int EndRequest() { return endSignal.load(); }

const char* SignalName(int signal) { return signal == SIGHUP ? "SIGHUP" : signal == SIGTERM ? "SIGTERM" : "signal"; }

