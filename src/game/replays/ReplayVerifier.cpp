// ReplayVerifier: the refusals, then the recording run through the real play state headless.
#include "game/replays/ReplayVerifier.h"

#include "game/replays/ArenaChecksum.h"
#include "game/play/GamePlayState.h"
#include "game/replays/ReplayFile.h"
#include "game/replays/ReplayHost.h"
#include "game/replays/ReplayPlayback.h"
#include "game/shared/TundrelixGlobalData.h"

namespace {

ReplayVerifier::Result refused(std::string reason) {
    ReplayVerifier::Result result;
    result.verdict = ReplayVerifier::Verdict::refused;
    result.reason = std::move(reason);
    return result;
}

}  // namespace

ReplayVerifier::Result ReplayVerifier::verify(const std::string& bytes, const Limits& limits) {
    if (bytes.size() > largestFileBytes)
        return refused("it is larger than the " + std::to_string(largestFileBytes >> 20) + " MiB a replay may be");
    Replay replay;
    std::string error;
    // A recording longer than the limit is refused on its header, before its input is read.
    if (!ReplayFile::parse(bytes, replay, error, limits.maxUpdates)) return refused(error);
    return play(replay);
}

ReplayVerifier::Result ReplayVerifier::play(const Replay& replay) {
    // The host first: it seeds the generator before the play state's first draw, and puts the
    // counter back once the play state is gone. No sounder: the play state makes the scale's
    // random draw all the same.
    ReplayHost host(nullptr, replay.start.area, replay.start.randomCounter);
    GamePlayState game(&host, nullptr);
    ReplayPlayback playback(replay);
    ReplayPlayback::Step step = ReplayPlayback::Step::played;
    while (step == ReplayPlayback::Step::played) step = playback.playNextUpdate(game, host);

    Result result;
    result.verdict = step == ReplayPlayback::Step::finished ? Verdict::verified : Verdict::parted;
    result.score = host.replayScores()->score.total();
    result.updates = playback.played();
    result.checksum = ArenaChecksum::arena(game);
    result.partedAt = playback.partedAt();
    if (step == ReplayPlayback::Step::empty) return refused("it holds no update");
    return result;
}
