/* VirtualPadShim: a preloaded library that plugs an SDL 2 virtual gamepad into a program and
 * works its stick and buttons from a script that a test writes while the program runs.
 *
 * Loaded with LD_PRELOAD into tundrelix-sdl2, it stands in for SDL_GL_SwapWindow: at the
 * first swap it attaches a virtual joystick of the game-controller type, with every button
 * and axis SDL names (so that SDL maps it as a game controller, which the program opens on
 * the device-added event), and before every swap it reads the lines the test has appended
 * to the file TUNDRELIX_PAD_SCRIPT since the last swap:
 *   axis A V      sets axis A (SDL_GameControllerAxis) to the signed 16-bit value V
 *   button B S    sets button B (SDL_GameControllerButton) to S (1 down, 0 up)
 *   unplug        pulls the pad out
 * Only whole lines count; an unknown line is skipped. The program reads the pad's state in
 * its next event poll, as it would a real pad's. */
#define _GNU_SOURCE
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int device = -1;
static SDL_Joystick* pad = NULL;
static int attachTried = 0;
static off_t readSoFar = 0;
static char pending[4096];
static size_t pendingLength = 0;

static void attachPad(void) {
    attachTried = 1;
    SDL_VirtualJoystickDesc description;
    SDL_zero(description);
    description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    description.naxes = SDL_CONTROLLER_AXIS_MAX;
    description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    description.name = "Virtual test pad";
    device = SDL_JoystickAttachVirtualEx(&description);
    if (device >= 0) pad = SDL_JoystickOpen(device);
    if (!pad) fprintf(stderr, "virtual pad: not attached: %s\n", SDL_GetError());
}

static void runLine(const char* line) {
    int which = 0, value = 0;
    if (!pad) return;
    if (sscanf(line, "axis %d %d", &which, &value) == 2) {
        SDL_JoystickSetVirtualAxis(pad, which, (Sint16)value);
    } else if (sscanf(line, "button %d %d", &which, &value) == 2) {
        SDL_JoystickSetVirtualButton(pad, which, value ? SDL_PRESSED : SDL_RELEASED);
    } else if (strncmp(line, "unplug", 6) == 0) {
        SDL_JoystickClose(pad);
        pad = NULL;
        SDL_JoystickDetachVirtual(device);
    }
}

static void readScript(void) {
    const char* path = getenv("TUNDRELIX_PAD_SCRIPT");
    if (!path) return;
    int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0) return;
    for (;;) {
        const size_t room = sizeof pending - 1 - pendingLength;
        if (room == 0) pendingLength = 0; /* a line this long is no command */
        const ssize_t got =
            pread(file, pending + pendingLength, sizeof pending - 1 - pendingLength, readSoFar);
        if (got <= 0) break;
        readSoFar += got;
        pendingLength += (size_t)got;
        pending[pendingLength] = '\0';
        char* start = pending;
        char* end;
        while ((end = strchr(start, '\n')) != NULL) {
            *end = '\0';
            runLine(start);
            start = end + 1;
        }
        pendingLength = strlen(start);
        memmove(pending, start, pendingLength + 1);
    }
    close(file);
}

void SDL_GL_SwapWindow(SDL_Window* window) {
    static void (*swap)(SDL_Window*) = NULL;
    if (!swap) *(void**)&swap = dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    if (!attachTried) attachPad();
    readScript();
    if (swap) swap(window);
}
