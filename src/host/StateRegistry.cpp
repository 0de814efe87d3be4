// StateRegistry: registration, the deferred switch and the report of unknown state names.
#include "host/StateRegistry.h"

#include <utility>

#include "frame/Report.h"
#include "frame/TextEncoding.h"

const std::wstring StateRegistry::startStatePlaceholder = L"-start state-";

StateRegistry::StateRegistry(Application& application) : application(application) {}

StateRegistry::~StateRegistry() {
    clear();
}

void StateRegistry::registerState(const std::wstring& name, GameStateCreatorBase* creator,
                                  bool isStartState) {
    creators.emplace(name, creator);
    if (isStartState) startState = name;
}

void StateRegistry::changeState(const std::wstring& name) {
    const std::wstring& wanted = name == startStatePlaceholder ? startState : name;
    const auto found = creators.find(wanted);
    if (found == creators.end() || !found->second) {
        // Said once per name: a state that asks every frame must not flood standard error.
        unknownNames.say(toUtf8(name),
                         name == startStatePlaceholder && startState.empty()
                             ? "no start state is registered"
                             : "no state is registered under the name \"" + toUtf8(wanted) + "\"");
        return;
    }
    pending = found->second;
    finishCall();
}

void StateRegistry::start(GameStateCreatorBase& creator) {
    pending = &creator;
    finishCall();
}

void StateRegistry::finishCall() {
    if (callDepth > 0) return;
    while (pending) {
        GameStateCreatorBase* creator = pending;
        pending = nullptr;
        switchTo(creator);
        if (!pending && switched) switched();
    }
}

void StateRegistry::switchTo(GameStateCreatorBase* creator) {
    // A switch asked for by the old state's destructor or by the new state's constructor
    // waits as well, and follows this one.
    StateCall inside(*this);
    currentState.reset();
    currentState = creator->create(&application, stateSounder);
}

void StateRegistry::clear() {
    pending = nullptr;
    {
        StateCall inside(*this);
        currentState.reset();
    }
    pending = nullptr;
    creators.clear();
    startState.clear();
}
