// SDLThread: joining SDL threads and sleeping, alike on both SDL versions.
#include "backend/common/SDLThread.h"

SDLThread::~SDLThread() {
    join();
}

void SDLThread::join() {
    if (!thread) return;
    SDL_WaitThread(thread, nullptr);
    thread = nullptr;
}

void SDLThread::SDLCreator::sleep(int milliseconds) {
    SDL_Delay(milliseconds < 0 ? 0 : milliseconds);
}
