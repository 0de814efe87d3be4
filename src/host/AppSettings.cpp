// AppSettings: the settings' own option handler. The game hooks are defined by the game.
#include "host/AppSettings.h"

void AppSettings::handleOption(const std::wstring& name, const std::wstring& value) {
    recordedOptions[name] = value;
}
