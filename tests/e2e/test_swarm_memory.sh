#!/usr/bin/env bash
# A swarm that the machine cannot hold ends F's search with the program's reason, naming the count, and not
# with a bare std::bad_alloc. Once the program is up its address space is limited to what it takes then and
# 512 MB more, while the largest count it takes (16777216 particles) needs 1600 MB.
set -euo pipefail
source "$(dirname "$0")/driver.sh"
BUILD=$1

# AddressSanitizer ends a process whose allocation fails instead of throwing std::bad_alloc.
if grep -q '^ORVANE_SANITIZE:BOOL=ON$' "$BUILD/CMakeCache.txt" 2>/dev/null; then
    echo "e2e: swarm memory test skipped: a sanitizer build cannot throw std::bad_alloc"
    exit 0
fi
command -v prlimit >/dev/null || demo_fail "prlimit is not installed"

demo_start "$BUILD" -particles 16777216
demo_wait_window
demo_wait_stderr "^using Ogre AABBs$" 60 || demo_fail "the program did not start up"
size=$(awk '/^VmSize:/ { print $2 }' "/proc/$DEMO_PID/status")
prlimit --pid "$DEMO_PID" --as=$(((size + 512 * 1024) * 1024)) || demo_fail "cannot limit the program's memory"
demo_hold_until_end f
demo_wait_exit
err=$(cat "$DEMO_DIR/stderr.txt")
[ "$DEMO_STATUS" = 1 ] || demo_fail "exit status $DEMO_STATUS, not 1: $err"
expected='The run failed: std::runtime_error: "-particles 16777216": the swarm of 16777216 particles (about 1600 MB) does not fit in memory; lower -particles'
grep -Fxq "$expected" <<<"$err" || demo_fail "no line \"$expected\": $err"
echo "e2e: swarm memory test passed"
