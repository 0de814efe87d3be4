// BoardLink: the worker's jobs, the unsent game's mark and the lines said of both.
#include "game/shared/BoardLink.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "board/client/BoardClient.h"
#include "board/client/BoardTokens.h"
#include "frame/Paths.h"
#include "frame/TextEncoding.h"
#include "frame/TextFile.h"

namespace {

// A replay file is a few hundred KiB at most; the board takes up to 4 MiB.
constexpr std::streamsize mostReplayBytes = 4 * 1024 * 1024;
// Pages read when looking for the player's own name below the top five.
constexpr int rankPageSize = 100;
// Ten pages of 100 bound the search to the first 1000 places; a player ranked below them gets no
// own rank.
constexpr int rankPages = 10;

void removeFile(const std::wstring& path) {
    if (!path.empty()) ::unlink(toUtf8(path).c_str());
}

// The size is checked after the whole file has been read, so `bytes` may hold data even when the
// result is false. An empty file counts as read.
bool readBytes(const std::wstring& path, std::string& bytes) {
    std::ifstream in(toUtf8(path), std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad() && static_cast<std::streamsize>(bytes.size()) <= mostReplayBytes;
}

// Answers after which sending the same file again could go otherwise: the board was too busy,
// or failed in itself.
bool worthRetrying(const BoardClient::Result& result) {
    // 429 is HTTP's "Too Many Requests". Another 4xx answer, such as 404, is taken as final, so
    // the game is not sent again.
    return !result.reached || result.status == 429 || result.status >= 500;
}

// Characters that change how text runs or joins without being seen, refused in names.
bool formatCharacter(wchar_t c) {
    return c == 0x00AD || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x2069) || c == 0xFEFF;
}

bool controlCharacter(wchar_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Only plain spaces are cut: "  Ann Lee " gives "Ann Lee", while a tab at either end stays and is
// refused later as a control character.
std::wstring trimmed(const std::wstring& text) {
    const std::size_t first = text.find_first_not_of(L' ');
    if (first == std::wstring::npos) return L"";
    return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

}  // namespace

std::string BoardLink::choiceRefusal(const std::wstring& url, const std::wstring& name) {
    if (url.rfind(L"http://", 0) != 0 && url.rfind(L"https://", 0) != 0)
        return "the board's address must start with http:// or https://";
    for (wchar_t c : url)
        if (c == L' ' || controlCharacter(c) || formatCharacter(c))
            return "the board's address holds a space or a control character";
    const std::wstring kept = trimmed(name);
    if (kept.empty() || kept.size() > longestName)
        return "a name must have 1 to " + std::to_string(longestName) + " characters";
    // Values from 0xDC80 to 0xDCFF are lone surrogates, which valid UTF-8 never decodes to.
    for (wchar_t c : kept)
        if (controlCharacter(c) || formatCharacter(c) || (c >= 0xDC80 && c <= 0xDCFF))
            return "a name may hold no control or format character, and must be UTF-8";
    return "";
}

void BoardLink::choose(const std::wstring& boardFile, const std::wstring& url, const std::wstring& name) {
    const BoardTokens tokens(boardFile);
    BoardTokens::Choice before;
    const bool hadOne = tokens.chosen(before);
    // An empty argument falls back on the earlier choice. With no earlier choice it stays empty
    // and is refused below, so a first choice needs both address and name.
    const std::wstring newUrl = url.empty() && hadOne ? fromUtf8(before.url) : url;
    const std::wstring newName = name.empty() && hadOne ? fromUtf8(before.name) : name;
    const std::string refusal = choiceRefusal(newUrl, newName);
    if (!refusal.empty()) {
        Report::say("--board and --name: " + refusal + "; board.txt is left as it was");
        return;
    }
    if (tokens.choose(toUtf8(newUrl), toUtf8(trimmed(newName))))
        Report::say("games with a new best are now sent to the board at " + toUtf8(newUrl) + " as " +
                    toUtf8(trimmed(newName)));
}

BoardLink::BoardLink(std::wstring boardFile, std::wstring bestGame, std::wstring pending)
    : boardFile(std::move(boardFile)), bestGamePath(std::move(bestGame)), pendingPath(std::move(pending)) {
    BoardTokens::Choice choice;
    // `this->` is needed: the parameter of the same name hides the member and has already been
    // moved from.
    if (BoardTokens(this->boardFile).chosen(choice)) {
        url = choice.url;
        playerName = choice.name;
        token = choice.token;
    }
    // Set before the thread exists, so no lock is needed here, and the worker finds the job on its
    // first check.
    sendWanted = !pendingPath.empty() && fileExists(pendingPath);
    worker = std::thread([this] { run(); });
}

// `stopping` is set under the mutex so that the worker cannot miss it between testing its
// condition and going to sleep. A send still waiting is not begun; its mark on disk stays for the
// next start.
BoardLink::~BoardLink() {
    {
        std::lock_guard<std::mutex> hold(mutex);
        stopping = true;
    }
    wake.notify_all();
    worker.join();
}

void BoardLink::sendBest() {
    // The mark is written before the worker is asked; the other way round, the worker could finish
    // and remove the mark before it was written, and a game already sent would be sent again.
    if (!pendingPath.empty()) {
        TextFile mark(pendingPath);
        mark.writeText(L"bestGame.replay\n");
        mark.close();
    }
    {
        std::lock_guard<std::mutex> hold(mutex);
        sendWanted = true;
    }
    wake.notify_all();
}

void BoardLink::fetch() {
    {
        std::lock_guard<std::mutex> hold(mutex);
        fetchWanted = true;
    }
    wake.notify_all();
}

BoardLink::Standing BoardLink::standing() const {
    std::lock_guard<std::mutex> hold(mutex);
    return latest;
}

bool BoardLink::busy() const {
    std::lock_guard<std::mutex> hold(mutex);
    return working || sendWanted || fetchWanted;
}

void BoardLink::run() {
    std::unique_lock<std::mutex> hold(mutex);
    for (;;) {
        wake.wait(hold, [this] { return stopping || sendWanted || fetchWanted; });
        if (stopping) return;
        // A send first: the ranking fetched after it then holds the game just sent.
        const bool sending = sendWanted;
        // The flag is cleared before the job runs, so a request made during the job sets it again
        // and gets another round. A waiting fetch keeps its flag while a send goes first.
        sendWanted = sending ? false : sendWanted;
        if (!sending) fetchWanted = false;
        working = true;
        // The request runs without the mutex, so callers of standing(), busy() or fetch() do not
        // wait for the network.
        hold.unlock();
        if (sending)
            send();
        else
            fetchStanding();
        hold.lock();
        working = false;
    }
}

void BoardLink::send() {
    std::string replay;
    if (!readBytes(bestGamePath, replay)) {
        Report::say("cannot send " + toUtf8(bestGamePath) +
                    " to the board: it cannot be read; it is not sent");
        // A file that cannot be read or is too large loses its mark too, or the same failure would
        // be reported at every start.
        removeFile(pendingPath);
        return;
    }
    const BoardClient client(url, timeoutSeconds);
    const BoardClient::Result result = client.submit(replay, playerName, token);
    if (worthRetrying(result)) {
        Report::say("the board at " + url + " did not take your game (" +
                    (result.error.empty() ? "status " + std::to_string(result.status) : result.error) +
                    "); it is sent again at the next start");
        return;
    }
    // Reached for any final answer, acceptance or refusal alike; the early return above keeps the
    // mark.
    removeFile(pendingPath);
    if (!result.token.empty()) {
        token = result.token;
        BoardTokens(boardFile).remember(url, playerName, token);
    }
    if (!result.entry || (result.status != 200 && result.status != 201)) {
        Report::say("the board refused your game: " +
                    (result.error.empty() ? "status " + std::to_string(result.status) : result.error));
        return;
    }
    std::int64_t total = 0;
    std::string error;
    // Asked only for the total. If this fails, the line just leaves out " of <total>", as the game
    // itself has been taken.
    client.ranking(1, 0, total, error);
    std::string line = "the board ranked your game #" + std::to_string(result.entry->rank);
    if (error.empty() && total > 0) line += " of " + std::to_string(total);
    Report::say(line);
}

void BoardLink::fetchStanding() {
    const BoardClient client(url, timeoutSeconds);
    Standing next;
    std::string error;
    next.top = client.ranking(topCount, 0, next.total, error);
    if (!error.empty()) {
        fetchFailed(error);
        return;
    }
    for (const BoardEntry& entry : next.top)
        if (entry.name == playerName) next.own = entry;
    // Below the top five the name is looked for a page at a time, a bounded number of pages.
    for (int page = 0; !next.own && page < rankPages && page * rankPageSize < next.total; ++page) {
        {
            std::lock_guard<std::mutex> hold(mutex);
            // Checked before each page so that the destructor waits for one request at most, not
            // for all the remaining pages.
            if (stopping) return;
        }
        std::int64_t total = 0;
        const std::vector<BoardEntry> entries =
            client.ranking(rankPageSize, page * rankPageSize, total, error);
        // A failed page ends only the search: the top five already fetched are still published,
        // without an own rank.
        if (!error.empty()) break;
        for (const BoardEntry& entry : entries)
            if (entry.name == playerName) next.own = entry;
    }
    std::lock_guard<std::mutex> hold(mutex);
    next.fetches = latest.fetches + 1;
    latest = std::move(next);
}

void BoardLink::fetchFailed(const std::string& why) {
    {
        // Nothing is shown of a board that cannot be reached.
        std::lock_guard<std::mutex> hold(mutex);
        // The count rises on failure too, so a reader comparing `fetches` notices that the old
        // scores are gone.
        latest = Standing{{}, std::nullopt, 0, latest.fetches + 1};
    }
    saidOnce.say("fetch",
                 "the board at " + url + " cannot be reached (" + why + "); its scores are not shown");
}
