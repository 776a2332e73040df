/*
 * Looks up the console front end's own lines in the user's language and fills in their arguments.
 * Text gets the pattern for a Says value from Pattern, which asks JapaneseUser which column to
 * use, and then replaces the marks; Said puts the program's name in front. OutcomeMeaning works
 * apart from that table: it takes Japanese from the exit codes and English from a small table
 * here. Nothing is cached, so the locale variables are read again on each lookup and the functions
 * can be called in any order.
 */
#include "ui/console/Texts.h"

#include <cstdlib>
#include <cstring>

#include "ui/ExitCodes.h"

namespace {

// One line in both languages. Text fills the marks by position, so both texts must take the same
// arguments in the same order; a translation that needs another word order has to be phrased
// around that.
struct Row {
    Says what;
    const char* english;
    const char* japanese;
};

// The order of the rows is free, since Pattern searches by the Says value and takes the first
// match. A new Says value needs a row here, or its line comes out empty. These are not printf
// formats: a percent sign is special only before an s, so the one after the number in ProgressLine
// is written once, not doubled.
const Row kRows[] = {
    {Says::Disabled, "%s cannot be changed now: it is disabled; nothing changed",
     "%s は無効なので今は変えられません。何も変えていません"},
    {Says::NeedsValue, "%s needs a value: %s; nothing changed", "%s には値が要ります: %s。何も変えていません"},
    {Says::TakesNoValue, "%s takes no value; type just %s; nothing changed",
     "%s は値をとりません。%s とだけ入力してください。何も変えていません"},
    {Says::TakesZeroOrOne, "%s takes 0 or 1; nothing changed", "%s には 0 か 1 を指定します。何も変えていません"},
    {Says::NoShiftJis, "the text has no Shift-JIS (CP932) form, which Windows paths and names need; nothing changed",
     "この文字列はシフトJIS (CP932) で表せません。Windowsのパスと名前にはそれが要ります。何も変えていません"},
    {Says::HoldsNul, "the answer holds a NUL byte, which no Windows path or name can hold; nothing changed",
     "答えにNULバイトが含まれています。Windowsのパスと名前には含められません。何も変えていません"},
    {Says::TooLong, "the answer is longer than %s bytes; nothing changed",
     "答えが %s バイトを超えています。何も変えていません"},
    {Says::NoDefaultButton, "there is no default button to press now", "今は押せる既定のボタンがありません"},
    {Says::NoCancelButton, "there is no cancel button to press now", "今は押せるキャンセルボタンがありません"},
    {Says::UnknownAnswer, "unknown answer '%s'; nothing changed (type ? for the answers)",
     "「%s」という答えはありません。何も変えていません（? で答えの一覧）"},
    {Says::AnswersHead, "answers, one a line:", "答え（1行に1つ）:"},
    {Says::EmptyLine, "(empty line)", "(空行)"},
    {Says::Press, "press %s", "%s を押す"},
    {Says::Choose, "choose %s", "%s を選ぶ"},
    {Says::PathNote, " (PATH: a Windows path, or a host path starting with /)",
     "（PATH: Windowsのパス、または / で始まるホストのパス）"},
    {Says::ThisList, "this list", "この一覧"},
    {Says::DisabledMark, "(disabled)", "(無効)"},
    {Says::Colour, "(colour %s)", "(背景色 %s)"},
    {Says::CannotCloseNow, "the window cannot be closed now", "このウィンドウは今は閉じられません"},
    {Says::EndOfInputCloses, "> (end of input: the window is closed)", "> (入力の終わり: ウィンドウを閉じます)"},
    {Says::EndOfInputForced, "end of input and the window takes no answer; closing it",
     "入力が終わり、ウィンドウは答えを受け付けません。閉じます"},
    {Says::JobCannotStop, "the job is running and cannot be stopped now; the window closes when it has ended",
     "処理の実行中なので今は止められません。処理が終わるとウィンドウを閉じられます"},
    {Says::Terminating, "%s: ending now; nothing is running", "%s: 実行中の処理はないので、ここで終わります"},
    {Says::TerminatingInJob, "%s: the job is asked to stop; the program ends as soon as the job has ended",
     "%s: 処理に停止を求めました。処理が終わりしだい終了します"},
    {Says::BoxHead, "-- message box: %s", "-- メッセージボックス: %s"},
    {Says::BoxAnswers, "   answers:", "   答え:"},
    {Says::BoxEndOfInput, "   (end of input: %s)", "   (入力の終わり: %s)"},
    {Says::BoxCannotClose, "this box cannot be closed; answer one of its buttons",
     "このボックスは閉じられません。ボタンのどれかで答えてください"},
    {Says::BoxUnknown, "unknown answer for this box; its answers are %s or an empty line for %s",
     "このボックスにない答えです。答えは %s、または %s の空行です"},
    {Says::IconError, "error", "エラー"},
    {Says::IconQuestion, "question", "質問"},
    {Says::IconWarning, "warning", "警告"},
    {Says::IconInformation, "information", "情報"},
    {Says::HelpFile, "help file: %s", "ヘルプファイル: %s"},
    {Says::HelpTextCut, "(the rest of the help file is not shown: it is longer than %s bytes)",
     "(ヘルプファイルの残りは %s バイトを超えるので表示しません)"},
    {Says::CommandLineNoShiftJis, "the command line has no Shift-JIS (CP932) form",
     "コマンドラインがシフトJIS (CP932) で表せません"},
    {Says::UnknownOption, "unknown option %s (tavrin --help shows the usage)",
     "%s というオプションはありません（tavrin --help で使い方を表示）"},
    {Says::Usage,
     "usage: tavrin                  install the package in the current folder\n"
     "       tavrin RECORD           remove the installation its uninstall record RECORD lists\n"
     "                               (a Windows path: C:\\Program Files\\App\\_tavrinuninst0644.dat)\n"
     "       tavrin --help | --version\n"
     "\n"
     "The windows are shown as text and take one answer a line, from a terminal or a pipe:\n"
     "  (empty line)   the default button (実行する, はい, 終了)\n"
     "  esc            the cancel button\n"
     "  ?              every answer the window takes now\n"
     "  group=TEXT  folder=TEXT  allusers=0|1  startup=0|1  desktop=0|1  filetypes=0|1\n"
     "  autorun=0|1  default  browse=PATH  help        (the options dialog)\n"
     "  ok cancel yes no retry ignore abort, y n, or the button's caption (a message box)\n"
     "Answers ignore letter case. The end of input closes the window on top: the dialog\n"
     "cancels, a box gives its No or Cancel, a finished job's window closes; so\n"
     "  printf '\\n\\n' | tavrin\n"
     "installs with the script's defaults. Ctrl+C closes the window on top like its close box;\n"
     "SIGTERM and SIGHUP end tavrin, during a job as soon as the job has ended.\n"
     "\n"
     "The stand-in Windows machine is the folder TAVRIN_PREFIX names (see the README).",
     "使い方: tavrin                 現在のフォルダのパッケージをインストールします\n"
     "        tavrin RECORD          アンインストール情報ファイル RECORD のインストールを削除します\n"
     "                               (Windowsのパス: C:\\Program Files\\App\\_tavrinuninst0644.dat)\n"
     "        tavrin --help | --version\n"
     "\n"
     "ウィンドウは文字で表示され、端末またはパイプから1行に1つの答えを受け付けます:\n"
     "  (空行)         既定のボタン (実行する, はい, 終了)\n"
     "  esc            キャンセルボタン\n"
     "  ?              ウィンドウが今受け付ける答えの一覧\n"
     "  group=TEXT  folder=TEXT  allusers=0|1  startup=0|1  desktop=0|1  filetypes=0|1\n"
     "  autorun=0|1  default  browse=PATH  help        (オプションのダイアログ)\n"
     "  ok cancel yes no retry ignore abort, y n, またはボタンの文字 (メッセージボックス)\n"
     "答えの大文字と小文字は区別しません。入力が終わると一番上のウィンドウを閉じます:\n"
     "ダイアログは中止、ボックスは「いいえ」か「キャンセル」、終わった処理のウィンドウは閉じます。\n"
     "  printf '\\n\\n' | tavrin\n"
     "はスクリプトの既定値でインストールします。Ctrl+C は一番上のウィンドウを閉じる操作です。\n"
     "SIGTERM と SIGHUP で tavrin は終了します (処理中は処理が終わりしだい)。\n"
     "\n"
     "代わりのWindowsマシンは TAVRIN_PREFIX のフォルダです (README を参照)。"},
    {Says::ExitHead,
     "The exit status tells how the run ended (setup.exe's codes beside; tavrin /? lists the switches):",
     "終了コードは実行の結果を表します (括弧内は setup.exe のコード。スイッチは tavrin /? で表示):"},
    {Says::ExitSignal, "ended by SIGTERM or SIGHUP (128 + the signal)", "SIGTERM か SIGHUP で終了した (128 + シグナル番号)"},
    {Says::Version, "tavrin %s", "tavrin %s"},
    {Says::ProgressFiles, "%s/%s files", "%s/%s ファイル"},
    {Says::ProgressFilesRate, "%s files/s", "%s ファイル/秒"},
    {Says::ProgressLine, "progress %s%: %s", "進行状況 %s%: %s"},
};

// The English counterpart of the meaning held with each exit code. An outcome added to RunOutcome
// needs a row here too, or the English usage shows its codes with no words beside them.
struct Meaning {
    RunOutcome outcome;
    const char* english;
};

// The Japanese meanings are the exit codes' own.
const Meaning kMeanings[] = {
    {RunOutcome::Done, "done"},
    {RunOutcome::RestartPending, "done; files are replaced at the next restart of Windows"},
    {RunOutcome::RestartStarted, "done; the restart of Windows was started"},
    {RunOutcome::Cancelled, "cancelled"},
    {RunOutcome::Failed, "the job ended with a failure"},
    {RunOutcome::RecordNotFound, "the uninstall record was not found"},
    {RunOutcome::MachineBusy, "another install or uninstall job holds the machine"},
    {RunOutcome::NoScript, "no setup script, or one that cannot be read"},
    {RunOutcome::LogNotCreated, "the log file cannot be created"},
    {RunOutcome::BadCommandLine, "a bad command line"},
};

// Returns a pointer to a string literal, which stays valid for the whole run, so callers need not
// copy or free it.
const char* Pattern(Says what)
{
    for (const Row& row : kRows)
        if (row.what == what)
            return JapaneseUser() ? row.japanese : row.english;
    // No row matched. An empty string rather than null lets Text walk the result without a check.
    return "";
}

}  // namespace

// Decides by the environment alone and does not call setlocale, so it works at any point of the
// run.
bool JapaneseUser()
{
    // The first of these that is set decides, as for the C library's messages.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // An empty variable counts as unset and the next one is tried. A set one ends the search
        // even when it is not Japanese: LC_ALL=C with LANG=ja_JP.UTF-8 gives English.
        if (value != nullptr && *value != '\0')
            return std::strncmp(value, "ja", 2) == 0;
    }
    // None of the three is set, which means English.
    return false;
}

// Copies the pattern and puts in the arguments as it goes. For ProgressLine with "35" and
// "7000/20000 files" the English result is "progress 35%: 7000/20000 files": the first mark takes
// "35", the percent sign before the colon is copied as it is, and the second mark takes the
// figures.
std::string Text(Says what, std::initializer_list<std::string> args)
{
    std::string text;
    const std::string* next = args.begin();
    // Going byte by byte is sound in CP932, because the second byte of a two-byte character is
    // 0x40 or higher and so is never a percent sign (0x25). Only the pattern is scanned, so a "%s"
    // inside an argument, such as something the user typed, is shown as it stands.
    for (const char* p = Pattern(what); *p != '\0'; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            // A mark without an argument left is dropped from the line; arguments beyond the last
            // mark are ignored.
            if (next != args.end())
                text += *next++;
            // Steps over the s; the loop's own step then moves past it to the next character.
            ++p;
        } else {
            text += *p;
        }
    }
    return text;
}

// Only the start of the text gets the prefix; further lines of a text with line breaks stay
// without it.
std::string Said(Says what, std::initializer_list<std::string> args) { return "tavrin: " + Text(what, args); }

std::string OutcomeMeaning(RunOutcome outcome)
{
    // The table below has no Japanese column, so this case must be settled before the search.
    if (JapaneseUser())
        return ExitCodeOf(outcome).meaning;
    for (const Meaning& meaning : kMeanings)
        if (meaning.outcome == outcome)
            return meaning.english;
    // An outcome without a row gives an empty meaning, not an error.
    return "";
}
