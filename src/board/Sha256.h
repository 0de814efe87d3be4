// Sha256: the SHA-256 digest of a byte string, as 64 lower-case hex digits. The board names
// each submitted replay file by it (the same file twice is one game) and keeps a player's
// token only as its digest.
#pragma once

#include <string>
#include <string_view>

class Sha256 {
public:
    static std::string hex(std::string_view bytes);
};
