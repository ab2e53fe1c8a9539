#!/usr/bin/env bash
# The fuzz test of the workbook reader: builds its program with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-sanitize/ and reads a seeded round of damaged copies of the
# workbook fixtures, each in a child process under a time and memory limit.
#
#   scripts/fuzz-workbooks.sh [cases] [seed]      (500 cases, seed 1 unless given)
#
# FUZZ_JOBS (4) cases run at a time; FUZZ_MEMORY_MB (1024) and FUZZ_SECONDS (10) bound each case.
# A case that crashed, hung, ran out of memory or drew a sanitizer report is kept with its output
# in build-sanitize/fuzz-failures/; "--seed S --only K" on the program runs case K again.
set -euo pipefail
cd "$(dirname "$0")/.."
cases=${1:-500}
seed=${2:-1}
jobs=${FUZZ_JOBS:-4}
memory=${FUZZ_MEMORY_MB:-1024}
seconds=${FUZZ_SECONDS:-10}
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVELO_SANITIZE=ON \
  -DTARVELO_BUILD_BENCH=OFF >/dev/null
cmake --build build-sanitize -j6 --target workbook_fuzz
# Full stacks on every allocation, so that leaks inside libraries can be told apart (lsan.supp).
export ASAN_OPTIONS="hard_rss_limit_mb=$memory:malloc_limit_mb=$memory:detect_leaks=1:fast_unwind_on_malloc=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$PWD/tests/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
fixtures=tests/fixtures/workbooks
build-sanitize/tests/workbook_fuzz --cases "$cases" --seed "$seed" --jobs "$jobs" \
  --time-limit "$seconds" --memory-limit "$memory" --keep build-sanitize/fuzz-failures \
  "$fixtures"/*.xlsx "$fixtures"/*.xls "$fixtures"/*.ods
