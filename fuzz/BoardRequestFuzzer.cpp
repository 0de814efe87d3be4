// BoardRequestFuzzer: any request (method, path, query, headers, body and sender, from the
// fuzzer's bytes split at zero bytes) gets an answer from the board's request handling: a
// status it knows, JSON that reads back wherever it answers JSON, a page in which no name
// from outside shows unescaped, and a log line that stays one line of printable text. The
// board's store is a real SQLite file holding games under hostile names; the verifier is a
// program that is not there, so that a submission that passes every check ends in a refusal
// of its own instead of a child process.
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzScratchFile.h"
#include "board/BoardServer.h"
#include "board/BoardService.h"
#include "board/ScoreStore.h"
#include "board/SqliteConnection.h"

namespace {

struct Board {
    Board() {
        std::vector<std::unique_ptr<SqlConnection>> connections;
        connections.push_back(std::make_unique<SqliteConnection>(FuzzScratchFile("board.sqlite").path()));
        store = std::make_unique<ScoreStore>(std::move(connections));
        FUZZ_CHECK(store->opened());
        const char* names[] = {"<script>alert(1)</script>", "a&b\"c'd", "plain"};
        int score = 10;
        for (const char* name : names) {
            ScoreStore::NewGame game;
            game.name = name;
            game.tokenHash = std::string(64, '0');
            game.score = score += 7;
            game.updates = 600;
            game.checksum = "00000000";
            game.replaySha256 = std::string(63, '1') + std::to_string(score % 10);
            game.replay = std::string("replay of ") + name;
            game.submitted = "2027-01-01T00:00:00Z";
            const auto added = store->add(game);
            FUZZ_CHECK(added.outcome == ScoreStore::Outcome::added || added.outcome == ScoreStore::Outcome::duplicate);
        }
        VerifierPool::Settings settings;
        settings.program = FuzzScratchFile::folder() + "/no-verifier-here";
        settings.scratchBase = FuzzScratchFile::folder();
        settings.workers = 1;
        settings.queue = 1;
        verifier = std::make_unique<VerifierPool>(settings);
        limiter = std::make_unique<SubmissionLimiter>(0.0);
        service = std::make_unique<BoardService>(*store, *verifier, *limiter);
    }
    std::unique_ptr<ScoreStore> store;
    std::unique_ptr<VerifierPool> verifier;
    std::unique_ptr<SubmissionLimiter> limiter;
    std::unique_ptr<BoardService> service;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Board board;
    std::vector<std::string> fields(6);
    std::size_t field = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0 && field + 1 < fields.size()) {
            ++field;
            continue;
        }
        fields[field] += static_cast<char>(data[i]);
    }
    BoardService::Request request;
    request.method = fields[0];
    request.path = fields[1];
    request.query = fields[2];
    for (std::size_t from = 0; from < fields[3].size();) {
        std::size_t end = fields[3].find('\n', from);
        if (end == std::string::npos) end = fields[3].size();
        const std::string line = fields[3].substr(from, end - from);
        const std::size_t colon = line.find(':');
        request.headers.emplace_back(line.substr(0, colon), colon == std::string::npos ? "" : line.substr(colon + 1));
        from = end + 1;
    }
    request.body = fields[4];
    request.address = fields[5];

    const BoardService::Response response = board.service->handle(request);
    static const std::set<int> known = {200, 201, 400, 403, 404, 405, 413, 422, 429, 500, 503};
    FUZZ_CHECK(known.count(response.status) == 1);
    if (response.contentType == "application/json") {
        FUZZ_CHECK(!nlohmann::json::parse(response.body, nullptr, false).is_discarded());
    } else if (response.contentType.rfind("text/html", 0) == 0) {
        FUZZ_CHECK(response.body.find("<script") == std::string::npos);
        FUZZ_CHECK(response.body.find("a&b") == std::string::npos);
    }
    for (const auto& [key, value] : response.headers)
        FUZZ_CHECK(key.find_first_of("\r\n") == std::string::npos && value.find_first_of("\r\n") == std::string::npos);
    // Nothing was verified, so nothing was added.
    if (request.method == "POST") FUZZ_CHECK(response.status != 201);
    const std::string line = BoardServer::logLine(request.address, request.method, request.path, response.status, 3);
    for (char c : line) FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f);
    return 0;
}
