// BoardTokens: the tokens of the names a player has claimed on boards, kept in board.txt
// in the save folder, one line a name: the board's address, a tab, the name, a tab, the
// token. The file is written whole and atomically like the other save files (TextFile) and
// readable by its owner only, since a token is what proves a name is one's own. Its first
// line is the board and name the game sends its games to (`choose` puts a line first; a
// token kept later stays on its line).
#pragma once

#include <string>

class BoardTokens {
public:
    static constexpr const wchar_t* fileName = L"board.txt";

    // The file in the save folder, or at `path` when one is given.
    explicit BoardTokens(std::wstring path = L"");

    // The token for the name on the board at `url`; "" when none is kept.
    std::string tokenFor(const std::string& url, const std::string& name) const;
    // Keeps (or replaces) the name's token; false, with the reason printed, when the file
    // could not be written.
    bool remember(const std::string& url, const std::string& name, const std::string& token) const;

    // The game's board: the first line of the file.
    struct Choice {
        std::string url, name, token;
    };
    // The first line; false when the file has none (or is not there).
    bool chosen(Choice& choice) const;
    // Makes the line of `name` on the board at `url` the first, keeping a token already kept
    // for it; false, with the reason printed, when the file could not be written.
    bool choose(const std::string& url, const std::string& name) const;

    const std::wstring& path() const { return filePath; }

private:
    std::wstring filePath;
};
