// BoardService: routing, the submission's checks in order, and the JSON answers.
#include "board/BoardService.h"

#include <sys/random.h>

#include <cctype>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

#include "board/BoardPage.h"
#include "board/PlayerName.h"
#include "board/Sha256.h"

namespace {

using json = nlohmann::json;
using Response = BoardService::Response;

// JSON of any text: bytes that are not UTF-8 become U+FFFD rather than an exception.
std::string dump(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

// Both refusals and successes in JSON are built here, so each such body is a single line of JSON
// ended by a line feed.
Response answer(int status, const json& body) {
    Response r;
    r.status = status;
    r.body = dump(body) + "\n";
    return r;
}

Response refusal(int status, const std::string& error) { return answer(status, json{{"error", error}}); }

// The one JSON form of a game, shared by the submission's answer, the ranking and the single
// entry, so a field added here appears in all three.
json entryJson(const BoardEntry& e) {
    return json{{"id", e.id},         {"name", e.name},   {"score", e.score},
                {"updates", e.updates}, {"rank", e.rank}, {"submitted", e.submitted}};
}

// Header names are compared without regard to case, as HTTP requires, and the first match wins. An
// absent header gives the same empty string as an empty one.
std::string header(const BoardService::Request& request, const std::string& name) {
    for (const auto& [key, value] : request.headers) {
        if (key.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < key.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(key[i])) == std::tolower(static_cast<unsigned char>(name[i]));
        if (same) return value;
    }
    return "";
}

// A whole number of at most 18 digits, nothing else; -1 otherwise.
std::int64_t wholeNumber(const std::string& text) {
    // Eighteen digits stay below 10^18, which fits 64 bits, so the loop needs no overflow check.
    // Signs are refused like other non-digits, so -1 can only mean a malformed text.
    if (text.empty() || text.size() > 18) return -1;
    std::int64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes one part of a query: + is a space and %4a is 4 * 16 + 10 = 74, the letter J. A % without
// two hex digits after it stays as it is, so "50%" comes back unchanged. The result may hold
// arbitrary bytes, so callers have to check it.
std::string percentDecoded(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

// The first pair with the key wins. `present` tells a missing key from an empty value, which both
// return an empty string: "name" and "name=" set it to true, while a query without the key leaves
// it false.
std::string BoardService::queryValue(const std::string& query, const std::string& key, bool* present) {
    if (present) *present = false;
    // Running up to and including the size lets an empty query or a trailing & count as one empty
    // pair; from then becomes size + 1 and the loop ends.
    for (std::size_t from = 0; from <= query.size();) {
        std::size_t end = query.find('&', from);
        if (end == std::string::npos) end = query.size();
        const std::string pair = query.substr(from, end - from);
        const std::size_t equals = pair.find('=');
        // The query is split at & and = before decoding, so an encoded separator stays part of the
        // value: name=a%26b gives "a&b".
        if (percentDecoded(pair.substr(0, equals)) == key) {
            if (present) *present = true;
            return equals == std::string::npos ? "" : percentDecoded(pair.substr(equals + 1));
        }
        from = end + 1;
    }
    return "";
}

// 32 bytes from the system's random source, written as 64 hex digits.
std::string BoardService::newToken() {
    unsigned char bytes[32];
    std::size_t got = 0;
    // getrandom may be interrupted or deliver fewer bytes than asked, so the loop continues until
    // the buffer is full.
    while (got < sizeof bytes) {
        const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n > 0) got += static_cast<std::size_t>(n);
    }
    std::string token;
    char digits[3];
    for (unsigned char b : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", b);
        token += digits;
    }
    return token;
}

// Exact matches come first, then the method check for the known paths, then the routes, so a wrong
// method on a known path gets 405 with its Allow header and an unknown path gets 404 whatever the
// method. HEAD takes the same way as GET.
Response BoardService::handle(const Request& request) {
    const std::string& p = request.path;
    const bool get = request.method == "GET" || request.method == "HEAD";
    const std::string scores = "/api/v1/scores";
    Response r;
    if (p == scores) {
        if (request.method == "POST") return submit(request);
        if (get) return list(request);
        r = refusal(405, "use GET or POST here");
        r.headers.emplace_back("Allow", "GET, HEAD, POST");
        return r;
    }
    const bool known = p == "/" || p == "/healthz" || p.rfind(scores + "/", 0) == 0;
    if (known && !get) {
        r = refusal(405, "use GET here");
        r.headers.emplace_back("Allow", "GET, HEAD");
        return r;
    }
    if (p == "/") return page(request);
    if (p == "/healthz") return health();
    if (p.rfind(scores + "/", 0) == 0) {
        const std::string rest = p.substr(scores.size() + 1);
        const std::string suffix = "/replay";
        // "7/replay" asks for the file of game 7. The size must exceed the suffix's, so a bare
        // "/replay" without an id goes on as an id and ends in 404.
        if (rest.size() > suffix.size() && rest.compare(rest.size() - suffix.size(), suffix.size(), suffix) == 0)
            return one(rest.substr(0, rest.size() - suffix.size()), true);
        return one(rest, false);
    }
    return refusal(404, "no such page");
}

// The checks run from cheap to costly: rate, size and name first, then lookups in the store, and
// the replay is verified only when nothing earlier has settled the answer. Moving the verification
// up would spend a verifier on games that are refused anyway.
Response BoardService::submit(const Request& request) {
    int retryAfter = 1;
    if (!limiter.allow(request.address, SubmissionLimiter::Clock::now(), retryAfter)) {
        Response r = refusal(429, "too many games from one address: wait a little");
        r.headers.emplace_back("Retry-After", std::to_string(retryAfter));
        return r;
    }
    if (request.body.size() > maxReplayBytes) return refusal(413, "a replay file may hold at most 4 MiB");
    bool named = false;
    const std::string raw = queryValue(request.query, "name", &named);
    std::string name, reason;
    if (!named) return refusal(400, "say whose game it is: ?name=NAME");
    if (!PlayerName::check(raw, name, reason)) return refusal(400, reason);

    const std::string sha256 = Sha256::hex(request.body);
    // A replay already on the board is answered with its existing entry and 200, before the name's
    // owner is checked, so sending a file again needs no token and is not verified twice.
    if (const auto earlier = store.gameWithReplay(sha256)) {
        if (const auto e = store.entry(*earlier)) return answer(200, json{{"entry", entryJson(*e)}});
    }
    std::string ownerHash;
    const std::string authorization = header(request, "Authorization");
    const std::string bearer = "Bearer ";
    // Token hashes are compared, not tokens, since the hash is what the store is given. Without a
    // Bearer header ownerHash stays empty, which is refused below for a claimed name.
    if (authorization.rfind(bearer, 0) == 0) ownerHash = Sha256::hex(authorization.substr(bearer.size()));
    const auto claimed = store.tokenHashOf(name);
    if (claimed && (ownerHash.empty() || *claimed != ownerHash))
        return refusal(403, "the name belongs to another player: send its token (Authorization: Bearer TOKEN)");

    const auto verdict = verifier.verify(request.body);
    // No verdict means the pool took no more work; it says nothing about the game, hence 503 and a
    // time to retry.
    if (!verdict) {
        Response r = refusal(503, "the board is verifying as many games as it can: try again shortly");
        r.headers.emplace_back("Retry-After", std::to_string(busyRetrySeconds));
        return r;
    }
    using Kind = VerifierPool::Kind;
    if (verdict->kind == Kind::parted)
        return answer(422, json{{"error", "the game parted from its recording at update " +
                                              std::to_string(verdict->partedAt) + " (score " +
                                              std::to_string(verdict->score) + " there)"},
                                {"verdict", "parted"},
                                {"parted_at", verdict->partedAt}});
    if (verdict->kind == Kind::refused)
        return answer(422, json{{"error", "the file is no replay this board can verify: " + verdict->reason},
                                {"verdict", "refused"}});
    // Any other kind is answered as the board's own failure with 500, unlike the two 422 answers,
    // which concern the file.
    if (verdict->kind != Kind::verified) return refusal(500, "the game could not be verified: " + verdict->reason);
    // The hash is passed on only for a claimed name. A token sent along with a free name is
    // ignored, and keep makes a new one.
    return keep(name, request.body, sha256, claimed ? ownerHash : std::string(), *verdict);
}

Response BoardService::keep(const std::string& name, const std::string& bytes, const std::string& sha256,
                            const std::string& ownerHash, const VerifierPool::Verdict& verdict) {
    // An empty ownerHash means the name was free when submit looked, so a token is made for it.
    // Only its hash goes to the store.
    const std::string token = ownerHash.empty() ? newToken() : std::string();
    ScoreStore::NewGame game;
    game.name = name;
    game.tokenHash = ownerHash.empty() ? Sha256::hex(token) : ownerHash;
    game.score = verdict.score;
    game.updates = verdict.updates;
    game.checksum = verdict.checksum;
    game.replaySha256 = sha256;
    game.replay = bytes;
    game.submitted = ScoreStore::nowUtc();
    const ScoreStore::AddResult added = store.add(game);
    using Outcome = ScoreStore::Outcome;
    // Other workers may add games while this one is verified, so a name that was free, or a replay
    // that was new, in submit can be taken by now. The outcome of add decides, not the earlier
    // lookups.
    if (added.outcome == Outcome::nameTaken)
        return refusal(403, "the name belongs to another player: send its token (Authorization: Bearer TOKEN)");
    const auto e = added.outcome == Outcome::failed ? std::nullopt : store.entry(added.id);
    if (!e) return refusal(500, "the board could not keep the game");
    if (added.outcome == Outcome::duplicate) return answer(200, json{{"entry", entryJson(*e)}});
    json body{{"entry", entryJson(*e)}};
    // The token leaves the board only in this answer, when this game claimed the name; afterwards
    // just the hash is kept.
    if (added.claimedName) body["token"] = token;
    return answer(201, body);
}

Response BoardService::list(const Request& request) {
    bool hasLimit = false, hasOffset = false;
    const std::string limitText = queryValue(request.query, "limit", &hasLimit);
    const std::string offsetText = queryValue(request.query, "offset", &hasOffset);
    const std::int64_t limit = hasLimit ? wholeNumber(limitText) : 100;
    const std::int64_t offset = hasOffset ? wholeNumber(offsetText) : 0;
    // Malformed numbers arrive as -1 and fail the same range tests, so "limit=" and "limit=abc"
    // are refused, while leaving the key out gives the default of 100.
    if (limit < 1 || limit > maxLimit) return refusal(400, "limit is a whole number from 1 to 1000");
    if (offset < 0) return refusal(400, "offset is a whole number from 0");
    std::int64_t total = 0;
    const auto entries = store.ranking(limit, offset, total);
    json list = json::array();
    for (const BoardEntry& e : entries) list.push_back(entryJson(e));
    return answer(200, json{{"scores", list}, {"total", total}});
}

Response BoardService::one(const std::string& idText, bool replayFile) {
    const std::int64_t id = wholeNumber(idText);
    // Covers both 0 and the -1 of a text that is no number, so a malformed id looks like an
    // unknown game.
    if (id < 1) return refusal(404, "no such game");
    if (!replayFile) {
        const auto e = store.entry(id);
        return e ? answer(200, entryJson(*e)) : refusal(404, "no such game");
    }
    const auto bytes = store.replay(id);
    if (!bytes) return refusal(404, "no such game");
    Response r;
    r.contentType = "application/octet-stream";
    r.body = *bytes;
    // The file name is built from the parsed number, not the text in the path: "007" gives
    // tundrelix-7.replay.
    r.headers.emplace_back("Content-Disposition", "attachment; filename=\"tundrelix-" + std::to_string(id) + ".replay\"");
    return r;
}

Response BoardService::page(const Request& request) {
    std::int64_t total = 0;
    const auto top = store.ranking(BoardPage::shown, 0, total);
    Response r;
    r.contentType = "text/html; charset=utf-8";
    // Without a Host header the empty string makes render fall back to localhost.
    r.body = BoardPage::render(top, total, header(request, "Host"));
    return r;
}

Response BoardService::health() {
    if (!store.healthy()) return answer(503, json{{"status", "the database does not answer"}});
    return answer(200, json{{"status", "ok"}, {"schema", store.schemaVersion()}});
}
