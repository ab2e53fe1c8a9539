#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: first in the normal build, then again in
# the sanitizer build, where a leak, a bad access or undefined behaviour fails its test; last a
# short seeded round of the workbook fuzz test. A failure in one part does not keep the others
# from running; the command fails if any did.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

normal=0
{ bash scripts/build.sh &&
  (cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 300)
} || normal=$?

sanitized=0
{ bash scripts/build-sanitize.sh &&
  (source scripts/sanitizer-options.sh
   cd build-sanitize && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 300)
} || sanitized=$?

fuzzed=0
bash scripts/fuzz-workbooks.sh 400 1 || fuzzed=$?

if [ "$normal" -ne 0 ]; then echo "test.sh: the normal build or its tests failed" >&2; fi
if [ "$sanitized" -ne 0 ]; then echo "test.sh: the sanitizer build or its tests failed" >&2; fi
if [ "$fuzzed" -ne 0 ]; then echo "test.sh: the workbook fuzz round failed" >&2; fi
[ "$normal" -eq 0 ] && [ "$sanitized" -eq 0 ] && [ "$fuzzed" -eq 0 ]
