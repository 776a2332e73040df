/* A program with setup.exe's permitted imports and nothing else, which does
   nothing unless asked to: any canary it loads was loaded by the system's own DLLs before
   its entry ran. */
#include <windows.h>
#include <commdlg.h>
#include <objbase.h>
#include <oleauto.h>
#include <shellapi.h>
#include <shlwapi.h>
#include <stdio.h>
#include <string.h>

int main(int argc, char** argv)
{
    /* --load NAME: loads a DLL by its plain name, as a careless program would. */
    if (argc == 3 && strcmp(argv[1], "--load") == 0)
        return LoadLibraryA(argv[2]) != NULL ? 0 : 1;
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
