#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/FUserInterface.h"

// A user interface for tests: answers boxes from a script, records every box
// shown, and installs itself for its lifetime.
class ScriptedUserInterface : public FUserInterface {
public:
    struct Box {
        WindowHandle owner;
        std::string text;
        std::string caption;
        unsigned flags;
    };

    ScriptedUserInterface() { SetUserInterface(this); }
    ~ScriptedUserInterface() override { SetUserInterface(nullptr); }

    // Queues the answer to the next box; without one a box answers IDOK.
    void Answer(int button)
    {
        std::lock_guard<std::mutex> hold(lock);
        answers.push_back(button);
    }
    // Runs while each box is shown, before it is answered (outside the lock).
    std::function<void(const Box&)> whileShown;
    // The folder the next folder dialog returns; empty cancels it.
    void ChooseFolder(const std::string& folder) { chosenFolder = folder; }

    std::vector<Box> Boxes()
    {
        std::lock_guard<std::mutex> hold(lock);
        return boxes;
    }

    int MessageBox(WindowHandle owner, const char* text, const char* caption, unsigned flags) override
    {
        Box box{owner, text ? text : "", caption ? caption : "", flags};
        if (whileShown)
            whileShown(box);
        std::lock_guard<std::mutex> hold(lock);
        boxes.push_back(box);
        if (answers.empty())
            return IDOK;
        int answer = answers.front();
        answers.pop_front();
        return answer;
    }

    bool BrowseForFolder(WindowHandle, const char*, FString& folder) override
    {
        if (chosenFolder.empty())
            return false;
        folder.Assign(chosenFolder.c_str());
        return true;
    }

private:
    std::mutex lock;
    std::deque<int> answers;
    std::vector<Box> boxes;
    std::string chosenFolder;
};
