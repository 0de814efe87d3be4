// BoardLink: the game's way to the board named in board.txt, on a thread of its own so that
// nothing the board does (or fails to do) ever holds up a frame.
//
// Two jobs are taken: sending the best game (bestGame.replay) and fetching the board's top
// five with the player's own rank. Each runs on the worker, each request bounded by a
// time-out of a few seconds; what a fetch brings back waits in a slot guarded by a mutex,
// which the title reads on each update (it keeps showing the last fetch while a new one is
// under way). A send's result is said in one line on standard error. A game the board could
// not take now (not reached, or too busy) stays marked in the save folder (boardPending.txt)
// and is sent again at the next start; a board that refuses it for good clears the mark.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "board/client/BoardEntry.h"
#include "frame/Report.h"

class BoardLink {
public:
    static constexpr const wchar_t* pendingFile = L"boardPending.txt";
    // Seconds each request may take before it counts as not answered.
    static constexpr int timeoutSeconds = 4;
    // The lines of the title's board.
    static constexpr int topCount = 5;
    // The longest name the board takes, in characters.
    static constexpr std::size_t longestName = 20;

    // What the last fetch brought back: nothing when it did not reach the board.
    struct Standing {
        std::vector<BoardEntry> top;    // the best `topCount`
        std::optional<BoardEntry> own;  // the player's name, when it is ranked
        std::int64_t total = 0;         // names ranked
        std::uint64_t fetches = 0;      // counts the fetches done, whatever they brought
    };

    // The board, name and token of board.txt at `boardFile`; the best game at `bestGame` and
    // the mark of an unsent one at `pending`. Starts the worker, which sends a game left
    // marked by an earlier run.
    BoardLink(std::wstring boardFile, std::wstring bestGame, std::wstring pending);
    // Waits for the request under way (bounded by its time-out) and stops the worker.
    ~BoardLink();
    BoardLink(const BoardLink&) = delete;
    BoardLink& operator=(const BoardLink&) = delete;

    // Marks the best game as unsent and asks the worker to send it.
    void sendBest();
    // Asks the worker for the top five and the player's rank (once, however often asked
    // before it starts).
    void fetch();
    // The last fetch's result (empty, `fetches` 0, until one is done).
    Standing standing() const;
    // True while a job is waiting or under way (tests wait on it).
    bool busy() const;
    const std::string& name() const { return playerName; }

    // What is wrong with `url` or `name` for board.txt ("" when both will do): an address
    // must be http:// or https:// and hold no space or control character; a name, trimmed,
    // 1 to `longestName` characters, none of them a control or format character.
    static std::string choiceRefusal(const std::wstring& url, const std::wstring& name);
    // Makes the command line's board and name (either may be "": board.txt's first line then
    // gives it) the first line of board.txt at `boardFile`; when they will not do, one line
    // says why and board.txt stays as it was.
    static void choose(const std::wstring& boardFile, const std::wstring& url, const std::wstring& name);

private:
    void run();
    void send();
    void fetchStanding();
    // The line said when the board could not be reached for a fetch, once per run.
    void fetchFailed(const std::string& why);

    std::wstring boardFile, bestGamePath, pendingPath;
    std::string url, playerName, token;

    mutable std::mutex mutex;
    std::condition_variable wake;
    bool sendWanted = false;
    bool fetchWanted = false;
    bool working = false;
    bool stopping = false;
    Standing latest;
    Report::Once saidOnce;  // the worker's alone
    std::thread worker;     // last: started once everything above is in place
};
