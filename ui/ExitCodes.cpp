/*
 * Maps the outcome of a run to its Windows and POSIX exit codes through one table, searched by
 * outcome or by Windows code.
 */
#include "ui/ExitCodes.h"

// The same table is in the README.
const ExitCode kExitCodes[10] = {
    {RunOutcome::Done, 0, 0, "完了しました"},
    {RunOutcome::RestartPending, 3010, 10, "完了しました(再起動後にファイルが置き換えられます)"},
    {RunOutcome::RestartStarted, 1641, 11, "完了しました(Windowsを再起動しました)"},
    {RunOutcome::Cancelled, 1602, 4, "中止しました"},
    {RunOutcome::Failed, 1603, 1, "失敗しました"},
    {RunOutcome::RecordNotFound, 1605, 5, "アンインストール情報が見つかりません"},
    {RunOutcome::MachineBusy, 1618, 6, "他のセットアップが実行中です"},
    {RunOutcome::NoScript, 1620, 7, "セットアップ情報ファイルがないか読めません"},
    {RunOutcome::LogNotCreated, 1622, 8, "ログファイルを作成できません"},
    {RunOutcome::BadCommandLine, 1639, 2, "コマンドラインが正しくありません"},
};

const ExitCode& ExitCodeOf(RunOutcome outcome)
{
    for (const ExitCode& code : kExitCodes)
        if (code.outcome == outcome)
            return code;
    // Failed has the value 4 and its row is at index 4, so this works only while the table keeps
    // the enum's order.
    return kExitCodes[static_cast<int>(RunOutcome::Failed)];
}

int WindowsExitCode(RunOutcome outcome) { return ExitCodeOf(outcome).windows; }

int PosixExitCode(RunOutcome outcome) { return ExitCodeOf(outcome).posix; }

int PosixExitCodeOf(int windowsCode)
{
    for (const ExitCode& code : kExitCodes)
        if (code.windows == windowsCode)
            return code.posix;
    // 3010 gives 10, while a code outside the table, such as 5, gives 1, the same as Failed.
    return 1;
}
