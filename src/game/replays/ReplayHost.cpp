// ReplayHost: what a replayed play state gets from the application instead of the real thing.
#include "game/replays/ReplayHost.h"

#include "frame/GameRandom.h"
#include "game/shared/TundrelixGlobalData.h"

// The random generator is shared with the rest of the program, so the host borrows it for its own
// lifetime: the counter is saved before seeding, since the reverse order would make the destructor
// put back the recorded value. Calls that reach the application go through a null check on `real`;
// the others end in the host's own members or do nothing.
ReplayHost::ReplayHost(Application* real, const TwoFloats& area, std::uint32_t randomCounter)
    : real(real), area(area), scores(std::make_shared<TundrelixGlobalData>(std::wstring())) {
    counterBefore = gameRandom().counter();
    gameRandom().seed(randomCounter);
}

ReplayHost::~ReplayHost() {
    gameRandom().seed(counterBefore);
}

void ReplayHost::init(CmdLineParams&) {}

void ReplayHost::processAudio(const float* input, float* output, int frameCount) {
    if (real) real->processAudio(input, output, frameCount);
}

void ReplayHost::run() {}

void ReplayHost::quit() {
    if (real) real->quit();
}

void ReplayHost::quitWithStatus(int status) {
    if (real) real->quitWithStatus(status);
}

void ReplayHost::setMousePosition(const TwoFloats&) {}

// Both arguments are dropped and the flag is never cleared; ReplayPlayback looks at it after each
// input and update.
void ReplayHost::changeState(std::wstring, std::wstring) {
    leave = true;
}

void ReplayHost::registerState(const std::wstring&, GameStateCreatorBase*, bool) {}

std::uint32_t ReplayHost::ticks() {
    return real ? real->ticks() : 0;
}

AppSettings& ReplayHost::settings() {
    return real ? real->settings() : ownSettings;
}

LoadList& ReplayHost::loadList() {
    return real ? real->loadList() : ownList;
}

std::shared_ptr<GlobalData> ReplayHost::globalData() {
    return scores;
}
