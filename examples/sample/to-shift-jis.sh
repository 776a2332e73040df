#!/bin/sh
# to-shift-jis.sh IN OUT: the UTF-8 text IN as Shift-JIS (CP932) with CR LF line ends.
set -e
iconv -f UTF-8 -t CP932 "$1" | sed 's/$/\r/' > "$2.tmp"
mv "$2.tmp" "$2"
