#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks for building and testing both builds, then checks
# that every command the project's scripts call is there.
set -euo pipefail

packages=(cmake g++ make libgtest-dev libbenchmark-dev libsqlite3-dev
          g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
          wine wine64 xvfb xauth locales clang libclang-rt-14-dev strace
          fonts-ipafont-gothic
          # Wine's own fonts (Marlett for the caption buttons' symbols, Tahoma, the System bitmap
          # faces) in /usr/share/wine/fonts, which tests/gui/prepare-prefix.sh links into the
          # prefixes; libwine only recommends them.
          fonts-wine
          # Wine's X11 driver needs these; wine64 only recommends them, so a machine that
          # installs without recommendations would lack them.
          libxi6 libxcursor1 libxinerama1 libxrandr2 libxrender1 libxcomposite1 libxfixes3
          # Package authors' tool: zip archives, YAML manifests, JSON reports.
          libzip-dev libyaml-cpp-dev nlohmann-json3-dev nettle-dev zip unzip
          # The many-machines benchmark.
          parallel)

# Runs a command as root: directly when we are root, else through sudo; without either, says
# what to install and stops.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        echo "setup.sh: not root and no sudo; as root, run:" >&2
        echo "  apt-get install --no-install-recommends ${missing[*]:-} && locale-gen ja_JP.UTF-8 en_US.UTF-8" >&2
        exit 1
    fi
}

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "setup.sh: installing ${missing[*]}"
    as_root apt-get update
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Wine takes its ANSI code page (932) from a Japanese locale; the robot's tests also run under an
# English one (ANSI code page 1252).
for loc in ja_JP en_US; do
    if ! locale -a 2>/dev/null | grep -qi "^$loc\.utf-\?8$"; then
        as_root sed -i "s/^# *\($loc.UTF-8 UTF-8\)/\1/" /etc/locale.gen
        grep -q "^$loc.UTF-8 UTF-8" /etc/locale.gen || echo "$loc.UTF-8 UTF-8" | as_root tee -a /etc/locale.gen >/dev/null
        as_root locale-gen >/dev/null
    fi
done

# Every command the scripts call must now exist; name what a package failed to bring.
commands=(cmake ctest g++ make clang clang++ x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-objdump
          x86_64-w64-mingw32-objcopy x86_64-w64-mingw32-windres xvfb-run realpath nproc
          wine wineboot wineserver Xvfb xauth locale-gen
          iconv sed find xargs sort comm mktemp strace awk head
          winepath zip unzip parallel sha256sum)
absent=()
for c in "${commands[@]}"; do
    command -v "$c" >/dev/null 2>&1 || absent+=("$c")
done
if ((${#absent[@]})); then
    echo "setup.sh: missing commands after installing: ${absent[*]}" >&2
    exit 1
fi
