// TundrelixGlobalData: the game's data that outlives a state: the running score and the best
// and last scores, which persist across runs in highScores.txt.
//
// highScores.txt (in the save folder) holds two lines, the high score and the last score,
// each a decimal integer (a negative one reads as 0, one beyond the range of int as the largest
// int: a best of 99999999999 stays the largest score there is). It is read when the object is made, written
// at once when a game ends and written again when the object is destroyed, on every exit.
// Every write merges with the file as it is at that moment, so that two programs running
// side by side (or one after the other with a game in between) never lower each other's
// best score, and a later save never puts back a last score an earlier save already wrote.
// A file with text in it but no score on either line (another encoding, a stranger's file)
// is copied once to highScores.txt.unreadable before the first save replaces it, and one
// line on standard error says so; when an earlier run kept such a copy, the next one is
// highScores.txt.unreadable.2, and so on.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "game/shared/BoardLink.h"
#include "game/shared/GameCounter.h"
#include "game/shared/ReplayRequest.h"
#include "host/GlobalData.h"

class TundrelixGlobalData : public GlobalData {
public:
    // Reads highScores.txt from the save folder.
    TundrelixGlobalData();
    // Reads the scores from `scoresPath` (tests use a folder of their own).
    explicit TundrelixGlobalData(std::wstring scoresPath);
    // Saves both scores (see save).
    ~TundrelixGlobalData() override;

    void setHighScore(int value) { highScore = value; }
    // The last score is what a finished game leaves: setting it counts as a game ended.
    void setLastScore(int value) {
        lastScore = value;
        gameEnded = true;
    }
    // A game ended with `finalScore`: it becomes the last score, and the high score when it
    // is higher, and highScores.txt is saved at once. True when it is a new best: higher than
    // the best held before and than the best the file held at the save (another copy of the
    // game may have saved one meanwhile).
    bool finishGame(int finalScore);
    // Writes highScores.txt merged with the file as it is now: the larger of the file's best
    // score and ours; our last score if a game ended since this run's last successful save,
    // else the file's. A file (or a line of it) that cannot be read counts as absent. Both
    // fields take the values written. False when the write failed (or an unreadable file
    // could not be kept aside); the old file then stays and the next save tries again.
    bool save() override;
    // What the kept copy of an unreadable file adds to the file's name.
    static constexpr const wchar_t* unreadableSuffix = L".unreadable";

    // The path of the save folder's file `name`: beside highScores.txt, "" when the scores
    // are kept nowhere (a replay's own scores).
    std::wstring saveFolderFile(const std::wstring& name) const;

    GameCounter score;  // the game in progress; its value is score.total()
    int highScore = 0;
    int lastScore = 0;
    // The game the replay state plays next, and the replay file the command line named
    // (played once loading is done, "" for none).
    ReplayRequest replayRequest;
    std::wstring replayOnStart;
    // The board of board.txt in the save folder; null without the file (nothing of the
    // board is then done or shown).
    std::shared_ptr<BoardLink> board;
    // Writes the command line's --board and --name into board.txt when either was given
    // (see BoardLink::choose), then starts `board` when board.txt's first line names one
    // that will do (else one line says why); the best game is the save folder's `bestGameName`.
    void startBoard(const std::wstring& url, const std::wstring& name, const std::wstring& bestGameName);

private:
    // The two scores as a file holds them, each absent when its line has no integer.
    struct SavedScores {
        std::optional<int> high;
        std::optional<int> last;
        bool unreadable = false;  // text in the file, but no score on either line
    };
    SavedScores readFile() const;
    // Copies an unreadable file aside, the first time this run meets one; false when the copy
    // failed (the file must then not be replaced).
    bool keepUnreadableFile();
    // The first name for a kept copy that nothing has yet: the file's name plus unreadableSuffix,
    // then with ".2", ".3" and on after it, up to maxAsideCopies.
    std::wstring freeAsideName() const;
    static constexpr int maxAsideCopies = 99;

    std::wstring scoresFilePath;
    bool gameEnded = false;  // a game ended since the last successful save: our last score is the newest
    bool keptAside = false;
    int fileBestAtSave = 0;  // the best score the file held when it was last saved over  // an unreadable file has been copied aside in this run
};
