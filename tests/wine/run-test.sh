#!/usr/bin/env bash
# Runs one Windows test program under Wine in the test run's prefix
# (made by scripts/test.sh), with code page 932 as the ANSI code page.
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX must name the test run's Wine prefix}"
export WINEPREFIX WINEDEBUG=-all LC_ALL=ja_JP.UTF-8 WINEARCH=win64
exec wine "$@"
