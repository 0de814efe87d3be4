// TestApplication: an Application for headless game tests.
//
// It holds real AppSettings, a real LoadList (with the game's resources registered), the
// game's global data and a 1280 x 720 game size, and records what states ask of it: state
// changes, quit requests and mouse moves. Its states live in the same StateRegistry as the
// real application's: registered states are really made on changeState, so a test can
// follow the screen flow, and a call made through `deliver` switches when it returns, as
// the application's own calls do; unregistered names are only recorded (and reported).
// `ticks` answers what the test sets.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frame/TwoFloats.h"
#include "host/AppSettings.h"
#include "host/Application.h"
#include "host/GameState.h"
#include "host/LoadList.h"
#include "host/StateRegistry.h"

class Sounder;
class TundrelixGlobalData;

class TestApplication : public Application {
public:
    // The game's global data with its scores file in a fresh scratch folder of its own
    // (removed again with the application), so tests never touch the user's scores.
    TestApplication();
    // Uses the given global data (which may be empty).
    explicit TestApplication(std::shared_ptr<GlobalData> data);
    ~TestApplication() override;
    TestApplication(const TestApplication&) = delete;
    TestApplication& operator=(const TestApplication&) = delete;

    // Does nothing: there is no window.
    void init(CmdLineParams& params) override;
    // Forwards to the sounder's render, if there is a sounder.
    void processAudio(const float* input, float* output, int frameCount) override;
    // Does nothing: tests drive the states themselves.
    void run() override;
    // Recorded in quitRequests.
    void quit() override;
    // Recorded in quitRequests, and the status in exitStatus as the application keeps it (the
    // first one that is not 0 stays).
    void quitWithStatus(int status) override;
    // Recorded in mousePositions.
    void setMousePosition(const TwoFloats& position) override;
    // Recorded in stateChanges; a registered name (or "-start state-") also makes a fresh
    // state the current one, releasing the old one first: at once, or when the call made
    // through `deliver` that asked for it returns.
    void changeState(std::wstring name, std::wstring parameter) override;
    // The first creator of a name wins; a start flag makes the name the start state.
    void registerState(const std::wstring& name, GameStateCreatorBase* creator, bool startState) override;
    std::uint32_t ticks() override { return tickCount; }
    AppSettings& settings() override { return appSettings; }
    LoadList& loadList() override { return list; }
    std::shared_ptr<GlobalData> globalData() override { return data; }
    TwoFloats& gameSize() override { return size; }

    // The global data as the game's own type, or empty.
    std::shared_ptr<TundrelixGlobalData> tundrelixData() const;
    // The folder of the default scores file ("" when the data was given by the test).
    const std::wstring& scratchFolder() const { return scratch; }

    // What the application answers and hands on.
    std::uint32_t tickCount = 0;
    TwoFloats size{1280.0f, 720.0f};
    std::shared_ptr<Sounder> sounder;  // given to the states made by changeState

    // What the states asked for, in order.
    std::vector<std::pair<std::wstring, std::wstring>> stateChanges;  // (name, parameter)
    int quitRequests = 0;
    int exitStatus = 0;
    std::vector<TwoFloats> mousePositions;

    // The state made by the last successful changeState (empty before).
    std::shared_ptr<GameState> currentState() const { return states.current(); }
    const std::wstring& startStateName() const { return states.startStateName(); }
    // Calls `call(state)` on the current state as the application calls it: a switch the
    // state asks for is made once the call returns.
    template <class Call>
    void deliver(const Call& call) {
        states.deliver(call);
    }

private:
    StateRegistry states{*this};
    AppSettings appSettings;
    LoadList list;
    std::shared_ptr<GlobalData> data;
    std::wstring scratch;
};
