/*
 * Answers message boxes and folder dialogs without a user, logging the question and its answer. A
 * text that begins like a table entry gets that entry's answer; other boxes get one chosen from
 * their buttons.
 */
#include "ui/FixedAnswers.h"

#include <cstring>

#include "foundation/FLog.h"

const FixedAnswer kFixedAnswers[4] = {
    {"コピー先に既に新しいファイルが存在します。", IDYES, "the newer file on the machine is kept"},
    {"コピー先に同じ名前のファイルが存在します。", IDYES, "the file is replaced"},
    {"これ以降も同様に処理を行いますか？", IDYES, "the same answer for the files that follow"},
    {"ソフトウエアを削除してよろしいですか？", IDYES, "the software is removed"},
};

int FixedAnswers::MessageBox(WindowHandle, const char* text, const char* caption, unsigned flags)
{
    if (text == nullptr)
        text = "";
    for (const FixedAnswer& fixed : kFixedAnswers) {
        // Only the start is compared, so the rest of the text may vary; a null text has become
        // empty and matches no entry.
        if (std::strncmp(text, fixed.textStart, std::strlen(fixed.textStart)) == 0) {
            LogFormat(log, "question (%s): %s", caption != nullptr ? caption : "", text);
            LogFormat(log, "answer: %s (%s)", fixed.answer == IDYES ? "yes" : "no", fixed.what);
            return fixed.answer;
        }
    }
    // The low four bits select the buttons: MB_YESNO | MB_ICONQUESTION is 0x24, which masks to 4,
    // MB_YESNO, and is answered no.
    const unsigned buttons = flags & 0x0F;
    const int answer = buttons == MB_YESNO ? IDNO : buttons == MB_OKCANCEL ? IDCANCEL : IDOK;
    LogFormat(log, "box (%s): %s", caption != nullptr ? caption : "", text);
    LogFormat(log, "answer: %s", answer == IDNO ? "no" : answer == IDCANCEL ? "cancel" : "ok");
    return answer;
}

bool FixedAnswers::BrowseForFolder(WindowHandle, const char* title, FString&)
{
    LogFormat(log, "folder dialog (%s): cancelled, nobody to choose", title != nullptr ? title : "");
    return false;
}
