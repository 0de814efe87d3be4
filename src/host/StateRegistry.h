// StateRegistry: the game's states by name, the current state, and the switch from one to
// the next, as every Application keeps them.
//
// Every call into the current state goes through `deliver`. A switch asked for while such a
// call runs waits until that call returns; then the old state is destroyed first and the
// new one made (two states never live at once), before `deliver` returns and so before the
// next call into any state. A state may therefore go on with its own members after it has
// asked for a switch. A switch asked for outside a state's call happens at once.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "audio/Sounder.h"
#include "frame/Report.h"
#include "host/GameState.h"

class Application;

class StateRegistry {
public:
    // The name a switch uses for the start state, whatever that is called.
    static const std::wstring startStatePlaceholder;  // "-start state-"

    // The states it makes are given this application.
    explicit StateRegistry(Application& application);
    ~StateRegistry();
    StateRegistry(const StateRegistry&) = delete;
    StateRegistry& operator=(const StateRegistry&) = delete;

    // Registers a creator under a name. The first creator of a name stays; a start flag
    // makes the name the start state (the last flagged registration wins).
    void registerState(const std::wstring& name, GameStateCreatorBase* creator, bool startState);
    // Asks for a fresh state by name (or startStatePlaceholder). A name nothing is
    // registered under is reported once on standard error and changes nothing.
    void changeState(const std::wstring& name);
    // Makes the current state with a creator of no name (the first state), as a switch.
    void start(GameStateCreatorBase& creator);
    // The sounder handed to the states made from now on.
    void setSounder(std::shared_ptr<Sounder> sounder) { stateSounder = std::move(sounder); }
    // Called after every switch, with the new state current and outside any state's call.
    void setSwitchListener(std::function<void()> listener) { switched = std::move(listener); }

    // Calls `call(state)` on the current state (nothing when there is none), then carries
    // out the switch the call asked for.
    template <class Call>
    void deliver(const Call& call) {
        if (!currentState) return;
        {
            StateCall inside(*this);
            call(*currentState);
        }
        finishCall();
    }

    const std::shared_ptr<GameState>& current() const { return currentState; }
    const std::wstring& startStateName() const { return startState; }
    // Releases the current state and forgets every creator and pending switch.
    void clear();

private:
    // Marks the time a state's own code runs (its call, its making, its destruction).
    class StateCall {
    public:
        explicit StateCall(StateRegistry& registry) : registry(registry) { ++registry.callDepth; }
        ~StateCall() { --registry.callDepth; }
        StateCall(const StateCall&) = delete;
        StateCall& operator=(const StateCall&) = delete;

    private:
        StateRegistry& registry;
    };

    // Once no state's call runs any more: the pending switches, each old state released
    // before its successor is made.
    void finishCall();
    void switchTo(GameStateCreatorBase* creator);

    Application& application;
    std::map<std::wstring, GameStateCreatorBase*> creators;  // not owned
    std::wstring startState;
    std::shared_ptr<GameState> currentState;
    std::shared_ptr<Sounder> stateSounder;
    std::function<void()> switched;
    int callDepth = 0;
    GameStateCreatorBase* pending = nullptr;  // the switch asked for during a state's call
    Report::Once unknownNames;                // unknown names already reported
};
