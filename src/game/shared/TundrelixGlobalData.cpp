// TundrelixGlobalData: the running score and the saved best and last scores.
#include "game/shared/TundrelixGlobalData.h"

#include <algorithm>
#include <climits>
#include <cwctype>
#include <utility>

#include "board/client/BoardTokens.h"
#include "frame/Paths.h"
#include "frame/Report.h"
#include "frame/TextEncoding.h"
#include "frame/TextFile.h"

namespace {

const wchar_t* const scoresFileName = L"highScores.txt";

// The score at the start of a line: optional blanks, an optional sign and decimal digits, any
// text after them ignored. No game scores below 0, so a negative number reads as 0; one beyond
// the range of int is the largest int. False when the line does not start with a number.
bool leadingScore(const std::wstring& line, int& score) {
    std::size_t i = 0;
    while (i < line.size() && std::iswspace(line[i])) ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == L'-' || line[i] == L'+')) negative = line[i++] == L'-';
    if (i >= line.size() || line[i] < L'0' || line[i] > L'9') return false;
    long long magnitude = 0;
    const long long limit = static_cast<long long>(INT_MAX) + 1;
    for (; i < line.size() && line[i] >= L'0' && line[i] <= L'9'; ++i)
        magnitude = std::min(magnitude * 10 + (line[i] - L'0'), limit);
    const long long value = negative ? -magnitude : magnitude;
    score = static_cast<int>(std::clamp<long long>(value, 0, INT_MAX));
    return true;
}

bool blank(const std::wstring& line) {
    return std::all_of(line.begin(), line.end(), [](wchar_t c) { return std::iswspace(c) != 0; });
}

}  // namespace

TundrelixGlobalData::TundrelixGlobalData() : TundrelixGlobalData(saveFilePath(scoresFileName)) {}

TundrelixGlobalData::TundrelixGlobalData(std::wstring scoresPath) : scoresFilePath(std::move(scoresPath)) {
    const SavedScores saved = readFile();
    highScore = saved.high.value_or(0);
    lastScore = saved.last.value_or(0);
}

TundrelixGlobalData::~TundrelixGlobalData() {
    save();
}

TundrelixGlobalData::SavedScores TundrelixGlobalData::readFile() const {
    SavedScores saved;
    if (scoresFilePath.empty() || !fileExists(scoresFilePath)) return saved;
    TextFile file(scoresFilePath);
    std::wstring line;
    int value = 0;
    bool text = false;  // a line with something in it, readable or not
    for (std::optional<int>* field : {&saved.high, &saved.last}) {
        if (file.readLine(line)) break;
        if (leadingScore(line, value)) *field = value;
        text = text || file.lineUndecodable() || !blank(line);
    }
    saved.unreadable = text && !saved.high && !saved.last;
    return saved;
}

void TundrelixGlobalData::startBoard(const std::wstring& url, const std::wstring& name,
                                     const std::wstring& bestGameName) {
    const std::wstring boardFile = saveFolderFile(BoardTokens::fileName);
    if (boardFile.empty()) return;
    if (!url.empty() || !name.empty()) BoardLink::choose(boardFile, url, name);
    BoardTokens::Choice choice;
    if (!BoardTokens(boardFile).chosen(choice)) return;
    // A file edited by hand may hold what the command line would have refused.
    std::string refusal = BoardLink::choiceRefusal(fromUtf8(choice.url), fromUtf8(choice.name));
    if (refusal.empty() && choice.token.find_first_of("\r\n\t ") != std::string::npos)
        refusal = "the token holds a space or a control character";
    if (!refusal.empty()) {
        Report::say("board.txt: " + refusal + "; no board is used");
        return;
    }
    board = std::make_shared<BoardLink>(boardFile, saveFolderFile(bestGameName),
                                        saveFolderFile(BoardLink::pendingFile));
}

std::wstring TundrelixGlobalData::saveFolderFile(const std::wstring& name) const {
    if (scoresFilePath.empty()) return L"";
    return joinPath(parentFolder(scoresFilePath), name);
}

std::wstring TundrelixGlobalData::freeAsideName() const {
    // highScores.txt.unreadable, then .unreadable.2 and on, so that no copy kept by an earlier
    // run is overwritten; once all are taken the last is used again.
    const std::wstring first = scoresFilePath + unreadableSuffix;
    std::wstring name = first;
    for (int number = 2; fileExists(name) && number <= maxAsideCopies; ++number)
        name = first + L"." + std::to_wstring(number);
    return name;
}

bool TundrelixGlobalData::keepUnreadableFile() {
    if (keptAside) return true;
    const std::wstring aside = freeAsideName();
    std::string reason;
    if (!TextFile::copyBytes(scoresFilePath, aside, reason)) {
        Report::say(toUtf8(scoresFilePath) +
                    " holds no scores that can be read, and it could not be kept as " + toUtf8(aside) + ": " +
                    reason + "; it is left as it is");
        return false;
    }
    keptAside = true;
    Report::say(toUtf8(scoresFilePath) + " holds no scores that can be read; it is kept as " + toUtf8(aside) +
                " and a new one is written");
    return true;
}

bool TundrelixGlobalData::finishGame(int finalScore) {
    const int bestBefore = highScore;
    highScore = std::max(highScore, finalScore);
    setLastScore(finalScore);
    save();
    // The merged best decides: a score that only ties what another copy saved meanwhile is
    // no new best.
    return finalScore > bestBefore && finalScore > fileBestAtSave;
}

bool TundrelixGlobalData::save() {
    if (scoresFilePath.empty()) return true;
    TextFile file(scoresFilePath);
    // The write is begun first: from then on no other program replaces the file until this
    // write is done, so the file read here is the one this write replaces.
    file.beginWrite();
    const SavedScores saved = readFile();
    fileBestAtSave = saved.high.value_or(0);
    if (saved.unreadable && !keepUnreadableFile()) {
        file.discardWrite();
        return false;
    }
    if (saved.high) highScore = std::max(highScore, *saved.high);
    if (!gameEnded && saved.last) lastScore = *saved.last;
    file.writeText(std::to_wstring(highScore) + L"\n" + std::to_wstring(lastScore) + L"\n");
    if (!file.close()) return false;
    // Our last score is in the file now; a later save without a game in between keeps
    // whatever another program has written there since.
    gameEnded = false;
    return true;
}
