// What the programs leave in their save folder, as the robustness tests check it: the files a
// run saves, keyconfig.txt's default bindings, and the names a folder holds.
#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace saveFolderFiles {

inline const std::string bom = "\xEF\xBB\xBF";
inline const std::string defaultKeys =
    bom +
    "P1Down CursorDown\nP1Left CursorLeft\nP1Right CursorRight\nP1Up CursorUp\n"
    "Escape Escape\nAction Space\nAction z\n";
// Every file a run saves; a temporary file of a save left beside them shows as a fourth name.
inline const std::set<std::string> savedFiles = {"config.txt", "highScores.txt", "keyconfig.txt"};

// What a game over adds: the game's replay, and the best game's when it set a new best.
inline const std::string lastGameFile = "lastGame.replay";
inline const std::string bestGameFile = "bestGame.replay";

inline std::set<std::string> entryNames(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

}  // namespace saveFolderFiles
