// ScopedEnvironment: saving, setting and restoring environment variables.
#include "support/ScopedEnvironment.h"

#include <cstdlib>

// Undoes the changes newest first, so a variable set twice ends with its original value: after A,
// B, C it goes back to B, then A.
ScopedEnvironment::~ScopedEnvironment() {
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
        if (it->second) {
            setenv(it->first.c_str(), it->second->c_str(), 1);
        } else {
            unsetenv(it->first.c_str());
        }
    }
}

void ScopedEnvironment::set(const std::string& name, const std::string& value) {
    const char* old = std::getenv(name.c_str());
    // Copied before setenv, which may invalidate old; nullopt keeps an unset variable distinct
    // from an empty one.
    saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name.c_str(), value.c_str(), 1);
}

void ScopedEnvironment::unset(const std::string& name) {
    const char* old = std::getenv(name.c_str());
    saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    unsetenv(name.c_str());
}
