#!/usr/bin/env bash
# Configures and builds everything into build/ (program and tool in build/bin/).
set -euo pipefail
cd "$(dirname "$0")/.."
# ccache, when the machine has it, spares a rebuild of what has not changed.
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build build --parallel "$(nproc)"
