// ProgramRunner: launching, watching and driving a Tundrelix program under Xvfb.
#include "support/ProgramRunner.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/XvfbServer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Runs one program at a time as a child process on an X display, with a temporary home and output
// folder of its own. launch builds the environment and spawn forks; running or wait later collects
// the end of the child and stores it in finished, which answers from then on. A positive child
// with no finished result is a process not yet collected, and only in that state is it signalled.
// Window and input methods each run a short-lived tool through runTool, while windowPixels asks
// the X server itself.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// mkdtemp writes the final name over the six X characters, so it needs a string it may change. A
// failure gives an empty path, which the destructor checks before it removes anything.
fs::path makeTemporaryFolder(const std::string& prefix) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

// A file that cannot be opened reads as empty text.
std::string readWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The current environment with `changes` applied, as "NAME=value" strings.
std::vector<std::string> environmentWith(const std::map<std::string, std::optional<std::string>>& changes) {
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        // Only the first equals sign splits, so "A=b=c" gives the name A and the value "b=c".
        std::size_t equals = text.find('=');
        if (equals != std::string::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const auto& [name, value] : changes) {
        // No value removes the variable, which differs from an empty value: the program then finds
        // it unset.
        if (value)
            variables[name] = *value;
        else
            variables.erase(name);
    }
    std::vector<std::string> result;
    for (const auto& [name, value] : variables) result.push_back(name + "=" + value);
    return result;
}

// Forks and runs `arguments` with `environment`; stdout and stderr go to the given files
// (or /dev/null). Returns the child's pid, or -1.
pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            const std::string& stdoutPath, const std::string& stderrPath) {
    // Both pointer arrays are built before the fork, because the child of a threaded process may
    // not safely allocate memory. They borrow the strings of the arguments, which outlive the
    // exec.
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        // In a process group of its own the child does not get the Ctrl-C that a terminal sends to
        // the tests.
        setpgid(0, 0);
        int in = open("/dev/null", O_RDONLY);
        int out =
            open(stdoutPath.empty() ? "/dev/null" : stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err =
            open(stderrPath.empty() ? "/dev/null" : stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in >= 0) dup2(in, STDIN_FILENO);
        if (out >= 0) dup2(out, STDOUT_FILENO);
        if (err >= 0) dup2(err, STDERR_FILENO);
        // A name without a slash, such as xdotool, is looked up in the PATH of the test process,
        // not in the one passed in envp.
        execvpe(argv[0], argv.data(), envp.data());
        // _exit skips the exit handlers and stream buffers copied from the test process, which
        // would otherwise run or be written twice. As the fork itself worked, a missing program
        // still counts as launched and shows up later as exit status 127.
        _exit(127);
    }
    return pid;
}

// Waits for `pid` until the deadline; true when it ended, with its wait status.
bool waitUntil(pid_t pid, Clock::time_point deadline, int& status) {
    // The child is checked before the clock, so one that has already ended is reported even when
    // the deadline has passed.
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return true;
        // An error, for instance when there is no such child, also ends the wait, and status 0
        // then reads as a normal exit with 0.
        if (done < 0) {
            status = 0;
            return true;
        }
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

Clock::time_point deadlineAfter(double seconds) {
    // The clock counts whole ticks, so fractional seconds need the cast. A steady clock keeps
    // timeouts right when the system time is changed.
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

ProgramRunner::ProgramRunner(std::string program, std::string display)
    : programName(std::move(program)), displayName(std::move(display)) {
    if (displayName.empty()) displayName = XvfbServer::ensure();
    homeFolder = makeTemporaryFolder("tundrelix-home");
    outputFolder = makeTemporaryFolder("tundrelix-output");
}

ProgramRunner::~ProgramRunner() {
    // A collected child is left alone, since its pid may belong to another process by now. The
    // kill comes before the wait, which would otherwise last as long as the program does.
    if (child > 0 && !finished) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    for (pid_t companion : companions) {
        // A companion has to end on SIGTERM, as the wait after it has no time limit.
        kill(companion, SIGTERM);
        waitpid(companion, nullptr, 0);
    }
    // The folders go last, when the program and its companions no longer write to them.
    std::error_code ignored;
    if (!homeFolder.empty()) fs::remove_all(homeFolder, ignored);
    if (!outputFolder.empty()) fs::remove_all(outputFolder, ignored);
}

fs::path ProgramRunner::programPath(const std::string& program) {
    const char* binaryDir = std::getenv("TUNDRELIX_BINARY_DIR");
    return fs::path(binaryDir ? binaryDir : ".") / "bin" / program;
}

// Takes effect at the next launch. It reaches the program only; tools and companions do not get
// these changes.
void ProgramRunner::setEnvironment(const std::string& name, std::optional<std::string> value) {
    environment[name] = std::move(value);
}

fs::path ProgramRunner::saveFolder() const {
    return homeFolder / ".local" / "share" / "Tundrelix";
}

bool ProgramRunner::launch(const std::vector<std::string>& arguments) {
    // A second launch would lose the pid of the first. A program that has ended still blocks it
    // until running or wait has seen the end.
    if (child > 0 && !finished) return false;
    std::map<std::string, std::optional<std::string>> changes = {
        {"HOME", homeFolder.string()},
        {"XDG_DATA_HOME", std::nullopt},
        {"DISPLAY", displayName},
    };
    // Applied after the defaults, so a test can replace even HOME or DISPLAY.
    for (const auto& [name, value] : environment) changes[name] = value;
    std::vector<std::string> command = {
        (programOverride.empty() ? programPath(programName) : programOverride).string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // Each launch writes its own pair of files, stdout-1 and stderr-1, then stdout-2 and stderr-2.
    // The home folder stays the same, so a second launch finds what the first one saved.
    ++launchCount;
    std::string number = std::to_string(launchCount);
    child = spawn(command, environmentWith(changes), (outputFolder / ("stdout-" + number)).string(),
                  (outputFolder / ("stderr-" + number)).string());
    // An old result left here would make running and wait answer for the previous program.
    finished.reset();
    return child > 0;
}

bool ProgramRunner::start(const std::vector<std::string>& arguments) {
    return launch(arguments);
}

bool ProgramRunner::startWithWindow(const std::vector<std::string>& arguments, double timeoutSeconds) {
    if (!launch(arguments)) return false;
    Clock::time_point deadline = deadlineAfter(timeoutSeconds);
    // running ends the loop early when the program dies. One windowId call may run two tools of up
    // to 5 seconds each, so the whole call can outlast timeoutSeconds.
    while (Clock::now() < deadline && running()) {
        if (!windowId().empty()) return focus();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

bool ProgramRunner::focus() {
    std::string id = windowId();
    // With --sync the tool returns once the window has the focus, so keys sent next arrive there.
    return !id.empty() && runTool({"xdotool", "windowfocus", "--sync", id}) == 0;
}

ProgramRunner::Result ProgramRunner::run(const std::vector<std::string>& arguments, double timeoutSeconds) {
    if (!launch(arguments)) return {};
    return wait(timeoutSeconds);
}

bool ProgramRunner::running() {
    if (child <= 0 || finished) return false;
    int status = 0;
    // An ended child hands out its status only once. The call that sees the end therefore stores
    // the whole result, and a later wait returns that copy.
    pid_t done = waitpid(child, &status, WNOHANG);
    if (done == 0) return true;
    Result result;
    if (done == child) {
        result.exited = WIFEXITED(status);
        result.exitStatus = result.exited ? WEXITSTATUS(status) : -1;
        result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    collectOutput(result);
    finished = result;
    return false;
}

ProgramRunner::Result ProgramRunner::wait(double timeoutSeconds) {
    // Repeated calls give the same result, and a runner that never launched anything gives an
    // empty one.
    if (finished || child <= 0) return finished.value_or(Result{});
    int status = 0;
    Result result;
    if (!waitUntil(child, deadlineAfter(timeoutSeconds), status)) {
        // SIGKILL cannot be caught, so the blocking wait after it is short. The result then has
        // timedOut set and normally exited false, exitStatus -1 and signal 9.
        result.timedOut = true;
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    result.exited = WIFEXITED(status);
    result.exitStatus = result.exited ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    collectOutput(result);
    finished = result;
    return result;
}

// Only sends the signal. The program counts as running until running or wait collects its end.
bool ProgramRunner::terminate() {
    return child > 0 && !finished && kill(child, SIGTERM) == 0;
}

std::string ProgramRunner::standardErrorSoFar() const {
    if (finished) return finished->standardError;
    if (launchCount == 0) return {};
    return readWholeFile(outputFolder / ("stderr-" + std::to_string(launchCount)));
}

// Called once the child has been collected, so its own output is complete. launchCount must still
// be that of the same launch.
void ProgramRunner::collectOutput(Result& result) {
    std::string number = std::to_string(launchCount);
    result.standardOutput = readWholeFile(outputFolder / ("stdout-" + number));
    result.standardError = readWholeFile(outputFolder / ("stderr-" + number));
}

pid_t ProgramRunner::startCompanion(const std::vector<std::string>& arguments) {
    // A companion keeps the HOME of the tests, as only DISPLAY is changed, and its output is
    // thrown away.
    pid_t pid = spawn(arguments, environmentWith({{"DISPLAY", displayName}}), "", "");
    if (pid > 0) companions.push_back(pid);
    return pid;
}

std::vector<std::string> ProgramRunner::windowsNamed(const std::string& title) {
    std::string out;
    std::vector<std::string> ids;
    // The title goes into a regular expression: the anchors demand the whole title, but a dot in
    // it matches any character.
    if (runTool({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}, &out, 5) != 0)
        return ids;
    std::istringstream lines(out);
    std::string id;
    while (std::getline(lines, id))
        if (!id.empty()) ids.push_back(id);
    return ids;
}

std::string ProgramRunner::openOtherWindow(const std::string& title) {
    if (startCompanion({"xmessage", "-title", title, "-geometry", "+0+0", "away"}) < 0) return "";
    // Up to 100 searches with pauses of 100 ms, so at least 10 seconds before giving up. The
    // companion then stays until the destructor ends it.
    for (int i = 0; i < 100; ++i) {
        const std::vector<std::string> ids = windowsNamed(title);
        if (!ids.empty()) return ids.front();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "";
}

int ProgramRunner::runTool(const std::vector<std::string>& arguments, std::string* output,
                           double timeoutSeconds) {
    // All tools share this one file, so two of them must not run at the same time on one runner.
    fs::path outPath = outputFolder / "tool-output";
    pid_t pid =
        spawn(arguments, environmentWith({{"DISPLAY", displayName}}), output ? outPath.string() : "", "");
    if (pid <= 0) return -1;
    int status = 0;
    if (!waitUntil(pid, deadlineAfter(timeoutSeconds), status)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        // -1 stands for a tool that did not start, ran out of time or died by a signal; output is
        // left unchanged in the first two cases.
        return -1;
    }
    if (output) *output = readWholeFile(outPath);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ProgramRunner::windowId() {
    if (child <= 0) return {};
    std::string out;
    // The window of this program: the title is exact and the pid is the program's own.
    if (runTool(
            {"xdotool", "search", "--onlyvisible", "--pid", std::to_string(child), "--name", "^Tundrelix$"},
            &out, 5) != 0) {
        // SDL 1.2 does not set the window's pid property; fall back to the title alone.
        if (runTool({"xdotool", "search", "--onlyvisible", "--name", "^Tundrelix$"}, &out, 5) != 0) return {};
    }
    std::istringstream lines(out);
    std::string id;
    // The tool prints one id per line and the first is taken. With no line at all id stays empty,
    // which callers read as no window.
    std::getline(lines, id);
    return id;
}

bool ProgramRunner::windowGeometry(int& width, int& height, int* x, int* y) {
    std::string id = windowId();
    if (id.empty()) return false;
    std::string out;
    if (runTool({"xdotool", "getwindowgeometry", "--shell", id}, &out, 5) != 0) return false;
    std::map<std::string, int> values;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::size_t equals = line.find('=');
        // A line such as "WIDTH=640" becomes the entry WIDTH with the value 640.
        if (equals != std::string::npos)
            values[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
    }
    // width and height are written only when both were found. A missing X or Y would come out as
    // 0.
    if (!values.count("WIDTH") || !values.count("HEIGHT")) return false;
    width = values["WIDTH"];
    height = values["HEIGHT"];
    if (x) *x = values["X"];
    if (y) *y = values["Y"];
    return true;
}

std::string ProgramRunner::windowName() {
    std::string id = windowId();
    if (id.empty()) return {};
    std::string out;
    if (runTool({"xdotool", "getwindowname", id}, &out, 5) != 0) return {};
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

bool ProgramRunner::screenshot(const fs::path& pngPath) {
    // The "png:" prefix fixes the format whatever the file's extension.
    return runTool({"import", "-window", "root", "png:" + pngPath.string()}, nullptr, 30) == 0;
}

bool ProgramRunner::screenshotWindow(const fs::path& pngPath) {
    std::string id = windowId();
    return !id.empty() && runTool({"import", "-window", id, "png:" + pngPath.string()}, nullptr, 30) == 0;
}

namespace {

// A window that has just gone away is a failed read, not the end of the test process.
int ignoreXErrors(Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

bool ProgramRunner::windowPixels(std::vector<unsigned char>& rgb, int& width, int& height) {
    // Straight from the X server, with the window looked up once per launch: a few
    // milliseconds, where a screenshot tool takes a large part of a second on a busy machine
    // while the game goes on at its own speed.
    if (pixelWindowChild != child || pixelWindow.empty()) {
        pixelWindow = windowId();
        pixelWindowChild = child;
        if (pixelWindow.empty()) return false;
    }
    // The handler belongs to the whole process and stays set after this call. Xlib's default one
    // would end the process.
    XSetErrorHandler(ignoreXErrors);
    Display* x = XOpenDisplay(displayName.c_str());
    if (!x) return false;
    // xdotool prints window ids in decimal.
    const Window window = std::strtoul(pixelWindow.c_str(), nullptr, 10);
    XWindowAttributes attributes{};
    XImage* image = nullptr;
    if (XGetWindowAttributes(x, window, &attributes) && attributes.width > 0 && attributes.height > 0) {
        width = attributes.width;
        height = attributes.height;
        // The result is null when the window is not viewable or lies partly off the screen. width
        // and height are set by then, so they count only when the method returns true.
        image = XGetImage(x, window, 0, 0, width, height, AllPlanes, ZPixmap);
    }
    bool read = false;
    if (image && image->width == width && image->height == height) {
        rgb.resize(static_cast<std::size_t>(width) * height * 3);
        unsigned char* out = rgb.data();
        if (image->bits_per_pixel == 32 && image->byte_order == LSBFirst && image->red_mask == 0xFF0000 &&
            image->green_mask == 0xFF00 && image->blue_mask == 0xFF) {
            // The usual 24-bit visual, straight from the bytes (blue, green, red, pad): a
            // pixel-by-pixel read takes a large part of a second on a loaded machine, while the
            // game goes on.
            for (int y = 0; y < height; ++y) {
                // Rows may be padded, so each start is worked out from bytes_per_line and not from
                // width * 4.
                const unsigned char* row = reinterpret_cast<const unsigned char*>(image->data) +
                                           static_cast<std::size_t>(y) * image->bytes_per_line;
                for (int column = 0; column < width; ++column, row += 4) {
                    *out++ = row[2];
                    *out++ = row[1];
                    *out++ = row[0];
                }
            }
        }
        // Both sizes are above zero here, so out has moved exactly when the fast loop ran.
        const bool direct = out != rgb.data();
        for (int y = 0; y < height && !direct; ++y) {
            for (int column = 0; column < width; ++column) {
                // The mask picks a channel and its trailing zeros give the shift: with red mask
                // 0xFF0000, pixel 0x123456 gives 0x120000, shifted by 16 to 0x12.
                const unsigned long pixel = XGetPixel(image, column, y);
                *out++ =
                    static_cast<unsigned char>((pixel & image->red_mask) >> __builtin_ctzl(image->red_mask));
                *out++ = static_cast<unsigned char>((pixel & image->green_mask) >>
                                                    __builtin_ctzl(image->green_mask));
                *out++ = static_cast<unsigned char>((pixel & image->blue_mask) >>
                                                    __builtin_ctzl(image->blue_mask));
            }
        }
        read = true;
    } else {
        pixelWindow.clear();  // gone or not yet shown: look it up again next time
    }
    if (image) XDestroyImage(image);
    XCloseDisplay(x);
    return read;
}

bool ProgramRunner::moveMouse(int x, int y) {
    std::string id = windowId();
    if (id.empty()) return false;
    // With --window the position counts from the window's top left corner, not the screen's.
    return runTool({"xdotool", "mousemove", "--window", id, std::to_string(x), std::to_string(y)}) == 0;
}

bool ProgramRunner::click(int button) {
    // Acts wherever the pointer is, so moveMouse comes first. True means that the tool succeeded,
    // not that the program has handled the click.
    return runTool({"xdotool", "click", std::to_string(button)}) == 0;
}

bool ProgramRunner::mouseDown(int button) {
    // The button stays down in the X server after the tool has ended, until mouseUp, so a drag is
    // mouseDown, moveMouse, mouseUp.
    return runTool({"xdotool", "mousedown", std::to_string(button)}) == 0;
}

bool ProgramRunner::mouseUp(int button) {
    return runTool({"xdotool", "mouseup", std::to_string(button)}) == 0;
}

bool ProgramRunner::key(const std::string& keyName) {
    // No window is named, so the key goes to the one with the focus; after another window has
    // opened, call focus first.
    return runTool({"xdotool", "key", keyName}) == 0;
}

bool ProgramRunner::keyDown(const std::string& keyName) {
    // The key stays down across later calls until keyUp is given the same name.
    return runTool({"xdotool", "keydown", keyName}) == 0;
}

bool ProgramRunner::keyUp(const std::string& keyName) {
    return runTool({"xdotool", "keyup", keyName}) == 0;
}
