#!/usr/bin/env bash
# Configures and builds the sanitizer build in build-sanitize/: the program, its tests and the
# workbook fuzz program with AddressSanitizer and UndefinedBehaviorSanitizer
# (-DTARVELO_SANITIZE=ON), no benchmarks. Arguments go to the build ("--target workbook_fuzz").
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVELO_SANITIZE=ON \
  -DTARVELO_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build build-sanitize --parallel "$(nproc)" "$@"
