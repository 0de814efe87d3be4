// BoardPage: the board's page for people: the top of the ranking as a table (rank, name,
// score, length of the game, when it was sent), each game with a link to its replay file,
// and how to send a game. Plain HTML, no script; every text from outside is escaped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/client/BoardEntry.h"

class BoardPage {
public:
    static constexpr int shown = 100;

    // `host` is the address the reader used (the Host header), for the examples.
    static std::string render(const std::vector<BoardEntry>& top, std::int64_t total, const std::string& host);
    // & < > " ' as character references; bytes that are not UTF-8 as U+FFFD.
    static std::string escape(const std::string& text);
    // A game's length at 60 updates a second: "m:ss", or "h:mm:ss" from an hour.
    static std::string length(std::int64_t updates);
};
