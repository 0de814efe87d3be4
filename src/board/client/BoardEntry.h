// BoardEntry: one ranked game as the board shows it: its id, the name it is ranked under,
// the score its replay reached, its length in updates, its rank and when it was submitted
// (UTC, "YYYY-MM-DDTHH:MM:SSZ").
#pragma once

#include <cstdint>
#include <string>

struct BoardEntry {
    std::int64_t id = 0;
    std::string name;
    std::int64_t score = 0;
    std::int64_t updates = 0;
    std::int64_t rank = 0;
    std::string submitted;
};
