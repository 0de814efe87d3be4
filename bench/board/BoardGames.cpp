// BoardGames: writes recorded games for the board's benchmark (scripts/bench.sh): each a
// whole game played by script on the game's own recorder, every one a different file, so
// that the board verifies each one it is sent.
//   bench_BoardGames FOLDER COUNT
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/RecordedGame.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_BoardGames FOLDER COUNT\n");
        return 2;
    }
    const int count = std::atoi(argv[2]);
    for (int i = 0; i < count; ++i) {
        // Games of a minute or so: the circling lasts 30 to 60 seconds before the attack.
        const RecordedGame game = RecordedGame::play(90000u + static_cast<std::uint32_t>(i), 1800 + 37 * (i % 50));
        if (game.file.empty()) return 1;
        std::ofstream(std::string(argv[1]) + "/game-" + std::to_string(i) + ".replay", std::ios::binary) << game.file;
        std::printf("%d %u\n", game.score, game.updates);
    }
    return 0;
}
