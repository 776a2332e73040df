/*
 * Operates another process's windows from outside and reads back what they show. Process starts
 * and ends the program; the window functions find its top-level windows by process id and its
 * controls by a name kept as a window property. Probe hooks the window's thread for what ordinary
 * messages don't tell, and reads the answers from shared memory. Queries are sent with a timeout,
 * so a hung program delays the caller but can't block it for good. Keys and clicks are only
 * posted, so a caller has to wait for their effect, for which the WaitFor functions and WaitGone
 * are there.
 */
#include "tests/gui/Robot.h"

#include <commctrl.h>
#include <shlobj.h>

#include <cstdio>
#include <fstream>

#include "tests/gui/Png.h"
#include "tests/gui/probe/ProbeShared.h"

#ifndef TAVRIN_ROBOT_PROBE
#error TAVRIN_ROBOT_PROBE names the probe DLL
#endif

namespace robot {

namespace {

// Milliseconds that one sent message may take; SMTO_ABORTIFHUNG ends the wait sooner if the
// receiving thread is already hung.
constexpr UINT kSendTimeout = 5000;

// The first call only measures. The length is passed explicitly, so no terminator is counted, and
// empty input measures 0 and gives an empty string.
std::wstring Utf8ToWide(const std::string& text)
{
    int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(length, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

// The property holds a global atom, which can be looked up from another process, where a pointer
// to the text would mean nothing. A window without the property reads as atom 0 and gives an empty
// string.
std::wstring AtomProperty(HWND window, const wchar_t* name)
{
    ATOM atom = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(GetPropW(window, name)));
    if (atom == 0)
        return L"";
    // An atom's name has at most 255 characters, so it fits with its terminator.
    wchar_t text[256];
    UINT length = GlobalGetAtomNameW(atom, text, 256);
    return std::wstring(text, length);
}

bool HasDescendantOfClass(HWND window, const wchar_t* className)
{
    struct Search {
        const wchar_t* className;
        bool found;
    } search{className, false};
    EnumChildWindows(
        window,
        [](HWND child, LPARAM data) -> BOOL {
            Search* s = reinterpret_cast<Search*>(data);
            if (ClassOf(child) == s->className) {
                s->found = true;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// EnumChildWindows also visits children of children, so this lists every descendant; FindControl
// depends on that to reach controls inside group boxes.
std::vector<HWND> Children(HWND window)
{
    std::vector<HWND> children;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM data) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(data)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&children));
    return children;
}

}  // namespace

Process::~Process()
{
    Kill();
}

// The tail is appended as it stands, so the caller quotes arguments that contain spaces. An empty
// environment or folder passes null, which makes the child inherit this process's own. Call Kill
// before using the same object for another start, since info is overwritten.
bool Process::Start(const std::wstring& program, const std::wstring& tail, const std::wstring& folder,
                    const std::vector<std::wstring>& environment)
{
    std::wstring commandLine = L"\"" + program + L"\"";
    if (!tail.empty())
        commandLine += L" " + tail;

    // The block is a run of NAME=value strings, each ended by a null, with one more null to end
    // the whole. It starts from this process's variables, without those that the caller replaces.
    std::wstring block;
    if (!environment.empty()) {
        // The search starts at 1 because Windows keeps entries whose name itself begins with an
        // equals sign: "=C:=C:\dir" has the name "=C:".
        auto nameOf = [](const std::wstring& entry) { return entry.substr(0, entry.find(L'=', 1)); };
        wchar_t* current = GetEnvironmentStringsW();
        for (const wchar_t* entry = current; *entry != L'\0'; entry += wcslen(entry) + 1) {
            bool replaced = false;
            // Variable names ignore case on Windows, so "Path" replaces "PATH" instead of standing
            // beside it.
            for (const std::wstring& extra : environment)
                replaced = replaced || _wcsicmp(nameOf(entry).c_str(), nameOf(extra).c_str()) == 0;
            if (!replaced)
                block += std::wstring(entry) + L'\0';
        }
        FreeEnvironmentStringsW(current);
        for (const std::wstring& extra : environment)
            block += extra + L'\0';
        block += L'\0';
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    return CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                          environment.empty() ? nullptr : block.data(), folder.empty() ? nullptr : folder.c_str(),
                          &startup, &info) != 0;
}

bool Process::Running() const
{
    return info.hProcess != nullptr && WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT;
}

// Returns false both on a timeout and when nothing was started; exitCode is then left as it was.
bool Process::WaitExit(int milliseconds, DWORD* exitCode)
{
    if (info.hProcess == nullptr || WaitForSingleObject(info.hProcess, milliseconds) != WAIT_OBJECT_0)
        return false;
    if (exitCode != nullptr)
        GetExitCodeProcess(info.hProcess, exitCode);
    return true;
}

// Clearing info at the end makes a second call do nothing, so the destructor may follow an
// explicit Kill.
void Process::Kill()
{
    if (info.hProcess == nullptr)
        return;
    if (Running()) {
        TerminateProcess(info.hProcess, 1);
        // TerminateProcess returns before the process has ended, so wait until it has.
        WaitForSingleObject(info.hProcess, 5000);
    }
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
    info = PROCESS_INFORMATION{};
}

std::vector<HWND> TopLevelWindows(DWORD processId)
{
    struct Search {
        DWORD processId;
        std::vector<HWND> windows;
    } search{processId, {}};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            Search* s = reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == s->processId)
                s->windows.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.windows;
}

// The class name is compared exactly, including case.
HWND FindTopLevel(DWORD processId, const wchar_t* className, bool visibleOnly)
{
    for (HWND window : TopLevelWindows(processId)) {
        if (ClassOf(window) == className && (!visibleOnly || IsWindowVisible(window)))
            return window;
    }
    return nullptr;
}

// Each try assigns found, so after a timeout it is null.
HWND WaitForTopLevel(DWORD processId, const wchar_t* className, int milliseconds)
{
    HWND found = nullptr;
    WaitUntil([&] { return (found = FindTopLevel(processId, className)) != nullptr; }, milliseconds);
    return found;
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[256];
    int length = GetClassNameW(window, name, 256);
    return std::wstring(name, length > 0 ? length : 0);
}

std::wstring TextOf(HWND window)
{
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kSendTimeout, &length))
        return L"";
    // WM_GETTEXT writes a terminator too: for "OK" the buffer has 3 characters, 2 are reported as
    // copied, and the string is cut to 2. If the second send fails, copied stays 0 and the result
    // is empty.
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                        kSendTimeout, &copied);
    text.resize(copied);
    return text;
}

std::wstring NameOf(HWND window)
{
    return AtomProperty(window, L"TavrinName");
}

std::wstring HintOf(HWND window)
{
    return AtomProperty(window, L"TavrinHint");
}

HWND FindControl(HWND form, const wchar_t* name)
{
    for (HWND child : Children(form)) {
        if (NameOf(child) != name)
            continue;
        // Skip the controls of a form shown inside this one (the dialog in the background).
        HWND owner = GetParent(child);
        // Climbs through plain containers such as group boxes and stops at the form or at another
        // window whose class begins with "Tavrin". The dialog and the background around it both
        // have a TitleLabel; without this check a search in the background could return the
        // dialog's.
        while (owner != nullptr && owner != form && ClassOf(owner).rfind(L"Tavrin", 0) != 0)
            owner = GetParent(owner);
        if (owner == form)
            return child;
    }
    return nullptr;
}

// Right and bottom of the result hold width and height. With the parent's client area starting at
// 100,100, a window at 108,108 to 501,133 on the screen gives 8, 8, 393, 25. Top-level windows
// keep screen coordinates.
RECT RectInParent(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    HWND parent = GetAncestor(window, GA_PARENT);
    if (parent != nullptr && parent != GetDesktopWindow())
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return RECT{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

RECT ClientRect(HWND window)
{
    RECT rect{};
    GetClientRect(window, &rect);
    return rect;
}

// A box in the indeterminate state counts as unchecked, and so does one that doesn't answer, since
// state stays 0.
bool Checked(HWND button)
{
    DWORD_PTR state = 0;
    SendMessageTimeoutW(button, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, kSendTimeout, &state);
    return state == BST_CHECKED;
}

// GetFocus sees only the calling thread's focus, so the other thread is asked through
// GetGUIThreadInfo. The result is that thread's focus and may lie outside the given window.
HWND FocusIn(HWND window)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info))
        return nullptr;
    return info.hwndFocus;
}

std::vector<std::wstring> ItemsOf(HWND comboBox)
{
    std::vector<std::wstring> items;
    DWORD_PTR count = 0;
    SendMessageTimeoutW(comboBox, CB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, kSendTimeout, &count);
    // CB_ERR converted to DWORD_PTR is a huge count, so it must be ruled out or the loop would
    // hardly end.
    for (DWORD_PTR i = 0; i < count && count != static_cast<DWORD_PTR>(CB_ERR); ++i) {
        DWORD_PTR length = 0;
        SendMessageTimeoutW(comboBox, CB_GETLBTEXTLEN, i, 0, SMTO_ABORTIFHUNG, kSendTimeout, &length);
        std::wstring item(length + 1, L'\0');
        SendMessageTimeoutW(comboBox, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()), SMTO_ABORTIFHUNG,
                            kSendTimeout, &length);
        item.resize(length);
        items.push_back(item);
    }
    return items;
}

// The mapping's name contains the target's process id, which keeps the blocks of different
// programs apart. The block is created before the hook is set, so it exists by the time the hook
// procedure can run.
Probe::Probe(HWND anyWindowOfTheThread)
{
    DWORD processId = 0;
    DWORD threadId = GetWindowThreadProcessId(anyWindowOfTheThread, &processId);
    wchar_t name[64];
    swprintf(name, 64, ROBOT_PROBE_MAPPING, processId);
    mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(RobotProbeBlock), name);
    if (mapping != nullptr)
        block = static_cast<RobotProbeBlock*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    module = LoadLibraryW(HostToWindows(TAVRIN_ROBOT_PROBE).c_str());
    auto procedure = reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(module, ROBOT_PROBE_HOOK)));
    // Hooking one thread of another process makes the system load the DLL there, which is why the
    // procedure has to come from a DLL.
    if (procedure != nullptr && threadId != 0)
        hook = SetWindowsHookExW(WH_CALLWNDPROC, procedure, module, threadId);
}

// The hook goes first, before the block and the DLL that belong to it are released.
Probe::~Probe()
{
    if (hook != nullptr)
        UnhookWindowsHookEx(hook);
    if (block != nullptr)
        UnmapViewOfFile(block);
    if (mapping != nullptr)
        CloseHandle(mapping);
    if (module != nullptr)
        FreeLibrary(module);
}

// The message carries nothing and only triggers the hook; the request and its answer travel in the
// shared block. An answer holds until the next Ask overwrites it, so callers copy what they need
// at once.
bool Probe::Ask(HWND window, long request)
{
    if (!Ready())
        return false;
    block->request = request;
    // Cleared before sending, so that an earlier answer can't pass for this one when the message
    // times out or nobody responds.
    block->answered = 0;
    // Registering the same name gives the same message number in both processes.
    static const UINT message = RegisterWindowMessageW(ROBOT_PROBE_MESSAGE);
    DWORD_PTR result = 0;
    // It must be sent, not posted: a WH_CALLWNDPROC hook sees sent messages only, and the send
    // returns after the hook has run.
    SendMessageTimeoutW(window, message, 0, 0, SMTO_ABORTIFHUNG, kSendTimeout, &result);
    return block->answered == 1;
}

// On failure the caller's font is left unchanged.
bool Probe::FontOf(HWND window, Font& font)
{
    if (!Ask(window, RobotProbeFont))
        return false;
    const LOGFONTW& log = block->font;
    font.face = log.lfFaceName;
    font.height = log.lfHeight;
    font.lineHeight = block->lineHeight;
    font.weight = log.lfWeight;
    font.italic = log.lfItalic != 0;
    font.underline = log.lfUnderline != 0;
    font.charset = log.lfCharSet;
    return true;
}

bool Probe::ColorsOf(HWND window, Colors& colors)
{
    if (!Ask(window, RobotProbeColors))
        return false;
    colors.text = block->textColor;
    colors.back = block->backColor;
    colors.transparent = block->transparent != 0;
    return true;
}

// Tooltip windows are top-level windows owned by the form, not its children, so they are found by
// process and owner. The result maps each control to its tip; a tooltip window that gives no
// answer is skipped.
std::map<HWND, std::wstring> Probe::Tooltips(HWND form)
{
    std::map<HWND, std::wstring> texts;
    DWORD processId = 0;
    GetWindowThreadProcessId(form, &processId);
    for (HWND window : TopLevelWindows(processId)) {
        if (_wcsicmp(ClassOf(window).c_str(), TOOLTIPS_CLASSW) != 0 || GetWindow(window, GW_OWNER) != form)
            continue;
        if (!Ask(window, RobotProbeTools))
            continue;
        for (LONG i = 0; i < block->toolCount; ++i)
            texts[reinterpret_cast<HWND>(static_cast<UINT_PTR>(block->tools[i].window))] = block->tools[i].text;
    }
    return texts;
}

// Posting puts the keys through the program's message loop, where dialog navigation and shortcuts
// are handled; a sent message would bypass it.
void PressKey(HWND window, WORD key)
{
    const UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
    // The low word is the repeat count and the scan code starts at bit 16. The release also sets
    // bits 30 and 31, key was down and is going up: Escape, scan code 1, gives 0x00010001 and then
    // 0xC0010001.
    PostMessageW(window, WM_KEYDOWN, key, 1 | (scan << 16));
    PostMessageW(window, WM_KEYUP, key, 1 | (scan << 16) | (1u << 30) | (1u << 31));
}

void PressKeyInFocus(HWND anyWindow, WORD key)
{
    HWND focus = FocusIn(anyWindow);
    PressKey(focus != nullptr ? focus : anyWindow, key);
}

void Click(HWND button)
{
    // Posted because a click may open a modal box, and a sent click would not return until that
    // box closed.
    PostMessageW(button, BM_CLICK, 0, 0);
}

// True means that the field took the text; whether a combo box's parent answered the notification
// is not reported.
bool Type(HWND field, const std::wstring& text)
{
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG,
                             kSendTimeout, &result))
        return false;
    // An edit box reports the change itself; a combo box reports typing only.
    if (_wcsicmp(ClassOf(field).c_str(), L"ComboBox") == 0) {
        // Has the form of the control's own notification: control id in the low word, code in the
        // high word.
        const WPARAM command = MAKEWPARAM(GetDlgCtrlID(field), CBN_EDITCHANGE);
        SendMessageTimeoutW(GetParent(field), WM_COMMAND, command, reinterpret_cast<LPARAM>(field), SMTO_ABORTIFHUNG,
                            kSendTimeout, &result);
    }
    return true;
}

// "#32770" is the class of system dialogs in general, so the folder chooser has it too; its tree
// view tells the two apart.
HWND FindMessageBox(DWORD processId)
{
    for (HWND window : TopLevelWindows(processId)) {
        if (ClassOf(window) == L"#32770" && IsWindowVisible(window) && !HasDescendantOfClass(window, WC_TREEVIEWW))
            return window;
    }
    return nullptr;
}

HWND WaitForMessageBox(DWORD processId, int milliseconds)
{
    HWND box = nullptr;
    WaitUntil([&] { return (box = FindMessageBox(processId)) != nullptr; }, milliseconds);
    return box;
}

// Joins the box's static texts with line breaks; a static without text adds no blank line.
std::wstring MessageBoxText(HWND box)
{
    std::wstring text;
    for (HWND child : Children(box)) {
        if (_wcsicmp(ClassOf(child).c_str(), L"Static") != 0)
            continue;
        std::wstring line = TextOf(child);
        if (line.empty())
            continue;
        if (!text.empty())
            text += L"\n";
        text += line;
    }
    return text;
}

// The keys are control ids such as IDOK or IDYES, the same ids that AnswerMessageBox takes.
std::map<int, std::wstring> MessageBoxButtons(HWND box)
{
    std::map<int, std::wstring> buttons;
    for (HWND child : Children(box)) {
        if (_wcsicmp(ClassOf(child).c_str(), L"Button") == 0 && IsWindowVisible(child))
            buttons[GetDlgCtrlID(child)] = TextOf(child);
    }
    return buttons;
}

// False means either that the box has no such button or that it was still showing when the wait
// ended.
bool AnswerMessageBox(HWND box, int buttonId)
{
    HWND button = GetDlgItem(box, buttonId);
    if (button == nullptr)
        return false;
    Click(button);
    return WaitGone(box);
}

// A hidden window counts as gone as well, since a form may be hidden instead of destroyed.
bool WaitGone(HWND window, int milliseconds)
{
    return WaitUntil([&] { return !IsWindow(window) || !IsWindowVisible(window); }, milliseconds);
}

HWND WaitForFolderDialog(DWORD processId, int milliseconds)
{
    HWND dialog = nullptr;
    WaitUntil(
        [&] {
            for (HWND window : TopLevelWindows(processId)) {
                // The assignment keeps the window for the caller, and the comparison, true here,
                // ends the wait.
                if (ClassOf(window) == L"#32770" && IsWindowVisible(window) && HasDescendantOfClass(window, WC_TREEVIEWW))
                    return (dialog = window) != nullptr;
            }
            return false;
        },
        milliseconds);
    return dialog;
}

// Makes the dialog select the folder, then presses OK and waits for it to close. Success is judged
// by the tree's selection moving, so the folder must differ from the one selected at first.
bool ChooseFolder(HWND dialog, DWORD processId, const std::wstring& folder)
{
    // The path must lie in the dialog's own process for BFFM_SETSELECTIONW.
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId);
    if (process == nullptr)
        return false;
    // In bytes, with the terminator: a path of 4 characters takes 10.
    const SIZE_T size = (folder.size() + 1) * sizeof(wchar_t);
    void* remote = VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    bool selected = false;
    // FindWindowExW looks at direct children only, so the tree has to be one.
    HWND tree = FindWindowExW(dialog, nullptr, WC_TREEVIEWW, nullptr);
    auto caret = [&] {
        DWORD_PTR item = 0;
        SendMessageTimeoutW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0, SMTO_ABORTIFHUNG, kSendTimeout, &item);
        return item;
    };
    if (tree != nullptr && remote != nullptr && WriteProcessMemory(process, remote, folder.c_str(), size, nullptr)) {
        // The dialog fills its tree after it shows: select again until the
        // selection moves off the first one.
        WaitUntil([&] { return caret() != 0; }, 5000);
        const DWORD_PTR first = caret();
        selected = WaitUntil(
            [&] {
                DWORD_PTR result = 0;
                SendMessageTimeoutW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(remote),
                                    SMTO_ABORTIFHUNG, kSendTimeout, &result);
                // Gives the tree time to expand and move its selection before it is compared.
                Sleep(100);
                return caret() != first;
            },
            5000);
    }
    if (selected) {
        Click(GetDlgItem(dialog, IDOK));
        selected = WaitGone(dialog);
    }
    // Released only once the dialog has gone; until then a message that timed out here could still
    // make it read the path.
    if (remote != nullptr && selected)
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return selected;
}

// Copies the screen into a bitmap whose pixels are directly readable, reorders them and writes
// them as a PNG, replacing an existing file.
bool SaveScreenshot(const std::wstring& path)
{
    HDC screen = GetDC(nullptr);
    const int width = GetDeviceCaps(screen, HORZRES);
    const int height = GetDeviceCaps(screen, VERTRES);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // EncodePng expects the top row first, while a positive height would store the bottom row
    // first.
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, bitmap);
    const bool copied = BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY) != 0;
    // A bitmap can't be deleted while it is selected into a device context, so the old one is put
    // back first.
    SelectObject(memory, old);
    std::vector<std::uint8_t> rgb;
    if (copied) {
        rgb.resize(static_cast<size_t>(width) * height * 3);
        const std::uint8_t* bgra = static_cast<const std::uint8_t*>(bits);
        for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i) {
            // Bitmap pixels lie in memory as blue, green, red and an unused byte, so navy, 80 00
            // 00, becomes 00 00 80. At four bytes a pixel the rows have no padding, and one index
            // can run across all of them.
            rgb[i * 3] = bgra[i * 4 + 2];
            rgb[i * 3 + 1] = bgra[i * 4 + 1];
            rgb[i * 3 + 2] = bgra[i * 4];
        }
    }
    DeleteDC(memory);
    DeleteObject(bitmap);
    ReleaseDC(nullptr, screen);
    if (!copied)
        return false;
    std::string png = EncodePng(width, height, rgb);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, png.data(), static_cast<DWORD>(png.size()), &written, nullptr) && written == png.size();
    CloseHandle(file);
    return ok;
}

// A point off the screen gives CLR_INVALID.
COLORREF ScreenPixel(int x, int y)
{
    HDC screen = GetDC(nullptr);
    COLORREF color = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);
    return color;
}

// Only the last folder of the target path is created, so its parent must exist. A target that
// already exists is filled further, and files of the same name are overwritten. After a failure
// the remaining entries are still copied, but the result is false.
bool CopyTree(const std::wstring& from, const std::wstring& to)
{
    if (!CreateDirectoryW(to.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((from + L"\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    bool ok = true;
    do {
        const std::wstring name = entry.cFileName;
        // Following these two entries would recurse into the same folder or its parent without
        // end.
        if (name == L"." || name == L"..")
            continue;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ok = CopyTree(from + L"\\" + name, to + L"\\" + name) && ok;
        else
            ok = CopyFileW((from + L"\\" + name).c_str(), (to + L"\\" + name).c_str(), FALSE) && ok;
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return ok;
}

// True for folders as well as files.
bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Wine by default maps drive Z: to the host's root, so "/home/a" becomes "Z:\home\a". The host
// path must be absolute.
std::wstring HostToWindows(const std::string& hostPath)
{
    std::wstring path = L"Z:" + Utf8ToWide(hostPath);
    for (wchar_t& c : path) {
        if (c == L'/')
            c = L'\\';
    }
    return path;
}

}  // namespace robot
