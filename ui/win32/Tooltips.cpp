/*
 * Gives each form one tooltip window and registers its controls there as tools. Attach must come
 * before Set, which otherwise does nothing.
 */
#include "ui/win32/Tooltips.h"

#include <commctrl.h>

#include "platform/win32/SystemLibrary.h"

namespace tavrin::win32 {

namespace {

bool CommonControlsReady()
{
    // Runs once per process, at the first Attach; a failure is remembered too, and later forms get
    // no tooltips either.
    static const bool ready = [] {
        using InitFunction = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
        auto init = platform::win32::SystemFunction<InitFunction>(platform::win32::LoadSystemLibrary(L"comctl32.dll"),
                                                                  "InitCommonControlsEx");
        if (init == nullptr)
            return false;
        INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_WIN95_CLASSES};
        return init(&classes) != FALSE;
    }();
    return ready;
}

}  // namespace

void Tooltips::Attach(HWND form)
{
    if (!CommonControlsReady())
        return;
    tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, form, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
}

void Tooltips::Set(HWND control, const std::wstring& text)
{
    if (tooltip == nullptr)
        return;
    SetTool(control, text);
    // The edit field of a combo box takes the mouse over most of the box.
    if (HWND field = FindWindowExW(control, nullptr, L"Edit", nullptr))
        SetTool(field, text);
}

void Tooltips::SetTool(HWND window, const std::wstring& text)
{
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;  // understood by every comctl32 version
    // The tool is identified by its window handle, and the tooltip subclasses that window to see
    // the mouse itself, so the form need not relay messages.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = GetParent(window);
    tool.uId = reinterpret_cast<UINT_PTR>(window);
    tool.lpszText = const_cast<wchar_t*>(text.c_str());
    // Removing first keeps a window from being registered twice; for a window not yet registered
    // it does nothing. An empty text stops here.
    SendMessageW(tooltip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    if (!text.empty())
        SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace tavrin::win32
