// BoardProcess: fork and exec with a pipe on standard output, read by a thread.
#include "board/BoardProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <regex>

namespace {
using Clock = std::chrono::steady_clock;
}

BoardProcess::~BoardProcess() {
    if (child > 0) stop(SIGKILL);
    // Joined even when child is already -1, as waitForOutput leaves it after reaping a board that
    // ended: destroying a joinable std::thread would terminate the test program.
    if (reader.joinable()) reader.join();
}

std::string BoardProcess::program(const std::string& name) {
    const char* binary = std::getenv("TUNDRELIX_BINARY_DIR");
    return std::string(binary ? binary : ".") + "/bin/" + name;
}

bool BoardProcess::start(const std::vector<std::string>& arguments) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    std::vector<std::string> words = {program("tundrelix-board"), "serve", "--listen", "127.0.0.1", "--port", "0"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    child = fork();
    if (child == 0) {
        // The copy on descriptor 1 does not carry O_CLOEXEC, so it outlives the exec while both
        // original ends close.
        dup2(fds[1], 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // With the write end open here too, read() would not return 0 at the board's end and the
    // reader could not be joined.
    close(fds[1]);
    if (child < 0) {
        close(fds[0]);
        return false;
    }
    reader = std::thread([this, fd = fds[0]] { readOutput(fd); });
    // The closing bracket and line feed end the listening line, so the search below sees the
    // port's digits complete.
    if (!waitForOutput(")\n", 30)) return false;
    std::smatch match;
    const std::string said = output();
    if (!std::regex_search(said, match, std::regex("listening on 127\\.0\\.0\\.1:([0-9]+) "))) return false;
    listeningPort = std::stoi(match[1]);
    return listeningPort > 0;
}

void BoardProcess::readOutput(int fd) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        // Locked after read() has returned, so output() does not wait while the board is silent.
        std::lock_guard<std::mutex> lock(mutex);
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
}

std::string BoardProcess::output() {
    std::lock_guard<std::mutex> lock(mutex);
    return text;
}

bool BoardProcess::waitForOutput(const std::string& wanted, double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        if (output().find(wanted) != std::string::npos) return true;
        int status = 0;
        if (child > 0 && waitpid(child, &status, WNOHANG) == child) {
            // The process is reaped and its number may be reused: -1 keeps stop() from signalling
            // it. One last look follows, for text that came since the check above.
            child = -1;
            return output().find(wanted) != std::string::npos;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

int BoardProcess::stop(int signalNumber) {
    if (child <= 0) return -1;
    kill(child, signalNumber);
    const auto end = Clock::now() + std::chrono::seconds(20);
    int status = 0;
    pid_t done = 0;
    while ((done = waitpid(child, &status, WNOHANG)) == 0 && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (done == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        status = -1;
    }
    child = -1;
    // The reader drains the pipe to its end first, so output() is complete after stop().
    if (reader.joinable()) reader.join();
    return done > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
