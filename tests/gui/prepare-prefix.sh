#!/usr/bin/env bash
# Makes the Wine prefix $WINEPREFIX (when it has none yet) and maps the
# Japanese faces that setup.exe and the system's boxes ask for to the IPA
# Gothic fonts of the host (fonts-ipafont-gothic), so Japanese text renders.
# Their lines are higher than their characters, where the Windows faces' are
# not: setup.exe makes such a stand-in smaller until its lines fit.
# Wine draws the windows' frames and captions itself (Xvfb has no window
# manager to draw them).
# Shared by the robot's tests and the demo.
set -euo pipefail
: "${WINEPREFIX:?set WINEPREFIX}"
export WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-winemenubuilder.exe=d}"

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot --init >/dev/null 2>&1
    wineserver --wait
fi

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
wineserver --wait
