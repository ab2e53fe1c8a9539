# Sourced, not run: the options every program of the sanitizer build runs under. The first fault
# (a leak, a bad access, a use of a dead stack frame or of a global not yet made, undefined
# behaviour) stops the program with a report and a failing exit code; leaks inside libraries are
# told apart by tests/support/lsan.supp. Options the caller has set already come after these and
# so win.
sanitizer_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
asan="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1"
asan+=":check_initialization_order=1:strict_init_order=1"
export ASAN_OPTIONS="$asan${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$sanitizer_root/tests/support/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
unset sanitizer_root asan
