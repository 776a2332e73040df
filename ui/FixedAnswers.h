#pragma once

#include "foundation/FUserInterface.h"

class FLog;

// The answers of a run that asks nobody (silent and passive runs): every box
// the jobs show gets the answer of one table, at once, and goes to the log
// with its answer. The table is in the README too.
struct FixedAnswer {
    const char* textStart;  // the box's text begins with it
    int answer;
    const char* what;  // what the answer means, for the log
};
extern const FixedAnswer kFixedAnswers[4];

class FixedAnswers : public FUserInterface {
public:
    explicit FixedAnswers(FLog* log) : log(log) {}

    // A box of the table gets its answer; any other box its safe answer: OK
    // for a box with only that button, No or Cancel for a question.
    int MessageBox(WindowHandle owner, const char* text, const char* caption, unsigned flags) override;
    // Nobody chooses a folder: cancelled.
    bool BrowseForFolder(WindowHandle owner, const char* title, FString& folder) override;

private:
    FLog* log;
};
