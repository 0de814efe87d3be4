/* SlowSwapShim: a preloaded library that makes every buffer swap of a program slower.
 *
 * Loaded with LD_PRELOAD, it stands in for SDL's two swap calls (SDL_GL_SwapWindow of SDL 2,
 * SDL_GL_SwapBuffers of SDL 1.2): each sleeps TUNDRELIX_SWAP_DELAY_MS milliseconds (30 when
 * unset) and then swaps through SDL's own call. A program drawn this way shows what a weak
 * machine or a software renderer in a busy arena gives: about 22 drawings a second. When
 * TUNDRELIX_SWAP_LOG names a file, the number of swaps is written into it at exit, which
 * shows that the library was loaded and how many drawings there were. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static long swapCount = 0;

__attribute__((destructor)) static void writeSwapCount(void) {
    const char* path = getenv("TUNDRELIX_SWAP_LOG");
    if (!path) return;
    FILE* file = fopen(path, "w");
    if (!file) return;
    fprintf(file, "%ld\n", swapCount);
    fclose(file);
}

static void waitOutTheDelay(void) {
    ++swapCount;
    const char* text = getenv("TUNDRELIX_SWAP_DELAY_MS");
    long milliseconds = text ? strtol(text, NULL, 10) : 30;
    if (milliseconds <= 0) return;
    struct timespec delay = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    while (nanosleep(&delay, &delay) != 0) {
    }
}

void SDL_GL_SwapWindow(void* window) {
    static void (*swap)(void*) = NULL;
    if (!swap) *(void**)&swap = dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    waitOutTheDelay();
    if (swap) swap(window);
}

void SDL_GL_SwapBuffers(void) {
    static void (*swap)(void) = NULL;
    if (!swap) *(void**)&swap = dlsym(RTLD_NEXT, "SDL_GL_SwapBuffers");
    waitOutTheDelay();
    if (swap) swap();
}
