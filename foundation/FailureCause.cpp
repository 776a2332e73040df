/*
 * Turns a Windows error number into a fixed Japanese phrase through one switch; the form without
 * an argument feeds it the last error. The results are string literals, so callers must not free
 * them, and an unlisted number gets a general text, not null.
 */
#include "foundation/FailureCause.h"

#include "platform/LastError.h"

const char* FailureCause()
{
    return FailureCauseOf(platform::LastError());
}

const char* FailureCauseOf(std::uint32_t windowsError)
{
    namespace Error = platform::WindowsError;
    switch (windowsError) {
    case Error::FileNotFound: return "ファイルがありません";
    case Error::PathNotFound: return "フォルダがありません";
    case Error::AccessDenied: return "書込禁止か、アクセスが許可されていません";
    case Error::SharingViolation: return "ファイルが使用中です";
    case Error::DiskFull: return "ディスクが一杯です";
    case Error::WriteFault: return "ディスクへの書込に失敗しました";
    // Creating a folder reports AlreadyExists where copying a file reports FileExists.
    case Error::FileExists:
    case Error::AlreadyExists: return "同じ名前のファイルがあります";
    case Error::InvalidName: return "使えない名前です";
    case Error::FilenameTooLong: return "パスが長すぎます";
    case Error::NotEnoughMemory: return "メモリが足りません";
    case Error::TooManyOpenFiles: return "開いているファイルが多すぎます";
    case Error::Directory: return "フォルダではありません";
    default: return "原因不明のエラーです";
    }
}
