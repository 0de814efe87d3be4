// BoardClient: a game sent to a board and the board's ranking read back, over HTTP (or
// HTTPS, with the server's certificate checked), for the board's own "submit" and for any
// other program that sends games.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/client/BoardEntry.h"

class BoardClient {
public:
    struct Result {
        bool reached = false;  // the board answered at all
        int status = 0;        // its HTTP status
        std::string error;     // the board's reason, or why it was not reached
        std::optional<BoardEntry> entry;
        std::string token;     // a new name's token, once
        int retryAfter = 0;    // seconds, for 429 and 503
    };

    // `url` is the board's address: http://host[:port][/prefix] or https://...
    explicit BoardClient(std::string url, int timeoutSeconds = 30);

    // Sends a replay file's bytes under `name`, with the name's token when one is known.
    Result submit(const std::string& replay, const std::string& name, const std::string& token) const;
    // The best `limit` games from `offset` on; `total` is the number of names ranked.
    std::vector<BoardEntry> ranking(int limit, int offset, std::int64_t& total, std::string& error) const;

    // Percent-encodes a query value.
    static std::string encoded(const std::string& text);

private:
    // The scheme, host and port, and the path prefix before /api/v1; false for an address
    // this client cannot use.
    bool split(std::string& origin, std::string& prefix) const;

    std::string url;
    int timeoutSeconds;
};
