// The behaviour both SDL applications share, as one set of type-parameterised tests that
// each backend's suite instantiates with its own traits (its application class, its SDL
// audio device, how to read its window size, an event about its window, and its own table
// of mouse cases). Include it after the backend's SDL header.
//
// Everything runs for real: SDL on the test's private Xvfb, OpenGL on llvmpipe, SDL audio
// through the disk driver; the only stand-in is a game state that records what reaches it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "audio/AudioDeviceCallback.h"
#include "audio/PortAudioDevice.h"
#include "backend/common/SdlEvents.h"
#include "frame/CmdLineParams.h"
#include "frame/FrameClock.h"
#include "frame/FramePacer.h"
#include "frame/InputDevice.h"
#include "frame/KeyManager.h"
#include "game/shared/TundrelixSounder.h"
#include "host/Application.h"
#include "host/GameState.h"
#include "render/Drawer.h"
#include "support/ChildProcess.h"
#include "support/DiskAudioOutput.h"
#include "support/FileBytes.h"
#include "support/PrivateUserDatabase.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"
#include "support/XvfbServer.h"

namespace backend_cases {

using namespace sdl_events;
namespace fs = std::filesystem;

// What the recording states saw, one line per call, each prefixed by the state's number.
inline std::vector<std::wstring>& eventLog() {
    static std::vector<std::wstring> log;
    return log;
}

inline std::wstring rounded(float value) {
    return std::to_wstring(static_cast<long>(value + (value < 0 ? -0.5f : 0.5f)));
}

// A state that writes every call into the event log. It switches to a fresh "Recorder"
// on the action "Switch" and goes on writing with its own members afterwards (the switch
// waits until the call returns), and quits once `quitAfterMilliseconds` have passed.
class RecordingState : public GameState {
public:
    RecordingState(Application* application, std::shared_ptr<Sounder>)
        : GameState(application), id(++made()) {
        note(L"made");
    }
    ~RecordingState() override { note(L"destroyed"); }

    static int& made() {
        static int count = 0;
        return count;
    }
    static inline int updates = 0;
    static inline int draws = 0;
    static inline std::uint32_t quitAfterMilliseconds = 0;
    static inline std::uint32_t startTicks = 0;

    void update() override {
        ++updates;
        if (quitAfterMilliseconds && application->ticks() - startTicks >= quitAfterMilliseconds) quit();
    }
    void draw(std::shared_ptr<Drawer>) override { ++draws; }
    void keyPressed(const std::wstring& action, const std::wstring& key, Modifier modifier) override {
        note(L"keyPressed " + action + L"|" + key + L"|" + std::to_wstring(static_cast<int>(modifier)));
        if (action != L"Switch") return;
        changeState(L"Recorder", L"");
        note(L"goes on after asking for the switch");
    }
    void keyReleased(const std::wstring& action, const std::wstring& key, Modifier modifier) override {
        note(L"keyReleased " + action + L"|" + key + L"|" + std::to_wstring(static_cast<int>(modifier)));
    }
    void mousePressed(int button, const TwoFloats& position) override {
        note(L"mousePressed " + std::to_wstring(button) + L" " + rounded(position.x) + L"," +
             rounded(position.y));
    }
    void mouseReleased(int button, const TwoFloats& position) override {
        note(L"mouseReleased " + std::to_wstring(button) + L" " + rounded(position.x) + L"," +
             rounded(position.y));
    }
    void mouseMoved(const TwoFloats& position) override {
        note(L"mouseMoved " + rounded(position.x) + L"," + rounded(position.y));
    }
    void mouseWheel(int direction) override { note(L"mouseWheel " + std::to_wstring(direction)); }
    void setPaused(bool paused) override { note(paused ? L"paused" : L"resumed"); }
    void joystickAxis(const std::wstring& action, float value, int joystick, int axis) override {
        note(L"joystickAxis " + action + L"|" + std::to_wstring(value) + L"|" + std::to_wstring(joystick) +
             L"|" + std::to_wstring(axis));
    }
    void stickMoved(const TwoFloats& deflection) override {
        note(L"stickMoved " + twoDecimals(deflection.x) + L"," + twoDecimals(deflection.y));
    }
    void inputDeviceChanged(InputDevice device) override {
        note(device == InputDevice::gamepad ? L"device gamepad" : L"device keyboard and mouse");
    }
    std::wstring name() override { return L"Recorder"; }

    static std::wstring twoDecimals(float value) {
        wchar_t text[32];
        std::swprintf(text, 32, L"%.2f", static_cast<double>(value));
        return text;
    }

private:
    void note(const std::wstring& what) { eventLog().push_back(std::to_wstring(id) + L" " + what); }
    int id;
};

// A frame clock that moves only when the paced state's drawing moves it.
class SteppedClock : public FrameClock {
public:
    Duration now() override { return time; }
    void sleepUntil(Duration until) override { time = std::max(time, until); }
    Duration time{std::chrono::seconds(100)};
};

// A state whose every drawing costs 45 ms of the stepped clock (about 22 drawings a second)
// and pushes one mouse motion, to x = its drawing's number and y = markY, into SDL's queue.
// It logs "d" per drawing, "u" per update and "m <x>" per motion of its own (the pointer's
// real motions over the window are left out), and quits after `quitAfterUpdates`.
class PacedState : public GameState {
public:
    PacedState(Application* application, std::shared_ptr<Sounder>) : GameState(application) {}
    static inline SteppedClock* clock = nullptr;
    static inline int quitAfterUpdates = 0;
    static inline int updates = 0;
    static inline int draws = 0;
    static constexpr auto drawingCost = std::chrono::milliseconds(45);
    static constexpr int markY = 7;

    void update() override {
        eventLog().push_back(L"u");
        if (++updates == quitAfterUpdates) quit();
    }
    void draw(std::shared_ptr<Drawer>) override {
        eventLog().push_back(L"d");
        clock->time += drawingCost;
        SDL_Event motion = sdl_events::motionEvent(++draws, markY);
        SDL_PushEvent(&motion);
    }
    void mouseMoved(const TwoFloats& position) override {
        if (static_cast<int>(position.y + 0.5f) != markY) return;
        eventLog().push_back(L"m " + std::to_wstring(static_cast<int>(position.x + 0.5f)));
    }
    std::wstring name() override { return L"Paced"; }
};

inline GameStateCreator<PacedState> pacedCreator;

// A state that quits at its first update: plainly, or with `status` when it is not -1.
class QuittingState : public GameState {
public:
    QuittingState(Application* application, std::shared_ptr<Sounder>) : GameState(application) {}
    static inline int status = -1;

    void update() override {
        if (status < 0)
            quit();
        else
            quitWithStatus(status);
    }
    void draw(std::shared_ptr<Drawer>) override {}
    std::wstring name() override { return L"Quitting"; }
};

inline GameStateCreator<QuittingState> quittingCreator;

inline GameStateCreator<RecordingState> recorderCreator;
inline GameStateCreator<RecordingState> otherRecorderCreator;

// One application under test, in a home folder of its own, with SDL audio on the disk
// driver.
template <class Traits>
class BackendApplication : public ::testing::Test {
protected:
    using App = typename Traits::App;

    void SetUp() override {
        ASSERT_FALSE(XvfbServer::ensure(1920, 1080).empty()) << "no Xvfb";
        environment.set("HOME", home.path().string());
        environment.set("XDG_DATA_HOME", "");
        eventLog().clear();
        RecordingState::made() = 0;
        RecordingState::updates = RecordingState::draws = 0;
        RecordingState::quitAfterMilliseconds = 0;
    }
    void TearDown() override { app.reset(); }

    fs::path saveFolder() const { return home.path() / ".local" / "share" / "Tundrelix"; }

    // Makes the application and starts it with these arguments, once: a start that fails
    // fails the test.
    void start(const std::vector<std::wstring>& arguments) {
        app = std::make_unique<App>();
        CmdLineParams params(arguments);
        std::ostringstream usage;
        params.setUsageStream(&usage);
        app->init(params);
        usageText = usage.str();
    }

    // Makes a fresh recording state current.
    void record() {
        app->registerState(L"Recorder", &recorderCreator, false);
        app->changeState(L"Recorder", L"");
        eventLog().clear();
    }

    // Hands every queued SDL event to the application, for up to `milliseconds`, until the
    // log has `wanted` more entries.
    void pumpUntil(std::size_t wanted, int milliseconds) {
        const std::uint32_t start = SDL_GetTicks();
        while (eventLog().size() < wanted &&
               SDL_GetTicks() - start < static_cast<std::uint32_t>(milliseconds)) {
            SDL_Event event;
            while (SDL_PollEvent(&event)) app->handleEvent(event);
            SDL_Delay(5);
        }
    }

    TemporaryFolder home{"tundrelix-backend-home"};
    ScopedEnvironment environment;
    DiskAudioOutput audio;
    std::unique_ptr<App> app;
    std::string usageText;
};

TYPED_TEST_SUITE_P(BackendApplication);

TYPED_TEST_P(BackendApplication, StartUpOpensTheWindowAndBeginsWithTheLoadingScreen) {
    this->start({L"-win", L"-w", L"320", L"-h", L"180"});
    auto& app = *this->app;
    ASSERT_EQ(app.exitStatus(), 0);
    EXPECT_FALSE(app.quitRequested());
    int width = 0, height = 0;
    TypeParam::windowSize(app, width, height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 180);
    ASSERT_NE(app.currentState(), nullptr);
    EXPECT_EQ(app.currentState()->name(), L"LoadingScreen");
    EXPECT_EQ(app.startStateName(), L"TitleScreen");
    ASSERT_NE(app.drawer(), nullptr);
    EXPECT_EQ(app.gameSize(), app.drawer()->virtualSize());
    EXPECT_EQ(app.gameSize(), TwoFloats(1280, 720));  // 16:9 window, 16:9 game area
    ASSERT_NE(app.sounder(), nullptr);
    EXPECT_NE(dynamic_cast<typename TypeParam::SdlAudioDevice*>(app.audioDevice().get()), nullptr);
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    // The sounder holds the format the device really opened with.
    EXPECT_EQ(app.sounder()->outputChannels(), app.audioDevice()->outputChannels());
    EXPECT_EQ(app.sounder()->sampleRate(), app.audioDevice()->sampleRate());
    EXPECT_EQ(app.settings().virtualWidth, 1280);
    EXPECT_TRUE(app.settings().matchWindowAspect);
    EXPECT_EQ(this->usageText, "");
}

// A size the options refuse leaves the display's size, and one below the smallest takes the
// smallest; one larger than the display is cut to it, with one line that names config.txt
// when the size came from there.
TYPED_TEST_P(BackendApplication, RefusedOrTooLargeSizesGiveTheDisplaysSize) {
    struct Case {
        const char* name;
        std::vector<std::wstring> arguments;
        std::string config;  // config.txt before the start, "" for none
        int width, height;
        std::string message;  // the line about the window size on standard error, "" for none
        std::string refusal;  // the line about the option's value, "" for none
    };
    const std::string tooLarge = "Tundrelix: the window size 99999 x 600";
    const std::string larger = " is larger than the display, 1920 x 1080; using the display's size\n";
    const std::string nearest = "; 320, the nearest allowed, is taken\n";
    // The display is the test's 1920 x 1080 Xvfb.
    const Case cases[] = {
        {"minus one", {L"-win", L"-w", L"-1", L"-h", L"200"}, "", 1920, 200, "", ""},
        {"zero and negative",
         {L"-win", L"-w", L"0", L"-h", L"-7"},
         "",
         320,
         1080,
         "",
         "Tundrelix: -w 0: smaller than the smallest usable size, 320 pixels" + nearest +
             "Tundrelix: -h -7: not a whole number of pixels (or -1 for the display's size); ignored\n"},
        {"just below the smallest width",
         {L"-win", L"-w", L"300", L"-h", L"600"},
         "",
         320,
         600,
         "",
         "Tundrelix: -w 300: smaller than the smallest usable size, 320 pixels" + nearest},
        {"below the smallest height",
         {L"-win", L"-w", L"640", L"-h", L"179"},
         "",
         640,
         180,
         "",
         "Tundrelix: -h 179: smaller than the smallest usable size, 180 pixels; 180, the nearest allowed, is "
         "taken\n"},
        {"the smallest size", {L"-win", L"-w", L"320", L"-h", L"180"}, "", 320, 180, "", ""},
        {"not a number",
         {L"-win", L"-w", L"8e2", L"-h", L"120"},
         "",
         1920,
         180,
         "",
         "Tundrelix: -w 8e2: not a whole number of pixels (or -1 for the display's size); ignored\n"
         "Tundrelix: -h 120: smaller than the smallest usable size, 180 pixels; 180, the nearest allowed, is "
         "taken\n"},
        {"ten digits",
         {L"-win", L"-w", L"4294967296", L"-h", L"600"},
         "",
         1920,
         600,
         "",
         "Tundrelix: -w 4294967296: too large a number of pixels; ignored\n"},
        {"a flag as the value",
         {L"-win", L"-w", L"-h", L"400"},
         "",
         1920,
         400,
         "",
         "Tundrelix: -w needs a value after it; ignored\n"},
        {"wider than the display",
         {L"-win", L"-w", L"99999", L"-h", L"600"},
         "",
         1920,
         600,
         tooLarge + larger,
         ""},
        {"taller than the display",
         {L"-win", L"-w", L"800", L"-h", L"99999"},
         "",
         800,
         1080,
         "Tundrelix: the window size 800 x 99999" + larger,
         ""},
        {"wider than the display, from config.txt",
         {},
         "-win 1\n-w 99999\n-h 600\n",
         1920,
         600,
         tooLarge + " (from " + (this->saveFolder() / "config.txt").string() + ")" + larger,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        fs::remove_all(this->saveFolder(), ignored);
        if (!c.config.empty()) {
            fs::create_directories(this->saveFolder());
            std::ofstream(this->saveFolder() / "config.txt") << c.config;
        }
        testing::internal::CaptureStderr();
        this->start(c.arguments);
        const std::string messages = testing::internal::GetCapturedStderr();
        ASSERT_EQ(this->app->exitStatus(), 0);
        EXPECT_EQ(this->app->width(), c.width);
        EXPECT_EQ(this->app->height(), c.height);
        int width = 0, height = 0;
        TypeParam::windowSize(*this->app, width, height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        const std::size_t at = messages.find("Tundrelix: the window size");
        EXPECT_EQ(
            at == std::string::npos ? std::string() : messages.substr(at, messages.find('\n', at) + 1 - at),
            c.message)
            << messages;
        std::string refusal;
        for (const char* flag : {"Tundrelix: -w ", "Tundrelix: -h "}) {
            const std::size_t line = messages.find(flag);
            if (line != std::string::npos) refusal += messages.substr(line, messages.find('\n', line) + 1 - line);
        }
        EXPECT_EQ(refusal, c.refusal) << messages;
        this->app.reset();
    }
}

// A first config.txt keeps what worked: the size the window got and an audio API that
// opened, with one line for each value set aside; later starts then say nothing about them.
// A config.txt that exists stays as it is.
TYPED_TEST_P(BackendApplication, AFirstConfigKeepsOnlyWhatWorked) {
    struct Case {
        const char* name;
        std::vector<std::wstring> arguments;
        std::string config;  // config.txt before the start, "" for none
        std::string saved;   // config.txt after it, without its byte-order mark
        std::string said;    // the lines about values set aside, each after the file's path
    };
    const std::string file = (this->saveFolder() / "config.txt").string();
    // The display is the test's 1920 x 1080 Xvfb.
    const Case cases[] = {
        {"a width larger than the display",
         {L"-win", L"-w", L"99999", L"-h", L"600"},
         "",
         "-a SDL\n-h 600\n-help 0\n-m 0\n-w 1920\n-win 1\n",
         "-w 99999 is not saved (larger than the display); 1920 is saved in its place\n"},
        {"a height larger than the display",
         {L"-win", L"-w", L"640", L"-h", L"5000"},
         "",
         "-a SDL\n-h 1080\n-help 0\n-m 0\n-w 640\n-win 1\n",
         "-h 5000 is not saved (larger than the display); 1080 is saved in its place\n"},
        {"an audio API there is not",
         {L"-win", L"-w", L"640", L"-h", L"360", L"-a", L"NoSuchApi"},
         "",
         "-a SDL\n-h 360\n-help 0\n-m 0\n-w 640\n-win 1\n",
         "-a NoSuchApi is not saved (it did not open); SDL is saved in its place\n"},
        {"what worked as given",
         {L"-win", L"-w", L"640", L"-h", L"360", L"-a", L"sdl"},
         "",
         "-a sdl\n-h 360\n-help 0\n-m 0\n-w 640\n-win 1\n",
         ""},
        {"the display's size", {L"-win"}, "", "-a SDL\n-h -1\n-help 0\n-m 0\n-w -1\n-win 1\n", ""},
        {"a config.txt that exists", {}, "-win 1\n-w 99999\n-a NoSuchApi\n", "-win 1\n-w 99999\n-a NoSuchApi\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        fs::remove_all(this->saveFolder(), ignored);
        if (!c.config.empty()) {
            fs::create_directories(this->saveFolder());
            std::ofstream(this->saveFolder() / "config.txt") << c.config;
        }
        testing::internal::CaptureStderr();
        this->start(c.arguments);
        std::string messages = testing::internal::GetCapturedStderr();
        ASSERT_EQ(this->app->exitStatus(), 0);
        this->app.reset();
        const std::string bytes = fileBytes(this->saveFolder() / "config.txt");
        EXPECT_EQ(bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? bytes.substr(3) : bytes, c.saved);
        std::string said;
        for (std::size_t at = messages.find("Tundrelix: " + file + ": "); at != std::string::npos;
             at = messages.find("Tundrelix: " + file + ": ", at + 1)) {
            const std::size_t from = at + ("Tundrelix: " + file + ": ").size();
            said += messages.substr(from, messages.find('\n', from) + 1 - from);
        }
        EXPECT_EQ(said, c.said) << messages;
        if (!c.config.empty()) continue;
        // The next start takes the saved values without a word about the size.
        testing::internal::CaptureStderr();
        this->start({});
        messages = testing::internal::GetCapturedStderr();
        EXPECT_EQ(messages.find("larger than the display"), std::string::npos) << messages;
        this->app.reset();
    }
}

TYPED_TEST_P(BackendApplication, EveryAudioApiButSdlUsesPortAudioAndLeavesSdlAudioAlone) {
    struct Case {
        std::vector<std::wstring> arguments;
        bool sdlDevice;
    };
    const Case cases[] = {
        {{L"-win", L"-w", L"320", L"-h", L"180", L"-a", L"SDL"}, true},
        {{L"-win", L"-w", L"320", L"-h", L"180", L"-a", L"ALSA"}, false},
        {{L"-win", L"-w", L"320", L"-h", L"180", L"-a", L"NoSuchApi"}, false},
        {{L"-win", L"-w", L"320", L"-h", L"180", L"-a", L"sdl"}, true},  // names match without case
        {{L"-win", L"-w", L"320", L"-h", L"180", L"-a", L"Sdl"}, true},
        {{L"-win", L"-w", L"320", L"-h", L"180", L"-a"}, true},  // a missing value is left out
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments.size() > 6 ? c.arguments[6] : L"(none)"));
        std::error_code ignored;
        fs::remove_all(this->saveFolder(), ignored);
        this->start(c.arguments);
        ASSERT_EQ(this->app->exitStatus(), 0);
        AudioDevice* device = this->app->audioDevice().get();
        EXPECT_EQ(dynamic_cast<typename TypeParam::SdlAudioDevice*>(device) != nullptr, c.sdlDevice);
        EXPECT_EQ(dynamic_cast<PortAudioDevice*>(device) != nullptr, !c.sdlDevice);
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO) != 0, c.sdlDevice);
        this->app.reset();
    }
}

// The application catches the termination signals only while it lives: whatever handlers the
// program had before come back when it goes, and SDL's own never get in between. A signal
// that came while no main loop ran to act on it is not lost: once the application is gone
// (its files saved) it reaches the program's own handler.
inline volatile std::sig_atomic_t programHandlerSignal = 0;
inline volatile std::sig_atomic_t programHandlerCalls = 0;
// Whether this file was there when the handler ran (the signal comes from raise, on the
// test's own thread, so the handler may look).
inline std::string programHandlerWatchedFile;
inline volatile std::sig_atomic_t watchedFileExisted = 0;
inline void programsOwnHandler(int signal) {
    programHandlerSignal = signal;
    programHandlerCalls = programHandlerCalls + 1;
    watchedFileExisted = access(programHandlerWatchedFile.c_str(), F_OK) == 0;
}

TYPED_TEST_P(BackendApplication, TheProgramsOwnSignalHandlersComeBackWhenTheApplicationGoes) {
    const int signals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
    struct sigaction own {};
    struct sigaction before[std::size(signals)]{};
    own.sa_handler = programsOwnHandler;
    sigemptyset(&own.sa_mask);
    for (std::size_t i = 0; i < std::size(signals); ++i) sigaction(signals[i], &own, &before[i]);
    auto handlerOf = [](int signal) {
        struct sigaction now {};
        sigaction(signal, nullptr, &now);
        return now.sa_handler;
    };
    for (int sent : {0, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sent ? strsignal(sent) : "no signal");
        programHandlerSignal = 0;
        programHandlerCalls = 0;
        std::error_code ignored;
        fs::remove_all(this->saveFolder(), ignored);
        programHandlerWatchedFile = (this->saveFolder() / "highScores.txt").string();
        this->start({L"-win", L"-w", L"320", L"-h", L"180"});
        EXPECT_EQ(this->app->exitStatus(), 0);
        for (int signal : signals) EXPECT_NE(handlerOf(signal), &programsOwnHandler) << strsignal(signal);
        if (sent) std::raise(sent);
        EXPECT_EQ(programHandlerCalls, 0) << "the application's handler was not in place";
        this->app.reset();
        for (int signal : signals) EXPECT_EQ(handlerOf(signal), &programsOwnHandler) << strsignal(signal);
        EXPECT_EQ(programHandlerCalls, sent ? 1 : 0);
        EXPECT_EQ(programHandlerSignal, sent);
        if (sent) {
            EXPECT_TRUE(watchedFileExisted) << "the signal came before the scores were saved";
        }
    }
    for (std::size_t i = 0; i < std::size(signals); ++i) sigaction(signals[i], &before[i], nullptr);
}

TYPED_TEST_P(BackendApplication, HelpStopsBeforeAnythingIsOpened) {
    this->start({L"--help"});
    auto& app = *this->app;
    EXPECT_TRUE(app.helpRequested());
    EXPECT_TRUE(app.quitRequested());
    EXPECT_EQ(app.exitStatus(), 0);
    EXPECT_EQ(app.currentState(), nullptr);
    EXPECT_EQ(app.drawer(), nullptr);
    EXPECT_EQ(app.audioDevice(), nullptr);
    EXPECT_EQ(app.globalData(), nullptr);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_NE(this->usageText.find("Usage:"), std::string::npos);
    app.run();  // returns at once
    this->app.reset();
    EXPECT_FALSE(fs::exists(this->saveFolder() / "highScores.txt"));
}

TYPED_TEST_P(BackendApplication, KeysReachTheStateAsTheirBoundActions) {
    this->start({L"-win", L"-w", L"320", L"-h", L"180"});
    ASSERT_EQ(this->app->exitStatus(), 0);
    this->app->keyManager().bind(L"Fire", L"z", false);  // "z" now has two actions
    this->app->keyManager().bind(L"Select", L"Shift-a", false);
    this->record();
    const int shiftAndCtrl = KMOD_LSHIFT | KMOD_LCTRL;
    // 'a' is released between its two presses: a second press of a key still down would be
    // a repeat.
    const SDL_Event events[] = {
        keyEvent(true, 'z', 0),
        keyEvent(false, 'z', 0),
        keyEvent(true, ' ', 0),
        keyEvent(true, 'q', 0),
        keyEvent(true, 'a', shiftAndCtrl),
        keyEvent(false, 'a', shiftAndCtrl),
        keyEvent(true, 'a', KMOD_LCTRL),
        keyEvent(true, SDLK_ESCAPE, 0),
    };
    for (const SDL_Event& event : events) this->app->handleEvent(event);
    EXPECT_EQ(eventLog(), (std::vector<std::wstring>{
                              L"1 keyPressed Action|z|0",
                              L"1 keyPressed Fire|z|0",
                              L"1 keyReleased Action|z|0",
                              L"1 keyReleased Fire|z|0",
                              L"1 keyPressed Action|Space|0",
                              L"1 keyPressed |q|0",        // unbound: once, with the empty action
                              L"1 keyPressed Select|a|2",  // Shift wins over Ctrl
                              L"1 keyReleased Select|a|2",
                              L"1 keyPressed |a|1",  // "Ctrl-a" is bound to nothing
                              L"1 keyPressed Escape|Escape|0",
                          }));
}

// One rule on both libraries: a press of a key already down is the keyboard repeating it and
// reaches no state, however the library marks it; the key's release ends that, and so does
// the window losing the keyboard (the release then goes to another window).
TYPED_TEST_P(BackendApplication, EveryPhysicalPressOfAKeyReachesTheStateOnce) {
    this->start({L"-win", L"-w", L"320", L"-h", L"180"});
    ASSERT_EQ(this->app->exitStatus(), 0);
    this->record();
    const SDL_Event events[] = {
        keyEvent(true, SDLK_ESCAPE, 0), keyEvent(true, SDLK_ESCAPE, 0),  keyEvent(true, SDLK_ESCAPE, 0),
        keyEvent(true, 'z', 0),         keyEvent(false, SDLK_ESCAPE, 0), keyEvent(true, 'z', 0),
        keyEvent(true, SDLK_ESCAPE, 0), TypeParam::focusEvent(false),    TypeParam::focusEvent(true),
        keyEvent(true, SDLK_ESCAPE, 0), keyEvent(true, 'z', 0),
    };
    for (const SDL_Event& event : events) this->app->handleEvent(event);
    EXPECT_EQ(eventLog(), (std::vector<std::wstring>{
                              L"1 keyPressed Escape|Escape|0",
                              L"1 keyPressed Action|z|0",
                              L"1 keyReleased Escape|Escape|0",
                              L"1 keyPressed Escape|Escape|0",
                              L"1 paused",
                              L"1 resumed",
                              L"1 keyPressed Escape|Escape|0",
                              L"1 keyPressed Action|z|0",
                          }));
}

TYPED_TEST_P(BackendApplication, ASwitchDuringOneEventSendsItsRemainingActionsToTheNewState) {
    this->start({L"-win", L"-w", L"320", L"-h", L"180"});
    ASSERT_EQ(this->app->exitStatus(), 0);
    this->app->keyManager().bind(L"Before", L"Return", false);
    this->app->keyManager().bind(L"Switch", L"Return", false);
    this->app->keyManager().bind(L"After", L"Return", false);
    this->record();
    this->app->handleEvent(keyEvent(true, SDLK_RETURN, 0));
    EXPECT_EQ(eventLog(), (std::vector<std::wstring>{
                              L"1 keyPressed Before|Return|0",
                              L"1 keyPressed Switch|Return|0",
                              L"1 goes on after asking for the switch",
                              L"1 destroyed",  // the old state goes before the new one is made
                              L"2 made",
                              L"2 keyPressed After|Return|0",
                          }));
    ASSERT_NE(this->app->currentState(), nullptr);
    EXPECT_EQ(this->app->currentState()->name(), L"Recorder");
}

TYPED_TEST_P(BackendApplication, MouseInputIsTranslatedForTheState) {
    this->start({L"-win", L"-w", L"320", L"-h", L"180"});
    ASSERT_EQ(this->app->exitStatus(), 0);
    this->record();
    const SDL_Event events[] = {
        motionEvent(80, 45),
        buttonEvent(true, 1, 320, 180),
        buttonEvent(false, 3, 0, 0),
    };
    for (const SDL_Event& event : events) this->app->handleEvent(event);
    // Four game units per pixel: a 1280-unit game area in a 320-pixel window.
    EXPECT_EQ(eventLog(), (std::vector<std::wstring>{
                              L"1 mouseMoved 320,180",
                              L"1 mousePressed 1 1280,720",
                              L"1 mouseReleased 3 0,0",
                          }));
}

// One mouse event as a backend receives it (the wheel and the buttons beyond the third are
// where the SDL versions differ), and the one call the state is told of it.
struct MouseCase {
    const char* what;
    SDL_Event event;
    std::wstring told;
};

// The backend's table, TypeParam::mouseCases(), in a 320 x 180 window: four game units a pixel.
TYPED_TEST_P(BackendApplication, TheWheelAndTheButtonsReachTheStateAsTheirBackendSendsThem) {
    this->start({L"-win", L"-w", L"320", L"-h", L"180"});
    ASSERT_EQ(this->app->exitStatus(), 0);
    this->record();
    for (const MouseCase& c : TypeParam::mouseCases()) {
        SCOPED_TRACE(c.what);
        eventLog().clear();
        this->app->handleEvent(c.event);
        EXPECT_EQ(eventLog(), std::vector<std::wstring>{c.told});
    }
}

TYPED_TEST_P(BackendApplication, AResizedWindowLetterboxesTheGameAndConvertsThePointerThroughIt) {
    this->start({L"-win", L"-w", L"320", L"-h", L"180"});
    ASSERT_EQ(this->app->exitStatus(), 0);
    this->record();
    TypeParam::resize(*this->app, 500, 350);
    const std::uint32_t start = SDL_GetTicks();
    while (this->app->drawer()->windowSize() != TwoFloats(500, 350) && SDL_GetTicks() - start < 5000) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) this->app->handleEvent(event);
        SDL_Delay(5);
    }
    ASSERT_EQ(this->app->drawer()->windowSize(), TwoFloats(500, 350));
    EXPECT_EQ(this->app->gameSize(), TwoFloats(1280, 720));  // the game plays on as it was
    eventLog().clear();
    // The game area is 500 x 281 pixels, 35 rows below the window's top.
    this->app->handleEvent(motionEvent(250, 175));
    this->app->handleEvent(buttonEvent(true, 1, 0, 35));
    this->app->handleEvent(buttonEvent(false, 1, 500, 316));
    // Over the bars above and below the game, and beyond the window (a drag on SDL 2): at
    // the game area's nearest edge, never outside the arena.
    this->app->handleEvent(motionEvent(100, 5));
    this->app->handleEvent(motionEvent(499, 349));
    this->app->handleEvent(buttonEvent(true, 1, 250, 340));
    this->app->handleEvent(buttonEvent(false, 1, 900, 1000));
    EXPECT_EQ(eventLog(), (std::vector<std::wstring>{
                              L"1 mouseMoved 640,359",  // 140 of the 281 rows: 358.7 units
                              L"1 mousePressed 1 0,0",
                              L"1 mouseReleased 1 1280,720",
                              L"1 mouseMoved 256,0",
                              L"1 mouseMoved 1277,720",
                              L"1 mousePressed 1 640,720",
                              L"1 mouseReleased 1 1280,720",
                          }));
    EXPECT_EQ(this->app->toWindowPixels(TwoFloats(640, 360)), TwoFloats(250, 175.5f));
}

TYPED_TEST_P(BackendApplication, TheStateIsPausedWhileTheWindowHasNoFocusOrIsMinimised) {
    this->start({L"-win", L"-w", L"320", L"-h", L"180"});
    ASSERT_EQ(this->app->exitStatus(), 0);
    this->record();
    this->app->keyManager().bind(L"Switch", L"Return", false);
    const SDL_Event events[] = {
        TypeParam::focusEvent(false),    TypeParam::focusEvent(false),   TypeParam::minimiseEvent(true),
        TypeParam::focusEvent(true),     keyEvent(true, SDLK_RETURN, 0), TypeParam::minimiseEvent(false),
        TypeParam::minimiseEvent(false),
    };
    for (const SDL_Event& event : events) this->app->handleEvent(event);
    EXPECT_EQ(eventLog(), (std::vector<std::wstring>{
                              L"1 paused",  // told once, however many reasons there are
                              L"1 keyPressed Switch|Return|0",
                              L"1 goes on after asking for the switch",
                              L"1 destroyed",
                              L"2 made",
                              L"2 paused",  // a state made while the window is away starts paused
                              L"2 resumed",
                          }));
    EXPECT_FALSE(this->app->paused());
}

TYPED_TEST_P(BackendApplication, JoystickBallsAndWindowEventsAreIgnored) {
    this->start({L"-win", L"-w", L"320", L"-h", L"180"});
    ASSERT_EQ(this->app->exitStatus(), 0);
    this->record();
    SDL_Event ball{};
    ball.type = SDL_JOYBALLMOTION;
    this->app->handleEvent(ball);
    this->app->handleEvent(TypeParam::windowEvent());
    EXPECT_TRUE(eventLog().empty());
    EXPECT_FALSE(this->app->quitRequested());
}

TYPED_TEST_P(BackendApplication, MousePositionIsSetInGameUnitsAndOnlyThePlayersOwnMotionsReachTheState) {
    this->start({L"-win", L"-w", L"320", L"-h", L"180"});
    ASSERT_EQ(this->app->exitStatus(), 0);
    this->record();
    this->pumpUntil(1000, 300);  // let the window appear first
    eventLog().clear();
    // Away from the window's centre, where a fresh server keeps its pointer: game units
    // (320, 180) are pixel (80, 45) of the 320-pixel window.
    this->app->setMousePosition(TwoFloats(320, 180));
    int x = -1, y = -1;
    const std::uint32_t start = SDL_GetTicks();
    while ((x != 80 || y != 45) && SDL_GetTicks() - start < 2000) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) this->app->handleEvent(event);
        SDL_GetMouseState(&x, &y);
        SDL_Delay(5);
    }
    EXPECT_EQ(x, 80);
    EXPECT_EQ(y, 45);
    this->pumpUntil(1, 200);
    // The motion the warp itself causes is not the player's: a state that moved the pointer
    // knows where it is, and a gamepad player's steering stays with the pad.
    EXPECT_EQ(eventLog(), std::vector<std::wstring>{});
    this->app->handleEvent(motionEvent(81, 45));
    EXPECT_EQ(eventLog(), std::vector<std::wstring>{L"1 mouseMoved 324,180"});
}

TYPED_TEST_P(BackendApplication, StateRegistryKeepsTheFirstCreatorAndTheLastStartFlag) {
    this->app = std::make_unique<typename TypeParam::App>();
    auto& app = *this->app;
    // Before any start state is named, "-start state-" looks up "" and changes nothing.
    app.changeState(L"-start state-", L"");
    EXPECT_EQ(app.currentState(), nullptr);
    app.registerState(L"Recorder", &recorderCreator, false);
    app.registerState(L"Recorder", &otherRecorderCreator, true);  // creator ignored, flag kept
    app.registerState(L"Other", &otherRecorderCreator, false);
    EXPECT_EQ(app.startStateName(), L"Recorder");
    app.changeState(L"Nowhere", L"");
    EXPECT_EQ(app.currentState(), nullptr);
    app.changeState(L"-start state-", L"ignored parameter");
    ASSERT_NE(app.currentState(), nullptr);
    GameState* first = app.currentState().get();
    app.changeState(L"Unknown", L"");
    EXPECT_EQ(app.currentState().get(), first);  // an unknown name keeps the current state
    eventLog().clear();
    app.changeState(L"Recorder", L"");
    EXPECT_EQ(eventLog().size(), 2u);
    EXPECT_NE(eventLog()[0].find(L"destroyed"), std::wstring::npos);
    EXPECT_NE(eventLog()[1].find(L"made"), std::wstring::npos);
}

TYPED_TEST_P(BackendApplication, QuitEventEndsTheLoopAfterTheFrameInWhichItArrives) {
    this->start({L"-win", L"-w", L"320", L"-h", L"180"});
    ASSERT_EQ(this->app->exitStatus(), 0);
    this->record();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    this->app->run();
    EXPECT_TRUE(this->app->quitRequested());
    EXPECT_EQ(RecordingState::updates, 1);
    EXPECT_EQ(RecordingState::draws, 1);
}

TYPED_TEST_P(BackendApplication, AStateThatQuitsWithAStatusEndsTheLoopWithItAndAPlainQuitWithZero) {
    struct Case {
        int asked;  // -1: a plain quit
        int exitStatus;
    };
    for (const Case c : {Case{-1, 0}, Case{1, 1}, Case{0, 0}}) {
        SCOPED_TRACE(c.asked);
        this->start({L"-win", L"-w", L"320", L"-h", L"180"});
        ASSERT_EQ(this->app->exitStatus(), 0);
        QuittingState::status = c.asked;
        this->app->registerState(L"Quitting", &quittingCreator, false);
        this->app->changeState(L"Quitting", L"");
        this->app->run();
        EXPECT_TRUE(this->app->quitRequested());
        EXPECT_EQ(this->app->exitStatus(), c.exitStatus);
        this->app.reset();
    }
}

TYPED_TEST_P(BackendApplication, TheLoopRunsAtMostSixtyFramesPerSecond) {
    this->start({L"-win", L"-w", L"320", L"-h", L"180"});
    ASSERT_EQ(this->app->exitStatus(), 0);
    this->record();
    RecordingState::startTicks = this->app->ticks();
    RecordingState::quitAfterMilliseconds = 1000;
    this->app->run();
    // One second; Xvfb ignores vertical sync, so only the clock holds the rate. Where the
    // swap interval is accepted, the first few turns find that out and draw without an
    // update; from then on a drawing follows one update, or up to four on a busy machine.
    EXPECT_LE(RecordingState::updates, 62);
    EXPECT_GE(RecordingState::updates, 15);
    EXPECT_GE(RecordingState::draws * FramePacer::maxUpdatesPerDrawing, RecordingState::updates);
    EXPECT_LE(RecordingState::draws, RecordingState::updates + FramePacer::quickTurnsBeforeClockPacing);
}

TYPED_TEST_P(BackendApplication, SlowDrawingsGetSixtyUpdatesASecondEachAfterTheInputBeforeIt) {
    // A window of 1280 x 720 game units over 1280 x 720 pixels: positions stay whole.
    this->start({L"-win", L"-w", L"1280", L"-h", L"720"});
    ASSERT_EQ(this->app->exitStatus(), 0);
    SteppedClock clock;
    PacedState::clock = &clock;
    PacedState::updates = PacedState::draws = 0;
    PacedState::quitAfterUpdates = 180;  // three seconds of updates
    this->app->setTestOptions({.frameClock = &clock});
    this->app->registerState(L"Paced", &pacedCreator, false);
    this->app->changeState(L"Paced", L"");
    eventLog().clear();
    const auto start = clock.time;
    this->app->run();
    EXPECT_TRUE(this->app->quitRequested());

    // The log read turn by turn: a turn is the updates (each after the motions that came
    // before it) up to a drawing.
    std::vector<int> updatesPerDrawing(1, 0);
    std::vector<int> motions;
    int updatesSoFar = 0;
    for (const std::wstring& line : eventLog()) {
        if (line == L"u") {
            ++updatesPerDrawing.back();
            ++updatesSoFar;
        } else if (line == L"d") {
            updatesPerDrawing.push_back(0);
        } else if (line.rfind(L"m ", 0) == 0) {
            const int x = std::stoi(line.substr(2));
            // The motion pushed during drawing x reaches the state after that drawing and
            // before the first update of the next turn, in order.
            ASSERT_EQ(x, static_cast<int>(motions.size()) + 1) << "motions out of order";
            ASSERT_EQ(updatesPerDrawing.size(), static_cast<std::size_t>(x) + 1) << "motion " << x;
            ASSERT_EQ(updatesPerDrawing.back(), 0) << "motion " << x << " came after an update";
            motions.push_back(x);
        }
    }
    EXPECT_EQ(updatesSoFar, 180);
    // Drawings of 45 ms: two or three updates before each (the first turn runs one, the
    // last stops at the quit; nothing follows the last drawing), and 60 updates a second of
    // the loop's clock.
    ASSERT_GT(updatesPerDrawing.size(), 3u);
    EXPECT_EQ(updatesPerDrawing[0], 1);
    EXPECT_EQ(updatesPerDrawing.back(), 0);
    for (std::size_t i = 1; i + 2 < updatesPerDrawing.size(); ++i) {
        EXPECT_GE(updatesPerDrawing[i], 2) << "turn " << i;
        EXPECT_LE(updatesPerDrawing[i], 3) << "turn " << i;
    }
    const double seconds = std::chrono::duration<double>(clock.time - start).count();
    EXPECT_NEAR(180.0 / seconds, 60.0, 1.5);
    EXPECT_EQ(static_cast<std::size_t>(PacedState::draws), motions.size() + 1);
}

TYPED_TEST_P(BackendApplication, MuteSilencesTheSoundButKeepsTheDeviceRunning) {
    for (bool muted : {false, true}) {
        SCOPED_TRACE(muted ? "muted" : "not muted");
        DiskAudioOutput output;
        std::vector<std::wstring> arguments{L"-win", L"-w", L"320", L"-h", L"180"};
        if (muted) arguments.push_back(L"-m");
        this->start(arguments);
        ASSERT_EQ(this->app->exitStatus(), 0);
        EXPECT_EQ(this->app->muted(), muted);
        auto sounder = std::dynamic_pointer_cast<TundrelixSounder>(this->app->sounder());
        ASSERT_NE(sounder, nullptr);
        sounder->choosePitches();
        this->record();
        for (int i = 0; i < 8; ++i) {
            sounder->playEnemyDestroyed(i / 8.0f);
            sounder->playPickup(i / 8.0f);
        }
        RecordingState::startTicks = this->app->ticks();
        RecordingState::quitAfterMilliseconds = 700;
        this->app->run();
        this->app.reset();  // closes the device
        std::vector<std::int16_t> samples = output.int16Samples();
        ASSERT_GT(samples.size(), 4096u);
        const auto loud =
            std::count_if(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; });
        if (muted)
            EXPECT_EQ(loud, 0);
        else
            EXPECT_GT(loud, 1000);
        std::error_code ignored;
        fs::remove_all(this->saveFolder(), ignored);
    }
}

// A state that ends the loop once the application's SDL audio blocks have grown to their
// longest, or after half a minute.
class BlockWatcher : public GameState {
public:
    BlockWatcher(Application* application, std::shared_ptr<Sounder>)
        : GameState(application), start(application->ticks()) {}
    static inline std::function<int()> blockFrames;
    static inline int longest = 0;
    void update() override {
        if (blockFrames() >= longest || application->ticks() - start > 30000) quit();
    }
    void draw(std::shared_ptr<Drawer>) override {}
    std::wstring name() override { return L"BlockWatcher"; }

private:
    std::uint32_t start;
};

inline GameStateCreator<BlockWatcher> blockWatcherCreator;

// Stands in for the application's audio callback, slower on purpose than any block lasts.
class SlowSdlCallback : public AudioDeviceCallback {
public:
    void processAudio(const float*, float* output, int frameCount) override {
        std::fill(output, output + 2 * frameCount, 0.0f);
        SDL_Delay(110);  // 4096 frames last 93 ms
    }
};

TYPED_TEST_P(BackendApplication, TheMainLoopGivesAnSdlAudioCallbackThatFallsBehindLongerBlocks) {
    DiskAudioOutput output;
    this->start({L"-win", L"-w", L"320", L"-h", L"180"});
    ASSERT_EQ(this->app->exitStatus(), 0);
    auto* device = dynamic_cast<typename TypeParam::SdlAudioDevice*>(this->app->audioDevice().get());
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->blockFrames(), 1024);
    SlowSdlCallback slow;
    SDL_LockAudio();  // the audio thread reads the callback under this lock
    device->setCallback(&slow);
    SDL_UnlockAudio();
    BlockWatcher::blockFrames = [device] { return device->blockFrames(); };
    BlockWatcher::longest = TypeParam::SdlAudioDevice::maxFramesPerCallback;
    this->app->registerState(L"BlockWatcher", &blockWatcherCreator, false);
    this->app->changeState(L"BlockWatcher", L"");
    this->app->run();
    EXPECT_EQ(device->blockFrames(), 4096);
    this->app.reset();  // closes the device before the slow callback goes
}

TYPED_TEST_P(BackendApplication, AFirstRunLeavesItsThreeFilesBehind) {
    this->start({L"-win", L"-w", L"320", L"-h", L"180"});
    ASSERT_EQ(this->app->exitStatus(), 0);
    this->app.reset();
    const std::string bom = "\xEF\xBB\xBF";
    EXPECT_EQ(fileBytes(this->saveFolder() / "config.txt"),
              bom + "-a SDL\n-h 180\n-help 0\n-m 0\n-w 320\n-win 1\n");
    EXPECT_EQ(fileBytes(this->saveFolder() / "keyconfig.txt"),
              bom +
                  "P1Down CursorDown\nP1Left CursorLeft\nP1Right CursorRight\nP1Up CursorUp\n"
                  "Escape Escape\nConfirm Joy0Button0\nDelete Joy0Button1\nCopy Joy0Button2\n"
                  "Paste Joy0Button3\nReplay Joy0Button3\nUndo Joy0Button4\nSelectAll Joy0Button5\nEscape "
                  "Joy0Button6\n"
                  "Pause Joy0Button7\nAction Space\nPause p\nAction z\n");
    EXPECT_EQ(fileBytes(this->saveFolder() / "highScores.txt"), bom + "0\n0\n");
}

// A user without HOME or XDG_DATA_HOME whom the user database does not know, or gives a
// home folder that is no absolute path (relative, empty), has no save folder: the game
// plays, saves nothing anywhere (not under the current folder either) and says so once at
// the start. Run in a child that becomes such a user.
TYPED_TEST_P(BackendApplication, WithoutAKnownHomeNothingIsSavedAnywhereAndTheStartSaysSo) {
    if (getuid() != 0) GTEST_SKIP() << "needs root to become a user without a home folder";
    struct Case {
        const char* what;
        const char* databaseHome;  // nullptr: a user the database does not know
    };
    const Case cases[] = {
        {"a user the database does not know", nullptr},
        {"a relative home folder", "relative"},
        {"a relative home folder below the current one", "./home/player"},
        {"an empty home folder", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TemporaryFolder workFolder{"tundrelix-no-home-cwd"};
        fs::permissions(workFolder.path(), fs::perms::all);
        const TemporaryFolder scratch;
        const ChildProcess::Result result = ChildProcess::run([&] {
            unsetenv("HOME");
            unsetenv("XDG_DATA_HOME");
            if (chdir(workFolder.path().c_str()) != 0) return 10;
            if (c.databaseHome) {
                if (const int failed =
                        PrivateUserDatabase::becomeUserWithHome(c.databaseHome, scratch.file("passwd")))
                    return failed;
            } else if (setgid(54321) != 0 || setuid(54321) != 0) {
                return 10;
            }
            this->start({L"-win", L"-w", L"320", L"-h", L"180"});
            if (this->app->exitStatus() != 0 || this->app->currentState() == nullptr) return 11;
            this->app.reset();
            return 0;
        });
        ASSERT_TRUE(result.exited) << "signal " << result.signal;
        if (result.exitStatus == PrivateUserDatabase::cannotIsolate) {
            std::cout << c.what << ": not tried, there is no mount namespace of its own here" << std::endl;
            continue;
        }
        ASSERT_NE(result.exitStatus, 10) << "could not become an unknown user";
        ASSERT_NE(result.exitStatus, PrivateUserDatabase::cannotBecome) << "could not become the user";
        EXPECT_EQ(result.exitStatus, 0) << result.standardError;
        const std::string line =
            "Tundrelix: nothing will be saved: HOME and XDG_DATA_HOME are not set and the user database names no "
            "home folder\n";
        EXPECT_NE(result.standardError.find(line), std::string::npos) << result.standardError;
        EXPECT_EQ(result.standardError.find(line), result.standardError.rfind(line)) << "said more than once";
        // Not in the root folder, and not in the current one.
        EXPECT_TRUE(fs::is_empty(workFolder.path()));
        for (const char* name : {"/Tundrelix", "/config.txt", "/keyconfig.txt", "/highScores.txt"}) {
            SCOPED_TRACE(name);
            EXPECT_FALSE(fs::exists(name));
        }
    }
}

TYPED_TEST_P(BackendApplication, NoWindowEndsStartUpWithStatusOne) {
    this->environment.set("DISPLAY", ":9999");
    this->environment.set("SDL_VIDEODRIVER", "x11");
    this->start({L"-win", L"-w", L"320", L"-h", L"180"});
    auto& app = *this->app;
    EXPECT_EQ(app.exitStatus(), 1);
    EXPECT_TRUE(app.quitRequested());
    EXPECT_EQ(app.currentState(), nullptr);
    EXPECT_EQ(app.drawer(), nullptr);
    EXPECT_EQ(app.audioDevice(), nullptr);
    app.run();  // returns at once
}

REGISTER_TYPED_TEST_SUITE_P(
    BackendApplication, StartUpOpensTheWindowAndBeginsWithTheLoadingScreen,
    RefusedOrTooLargeSizesGiveTheDisplaysSize, AFirstConfigKeepsOnlyWhatWorked,
    EveryAudioApiButSdlUsesPortAudioAndLeavesSdlAudioAlone,
    TheProgramsOwnSignalHandlersComeBackWhenTheApplicationGoes, HelpStopsBeforeAnythingIsOpened,
    KeysReachTheStateAsTheirBoundActions, EveryPhysicalPressOfAKeyReachesTheStateOnce,
    ASwitchDuringOneEventSendsItsRemainingActionsToTheNewState, MouseInputIsTranslatedForTheState,
    TheWheelAndTheButtonsReachTheStateAsTheirBackendSendsThem,
    AResizedWindowLetterboxesTheGameAndConvertsThePointerThroughIt,
    TheStateIsPausedWhileTheWindowHasNoFocusOrIsMinimised, JoystickBallsAndWindowEventsAreIgnored,
    MousePositionIsSetInGameUnitsAndOnlyThePlayersOwnMotionsReachTheState,
    StateRegistryKeepsTheFirstCreatorAndTheLastStartFlag, QuitEventEndsTheLoopAfterTheFrameInWhichItArrives,
    AStateThatQuitsWithAStatusEndsTheLoopWithItAndAPlainQuitWithZero, TheLoopRunsAtMostSixtyFramesPerSecond,
    SlowDrawingsGetSixtyUpdatesASecondEachAfterTheInputBeforeIt, MuteSilencesTheSoundButKeepsTheDeviceRunning,
    TheMainLoopGivesAnSdlAudioCallbackThatFallsBehindLongerBlocks, AFirstRunLeavesItsThreeFilesBehind,
    WithoutAKnownHomeNothingIsSavedAnywhereAndTheStartSaysSo, NoWindowEndsStartUpWithStatusOne);

}  // namespace backend_cases
