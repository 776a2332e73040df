#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks for building and testing both builds.
set -euo pipefail

packages=(cmake g++ make libgtest-dev libbenchmark-dev libsqlite3-dev
          g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
          wine wine64 xvfb xauth locales clang libclang-rt-14-dev strace
          fonts-ipafont-gothic)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Wine takes its ANSI code page (932) from a Japanese locale.
if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
    sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo sed -i 's/^# *\(ja_JP.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
    $sudo locale-gen >/dev/null
fi

# The robot's tests also run under an English locale (ANSI code page 1252).
if ! locale -a 2>/dev/null | grep -qi '^en_US\.utf-\?8$'; then
    sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo sed -i 's/^# *\(en_US.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^en_US.UTF-8 UTF-8' /etc/locale.gen || echo 'en_US.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
    $sudo locale-gen >/dev/null
fi

# Every command the scripts call must now exist; name what a package failed to bring.
commands=(cmake g++ make clang clang++ x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-objdump
          x86_64-w64-mingw32-windres xvfb-run realpath
          wine wineboot wineserver Xvfb xauth locale-gen
          iconv sed find xargs sort comm mktemp strace awk head
          winepath)
absent=()
for c in "${commands[@]}"; do
    command -v "$c" >/dev/null 2>&1 || absent+=("$c")
done
if ((${#absent[@]})); then
    echo "setup.sh: missing commands after installing: ${absent[*]}" >&2
    exit 1
fi
