// GameState: the forwarding operations through which a state reaches its application.
#include "host/GameState.h"

#include "host/Application.h"

// The pointer is stored unchecked and never deleted here, so the application must outlive the
// state.
GameState::GameState(Application* application) : application(application) {}

GameState::~GameState() = default;

void GameState::quit() {
    application->quit();
}

void GameState::quitWithStatus(int status) {
    application->quitWithStatus(status);
}

void GameState::setMousePosition(const TwoFloats& position) {
    application->setMousePosition(position);
}

LoadList& GameState::loadList() {
    return application->loadList();
}

TwoFloats& GameState::gameSize() {
    return application->gameSize();
}

// Unlike the other forwarding calls, this one accepts a null application and answers false, so
// work that polls it simply carries on.
bool GameState::endAsked() {
    return application && application->endAsked();
}

std::shared_ptr<GlobalData> GameState::globalData() {
    return application->globalData();
}

// Both strings are copied into the application's by-value parameters, so they may be members of
// the state being replaced.
void GameState::changeState(const std::wstring& name, const std::wstring& parameter) {
    application->changeState(name, parameter);
}
