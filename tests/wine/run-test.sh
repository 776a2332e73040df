#!/usr/bin/env bash
# Runs one Windows test program under Wine in the test run's prefix
# (made by scripts/test.sh), with code page 932 as the ANSI code page.
set -euo pipefail
: "${WINEPREFIX:?set WINEPREFIX to the Wine prefix of this test run}"
# winemenubuilder would turn the tests' shortcuts into host menu entries and
# hold the files it reads; the tests need neither.
export WINEPREFIX WINEDEBUG=-all LC_ALL=ja_JP.UTF-8 WINEARCH=win64 WINEDLLOVERRIDES=winemenubuilder.exe=d
exec wine "$@"
