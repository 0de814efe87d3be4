// ApplicationFrame: start-up, main loop, state switching, input delivery and teardown,
// shared by both SDL backends.
#include "app/ApplicationFrame.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cwctype>
#include <iterator>
#include <utility>

#include "audio/AudioDevice.h"
#include "audio/PortAudioDevice.h"
#include "audio/Sounder.h"
#include "frame/CmdLineParams.h"
#include "frame/KeyManager.h"
#include "frame/Paths.h"
#include "frame/Report.h"
#include "frame/StickDeflection.h"
#include "frame/TextEncoding.h"
#include "game/screens/LoadingScreen.h"
#include "host/GameState.h"
#include "host/GlobalData.h"
#include "host/LoadList.h"
#include "render/DisplayGeometry.h"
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

// The signals that end the program through its normal exit (status 0, files written): a
// request to terminate, Ctrl+C, the terminal closed (SIGHUP, also at logout) and Ctrl+\.
const int terminationSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// Set by the termination signals to the signal's number. The platform libraries would turn
// some of these signals into a quit event themselves, but SDL 1.2 loses that event when the
// signal arrives while the window is being opened; a flag the loop reads every frame is
// never lost.
volatile std::sig_atomic_t terminationRequested = 0;

void requestTermination(int signal) {
    terminationRequested = signal;
}

// Installs the handler, keeping the ones it replaces; SDL leaves a handler that is already
// installed alone.
void catchTermination(struct sigaction (&previous)[std::size(terminationSignals)]) {
    struct sigaction action {};
    action.sa_handler = requestTermination;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(terminationSignals); ++i)
        sigaction(terminationSignals[i], &action, &previous[i]);
}

void restoreTermination(const struct sigaction (&previous)[std::size(terminationSignals)]) {
    for (std::size_t i = 0; i < std::size(terminationSignals); ++i)
        sigaction(terminationSignals[i], &previous[i], nullptr);
}

}  // namespace

ApplicationFrame::ApplicationFrame() : gameLoadList(std::make_unique<LoadList>()) {
    // A state made while the window is away starts paused.
    states.setSwitchListener([this] {
        statePaused = false;
        notifyPaused();
        tellNewState();
    });
}

ApplicationFrame::~ApplicationFrame() {
    releaseMembers();
}

void ApplicationFrame::setKeyManager(std::unique_ptr<KeyManager> keyManager) {
    keys = std::move(keyManager);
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
}

void ApplicationFrame::init(CmdLineParams& params) {
    addOptions(params, this);
    // A first config.txt is written once the window and the sound are open, with what worked.
    params.deliver();
    if (help) return;
    widthFromConfig = params.fromConfigFile(L"width");
    heightFromConfig = params.fromConfigFile(L"height");
    configFilePath = params.configPath();

    if (!keys) keys = std::make_unique<KeyManager>();
    // Lines of keyconfig.txt that name no key go before the defaults come in, so that the
    // actions they meant keep their default keys.
    keys->checkKeyNames();
    appSettings.setUp(*this, *keys);
    appSettings.fillLoadList(*gameLoadList);
    // With the defaults in, a missing keyconfig.txt is written now, not only at the exit.
    keys->writeIfNew();

    const std::string noSaveFolder = saveFolderUnknownReason();
    if (!noSaveFolder.empty())
        Report::say("nothing will be saved: " + noSaveFolder);

    gameGlobalData = appSettings.createGlobalData();

    terminationRequested = 0;
    catchTermination(previousHandlers);
    handlersInstalled = true;
    const bool sdlAudio = isSdlAudioApi(audioApi);
    std::string failure = startPlatform(sdlAudio);
    if (!failure.empty()) {
        fail(failure);
        return;
    }
    platformStarted = true;

    // The display's size is known only once the platform has started. A window larger than
    // the display could not open (or would hang off it): it gets the display's size.
    {
        int displayWidth = 0, displayHeight = 0;
        displaySize(displayWidth, displayHeight);
        askedWidth = windowWidth;
        askedHeight = windowHeight;
        if (windowWidth == -1) windowWidth = displayWidth;
        if (windowHeight == -1) windowHeight = displayHeight;
        const bool tooWide = displayWidth > 0 && windowWidth > displayWidth;
        const bool tooTall = displayHeight > 0 && windowHeight > displayHeight;
        if (tooWide || tooTall) {
            const bool fromConfig = (tooWide && widthFromConfig) || (tooTall && heightFromConfig);
            Report::say("the window size " + std::to_string(windowWidth) + " x " + std::to_string(windowHeight) +
                        (fromConfig ? " (from " + toUtf8(configFilePath) + ")" : std::string()) +
                        " is larger than the display, " + std::to_string(displayWidth) + " x " +
                        std::to_string(displayHeight) + "; using the display's size");
            if (tooWide) windowWidth = displayWidth;
            if (tooTall) windowHeight = displayHeight;
        }
    }

    failure = openWindow(windowWidth, windowHeight, windowedMode, vsync);
    if (!failure.empty()) {
        fail(failure);
        return;
    }
    choosePacing();

    fullScreenNow = !windowedMode;

    gameDrawer = appSettings.createDrawer();
    if (gameDrawer) {
        // Full screen on the desktop and high-density displays give a drawable of a size
        // other than the one asked for.
        int drawableWidth = windowWidth, drawableHeight = windowHeight;
        drawableSize(drawableWidth, drawableHeight);
        gameDrawer->initialise(drawableWidth, drawableHeight, appSettings.gameArea());
        gameAreaSize = gameDrawer->virtualSize();
    } else {
        gameAreaSize = TwoFloats(static_cast<float>(appSettings.virtualWidth),
                                 static_cast<float>(appSettings.virtualHeight));
    }

    openJoysticks();

    if (sdlAudio)
        device = createPlatformAudioDevice();
    else
        device = std::make_shared<PortAudioDevice>();
    device->setHostApi(audioApi);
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
    if (!audioOpened && !mute) Report::say("no sound: " + device->failureReason() + "; playing silently");
    // The SDL device learns its real format only when it opens.
    if (sdlAudio) copyFormat();
    saveFirstConfig(params, audioOpened);

    prepareInputAndImages();

    states.setSounder(gameSounder);
    states.start(loadingScreenCreator);
    if (auto* loading = dynamic_cast<LoadingScreen*>(states.current().get())) {
        const auto& c = appSettings.loadingColours;
        loading->setColours(c[0].x, c[0].y, c[0].z, c[1].x, c[1].y, c[1].z, c[2].x, c[2].y, c[2].z, c[3].x,
                            c[3].y, c[3].z);
    }
}

void ApplicationFrame::saveFirstConfig(CmdLineParams& params, bool audioOpened) {
    // A size larger than the display is saved as the size the window got, so that later
    // starts do not cut it again; -1 stays the display's size wherever the game runs.
    const auto saveSize = [&](const wchar_t* name, int asked, int got) {
        if (asked != -1 && asked != got)
            params.saveInstead(name, std::to_wstring(got), "larger than the display");
    };
    saveSize(L"width", askedWidth, windowWidth);
    saveSize(L"height", askedHeight, windowHeight);
    // An audio API that did not open would silence every later start; the default is saved
    // in its place (when the default itself failed, it stays as it was given).
    if (!audioOpened && !isSdlAudioApi(audioApi))
        params.saveInstead(L"audioAPI", defaultAudioApi, "it did not open");
    params.writeNewConfig();
}

void ApplicationFrame::handleOption(const std::wstring& name, const std::wstring& value) {
    if (name == L"replay") {
        appSettings.handleOption(name, value);
    } else if (name == L"width" || name == L"height") {
        int& field = name == L"width" ? windowWidth : windowHeight;
        // The option's check has refused anything but -1 and sizes a window can have.
        int number;
        if (leadingInteger(value, number)) field = number;
    } else if (name == L"window") {
        windowedMode = true;
    } else if (name == L"mute") {
        mute = true;
    } else if (name == L"audioAPI") {
        audioApi = value;
    } else if (name == L"help") {
        help = true;
        quit();
    }
}

void ApplicationFrame::processAudio(const float* input, float* output, int frameCount) {
    if (gameSounder) gameSounder->render(input, output, frameCount);
    if (mute && output && frameCount > 0) {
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

void ApplicationFrame::setFrameClock(FrameClock& clock) {
    pacer = FramePacer(clock);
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
    if (terminationRequested) quit();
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

TwoFloats ApplicationFrame::toGameUnits(float pixelX, float pixelY) {
    TwoFloats pixel(pixelX, pixelY);
    if (!gameDrawer) return pixel;
    const TwoFloats area = gameDrawer->virtualSize();
    const TwoFloats position =
        DisplayGeometry::letterboxed(gameDrawer->windowSize(), area).toGameUnits(pixel);
    // The pointer over a letterbox bar, or dragged outside the window, is at the game
    // area's nearest edge: nothing the game steers towards leaves the arena.
    return TwoFloats(std::clamp(position.x, 0.0f, area.x), std::clamp(position.y, 0.0f, area.y));
}

TwoFloats ApplicationFrame::toWindowPixels(const TwoFloats& position) {
    if (!gameDrawer) return position;
    return DisplayGeometry::letterboxed(gameDrawer->windowSize(), gameDrawer->virtualSize())
        .toWindowPixels(position);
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
    TwoFloats pixel = toWindowPixels(position);
    warpMouse(pixel.x, pixel.y);
    // Where the warp's own motion will arrive: on the whole pixel the backend moved to.
    warpPending = true;
    warpedTo = TwoFloats(std::trunc(pixel.x), std::trunc(pixel.y));
}

void ApplicationFrame::registerState(const std::wstring& name, GameStateCreatorBase* creator,
                                     bool isStartState) {
    states.registerState(name, creator, isStartState);
}

void ApplicationFrame::changeState(std::wstring name, std::wstring) {
    states.changeState(name);
}

void ApplicationFrame::tellNewState() {
    // Every state starts with keyboard and mouse in mind and the stick at rest.
    if (lastDevice != InputDevice::keyboardAndMouse)
        states.deliver([this](GameState& state) { state.inputDeviceChanged(lastDevice); });
    if (deflectionShown != TwoFloats())
        states.deliver([this](GameState& state) { state.stickMoved(deflectionShown); });
}

void ApplicationFrame::useDevice(InputDevice device) {
    if (device == lastDevice) return;
    lastDevice = device;
    states.deliver([device](GameState& state) { state.inputDeviceChanged(device); });
}

template <class Call>
void ApplicationFrame::deliverToEachAction(const Call& call) {
    static const std::wstring noAction;
    if (actions.empty()) {
        states.deliver([&](GameState& state) { call(state, noAction); });
        return;
    }
    // By index: the list stays as it is while a state handles an action, but the state may
    // change between two actions.
    for (std::size_t i = 0; i < actions.size(); ++i)
        states.deliver([&](GameState& state) { call(state, actions[i]); });
}

void ApplicationFrame::deliverKeyPressed(const std::wstring& keyName, Modifier modifier) {
    if (!KeyManager::isJoystickName(keyName)) useDevice(InputDevice::keyboardAndMouse);
    deliverToEachAction(
        [&](GameState& state, const std::wstring& action) { state.keyPressed(action, keyName, modifier); });
}

void ApplicationFrame::deliverKeyReleased(const std::wstring& keyName, Modifier modifier) {
    deliverToEachAction(
        [&](GameState& state, const std::wstring& action) { state.keyReleased(action, keyName, modifier); });
}

void ApplicationFrame::deliverJoystickAxis(float value, int joystick, int axis) {
    deliverToEachAction([&](GameState& state, const std::wstring& action) {
        state.joystickAxis(action, value, joystick, axis);
    });
}

void ApplicationFrame::deliverMouseMoved(float pixelX, float pixelY) {
    // The warp lands on a whole pixel (or point, on a high-density display) of the window.
    constexpr float warpTolerance = 2.5f;
    const bool warpEcho = warpPending && std::abs(pixelX - warpedTo.x) <= warpTolerance &&
                          std::abs(pixelY - warpedTo.y) <= warpTolerance;
    warpPending = false;
    if (warpEcho) return;
    useDevice(InputDevice::keyboardAndMouse);
    const TwoFloats position = toGameUnits(pixelX, pixelY);
    states.deliver([&](GameState& state) { state.mouseMoved(position); });
}

void ApplicationFrame::deliverMousePressed(int button, float pixelX, float pixelY) {
    useDevice(InputDevice::keyboardAndMouse);
    const TwoFloats position = toGameUnits(pixelX, pixelY);
    states.deliver([&](GameState& state) { state.mousePressed(button, position); });
}

void ApplicationFrame::deliverMouseReleased(int button, float pixelX, float pixelY) {
    const TwoFloats position = toGameUnits(pixelX, pixelY);
    states.deliver([&](GameState& state) { state.mouseReleased(button, position); });
}

void ApplicationFrame::deliverMouseWheel(int direction) {
    useDevice(InputDevice::keyboardAndMouse);
    states.deliver([&](GameState& state) { state.mouseWheel(direction); });
}

TwoFloats ApplicationFrame::PadReading::deflection() const {
    if (up || down || left || right)
        return TwoFloats((right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f),
                         (down ? 1.0f : 0.0f) - (up ? 1.0f : 0.0f));
    return stick;
}

void ApplicationFrame::deliverPadButton(int pad, int button, bool down) {
    const std::wstring name = KeyManager::buttonInputName(pad, button);
    if (down) useDevice(InputDevice::gamepad);
    if (keys) keys->actionsFor(name, actions);
    if (down)
        deliverKeyPressed(name, Modifier::none);
    else
        deliverKeyReleased(name, Modifier::none);
}

void ApplicationFrame::deliverPadAxis(int pad, int axis, float value) {
    if (pad < 0 || (axis != 0 && axis != 1)) return;
    if (pads.size() <= static_cast<std::size_t>(pad)) pads.resize(static_cast<std::size_t>(pad) + 1);
    PadReading& reading = pads[static_cast<std::size_t>(pad)];
    (axis == 0 ? reading.stick.x : reading.stick.y) = std::clamp(value, -1.0f, 1.0f);
    deliverDeflectionOf(pad);
}

void ApplicationFrame::deliverPadDirections(int pad, bool up, bool down, bool left, bool right) {
    if (pad < 0) return;
    if (pads.size() <= static_cast<std::size_t>(pad)) pads.resize(static_cast<std::size_t>(pad) + 1);
    PadReading& reading = pads[static_cast<std::size_t>(pad)];
    reading.up = up;
    reading.down = down;
    reading.left = left;
    reading.right = right;
    deliverDeflectionOf(pad);
}

void ApplicationFrame::deliverDeflectionOf(int pad) {
    const TwoFloats deflection = pads[static_cast<std::size_t>(pad)].deflection();
    // A stick drifting within its dead zone is no sign that the player took the pad.
    if (stick_deflection::pushed(deflection)) useDevice(InputDevice::gamepad);
    if (deflection == deflectionShown) return;
    deflectionShown = deflection;
    states.deliver([&](GameState& state) { state.stickMoved(deflection); });
}

void ApplicationFrame::padRemoved(int pad) {
    if (pad < 0 || static_cast<std::size_t>(pad) >= pads.size()) return;
    pads[static_cast<std::size_t>(pad)] = PadReading();
    // The ship stays where it is; keys and mouse are what is left to play with.
    if (deflectionShown != TwoFloats()) {
        deflectionShown = TwoFloats();
        states.deliver([this](GameState& state) { state.stickMoved(deflectionShown); });
    }
    useDevice(InputDevice::keyboardAndMouse);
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
    const bool caught = handlersInstalled;
    if (handlersInstalled) {
        restoreTermination(previousHandlers);
        handlersInstalled = false;
    }
    releaseMembers();
    // A termination signal that no main loop was there to act on (a start that failed, or a
    // test driving the application by hand) goes on, once the files are saved, to the
    // handler the program had before, so that it is never lost.
    const int pending = terminationRequested;
    terminationRequested = 0;
    if (caught && pending != 0 && !loopRan) std::raise(pending);
}

void ApplicationFrame::releaseMembers() {
    if (tornDown) return;
    tornDown = true;
    // Reverse order of making: the key manager writes keyconfig.txt on a first run, the
    // global data writes highScores.txt. The sounder outlives the closed audio device's
    // last callback.
    states.clear();
    actions.clear();
    keys.reset();
    gameSounder.reset();
    gameDrawer.reset();
    device.reset();
    gameGlobalData.reset();
    gameLoadList.reset();
}
