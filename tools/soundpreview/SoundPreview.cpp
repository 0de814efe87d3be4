// Sound preview: writes, for every scale of the "pitches" folder beside the program, a WAV of
// a busy game (<scale>-game.wav) and one of each instrument playing the scale up
// (<scale>-instruments.wav), and prints the peak and RMS level of each.
//
//   tundrelix-soundpreview OUTPUT_FOLDER [GAME_SECONDS]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frame/Paths.h"
#include "game/shared/TundrelixSounder.h"
#include "support/GameSoundScript.h"
#include "support/WavWriter.h"

namespace {

// Counted in frames: one frame is a left and a right float, so a buffer holds twice as many values
// as frames.
constexpr int sampleRate = 44100;

// The level covers both channels together: every float counts as one sample in the mean. `stereo`
// must not be empty, or the mean is 0 / 0 and prints as NaN.
void report(const std::string& name, const std::vector<float>& stereo) {
    double peak = 0, sum = 0;
    for (float v : stereo) {
        peak = std::max(peak, std::fabs(double(v)));
        sum += double(v) * v;
    }
    std::printf("%-40s peak %.3f  rms %.4f\n", name.c_str(), peak, std::sqrt(sum / double(stereo.size())));
}

// Each instrument in turn plays the eight pitches upwards, one note every 0.3 s.
std::vector<float> instrumentsUpTheScale(TundrelixSounder& sounder) {
    // The order here is the order heard in the WAV. With eight notes of 0.3 s and a 1 s gap for
    // each of the six, the result lasts 6 * 3.4 = 20.4 s.
    void (TundrelixSounder::*triggers[])(float) = {
        &TundrelixSounder::playPlayerFired, &TundrelixSounder::playEnemyDestroyed,
        &TundrelixSounder::playEditEvent,   &TundrelixSounder::playMineDestroyed,
        &TundrelixSounder::playPickup,      &TundrelixSounder::playEnemyFired};
    // Multiplying before dividing keeps this whole-number sum exact: 132300 / 10 = 13230 frames,
    // where 3 / 10 alone would give 0.
    const int noteFrames = sampleRate * 3 / 10;
    std::vector<float> out;
    for (auto trigger : triggers) {
        // Dividing by 7 makes the eight notes span 0 to 1 with both ends included.
        for (int i = 0; i < 8; ++i) {
            (sounder.*trigger)(i / 7.0f);
            std::vector<float> block(2 * noteFrames);
            sounder.render(nullptr, block.data(), noteFrames);
            out.insert(out.end(), block.begin(), block.end());
        }
        std::vector<float> gap(2 * sampleRate);  // the echoes die away
        sounder.render(nullptr, gap.data(), sampleRate);
        out.insert(out.end(), gap.begin(), gap.end());
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::printf("usage: %s OUTPUT_FOLDER [GAME_SECONDS]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path output = argv[1];
    // Text that is not a number reads as 0, which the lower bound turns into one second.
    const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    std::filesystem::create_directories(output);
    const std::filesystem::path pitches = std::filesystem::path(exeFolder()) / "pitches";
    if (!std::filesystem::is_directory(pitches)) {
        std::printf("no pitches folder at %s\n", pitches.string().c_str());
        return 1;
    }
    // The iteration order is unspecified, so the report lines may come in any order of scales.
    for (const auto& entry : std::filesystem::directory_iterator(pitches)) {
        const std::string stem = entry.path().stem().string();
        {
            auto sounder = std::make_unique<TundrelixSounder>();
            sounder->pitches.loadFile(entry.path().wstring());
            // The same seed for every scale keeps the scripts alike, so the recordings can be
            // compared.
            GameSoundScript script(12345);
            // Sixty steps for each second asked for: 1200 for the default 20.
            const std::vector<float> game = script.play(*sounder, 60 * seconds);
            const std::string name = stem + "-game.wav";
            WavWriter::writeStereo((output / name).string(), game, sampleRate);
            report(name, game);
        }
        {
            // A new sounder, so nothing still ringing from the game leaks into this recording.
            auto sounder = std::make_unique<TundrelixSounder>();
            sounder->pitches.loadFile(entry.path().wstring());
            const std::vector<float> scale = instrumentsUpTheScale(*sounder);
            const std::string name = stem + "-instruments.wav";
            WavWriter::writeStereo((output / name).string(), scale, sampleRate);
            report(name, scale);
        }
    }
    return 0;
}
