/* FixedClockSecond: a library preloaded into a Tundrelix program (LD_PRELOAD) that gives it a
 * calendar clock standing at one second, so that the game's random sequence, seeded from the
 * clock's second, is the one that second gives. With it, scripts/second-sweep.sh runs the
 * suites that play games once for each of a row of seconds, to find a test whose outcome
 * depends on the second it starts in.
 *
 * TUNDRELIX_FIXED_SECOND holds the second (seconds since 1970). Only time() is changed, and
 * only in programs whose name begins with "tundrelix-" (the test programs and the tools they
 * start keep the real clock); without the variable nothing changes. */
#define _GNU_SOURCE
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

time_t time(time_t* out) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    time_t value = now.tv_sec;
    const char* fixed = getenv("TUNDRELIX_FIXED_SECOND");
    if (fixed && *fixed && strncmp(program_invocation_short_name, "tundrelix-", 10) == 0)
        value = (time_t)strtoll(fixed, NULL, 10);
    if (out) *out = value;
    return value;
}
