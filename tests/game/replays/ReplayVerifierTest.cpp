// The verifier: a game recorded by the play state the game registers (with its sounder, drawn
// after every update) is proven, without drawing or sound, to the score, update count and
// checksum it was recorded with; a changed recording parts at the update the change first
// tells; a recording longer than the caller allows is refused on its header.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "game/play/PlayStateFixture.h"
#include "game/replays/ReplayFile.h"
#include "game/replays/ReplayVerifier.h"
#include "support/ScriptedRecording.h"

class ReplayVerifierTest : public PlayStateFixture {
protected:
    void SetUp() override {
        PlayStateFixture::SetUp();
        state.reset();
    }

    // The scripted game, recorded with the fixture's sounder and drawn after every update.
    std::string playToTheEnd() {
        played = ScriptedRecording::play(app, drawer);
        EXPECT_FALSE(played.file.empty()) << "the scripted game never ended";
        return played.file;
    }

    ScriptedRecording::Outcome played;
};

TEST_F(ReplayVerifierTest, AGameRecordedWithSoundAndDrawingIsVerifiedWithoutEitherToItsOwnEnd) {
    const std::string file = playToTheEnd();
    ASSERT_GT(played.updates, 500u);
    gameRandom().seed(99);
    const ReplayVerifier::Result result = ReplayVerifier::verify(file, {});
    EXPECT_EQ(result.verdict, ReplayVerifier::Verdict::verified) << result.reason;
    EXPECT_EQ(result.score, played.score);
    EXPECT_EQ(result.updates, played.updates);
    EXPECT_EQ(result.checksum, played.checksum);
    EXPECT_EQ(result.partedAt, 0u);
    EXPECT_EQ(result.reason, "");
    // The generator is as the verification found it.
    EXPECT_EQ(gameRandom().counter(), 99u);
    // The same file again gives the same verdict: nothing of one run stays for the next.
    const ReplayVerifier::Result again = ReplayVerifier::verify(file, {});
    EXPECT_EQ(again.verdict, ReplayVerifier::Verdict::verified);
    EXPECT_EQ(again.checksum, played.checksum);
}

TEST_F(ReplayVerifierTest, AChangedTargetPartsTheGameAtTheFirstUpdateThatSteersByIt) {
    const std::string file = playToTheEnd();
    // The 60th target line: the update after it is the first to steer by it.
    std::istringstream lines(file);
    std::string line;
    std::size_t offset = 0;
    int targets = 0;
    std::uint32_t updatesBefore = 0;
    std::string changed;
    while (std::getline(lines, line)) {
        if (line.rfind("u ", 0) == 0) updatesBefore += static_cast<std::uint32_t>(std::stoul(line.substr(2)));
        if (line.rfind("t ", 0) == 0 && ++targets == 60) {
            changed = file;
            // The x coordinate's fourth hex digit: a shift of a few pixels.
            changed[offset + 5] = changed[offset + 5] == '8' ? '9' : '8';
            break;
        }
        offset += line.size() + 1;
    }
    ASSERT_FALSE(changed.empty()) << targets << " targets in " << file.size();
    const ReplayVerifier::Result result = ReplayVerifier::verify(changed, {});
    EXPECT_EQ(result.verdict, ReplayVerifier::Verdict::parted);
    EXPECT_EQ(result.partedAt, updatesBefore + 1);
    EXPECT_EQ(result.updates, updatesBefore + 1);
}

TEST_F(ReplayVerifierTest, ARecordingLongerThanTheLimitIsRefusedOnItsHeaderUnplayed) {
    const std::string file = playToTheEnd();
    ReplayVerifier::Limits limits;
    limits.maxUpdates = played.updates;
    EXPECT_EQ(ReplayVerifier::verify(file, limits).verdict, ReplayVerifier::Verdict::verified);
    limits.maxUpdates = played.updates - 1;
    const ReplayVerifier::Result over = ReplayVerifier::verify(file, limits);
    EXPECT_EQ(over.verdict, ReplayVerifier::Verdict::refused);
    EXPECT_EQ(over.reason, "it holds " + std::to_string(played.updates) + " updates, more than the " +
                               std::to_string(played.updates - 1) + " allowed");
    EXPECT_EQ(over.updates, 0u);
    // Refused before its input is read: a header that claims a day of play over three lines of
    // input is refused for its length, not for its missing updates.
    const std::string header = file.substr(0, file.find('\n') + 1);
    std::string claimed = header;
    const std::string counted = " updates " + std::to_string(played.updates) + " ";
    claimed.replace(claimed.find(counted), counted.size(), " updates 5184000 ");
    claimed += "t 43c80000 43b40000\nu 2 0000\n";
    const ReplayVerifier::Result longClaim = ReplayVerifier::verify(claimed, limits);
    EXPECT_EQ(longClaim.verdict, ReplayVerifier::Verdict::refused);
    EXPECT_NE(longClaim.reason.find("5184000 updates, more than the"), std::string::npos) << longClaim.reason;
}

TEST_F(ReplayVerifierTest, APlayStateWithoutSoundDrawsAsManyRandomNumbersAsOneWithSound) {
    // The verifier's play state has no sounder: the scale's choice must cost it the same draw,
    // or every random number after it comes one early.
    gameRandom().seed(500);
    { GamePlayState withSound(&app, sounder); }
    const std::uint32_t afterSounding = gameRandom().counter();
    gameRandom().seed(500);
    { GamePlayState silent(&app, nullptr); }
    EXPECT_EQ(gameRandom().counter(), afterSounding);
}
