// ReplayHost: the application as a replayed play state sees it.
//
// The replayed game must run as it did when it was recorded, whatever the window is now,
// and must leave the player's scores and pointer alone: the host answers the recorded game
// area, keeps the replay's own scores (saved nowhere), does not move the pointer, and takes
// a request to change the state as the replayed game's wish to leave. Everything else goes
// to the real application; a host without one (the verifier's) answers with settings and a
// load list of its own, ticks that stand at 0, and takes a quit as nothing. It also seeds the random generator with the recorded counter
// and puts the generator's counter back when it is destroyed (after the replayed state),
// so that watching a replay leaves the game's randomness as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "frame/TwoFloats.h"
#include "host/Application.h"

class TundrelixGlobalData;

class ReplayHost : public Application {
public:
    // `real` (which may be null) outlives the host. Seeds the generator with `randomCounter`.
    ReplayHost(Application* real, const TwoFloats& area, std::uint32_t randomCounter);
    ~ReplayHost() override;
    ReplayHost(const ReplayHost&) = delete;
    ReplayHost& operator=(const ReplayHost&) = delete;

    void init(CmdLineParams& params) override;
    void processAudio(const float* input, float* output, int frameCount) override;
    void run() override;
    void quit() override;
    void quitWithStatus(int status) override;
    // Ignored: the pointer is the viewer's.
    void setMousePosition(const TwoFloats& position) override;
    // Kept as the replayed game's wish to leave (see leaveAsked).
    void changeState(std::wstring name, std::wstring parameter) override;
    void registerState(const std::wstring& name, GameStateCreatorBase* creator, bool startState) override;
    std::uint32_t ticks() override;
    AppSettings& settings() override;
    LoadList& loadList() override;
    std::shared_ptr<GlobalData> globalData() override;
    TwoFloats& gameSize() override { return area; }

    // The real application.
    Application* application() const { return real; }
    // The replay's own scores.
    std::shared_ptr<TundrelixGlobalData> replayScores() const { return scores; }
    // Whether the replayed game asked to change the state (a recorded Escape or a click
    // after game over); a recording never holds one.
    bool leaveAsked() const { return leave; }

private:
    Application* real;
    TwoFloats area;
    std::shared_ptr<TundrelixGlobalData> scores;
    std::uint32_t counterBefore;
    // What a host without a real application answers.
    AppSettings ownSettings;
    LoadList ownList;
    bool leave = false;
};
