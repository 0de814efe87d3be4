// Entry point of tundrelix-sdl1: the shared program entry with the SDL 1.2 application and
// its thread and lock factories.
#include "backend/common/ProgramEntry.h"
#include "backend/sdl1/SDL1_2Application.h"
#include "backend/sdl1/SDL1_2CriticalSection.h"
#include "backend/sdl1/SDL1_2Thread.h"

int main(int argc, char** argv) {
    return runProgram<SDL1_2Application, SDL1_2Thread::SDL1_2Creator, SDL1_2CriticalSection::SDL1_2Creator>(
        argc, argv);
}
