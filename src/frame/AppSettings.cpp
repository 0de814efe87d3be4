// AppSettings: the settings' own option handler. The game hooks are defined by the game.
#include "frame/AppSettings.h"

void AppSettings::handleOption(const std::wstring& name, const std::wstring& value) {
    recordedOptions[name] = value;
}
