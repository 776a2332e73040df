#pragma once

#include <string>

#include "foundation/FUserInterface.h"

// Message boxes and the folder dialog as lines of the console. A box shows its
// caption, text and buttons and takes one answer: a button's name, an empty
// line (or the end of input) for its default button. Boxes may come from the
// job's worker thread while the user-interface thread polls.
class ConsoleBoxes : public FUserInterface {
public:
    int MessageBox(WindowHandle owner, const char* text, const char* caption, unsigned flags) override;
    // Gives the folder chosen by the answer "browse=PATH" (see ChooseFolder).
    bool BrowseForFolder(WindowHandle owner, const char* title, FString& folder) override;

    // The folder the next folder dialog returns (CP932); empty: cancelled.
    void ChooseFolder(const std::string& cp932) { chosenFolder = cp932; }

private:
    std::string chosenFolder;
};
