// TundrelixGlobalData: the running score and the saved best and last scores.
#include "game/TundrelixGlobalData.h"

#include <utility>

#include "frame/Paths.h"
#include "frame/TextEncoding.h"
#include "frame/TextFile.h"

namespace {
const wchar_t* const scoresFileName = L"highScores.txt";
}

TundrelixGlobalData::TundrelixGlobalData() : TundrelixGlobalData(saveFilePath(scoresFileName)) {}

TundrelixGlobalData::TundrelixGlobalData(std::wstring scoresPath) : scoresFilePath(std::move(scoresPath)) {
    if (!fileExists(scoresFilePath)) return;
    TextFile file(scoresFilePath);
    std::wstring line;
    if (!file.readLine(line)) leadingInteger(line, highScore);
    if (!file.readLine(line)) leadingInteger(line, lastScore);
}

TundrelixGlobalData::~TundrelixGlobalData() {
    if (scoresFilePath.empty()) return;
    TextFile file(scoresFilePath);
    file.writeText(std::to_wstring(highScore) + L"\n" + std::to_wstring(lastScore) + L"\n", true);
}
