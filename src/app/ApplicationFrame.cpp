// ApplicationFrame: the start-up steps, main loop, state switching, window events and
// teardown, shared by both SDL backends.
#include "app/ApplicationFrame.h"

#include <algorithm>
#include <csignal>
#include <cwctype>
#include <utility>

#include "audio/AudioDevice.h"
#include "audio/PortAudioDevice.h"
#include "audio/Sounder.h"
#include "frame/CmdLineParams.h"
#include "frame/KeyManager.h"
#include "frame/Paths.h"
#include "frame/Report.h"
#include "frame/TextEncoding.h"
#include "game/screens/LoadingScreen.h"
#include "host/GameState.h"
#include "host/GlobalData.h"
#include "host/LoadList.h"
#include "render/Drawer.h"
#include "render/EmbeddedImages.h"

namespace {

// The audio API name that selects the backend's SDL audio device; any other name selects
// PortAudio.
const wchar_t* const sdlAudioApi = L"SDL";

// Audio API names are matched without regard to case: "sdl" is "SDL".
bool isSdlAudioApi(const std::wstring& name) {
    const std::wstring sdl = sdlAudioApi;
    return name.size() == sdl.size() &&
           std::equal(name.begin(), name.end(), sdl.begin(),
                      [](wchar_t a, wchar_t b) { return std::towupper(a) == std::towupper(b); });
}

// The first state is made directly, not by name.
GameStateCreator<LoadingScreen> loadingScreenCreator;

}  // namespace

ApplicationFrame::ApplicationFrame() : gameLoadList(std::make_unique<LoadList>()) {
    // A state made while the window is away starts paused.
    states.setSwitchListener([this] {
        statePaused = false;
        notifyPaused();
        input.tellNewState();
    });
}

ApplicationFrame::~ApplicationFrame() {
    releaseMembers();
}

void ApplicationFrame::setKeyManager(std::unique_ptr<KeyManager> keyManager) {
    keys = std::move(keyManager);
    input.setKeyManager(keys.get());
}

void ApplicationFrame::fail(const std::string& what) {
    Report::say(what);
    status = 1;
    quit();
}

void ApplicationFrame::addOptions(CmdLineParams& params, CmdLineCallback* handler) {
    const auto widthCheck = [](std::wstring& value) {
        return CmdLineParams::windowSizeRefusal(value, minimumWindowWidth);
    };
    const auto heightCheck = [](std::wstring& value) {
        return CmdLineParams::windowSizeRefusal(value, minimumWindowHeight);
    };
    params.addOption(L"width", L"--width", L"-w", true, L"-1", handler, widthCheck);
    params.addOption(L"height", L"--height", L"-h", true, L"-1", handler, heightCheck);
    params.addOption(L"window", L"--window", L"-win", false, L"", handler);
    params.addOption(L"mute", L"--mute", L"-m", false, L"", handler);
    params.addOption(L"audioAPI", L"--audio-api", L"-a", true, defaultAudioApi, handler);
    params.addOption(L"help", L"--help", L"-help", false, L"", handler);
    // A recorded game to play, for this run only: the game takes it from the settings.
    params.addCommandLineOption(L"replay", L"--replay", L"-r", true, handler);
    // The board and the name to send new bests under: kept in board.txt, not in config.txt.
    params.addCommandLineOption(L"board", L"--board", L"-b", true, handler);
    params.addCommandLineOption(L"name", L"--name", L"-n", true, handler);
}

void ApplicationFrame::init(CmdLineParams& params) {
    if (!readOptions(params)) return;
    setUpGame();
    signals.catchSignals();
    const bool sdlAudio = isSdlAudioApi(options.audioApi);
    if (!startPlatformLibrary(sdlAudio)) return;
    fitWindowToDisplay();
    if (!openWindowAndDrawer()) return;
    openJoysticks();
    saveFirstConfig(params, openAudio(sdlAudio));
    prepareInputAndImages();
    startLoadingScreen();
}

bool ApplicationFrame::readOptions(CmdLineParams& params) {
    addOptions(params, this);
    // A first config.txt is written once the window and the sound are open, with what worked.
    params.deliver();
    if (options.help) return false;
    options.widthFromConfig = params.fromConfigFile(L"width");
    options.heightFromConfig = params.fromConfigFile(L"height");
    options.configFilePath = params.configPath();
    return true;
}

void ApplicationFrame::setUpGame() {
    if (!keys) setKeyManager(std::make_unique<KeyManager>());
    // Lines of keyconfig.txt that name no key go before the defaults come in, so that the
    // actions they meant keep their default keys.
    keys->checkKeyNames();
    appSettings.setUp(*this, *keys);
    appSettings.fillLoadList(*gameLoadList);
    // With the defaults in, a missing keyconfig.txt is written now, not only at the exit.
    keys->writeIfNew();

    const std::string noSaveFolder = saveFolderUnknownReason();
    if (!noSaveFolder.empty()) Report::say("nothing will be saved: " + noSaveFolder);

    gameGlobalData = appSettings.createGlobalData();
}

bool ApplicationFrame::startPlatformLibrary(bool withAudio) {
    const std::string failure = startPlatform(withAudio);
    if (!failure.empty()) {
        fail(failure);
        return false;
    }
    platformStarted = true;
    return true;
}

void ApplicationFrame::fitWindowToDisplay() {
    // The display's size is known only once the platform has started. A window larger than
    // the display could not open (or would hang off it): it gets the display's size.
    int displayWidth = 0, displayHeight = 0;
    displaySize(displayWidth, displayHeight);
    int& width = options.width;
    int& height = options.height;
    options.askedWidth = width;
    options.askedHeight = height;
    if (width == -1) width = displayWidth;
    if (height == -1) height = displayHeight;
    const bool tooWide = displayWidth > 0 && width > displayWidth;
    const bool tooTall = displayHeight > 0 && height > displayHeight;
    if (!tooWide && !tooTall) return;
    const bool fromConfig = (tooWide && options.widthFromConfig) || (tooTall && options.heightFromConfig);
    Report::say("the window size " + std::to_string(width) + " x " + std::to_string(height) +
                (fromConfig ? " (from " + toUtf8(options.configFilePath) + ")" : std::string()) +
                " is larger than the display, " + std::to_string(displayWidth) + " x " +
                std::to_string(displayHeight) + "; using the display's size");
    if (tooWide) width = displayWidth;
    if (tooTall) height = displayHeight;
}

bool ApplicationFrame::openWindowAndDrawer() {
    const std::string failure = openWindow(options.width, options.height, options.windowed, vsync);
    if (!failure.empty()) {
        fail(failure);
        return false;
    }
    choosePacing();
    fullScreenNow = !options.windowed;

    gameDrawer = appSettings.createDrawer();
    if (gameDrawer) {
        // Full screen on the desktop and high-density displays give a drawable of a size
        // other than the one asked for.
        int drawableWidth = options.width, drawableHeight = options.height;
        drawableSize(drawableWidth, drawableHeight);
        gameDrawer->initialise(drawableWidth, drawableHeight, appSettings.gameArea());
        gameAreaSize = gameDrawer->virtualSize();
    } else {
        gameAreaSize = TwoFloats(static_cast<float>(appSettings.virtualWidth),
                                 static_cast<float>(appSettings.virtualHeight));
    }
    input.setDrawer(gameDrawer.get());
    return true;
}

bool ApplicationFrame::openAudio(bool sdlAudio) {
    if (sdlAudio)
        device = createPlatformAudioDevice();
    else
        device = std::make_shared<PortAudioDevice>();
    device->setHostApi(options.audioApi);
    device->setCallback(this);

    gameSounder = appSettings.createSounder();
    auto copyFormat = [this] {
        if (gameSounder) {
            gameSounder->setChannels(device->inputChannels(), device->outputChannels());
            gameSounder->setSampleRate(device->sampleRate());
        }
        audioOutputChannels.store(device->outputChannels(), std::memory_order_relaxed);
    };
    copyFormat();
    // A machine without sound plays silently, saying so once (unless the sound was turned
    // off anyway).
    const bool audioOpened = device->open();
    if (!audioOpened && !options.mute)
        Report::say("no sound: " + device->failureReason() + "; playing silently");
    // The SDL device learns its real format only when it opens.
    if (sdlAudio) copyFormat();
    return audioOpened;
}

void ApplicationFrame::saveFirstConfig(CmdLineParams& params, bool audioOpened) {
    // A size larger than the display is saved as the size the window got, so that later
    // starts do not cut it again; -1 stays the display's size wherever the game runs.
    const auto saveSize = [&](const wchar_t* name, int asked, int got) {
        if (asked != -1 && asked != got)
            params.saveInstead(name, std::to_wstring(got), "larger than the display");
    };
    saveSize(L"width", options.askedWidth, options.width);
    saveSize(L"height", options.askedHeight, options.height);
    // An audio API that did not open would silence every later start; the default is saved
    // in its place (when the default itself failed, it stays as it was given).
    if (!audioOpened && !isSdlAudioApi(options.audioApi))
        params.saveInstead(L"audioAPI", defaultAudioApi, "it did not open");
    params.writeNewConfig();
}

void ApplicationFrame::startLoadingScreen() {
    states.setSounder(gameSounder);
    states.start(loadingScreenCreator);
    if (auto* loading = dynamic_cast<LoadingScreen*>(states.current().get())) {
        const auto& c = appSettings.loadingColours;
        loading->setColours(c[0].x, c[0].y, c[0].z, c[1].x, c[1].y, c[1].z, c[2].x, c[2].y, c[2].z, c[3].x,
                            c[3].y, c[3].z);
    }
}

void ApplicationFrame::handleOption(const std::wstring& name, const std::wstring& value) {
    if (name == L"replay" || name == L"board" || name == L"name") {
        appSettings.handleOption(name, value);
    } else if (name == L"width" || name == L"height") {
        int& field = name == L"width" ? options.width : options.height;
        // The option's check has refused anything but -1 and sizes a window can have.
        int number;
        if (leadingInteger(value, number)) field = number;
    } else if (name == L"window") {
        options.windowed = true;
    } else if (name == L"mute") {
        options.mute = true;
    } else if (name == L"audioAPI") {
        options.audioApi = value;
    } else if (name == L"help") {
        options.help = true;
        quit();
    }
}

void ApplicationFrame::processAudio(const float* input, float* output, int frameCount) {
    if (gameSounder) gameSounder->render(input, output, frameCount);
    if (options.mute && output && frameCount > 0) {
        int channels = std::max(audioOutputChannels.load(std::memory_order_relaxed), 1);
        std::fill(output, output + static_cast<std::size_t>(frameCount) * channels, 0.0f);
    }
}

void ApplicationFrame::choosePacing() {
    const int interval = FramePacer::swapIntervalFor(displayRefreshRate());
    // Off a multiple of 60 Hz the clock paces the drawings; vertical sync then stays on at
    // every refresh, so that a drawing is never torn.
    const bool accepted = vsync && setSwapInterval(interval > 0 ? interval : 1);
    pacer.choosePacing(interval, accepted);
}

void ApplicationFrame::setTestOptions(const TestOptions& options) {
    pacer = FramePacer(options.frameClock ? *options.frameClock : steadyClock);
    if (platformStarted) choosePacing();
}

void ApplicationFrame::run() {
    loopRan = true;
    // One turn per drawing: the updates that are due (60 a second of wall time, at most 4
    // in a row), each after the events that came before it, then one drawing.
    while (!quitFlag) {
        const int updates = pacer.updatesDue();
        for (int i = 0; i < updates && !quitFlag; ++i) runUpdate();
        drawAndSwap();
        pacer.drawingShown();
    }
}

void ApplicationFrame::runUpdate() {
    pollEvents();
    if (TerminationSignals::requested()) quit();
    states.deliver([](GameState& state) { state.update(); });
}

void ApplicationFrame::drawAndSwap() {
    if (gameDrawer) gameDrawer->beginFrame();
    if (gameDrawer) states.deliver([this](GameState& state) { state.draw(gameDrawer); });
    if (gameDrawer) gameDrawer->endFrame();
    swapBuffers();
}

void ApplicationFrame::quit() {
    quitFlag = true;
}

void ApplicationFrame::quitWithStatus(int exitStatus) {
    if (status == 0) status = exitStatus;
    quit();
}

void ApplicationFrame::windowResized(int drawableWidth, int drawableHeight) {
    if (!gameDrawer || drawableWidth < 1 || drawableHeight < 1) return;
    const TwoFloats size(static_cast<float>(drawableWidth), static_cast<float>(drawableHeight));
    if (size == gameDrawer->windowSize()) return;
    gameDrawer->resizeWindow(drawableWidth, drawableHeight);
}

void ApplicationFrame::focusChanged(bool focused) {
    hasFocus = focused;
    notifyPaused();
}

void ApplicationFrame::minimisedChanged(bool isMinimised) {
    minimised = isMinimised;
    notifyPaused();
}

void ApplicationFrame::notifyPaused() {
    if (!states.current() || statePaused == paused()) return;
    statePaused = paused();
    states.deliver([this](GameState& state) { state.setPaused(statePaused); });
}

void ApplicationFrame::toggleFullScreen() {
    if (switchFullScreen(!fullScreenNow)) fullScreenNow = !fullScreenNow;
}

void ApplicationFrame::setMousePosition(const TwoFloats& position) {
    const TwoFloats pixel = toWindowPixels(position);
    warpMouse(pixel.x, pixel.y);
    input.pointerWarpedTo(pixel);
}

void ApplicationFrame::registerState(const std::wstring& name, GameStateCreatorBase* creator,
                                     bool isStartState) {
    states.registerState(name, creator, isStartState);
}

void ApplicationFrame::changeState(std::wstring name, std::wstring) {
    states.changeState(name);
}

void ApplicationFrame::windowedSizeForDisplay(int displayWidth, int displayHeight, int& width, int& height) {
    width = std::max(displayWidth * 4 / 5, minimumWindowWidth);
    height = std::max(displayHeight * 4 / 5, minimumWindowHeight);
}

ImageData ApplicationFrame::windowIcon() {
    return decodeImage(icon32Png, icon32PngSize);
}

void ApplicationFrame::teardown() {
    if (tornDown) return;
    if (device) device->close();
    if (platformStarted) shutdownPlatform();
    platformStarted = false;
    const bool caught = signals.restore();
    releaseMembers();
    // A termination signal that no main loop was there to act on (a start that failed, or a
    // test driving the application by hand) goes on, once the files are saved, to the
    // handler the program had before, so that it is never lost.
    const int pending = TerminationSignals::takeRequest();
    if (caught && pending != 0 && !loopRan) std::raise(pending);
}

void ApplicationFrame::saveFilesNow() {
    if (tornDown) return;
    if (keys) keys->writeIfNew();
    if (gameGlobalData) gameGlobalData->save();
}

void ApplicationFrame::releaseMembers() {
    if (tornDown) return;
    tornDown = true;
    // Reverse order of making: the key manager writes keyconfig.txt on a first run, the
    // global data writes highScores.txt. The sounder outlives the closed audio device's
    // last callback.
    states.clear();
    input.release();
    keys.reset();
    gameSounder.reset();
    gameDrawer.reset();
    device.reset();
    gameGlobalData.reset();
    gameLoadList.reset();
}
