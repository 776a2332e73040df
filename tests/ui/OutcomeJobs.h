#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "installer/Installer.h"
#include "uninstaller/Uninstaler.h"

// Jobs whose body only reports the outcome a test gives it, so the progress
// window's outcome and modal-result tables can be driven without restarting
// anything. While `hold` is set the body waits.
template <class Job>
class OutcomeJob : public Job {
public:
    template <class... Args>
    explicit OutcomeJob(int result, int restart, std::vector<std::string> lines, Args... args)
        : Job(args...), result(result), restart(restart), lines(std::move(lines))
    {
    }

    // Lets a held body end and waits for it: a test calls it before the job
    // goes, since the body uses the object.
    void Finish()
    {
        hold = false;
        while (this->IsRunning())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    int Run() override
    {
        ++runs;
        while (hold)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        this->RestartNeeded = restart;
        for (const std::string& line : lines)
            this->AddMessage(line.c_str());
        this->SetStatus("最後の状態です。");
        return result;
    }

    const int result;
    const int restart;
    const std::vector<std::string> lines;
    std::atomic<int> runs{0};
    std::atomic<bool> hold{false};
};

using OutcomeInstall = OutcomeJob<CInstaller>;

class OutcomeUninstall : public OutcomeJob<CUninstaller> {
public:
    OutcomeUninstall(int result, int restart, std::vector<std::string> lines = {})
        : OutcomeJob<CUninstaller>(result, restart, std::move(lines), "C:\\nothing.dat")
    {
    }
};
