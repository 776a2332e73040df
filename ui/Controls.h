#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/FString.h"

class TForm;

// The controls of a form as plain state, free of any toolkit. A toolkit
// (ui/win32, ui/console, a test's scripted host) renders this state after
// every handler it calls and reports the user's input back through Click,
// Type and Choose, so every front end follows the same rules.

enum class ControlKind { Label, Button, CheckBox, RadioButton, ComboBox, Edit, GroupBox, Memo };

// Edges a control keeps its distance to when its parent is resized.
enum : unsigned {
    AnchorLeft = 1,
    AnchorTop = 2,
    AnchorRight = 4,
    AnchorBottom = 8,
};

// Colours as Windows' COLORREF (0x00BBGGRR), or one of these two.
inline constexpr std::uint32_t ColorDefault = 0xFFFFFFFF;     // the toolkit's own
inline constexpr std::uint32_t ColorButtonFace = 0xFF00000F;  // the system's button face
inline constexpr std::uint32_t ColorBlack = 0x000000;
inline constexpr std::uint32_t ColorNavy = 0x800000;
inline constexpr std::uint32_t ColorWhite = 0xFFFFFF;
inline constexpr std::uint32_t ColorAqua = 0xFFFF00;

inline constexpr int ShiftJisCharset = 128;  // SHIFTJIS_CHARSET

struct FontState {
    const char* face = "ＭＳ Ｐゴシック";
    int height = 12;  // pixels
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int charset = ShiftJisCharset;
};

struct Bounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

enum class TextAlign { Left, Right };

class TControl {
public:
    TControl(TForm& form, const char* name, ControlKind kind, TControl* parent, Bounds bounds, int tabOrder);
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    TForm& Form;
    const char* const Name;
    const ControlKind Kind;
    TControl* const Parent;  // the group box holding it, or null for the form itself
    Bounds Position;         // within the parent's client area
    int TabOrder;            // within the parent; -1 for controls that take no focus

    // Caption of labels, buttons, boxes; the text of an edit or combo box; the
    // memo's whole text, lines separated by CR LF.
    FString Text;
    FString Hint;  // shown as a tooltip; empty: none
    FontState Font;
    std::uint32_t Color = ColorDefault;      // background
    std::uint32_t TextColor = ColorDefault;  // foreground
    unsigned Anchors = AnchorLeft | AnchorTop;
    bool Enabled = true;
    bool Visible = true;
    bool Checked = false;      // check and radio buttons
    bool IsDefault = false;    // the button Enter presses
    bool IsCancel = false;     // the button Escape presses
    bool AutoSize = false;     // labels: width follows the text
    TextAlign Align = TextAlign::Left;
    bool VerticalCenter = false;
    bool Transparent = false;  // labels: the parent's colour shows through
    bool HandCursor = false;
    bool ReadOnly = false;     // memo
    bool VerticalScrollBar = false;
    std::vector<std::string> Items;  // the combo box's list, CP932

    std::function<void()> OnClick;

    // The user clicks the control. Nothing happens unless it and its group box
    // are enabled and visible; a check box toggles, a radio button becomes the
    // one checked among the radio buttons of its parent. Then OnClick runs.
    // True when the click was taken.
    bool Click();
    // The user replaces the text of an edit or combo box. False (nothing
    // changed) when the control is disabled, hidden, read-only or no such box.
    bool Type(const char* text);
    // Whether the user can reach the control: it and its group box enabled and visible.
    bool Usable() const;
};

// A timer of a form: while enabled the toolkit calls OnTimer every Interval ms.
class TTimer {
public:
    TTimer(TForm& form, const char* name, int interval);
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    // Starts or stops the toolkit's timer.
    void SetEnabled(bool on);
    bool Enabled() const { return enabled; }

    TForm& Form;
    const char* const Name;
    const int Interval;
    std::function<void()> OnTimer;

private:
    bool enabled = false;
};
