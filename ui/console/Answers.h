#pragma once

#include <string>

class ConsoleBoxes;
class TControl;
class TForm;

// The answers the console takes for a window, one line each: an empty line
// (Enter), "esc" (Escape), "?" (the list), and for the fields of the options
// dialog "group=TEXT", "folder=TEXT", "allusers=0|1", "startup=0|1",
// "desktop=0|1", "filetypes=0|1", "autorun=0|1", "default", "browse=PATH",
// "help". A refused answer prints why and changes nothing.
void ApplyAnswer(TForm& form, const std::string& utf8, ConsoleBoxes& boxes);

// How the user reaches a control by an answer ("startup=0|1", "Enter", ...);
// empty when there is none.
std::string AnswerFor(const TForm& form, const TControl& control);

// The answers the form takes now, for "?".
void ListAnswers(const TForm& form);
