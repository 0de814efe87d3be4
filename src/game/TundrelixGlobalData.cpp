// TundrelixGlobalData: the running score and the saved best and last scores.
#include "game/TundrelixGlobalData.h"

#include <algorithm>
#include <utility>

#include "frame/Paths.h"
#include "frame/TextEncoding.h"
#include "frame/TextFile.h"

namespace {
const wchar_t* const scoresFileName = L"highScores.txt";
}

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
    if (!file.readLine(line) && leadingInteger(line, value)) saved.high = value;
    if (!file.readLine(line) && leadingInteger(line, value)) saved.last = value;
    return saved;
}

std::wstring TundrelixGlobalData::saveFolderFile(const std::wstring& name) const {
    if (scoresFilePath.empty()) return L"";
    return joinPath(parentFolder(scoresFilePath), name);
}

void TundrelixGlobalData::finishGame(int finalScore) {
    highScore = std::max(highScore, finalScore);
    setLastScore(finalScore);
    save();
}

bool TundrelixGlobalData::save() {
    if (scoresFilePath.empty()) return true;
    TextFile file(scoresFilePath);
    // The write is begun first: from then on no other program replaces the file until this
    // write is done, so the file read here is the one this write replaces.
    file.beginWrite();
    const SavedScores saved = readFile();
    if (saved.high) highScore = std::max(highScore, *saved.high);
    if (!gameEnded && saved.last) lastScore = *saved.last;
    file.writeText(std::to_wstring(highScore) + L"\n" + std::to_wstring(lastScore) + L"\n");
    return file.close();
}
