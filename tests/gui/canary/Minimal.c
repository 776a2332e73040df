/* A program with setup.exe's permitted imports and nothing else, which does
   nothing: any canary it loads was loaded by the system's own DLLs before
   its entry ran. */
#include <windows.h>
#include <commdlg.h>
#include <objbase.h>
#include <oleauto.h>
#include <shellapi.h>
#include <shlwapi.h>
#include <stdio.h>

int main(void)
{
    /* One function of each DLL, so that each stays in the import table; none
       of them is called. */
    volatile int never = 0;
    if (never) {
        HKEY key;
        GetSysColor(0);
        GetStockObject(0);
        RegOpenKeyExW(HKEY_CURRENT_USER, L"", 0, 0, &key);
        ShellExecuteW(NULL, NULL, NULL, NULL, NULL, 0);
        CoInitialize(NULL);
        SysFreeString(NULL);
        CommDlgExtendedError();
        PathFileExistsW(L"");
        puts("");
    }
    return 0;
}
