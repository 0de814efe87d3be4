// ScopedEnvironment: environment variables set for the life of one test and then restored.
//
// Audio libraries read their configuration (driver, output file, home folder) from the
// environment when a device opens, so tests point them at private files this way.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    // Puts every variable back as it was before the first set.
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void set(const std::string& name, const std::string& value);
    // Removes the variable from the environment until the end of the scope.
    void unset(const std::string& name);

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};
