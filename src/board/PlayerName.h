// PlayerName: the name a game is ranked under, as a player sends it in a submission.
//
// A name is UTF-8 text of 1 to 20 characters (code points) once the white space around it is
// trimmed, and every character is printable: no control character, no format character
// (the invisible marks that turn text right to left or join and hide letters), no line or
// paragraph separator, no non-character and nothing that is not UTF-8. Names are kept and
// compared exactly as they stand after trimming.
#pragma once

#include <string>

class PlayerName {
public:
    static constexpr std::size_t maxCharacters = 20;

    // The trimmed name in `name`, or false with the reason, in words for the sender.
    static bool check(const std::string& raw, std::string& name, std::string& reason);
};
