/*
 * Builds the help text from a fixed list of switches and one line per entry of kExitCodes, so a
 * new exit code appears by itself while a new switch must be typed in here.
 */
#include "ui/HelpText.h"

#include <cstdio>

#include "ui/ExitCodes.h"

std::string SwitchesHelpText()
{
    std::string text =
        "使い方: setup.exe [スイッチ...] [アンインストール情報ファイル]\r\n"
        "\r\n"
        "/silent          画面を表示せずに実行します(質問には決まった答えを使います)\r\n"
        "/passive         進行状況だけを表示し、終わると閉じます\r\n"
        "/folder=PATH     インストール先フォルダ\r\n"
        "/group=NAME      スタートメニューのグループ名\r\n"
        "/allusers        全てのユーザーが使用する\r\n"
        "/currentuser     現在のユーザーのみ使用する\r\n"
        "/startup=0|1     スタートアップに登録する\r\n"
        "/desktop=0|1     デスクトップに登録する\r\n"
        "/filetypes=0|1   ファイルの関連付けを行う\r\n"
        "/autorun=0|1     インストール後すぐに起動\r\n"
        "/answers=FILE    設定をINIファイルから読みます\r\n"
        "/saveanswers=FILE  最後の設定をINIファイルに書きます\r\n"
        "/log=FILE        実行の記録をファイルに書きます\r\n"
        "/restart         必要なときWindowsを再起動します(/silent、/passiveのとき)\r\n"
        "/? /help         この説明を表示します\r\n"
        "\r\n"
        "終了コード:\r\n";
    for (const ExitCode& code : kExitCodes) {
        // The code is padded to six columns so the meanings line up; a line past 159 bytes would
        // be cut and lose its CR LF.
        char line[160];
        std::snprintf(line, sizeof line, "%-6d %s\r\n", code.windows, code.meaning);
        text += line;
    }
    return text;
}
