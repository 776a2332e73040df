/* The robot's probe: a hook procedure that the system loads into the thread of
   the program under test (SetWindowsHookExW with WH_CALLWNDPROC). */
#include <windows.h>
#include <commctrl.h>
#include <stdio.h>
#include <string.h>

#include "ProbeShared.h"

/* Runs in the program's own process, where the font handle from WM_GETFONT can be read. A control
   that returns no font is answered with -1, and the line height is then not written. */
static void ReadFont(HWND window, RobotProbeBlock* block)
{
    HFONT font = (HFONT)SendMessageW(window, WM_GETFONT, 0, 0);
    HDC dc;
    HGDIOBJ old;
    TEXTMETRICW metrics;
    if (font == NULL || GetObjectW(font, sizeof block->font, &block->font) == 0) {
        block->answered = -1;
        return;
    }
    dc = GetDC(window);
    /* Text metrics describe the font selected into the DC; the old one goes back before the DC is
       released. */
    old = SelectObject(dc, font);
    block->lineHeight = GetTextMetricsW(dc, &metrics) ? metrics.tmHeight : 0;
    SelectObject(dc, old);
    ReleaseDC(window, dc);
}

static void ReadColors(HWND window, RobotProbeBlock* block)
{
    WCHAR className[64] = L"";
    HWND parent = GetParent(window);
    HDC dc = GetDC(window);
    UINT message = WM_CTLCOLORSTATIC;
    HBRUSH brush;
    LOGBRUSH logBrush;
    GetClassNameW(window, className, 64);
    /* An edit field that is disabled or read-only asks its parent with WM_CTLCOLORSTATIC, so only
       one open for typing uses the edit message. */
    if (lstrcmpiW(className, L"Edit") == 0 && IsWindowEnabled(window) &&
        !(GetWindowLongW(window, GWL_STYLE) & ES_READONLY))
        message = WM_CTLCOLOREDIT;
    /* Sets a known state first, so a parent that changes nothing reads as window text colour and
       opaque. */
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkMode(dc, OPAQUE);
    brush = (HBRUSH)SendMessageW(parent != NULL ? parent : window, message, (WPARAM)dc, (LPARAM)window);
    block->textColor = GetTextColor(dc);
    block->transparent = GetBkMode(dc) == TRANSPARENT;
    block->backColor = CLR_INVALID;
    /* The brush belongs to whoever answered the message and is not deleted here. */
    if (brush != NULL && GetObjectW(brush, sizeof logBrush, &logBrush) == sizeof logBrush)
        block->backColor = logBrush.lbColor;
    ReleaseDC(window, dc);
}

static void ReadTools(HWND tooltip, RobotProbeBlock* block)
{
    LRESULT count = SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0);
    LONG i;
    block->toolCount = 0;
    /* i numbers the tooltip's tools and toolCount the entries stored, so a tool that cannot be
       read leaves no gap. */
    for (i = 0; i < count && block->toolCount < ROBOT_PROBE_MAX_TOOLS; ++i) {
        TTTOOLINFOW info;
        RobotProbeTool* tool = &block->tools[block->toolCount];
        memset(&info, 0, sizeof info);
        info.cbSize = sizeof info;
        if (!SendMessageW(tooltip, TTM_ENUMTOOLSW, (WPARAM)i, (LPARAM)&info))
            continue;
        tool->text[0] = 0;
        /* The tooltip writes its text straight into the shared block, within the size given in
           wParam. */
        info.lpszText = tool->text;
        SendMessageW(tooltip, TTM_GETTEXTW, ROBOT_PROBE_TEXT, (LPARAM)&info);
        tool->text[ROBOT_PROBE_TEXT - 1] = 0;
        /* With TTF_IDISHWND uId is the control's window; otherwise the window that contains the
           tool is stored. */
        tool->window = (info.uFlags & TTF_IDISHWND) ? (UINT64)info.uId : (UINT64)(UINT_PTR)info.hwnd;
        ++block->toolCount;
    }
}

__declspec(dllexport) LRESULT CALLBACK RobotProbeHook(int code, WPARAM wParam, LPARAM lParam)
{
    static UINT probeMessage;
    const CWPSTRUCT* call = (const CWPSTRUCT*)lParam;
    /* The system gives the same number for this string in each process, so the robot and the probe
       agree on it. */
    if (probeMessage == 0)
        probeMessage = RegisterWindowMessageW(ROBOT_PROBE_MESSAGE);
    if (code == HC_ACTION && call->message == probeMessage) {
        WCHAR name[64];
        HANDLE mapping;
        RobotProbeBlock* block;
        swprintf(name, 64, ROBOT_PROBE_MAPPING, GetCurrentProcessId());
        /* The robot must have created the mapping before it sends the message; otherwise nothing
           is answered. */
        mapping = OpenFileMappingW(FILE_MAP_WRITE, FALSE, name);
        block = mapping ? (RobotProbeBlock*)MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof *block) : NULL;
        if (block != NULL) {
            /* Set before the reading, because ReadFont may replace it with -1. */
            block->answered = 1;
            if (block->request == RobotProbeFont)
                ReadFont(call->hwnd, block);
            else if (block->request == RobotProbeColors)
                ReadColors(call->hwnd, block);
            else if (block->request == RobotProbeTools)
                ReadTools(call->hwnd, block);
            UnmapViewOfFile(block);
        }
        if (mapping)
            CloseHandle(mapping);
    }
    return CallNextHookEx(NULL, code, wParam, lParam);
}
