#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: first in the normal build, then again in
# the sanitizer build, where a leak, a bad access or undefined behaviour fails its test; last a
# short seeded round of the workbook fuzz test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 300)
bash scripts/build-sanitize.sh
(source scripts/sanitizer-options.sh
 cd build-sanitize && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 300)
bash scripts/fuzz-workbooks.sh 400 1
