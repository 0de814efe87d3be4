// tundrelix-replay-coverage FILE...: what a recorded game went through, for choosing the golden
// games among many tries (scripts/record-golden-games.sh). Each file is played through the
// real play state with no window, as the verifier plays it, and looked at after every update:
// the edit words shown on the pop-up, the pickup kinds collected, whether the bullet clipboard
// was ever filled, everything selected or a pause asked for, and the largest arena.
// One line per file:
//   FILE: updates N score N words Copy,Paste,... pickups clipboard,undo,... filled 0|1
//   selected 0|1 paused 0|1 collidables N enemies N
// A file that cannot be read as a replay gets "FILE: refused: reason" and exit status 2.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>

#include "game/play/GamePlayState.h"
#include "game/replays/ReplayFile.h"
#include "game/replays/ReplayHost.h"
#include "game/replays/ReplayPlayback.h"
#include "game/shared/TundrelixGlobalData.h"

namespace {

struct Coverage {
    std::set<std::string> words;
    std::set<std::string> pickups;
    bool filled = false, selected = false, paused = false;
    std::size_t collidables = 0, enemies = 0;

    void look(const GamePlayState& game) {
        if (game.popup.active) words.insert(std::string(game.popup.word.begin(), game.popup.word.end()));
        static const char* const kinds[] = {"clipboard", "undo", "selectAll"};
        if (game.ability != Ability::none) pickups.insert(kinds[abilityIndex(game.ability)]);
        filled = filled || !game.bulletClipboard.empty();
        selected = selected || game.allSelected;
        paused = paused || game.pauseAsked;
        collidables = std::max(collidables, game.arena.collidables().size());
        enemies = std::max(enemies, game.arena.enemies().size());
    }
};

std::string joined(const std::set<std::string>& names) {
    std::string line;
    for (const std::string& name : names) line += (line.empty() ? "" : ",") + name;
    return line.empty() ? "-" : line;
}

int cover(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Replay replay;
    std::string error;
    if (!in.good() && !in.eof()) error = "it cannot be read";
    if (error.empty() && !ReplayFile::parse(bytes, replay, error, Replay::maxUpdates)) error = error.empty() ? "not a replay" : error;
    if (!error.empty()) {
        std::cout << path << ": refused: " << error << '\n';
        return 2;
    }
    ReplayHost host(nullptr, replay.start.area, replay.start.randomCounter);
    GamePlayState game(&host, nullptr);
    ReplayPlayback playback(replay);
    Coverage coverage;
    while (playback.playNextUpdate(game, host) == ReplayPlayback::Step::played) coverage.look(game);
    std::cout << path << ": updates " << playback.played() << " score " << host.replayScores()->score.total()
              << " words " << joined(coverage.words) << " pickups " << joined(coverage.pickups) << " filled "
              << coverage.filled << " selected " << coverage.selected << " paused " << coverage.paused
              << " collidables " << coverage.collidables << " enemies " << coverage.enemies << '\n';
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int status = 0;
    for (int i = 1; i < argc; ++i) status = std::max(status, cover(argv[i]));
    return status;
}
