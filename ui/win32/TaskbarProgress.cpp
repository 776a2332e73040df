/*
 * Mirrors a form's progress on its task-bar button through the shell's COM list. Show connects at
 * the first value worth showing, then sends only changes, judged by `shown` and `lastValue`.
 */
#include "ui/win32/TaskbarProgress.h"

#include <objbase.h>
#include <shobjidl.h>

namespace {

constexpr ULONGLONG kScale = 1000;  // the value's steps between none and all

}  // namespace

TaskbarProgress::~TaskbarProgress()
{
    // The list must be released before COM is left.
    if (list != nullptr)
        list->Release();
    if (joinedCom)
        CoUninitialize();
}

UINT TaskbarProgress::ButtonCreatedMessage()
{
    static const UINT message = RegisterWindowMessageW(L"TaskbarButtonCreated");
    return message;
}

bool TaskbarProgress::Connect()
{
    if (tried)
        return list != nullptr;
    // Set before the attempt, so a failure is final and not repeated at every Show.
    tried = true;
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    joinedCom = SUCCEEDED(com);  // S_FALSE too: each success is undone once
    void* made = nullptr;
    if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3, &made)) ||
        made == nullptr)
        return false;
    list = static_cast<ITaskbarList3*>(made);
    // HrInit has to succeed before other calls on the list; otherwise the null pointer marks it as
    // unavailable.
    if (FAILED(list->HrInit())) {
        list->Release();
        list = nullptr;
    }
    return list != nullptr;
}

void TaskbarProgress::ButtonCreated() { shown = false; }

void TaskbarProgress::Show(HWND button, const FormProgress& progress, bool running)
{
    const bool wanted = running && progress.Counted;
    if (!wanted && !shown)
        return;  // nothing to show, nothing to take away: COM is not even joined
    if (button == nullptr || !Connect())
        return;
    if (!wanted) {
        list->SetProgressState(button, TBPF_NOPROGRESS);
        shown = false;
        return;
    }
    // Cut to thousandths: a share of 0.4567 gives 456, and nothing is sent until it reaches 457.
    const ULONGLONG value = static_cast<ULONGLONG>(progress.Share() * kScale);
    if (shown && value == lastValue)
        return;
    if (!shown)
        list->SetProgressState(button, TBPF_NORMAL);
    list->SetProgressValue(button, value, kScale);
    shown = true;
    lastValue = value;
}
