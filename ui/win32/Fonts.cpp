#include "ui/win32/Fonts.h"

#include "ui/win32/WideText.h"

namespace tavrin::win32 {

namespace {

LOGFONTW Logical(const std::wstring& face, const FontState& font, int characters)
{
    LOGFONTW logical{};
    logical.lfHeight = -characters;
    logical.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
    logical.lfItalic = font.italic ? TRUE : FALSE;
    logical.lfUnderline = font.underline ? TRUE : FALSE;
    logical.lfCharSet = static_cast<BYTE>(font.charset);
    logical.lfOutPrecision = OUT_DEFAULT_PRECIS;
    logical.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    logical.lfQuality = DEFAULT_QUALITY;
    logical.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    lstrcpynW(logical.lfFaceName, face.c_str(), LF_FACESIZE);
    return logical;
}

// The step of the font's lines (its cell height), 0 when it cannot be measured.
int LineHeight(HFONT font)
{
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    int height = GetTextMetricsW(dc, &metrics) ? metrics.tmHeight : 0;
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return height;
}

int CALLBACK FaceFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found)
{
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

}  // namespace

Fonts::~Fonts()
{
    for (auto& entry : fonts)
        DeleteObject(entry.second);
}

std::wstring Fonts::FaceFor(const std::string& face, int charset)
{
    auto known = faces.find({face, charset});
    if (known != faces.end())
        return known->second;

    std::wstring wide = Wide(face.c_str());
    HDC dc = GetDC(nullptr);
    LOGFONTW wanted{};
    wanted.lfCharSet = static_cast<BYTE>(charset);
    lstrcpynW(wanted.lfFaceName, wide.c_str(), LF_FACESIZE);
    bool found = false;
    if (!wide.empty())
        EnumFontFamiliesExW(dc, &wanted, FaceFound, reinterpret_cast<LPARAM>(&found), 0);
    if (!found) {
        // No face name: the font mapper picks the system's face for the charset.
        FontState plain;
        plain.charset = charset;
        LOGFONTW any = Logical(L"", plain, plain.height);
        HFONT probe = CreateFontIndirectW(&any);
        HGDIOBJ old = SelectObject(dc, probe);
        wchar_t mapped[LF_FACESIZE] = L"";
        GetTextFaceW(dc, LF_FACESIZE, mapped);
        SelectObject(dc, old);
        DeleteObject(probe);
        wide = mapped;
    }
    ReleaseDC(nullptr, dc);
    faces[{face, charset}] = wide;
    return wide;
}

HFONT Fonts::Get(const FontState& font)
{
    std::string face = font.face != nullptr ? font.face : "";
    Key key{face, font.height, font.bold, font.italic, font.underline, font.charset};
    auto made = fonts.find(key);
    if (made != fonts.end())
        return made->second;
    // The forms' face has no leading: its lines are as high as its characters,
    // and the labels' heights are made for that. A face with leading standing
    // in for it is made smaller until its lines fit the same height.
    const std::wstring wide = FaceFor(face, font.charset);
    HFONT handle = nullptr;
    for (int characters = font.height;; --characters) {
        LOGFONTW logical = Logical(wide, font, characters);
        handle = CreateFontIndirectW(&logical);
        if (characters <= 1 || handle == nullptr || LineHeight(handle) <= font.height)
            break;
        DeleteObject(handle);
    }
    fonts[key] = handle;
    return handle;
}

}  // namespace tavrin::win32
