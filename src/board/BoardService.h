// BoardService: what the board answers to each request, apart from the HTTP server that
// carries it (so that every request can be tried against it directly).
//
//   POST /api/v1/scores?name=NAME   a replay file as the body: verified, then ranked
//   GET  /api/v1/scores?limit=N&offset=M
//   GET  /api/v1/scores/ID          one game
//   GET  /api/v1/scores/ID/replay   its file, byte for byte
//   GET  /healthz                   whether the board and its database answer
//   GET  /                          the page for people
//
// Answers are JSON ({"error": "..."} for a refusal) except the page and the replay file.
// A submission is ranked by the score its replay reached on this board, never by a number
// the sender gives. A name is claimed by its first game, whose answer holds a token once;
// later games under the name must carry it ("Authorization: Bearer TOKEN"); only the
// token's SHA-256 is kept.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "board/ScoreStore.h"
#include "board/SubmissionLimiter.h"
#include "board/VerifierPool.h"

class BoardService {
public:
    static constexpr std::size_t maxReplayBytes = std::size_t(4) << 20;
    static constexpr std::int64_t maxLimit = 1000;
    static constexpr int busyRetrySeconds = 5;

    struct Request {
        std::string method;
        std::string path;   // without the query, percent-decoded
        std::string query;  // after the "?", as sent
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        std::string address;  // the sender's
    };
    struct Response {
        int status = 200;
        std::string contentType = "application/json";
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
    };

    BoardService(ScoreStore& store, VerifierPool& verifier, SubmissionLimiter& limiter)
        : store(store), verifier(verifier), limiter(limiter) {}

    Response handle(const Request& request);

    // The value of one query parameter ("" when absent), percent-decoded with "+" as a space;
    // `present` tells an empty value from a missing one.
    static std::string queryValue(const std::string& query, const std::string& key, bool* present = nullptr);
    // A new token: 32 random bytes as hex.
    static std::string newToken();

private:
    Response submit(const Request& request);
    Response list(const Request& request);
    Response one(const std::string& idText, bool replayFile);
    Response page(const Request& request);
    Response health();
    // The answer to a submission the verifier proved, once its game is kept.
    Response keep(const std::string& name, const std::string& bytes, const std::string& sha256,
                  const std::string& ownerHash, const VerifierPool::Verdict& verdict);

    ScoreStore& store;
    VerifierPool& verifier;
    SubmissionLimiter& limiter;
};
