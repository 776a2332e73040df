#!/usr/bin/env bash
# Configures and builds the three builds: build/native (the stand-in machine, ASan and UBSan),
# build/tsan (the thread tests under ThreadSanitizer) and build/windows (MinGW-w64: setup.exe
# and the Windows tests).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=${TAVRIN_JOBS:-$(nproc)}

cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Debug -DTAVRIN_SANITIZER=address >/dev/null
cmake --build build/native -j "$jobs"

cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=Debug -DTAVRIN_SANITIZER=thread >/dev/null
cmake --build build/tsan -j "$jobs" --target foundation_tests ui_tests

cmake -S . -B build/windows -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null
cmake --build build/windows -j "$jobs"
