// Entry point of tundrelix-sdl2: the shared program entry with the SDL 2 application and its
// thread and lock factories.
#include "backend/common/ProgramEntry.h"
#include "backend/sdl2/SDL2_0Application.h"
#include "backend/sdl2/SDL2_0CriticalSection.h"
#include "backend/sdl2/SDL2_0Thread.h"

int main(int argc, char** argv) {
    return runProgram<SDL2_0Application, SDL2_0Thread::SDL2_0Creator, SDL2_0CriticalSection::SDL2_0Creator>(
        argc, argv);
}
