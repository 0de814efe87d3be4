// TundrelixGlobalData: the game's data that outlives a state: the running score and the best
// and last scores, which persist across runs in highScores.txt.
//
// highScores.txt (in the save folder) holds two lines, the high score and the last score,
// each a decimal integer. It is read when the object is made and written anew when it is
// destroyed, on every exit.
#pragma once

#include <string>

#include "frame/GlobalData.h"
#include "game/GameCounter.h"

class TundrelixGlobalData : public GlobalData {
public:
    // Reads highScores.txt from the save folder.
    TundrelixGlobalData();
    // Reads the scores from `scoresPath` (tests use a folder of their own).
    explicit TundrelixGlobalData(std::wstring scoresPath);
    // Writes both scores to the file.
    ~TundrelixGlobalData() override;

    void setHighScore(int value) { highScore = value; }
    void setLastScore(int value) { lastScore = value; }

    GameCounter score;  // the game in progress; its value is score.total()
    int highScore = 0;
    int lastScore = 0;

private:
    std::wstring scoresFilePath;
};
