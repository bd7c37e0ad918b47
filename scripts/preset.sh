# Sourced by the other scripts: the CMake preset in use and its build folder.
preset=${VANTELO_PRESET:-release}
build_dir=build
[ "$preset" = release ] || build_dir=build-$preset

# A sanitizer build reads its options from the environment; the suppressions name only code that is not ours.
sanitizers=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/support/sanitizers
case "$preset" in
    asan | fuzz)
        export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:check_initialization_order=1:strict_init_order=1}
        export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$sanitizers/leaks.supp:print_suppressions=0}
        export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:suppressions=$sanitizers/undefined.supp}
        ;;
    tsan)
        # Qt and glibc are not built with the sanitizer, so their own copies and frees are left unchecked: their
        # locks are invisible to it. Our code's accesses are all checked.
        options=suppressions=$sanitizers/threads.supp:ignore_noninstrumented_modules=1:second_deadlock_stack=1
        export TSAN_OPTIONS=${TSAN_OPTIONS:-$options:print_suppressions=0}
        ;;
esac
