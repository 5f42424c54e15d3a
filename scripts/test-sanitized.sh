#!/usr/bin/env bash
# Builds everything with AddressSanitizer, LeakSanitizer and UBSan in a build folder of its own and runs every
# test (window tests under Xvfb when there is no display); scripts/test.sh --sanitize runs it.
# Undefined behaviour ends a process at its first report; a leak fails its test at its end; any other
# AddressSanitizer report fails the run unless scripts/sanitizer-suppressions.txt lists it as third-party.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${ORVANE_SANITIZE_BUILD_DIR:-build-sanitize}
suppressions=$root/scripts/sanitizer-suppressions.txt
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_WERROR=ON -DORVANE_SANITIZE=ON \
    -DORVANE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"${ORVANE_JOBS:-$(nproc)}"

# Reports go to files, one per process, so that the whole run's can be judged at its end (and so that none
# mixes into the standard error that tests compare).
reports=$(cd "$build" && pwd)/sanitizer-reports
rm -rf "$reports"
mkdir -p "$reports"
grep -E '^leak:' "$suppressions" >"$reports/lsan.supp"
symbolizer=$(command -v llvm-symbolizer-14 || command -v llvm-symbolizer || true)
[ -n "$symbolizer" ] || { echo "llvm-symbolizer is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
# The allocation stacks are unwound in full (slower) so that leaks made inside third-party code without frame
# pointers still show the call that reached it; the mismatched frees that the run judges itself must not end
# the process (halt_on_error=0 lets allocator reports go on; memory errors in our code still end it).
export ASAN_SYMBOLIZER_PATH=$symbolizer
# verify_asan_link_order=0: the frame-counting tests preload a library of their own into the program.
export ASAN_OPTIONS="log_path=$reports/asan:halt_on_error=0:detect_leaks=1:fast_unwind_on_malloc=0:verify_asan_link_order=0"
export LSAN_OPTIONS="suppressions=$reports/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# Mesa's llvmpipe registers the unwind tables of the code its JIT makes, allocating under libgcc's unwinder
# lock, while the full unwinding of that allocation takes the same lock: the process hangs. softpipe draws
# without a JIT.
export GALLIUM_DRIVER=softpipe

status=0
bash scripts/with-display.sh ctest --test-dir "$build" --output-on-failure -j"${ORVANE_JOBS:-$(nproc)}" || status=$?

shopt -s nullglob
# Every report of the run: a mismatched free with a frame of a listed pattern in its freeing or allocating
# stack passes, any other report is printed and fails the run.
if ! awk -v list="$suppressions" '
    BEGIN {
        while ((getline line < list) > 0)
            if (sub(/^alloc_dealloc_mismatch:/, "", line)) patterns[++n] = line
    }
    function judge() {
        if (open && !(mismatch && matched)) { printf "--- %s\n%s", file, block; bad++ }
        open = 0
    }
    FNR == 1 { judge(); file = FILENAME }
    /^==[0-9]+==ERROR: / {
        judge(); open = 1; block = ""; mismatch = /alloc-dealloc-mismatch/; matched = 0
    }
    open {
        block = block $0 "\n"
        if (/^    #[0-9]+ /)
            for (i = 1; i <= n; i++) if (index($0, patterns[i])) matched = 1
    }
    END { judge(); exit bad > 0 }
' /dev/null "$reports"/asan.* 2>/dev/null; then
    echo "sanitizer reports of ours (above); all reports of the run are in $reports" >&2
    status=1
fi
exit "$status"
