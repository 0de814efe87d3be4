// TestApplication: recording and the real state switch of the test application.
#include "support/TestApplication.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "audio/Sounder.h"
#include "frame/Paths.h"
#include "frame/TextEncoding.h"
#include "game/shared/TundrelixGlobalData.h"

// A fresh, empty folder under the system's temporary folder; "" when none can be made.
static std::wstring makeScratchFolder() {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) return L"";
    std::string pattern = (base / "tundrelix-test-XXXXXX").string();
    // mkdtemp creates the folder and overwrites the six X characters in place, so it needs the
    // string's own writable buffer.
    if (!mkdtemp(pattern.data())) return L"";
    return fromUtf8(pattern.c_str());
}

TestApplication::TestApplication() : scratch(makeScratchFolder()) {
    data = std::make_shared<TundrelixGlobalData>(joinPath(scratch, L"highScores.txt"));
    appSettings.fillLoadList(list);
}

// Takes global data made by the caller and creates no scratch folder. The parameter hides the
// member of the same name, so data in this constructor means the parameter, which is empty after
// the move.
TestApplication::TestApplication(std::shared_ptr<GlobalData> data) : data(std::move(data)) {
    appSettings.fillLoadList(list);
}

TestApplication::~TestApplication() {
    // States and the global data go first: the global data writes its file as it goes.
    states.clear();
    // Drops only this object's reference: a test still holding the pointer keeps the global data
    // alive past the folder's removal.
    data.reset();
    if (!scratch.empty()) {
        std::error_code error;
        // The error_code form reports a failed removal without throwing, which matters inside a
        // destructor.
        std::filesystem::remove_all(std::filesystem::path(toUtf8(scratch)), error);
    }
}

void TestApplication::init(CmdLineParams&) {}

void TestApplication::processAudio(const float* input, float* output, int frameCount) {
    // Without a sounder the output buffer is left untouched.
    if (sounder) sounder->render(input, output, frameCount);
}

void TestApplication::run() {}

void TestApplication::quit() {
    ++quitRequests;
}

void TestApplication::quitWithStatus(int status) {
    ++quitRequests;
    // The first non-zero status wins: from 0, calls with 0, 3 and 5 leave 3.
    if (exitStatus == 0) exitStatus = status;
}

void TestApplication::setMousePosition(const TwoFloats& position) {
    mousePositions.push_back(position);
}

void TestApplication::changeState(std::wstring name, std::wstring parameter) {
    // Logged before the switch, so the request is on record whatever the switch does. The
    // parameter is only logged, not passed to states.
    stateChanges.emplace_back(name, parameter);
    states.setSounder(sounder);
    states.changeState(name);
}

void TestApplication::registerState(const std::wstring& name, GameStateCreatorBase* creator,
                                    bool startState) {
    states.registerState(name, creator, startState);
}

// Gives null when the data is unset or of another type, which ScriptedRecording::play checks for.
std::shared_ptr<TundrelixGlobalData> TestApplication::tundrelixData() const {
    return std::dynamic_pointer_cast<TundrelixGlobalData>(data);
}
