# Counting the program's frames from outside: source after driver.sh.
#
#   frames_prepare         builds the counter (a preload library, with cc) and exports what demo_start needs
#                          for the program to use it; call before demo_start
#   frames_count           prints the number of frames (buffer swaps) so far
#   frames_ticks           prints the program's processor time so far, in clock ticks (user + system)
#   frames_measure SECONDS sleeps SECONDS; sets FRAMES_PER_SECOND and PROCESSOR_PERCENT (of one processor)
#   frames_cleanup         removes the counter

frames_prepare() {
    FRAMES_DIR=$(mktemp -d "${TMPDIR:-/tmp}/orvane-frames.XXXXXX")
    cat >"$FRAMES_DIR/swaps.c" <<'C'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

/* Counts glXSwapBuffers calls in the 8-byte file named by ORVANE_SWAP_COUNTER. */
static volatile uint64_t* counter;

void glXSwapBuffers(void* display, unsigned long drawable) {
    static void (*real)(void*, unsigned long);
    if (!real)
        real = (void (*)(void*, unsigned long))dlsym(RTLD_NEXT, "glXSwapBuffers");
    if (!counter) {
        const char* path = getenv("ORVANE_SWAP_COUNTER");
        int fd = path ? open(path, O_RDWR) : -1;
        if (fd >= 0) {
            void* map = mmap(0, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            if (map != MAP_FAILED)
                counter = (volatile uint64_t*)map;
            close(fd);
        }
    }
    if (counter)
        ++*counter;
    real(display, drawable);
}
C
    command -v cc >/dev/null || demo_fail "no C compiler (cc) for the frame counter"
    cc -shared -fPIC -O2 -o "$FRAMES_DIR/swaps.so" "$FRAMES_DIR/swaps.c" -ldl || demo_fail "cannot build the frame counter"
    head -c 8 /dev/zero >"$FRAMES_DIR/count"
    export DEMO_PRELOAD=$FRAMES_DIR/swaps.so ORVANE_SWAP_COUNTER=$FRAMES_DIR/count
}

frames_count() { od -An -tu8 "$FRAMES_DIR/count" | tr -d ' '; }

frames_ticks() { awk '{ print $14 + $15 }' "/proc/$DEMO_PID/stat"; }

frames_measure() {
    local s0 t0 w0 s1 t1 w1
    s0=$(frames_count) t0=$(frames_ticks) w0=$(date +%s.%N)
    sleep "$1"
    s1=$(frames_count) t1=$(frames_ticks) w1=$(date +%s.%N)
    read -r FRAMES_PER_SECOND PROCESSOR_PERCENT < <(awk -v s="$((s1 - s0))" -v t="$((t1 - t0))" -v w0="$w0" \
        -v w1="$w1" -v hz="$(getconf CLK_TCK)" 'BEGIN { w = w1 - w0; printf "%.1f %.0f\n", s / w, 100 * t / hz / w }')
}

frames_cleanup() { [ -n "${FRAMES_DIR:-}" ] && rm -rf "$FRAMES_DIR"; }
