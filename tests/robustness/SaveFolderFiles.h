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
    "Escape Escape\nConfirm Joy0Button0\nDelete Joy0Button1\nCopy Joy0Button2\n"
    "Paste Joy0Button3\nReplay Joy0Button3\nUndo Joy0Button4\nSelectAll Joy0Button5\nEscape Joy0Button6\n"
    "Pause Joy0Button7\nAction Space\nPause p\nAction z\n";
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
