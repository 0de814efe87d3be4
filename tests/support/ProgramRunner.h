// ProgramRunner: starts a built Tundrelix program the way a user would, for end-to-end tests.
//
// The program (tundrelix-sdl1 or tundrelix-sdl2 from $TUNDRELIX_BINARY_DIR/bin) runs on the
// test process's private Xvfb with a fresh HOME of its own (removed afterwards) and without
// XDG_DATA_HOME, so its save folder is <home>/.local/share/Tundrelix. Standard output and
// standard error are captured, the exit status is kept, and every wait has a timeout so
// that nothing hangs. A program that dies before its window appears has failed: nothing is
// started again (the test X servers run with -noreset, so a start never meets a server that
// is resetting between clients).
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

class ProgramRunner {
public:
    // How a run ended.
    struct Result {
        bool exited = false;    // ended by itself (or after SIGTERM) with an exit status
        int exitStatus = -1;    // valid when exited
        int signal = 0;         // the signal that ended it, 0 when it exited
        bool timedOut = false;  // killed because it did not end in time
        std::string standardOutput;
        std::string standardError;
    };

    // `program` is "tundrelix-sdl1" or "tundrelix-sdl2". The display is the one
    // XvfbServer::ensure() gives this test process unless `display` names another.
    explicit ProgramRunner(std::string program, std::string display = "");
    // Kills a program still running and removes the home folder.
    ~ProgramRunner();
    ProgramRunner(const ProgramRunner&) = delete;
    ProgramRunner& operator=(const ProgramRunner&) = delete;

    // $TUNDRELIX_BINARY_DIR/bin/<program>.
    static std::filesystem::path programPath(const std::string& program);
    // Runs the program file at `path` (a copy, an installed program or a link to one)
    // instead of the built one; set before start.
    void setProgramPath(const std::filesystem::path& path) { programOverride = path; }

    // Extra environment for the program (set before start); an empty optional removes the
    // variable.
    void setEnvironment(const std::string& name, std::optional<std::string> value);
    const std::filesystem::path& home() const { return homeFolder; }
    // <home>/.local/share/Tundrelix.
    std::filesystem::path saveFolder() const;
    const std::string& display() const { return displayName; }

    // Starts the program with these arguments, waits up to `timeoutSeconds` for its window
    // titled "Tundrelix" and gives that window the keyboard focus (a server without a window
    // manager does not give a closed window's focus to the next one). False when no window
    // appeared: the program may have ended (see wait()).
    bool startWithWindow(const std::vector<std::string>& arguments, double timeoutSeconds = 30);
    // Gives the program's window the keyboard focus and waits until it has it.
    bool focus();
    // Starts the program and returns at once.
    bool start(const std::vector<std::string>& arguments);
    // Starts the program and waits for it to end by itself.
    Result run(const std::vector<std::string>& arguments, double timeoutSeconds = 30);

    bool running();
    pid_t pid() const { return child; }
    // The X window id of the program's window, "" when none is found.
    std::string windowId();
    // Size and position of the program's window; false when there is none.
    bool windowGeometry(int& width, int& height, int* x = nullptr, int* y = nullptr);
    // The window's title ("" when there is none).
    std::string windowName();

    // PNG of the whole screen, or of the program's window only.
    bool screenshot(const std::filesystem::path& pngPath);
    bool screenshotWindow(const std::filesystem::path& pngPath);
    // The window's pixels as RGB bytes, rows top to bottom.
    bool windowPixels(std::vector<unsigned char>& rgb, int& width, int& height);

    // Synthetic input through xdotool; positions are window pixels. Keys go to the window
    // that has the focus (startWithWindow gives it to the program's window).
    bool moveMouse(int x, int y);
    bool click(int button = 1);
    bool mouseDown(int button = 1);
    bool mouseUp(int button = 1);
    // X key names, e.g. "Escape", "space", "z", "ctrl+c".
    bool key(const std::string& keyName);
    bool keyDown(const std::string& keyName);
    bool keyUp(const std::string& keyName);

    // Sends SIGTERM (SDL turns it into a quit event).
    bool terminate();
    // Waits for the program to end, kills it after the timeout; collects its output.
    Result wait(double timeoutSeconds = 30);
    // What the program has written to standard error so far, running or not.
    std::string standardErrorSoFar() const;

    // Starts another program on the runner's display and leaves it running (a window
    // manager, a window to move the focus to); the runner ends it when it is destroyed.
    // Its pid, or -1.
    pid_t startCompanion(const std::vector<std::string>& arguments);
    // The X window ids of windows with exactly this title, in stacking order.
    std::vector<std::string> windowsNamed(const std::string& title);
    // Opens a small window of another program under this title, to take the focus away from
    // the game, and waits up to 10 s for it to show; its window id, or "" if it never did.
    std::string openOtherWindow(const std::string& title);

    // Runs a helper tool (xdotool, import, ...) against the runner's display; its exit
    // status, with its standard output in `output` when given.
    int runTool(const std::vector<std::string>& arguments, std::string* output = nullptr,
                double timeoutSeconds = 20);

private:
    bool launch(const std::vector<std::string>& arguments);
    void collectOutput(Result& result);

    std::string programName;
    std::filesystem::path programOverride;
    std::string displayName;
    std::filesystem::path homeFolder;
    std::filesystem::path outputFolder;
    std::map<std::string, std::optional<std::string>> environment;
    pid_t child = -1;
    std::vector<pid_t> companions;
    std::optional<Result> finished;
    int launchCount = 0;
    std::string pixelWindow;  // the window windowPixels reads, found once per launch
    pid_t pixelWindowChild = -1;
};
