#pragma once

#include "ui/win32/WinApi.h"

#include <map>
#include <string>
#include <tuple>

#include "ui/Controls.h"

namespace tavrin::win32 {

// The fonts of the controls, made once per distinct setting and kept until
// the end. Heights are pixels of the characters themselves (no DPI scaling),
// and the lines are no higher than that.
// A face the system lacks is replaced by the face the system maps the
// character set to (on a Japanese system its Japanese face).
class Fonts {
public:
    Fonts() = default;
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;
    ~Fonts();

    HFONT Get(const FontState& font);

private:
    using Key = std::tuple<std::string, int, bool, bool, bool, int>;
    std::wstring FaceFor(const std::string& face, int charset);

    std::map<Key, HFONT> fonts;
    std::map<std::pair<std::string, int>, std::wstring> faces;
};

}  // namespace tavrin::win32
