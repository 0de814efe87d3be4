// ScriptedRecording: a whole game played by script on the play state the game registers
// (RecordedPlayState), recorded and saved at its game over as the game saves it.
//
// The pointer keeps the ship clear of harm (EvasivePilot) while Ctrl+C, Ctrl+V, Ctrl+Z and
// Ctrl+A with Delete come now and then, the window goes away for a second, and from `attackFrom` on the ship flies into the first enemy, so that the game ends.
// The state is drawn after every update on `drawer`.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class Drawer;
class TestApplication;

class ScriptedRecording {
public:
    struct Outcome {
        int score = 0;
        std::uint32_t updates = 0;
        std::uint32_t checksum = 0;
        std::string file;  // lastGame.replay as the game over saved it
    };

    // Plays on `app` (its sounder given to the state) from the random counter `seed`; the
    // outcome is empty when the game did not end within 20000 updates.
    static Outcome play(TestApplication& app, std::shared_ptr<Drawer> drawer, std::uint32_t seed = 4,
                        int attackFrom = 500);
};
