#!/usr/bin/env bash
# The fuzz test of the workbook reader: builds its program in the sanitizer build
# (scripts/build-sanitize.sh) and reads a seeded round of damaged copies of the workbook fixtures,
# each in a child process under a time and memory limit.
#
#   scripts/fuzz-workbooks.sh [cases] [seed]      (500 cases, seed 1 unless given)
#
# FUZZ_JOBS (one per processor) cases run at a time; FUZZ_MEMORY_MB (1024) and FUZZ_SECONDS (10)
# bound each case. A case that crashed, hung, ran out of memory or drew a sanitizer report is kept
# with its output in build-sanitize/fuzz-failures/; "--seed S --only K" on the program runs case K
# again.
set -euo pipefail
cd "$(dirname "$0")/.."
cases=${1:-500}
seed=${2:-1}
jobs=${FUZZ_JOBS:-$(nproc)}
memory=${FUZZ_MEMORY_MB:-1024}
seconds=${FUZZ_SECONDS:-10}
bash scripts/build-sanitize.sh --target workbook_fuzz
export ASAN_OPTIONS="hard_rss_limit_mb=$memory:malloc_limit_mb=$memory${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
source scripts/sanitizer-options.sh
fixtures=tests/fixtures/workbooks
build-sanitize/tests/workbook_fuzz --cases "$cases" --seed "$seed" --jobs "$jobs" \
  --time-limit "$seconds" --memory-limit "$memory" --keep build-sanitize/fuzz-failures \
  "$fixtures"/*.xlsx "$fixtures"/*.xls "$fixtures"/*.ods
