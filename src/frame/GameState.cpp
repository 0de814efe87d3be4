// GameState: the forwarding operations through which a state reaches its application.
#include "frame/GameState.h"

#include <utility>

#include "frame/Application.h"

GameState::GameState(Application* application, std::shared_ptr<Sounder>) : application(application) {}

GameState::~GameState() = default;

void GameState::quit() {
    application->quit();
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

std::shared_ptr<GlobalData> GameState::globalData() {
    return application->globalData();
}

void GameState::changeState(const std::wstring& name, const std::wstring& parameter) {
    // Copies first: the strings may belong to this state, which the switch destroys.
    std::wstring nameCopy = name;
    std::wstring parameterCopy = parameter;
    application->changeState(std::move(nameCopy), std::move(parameterCopy));
}
