#pragma once

#include <string>
#include <vector>

class TForm;

// A window as lines of text (CP932): its caption, then its visible controls in
// their order, indented by their group box: labels and memos by their text,
// group boxes as headings, fields with their text or checked state, buttons
// with their caption, each with the answer that reaches it and "(disabled)"
// where the user cannot reach it.
std::vector<std::string> FormLines(const TForm& form);

// The text the window shows its progress in while its timer runs: the first label's.
std::string FormStatus(const TForm& form);
