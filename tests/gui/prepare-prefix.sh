#!/usr/bin/env bash
# Makes the Wine prefix $WINEPREFIX (when it has none yet) and maps the
# Japanese faces that setup.exe and the system's boxes ask for to the IPA
# Gothic fonts of the host (fonts-ipafont-gothic), so Japanese text renders.
# Their lines are higher than their characters, where the Windows faces' are
# not: setup.exe makes such a stand-in smaller until its lines fit.
# Wine draws the windows' frames and captions itself (Xvfb has no window
# manager to draw them), with the caption buttons' symbols from its own fonts.
# Shared by the robot's tests and the demo.
set -euo pipefail
: "${WINEPREFIX:?set WINEPREFIX}"
export WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-winemenubuilder.exe=d}"

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot --init >/dev/null 2>&1
    wineserver --wait
fi

# Wine's own fonts (fonts-wine) hold Marlett, whose letters are the caption buttons' symbols
# (without it the close button shows an "r"), Tahoma and the System bitmap faces. Debian's Wine
# does not find them in its data folder, so the prefix's font folder links to them: it is where
# Wine, like Windows, looks first.
wine_fonts=/usr/share/wine/fonts
if [ ! -f "$wine_fonts/marlett.ttf" ]; then
    echo "prepare-prefix.sh: Wine's fonts are missing from $wine_fonts (install fonts-wine: scripts/setup.sh)" >&2
    exit 1
fi
fonts_folder="$WINEPREFIX/drive_c/windows/Fonts"
mkdir -p "$fonts_folder"
for font in "$wine_fonts"/*.ttf "$wine_fonts"/*.fon; do
    [ -e "$fonts_folder/${font##*/}" ] || ln -s "$font" "$fonts_folder/"
done

reg=$(mktemp --suffix=.reg)
trap 'rm -f "$reg"' EXIT
# regedit reads version 5 files as UTF-16LE.
iconv -f UTF-8 -t UTF-16LE <<'REG' | { printf '\xff\xfe'; cat; } >"$reg"
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"ＭＳ Ｐゴシック"="IPAPGothic"
"ＭＳ ゴシック"="IPAGothic"
"ＭＳ Ｐ明朝"="IPAPGothic"
"MS UI Gothic"="IPAPGothic"
"MS PGothic"="IPAPGothic"
"MS Gothic"="IPAGothic"

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Decorated"="N"
REG
wine regedit /S "$(winepath -w "$reg")" >/dev/null 2>&1
# Under an English locale the captions' face is Tahoma Bold. Wine links a face to the faces
# that draw what it lacks (the Japanese letters) by its full name and has a link for "Tahoma"
# only, so the bold face gets the one Windows gives Tahoma, to the stand-in of MS UI Gothic.
wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
    /v 'Tahoma Bold' /t REG_MULTI_SZ /d 'ipagp.ttf,IPAPGothic' /f >/dev/null 2>&1
wineserver --wait
