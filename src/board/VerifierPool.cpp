// VerifierPool: the bounded slots, the scratch files and the child processes.
#include "board/VerifierPool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

// Turns a replay's bytes into a verdict by way of a child process. verify() takes a slot and calls
// runVerifier(), which writes the bytes to a scratch file; runOn() starts the program on that
// file, collect() reads its output through a pipe, and readAnswer() judges the first line together
// with the exit status. The mutex guards running, waiting and counter, and is not held while a
// child runs. A Verdict starts out as failed, so a step that gives up early only has to set the
// reason.
constexpr std::size_t maxOutput = 64 * 1024;

// One write may take only part of the bytes, so it goes on from where the last one stopped and
// retries when a signal interrupts.
bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A missing key or a value of another type gives 0 instead of an exception.
std::int64_t numberIn(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
}

std::string textIn(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

VerifierPool::VerifierPool(Settings s) : settings(std::move(s)) {
    std::string pattern = settings.scratchBase + "/board-scratch-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern then holds the folder's real name; on failure
    // scratchFolder stays empty, which ready() reports.
    if (::mkdtemp(pattern.data())) scratchFolder = pattern;
}

VerifierPool::~VerifierPool() {
    // rmdir removes only an empty folder, which is why runVerifier() unlinks its file after each
    // run.
    if (!scratchFolder.empty()) ::rmdir(scratchFolder.c_str());
}

bool VerifierPool::ready(std::string& reason) const {
    if (::access(settings.program.c_str(), X_OK) != 0) {
        reason = "the replay verifier " + settings.program + " cannot be run: " + std::strerror(errno);
        return false;
    }
    if (scratchFolder.empty()) {
        reason = "a scratch folder cannot be made in " + settings.scratchBase;
        return false;
    }
    return true;
}

std::optional<VerifierPool::Verdict> VerifierPool::verify(const std::string& bytes) {
    {
        std::unique_lock<std::mutex> lock(mutex);
        // With 2 workers and a queue of 8, two running and eight waiting fill the pool, and the
        // next call returns at once.
        if (running >= settings.workers && waiting >= settings.queue) return std::nullopt;
        ++waiting;
        freed.wait(lock, [&] { return running < settings.workers; });
        --waiting;
        ++running;
    }
    Verdict verdict = runVerifier(bytes);
    {
        std::lock_guard<std::mutex> lock(mutex);
        --running;
    }
    freed.notify_one();
    return verdict;
}

VerifierPool::Verdict VerifierPool::runVerifier(const std::string& bytes) {
    std::uint64_t number;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Counted under the mutex, so that simultaneous calls get different file names.
        number = ++counter;
    }
    const std::string file = scratchFolder + "/submission-" + std::to_string(::getpid()) + "-" +
                             std::to_string(number) + ".replay";
    Verdict verdict;
    // O_NOFOLLOW refuses a symbolic link at this name, and 0600 keeps the file to the board's own
    // user.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        verdict.reason = "cannot write " + file + ": " + std::strerror(errno);
        return verdict;
    }
    const bool written = writeAll(fd, bytes);
    ::close(fd);
    if (written)
        verdict = runOn(file);
    else
        verdict.reason = "cannot write " + file + ": " + std::strerror(errno);
    ::unlink(file.c_str());
    return verdict;
}

VerifierPool::Verdict VerifierPool::runOn(const std::string& file) {
    Verdict verdict;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        verdict.reason = std::string("no pipe: ") + std::strerror(errno);
        return verdict;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The copy made by dup2 does not inherit O_CLOEXEC, so the child keeps its output while the
    // pipe's own descriptors close. This has to come before everything from 3 up is closed.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // Nothing else of the board (its sockets, its database) reaches the verifier.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    const std::string maxUpdates = std::to_string(settings.maxUpdates);
    std::vector<char*> argv = {const_cast<char*>(settings.program.c_str()), const_cast<char*>("--json"),
                               const_cast<char*>("--max-updates"), const_cast<char*>(maxUpdates.c_str()),
                               const_cast<char*>(file.c_str()), nullptr};
    char* environment[] = {const_cast<char*>("LC_ALL=C"), nullptr};
    pid_t child = -1;
    const int spawned = ::posix_spawn(&child, settings.program.c_str(), &actions, nullptr, argv.data(), environment);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        // posix_spawn returns its error number, so the text comes from spawned and not from errno.
        verdict.reason = "cannot start the verifier: " + std::string(std::strerror(spawned));
        return verdict;
    }
    std::string output;
    // The end of the output can be seen only because the parent has closed its own writing end;
    // otherwise the read would wait until the deadline.
    const bool inTime = collect(pipeFds[0], child, output);
    ::close(pipeFds[0]);
    int status = 0;
    // The child is waited for after a timeout as well, when collect() has already killed it, so
    // that no zombie is left.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!inTime) {
        verdict.kind = Kind::refused;
        verdict.reason = "the replay took longer than " + std::to_string(static_cast<int>(settings.seconds)) +
                         " seconds to verify";
        return verdict;
    }
    return readAnswer(output, WIFEXITED(status), WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}

bool VerifierPool::collect(int fd, pid_t child, std::string& output) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(settings.seconds);
    char buffer[4096];
    for (;;) {
        // Worked out anew each round, so a child that keeps sending a little output cannot push
        // the deadline back.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return true;  // the verifier closed its output: it is done
        // Output past the limit is still read but dropped, so the child does not block on a full
        // pipe.
        if (output.size() < maxOutput) output.append(buffer, static_cast<std::size_t>(n));
    }
    ::kill(child, SIGKILL);
    return false;
}

VerifierPool::Verdict VerifierPool::readAnswer(const std::string& output, bool exited, int exitStatus) {
    Verdict verdict;
    const std::string line = output.substr(0, output.find('\n'));
    // With exceptions off, a line that is not JSON gives a discarded value, which the next check
    // catches.
    const nlohmann::json answer = nlohmann::json::parse(line, nullptr, false);
    if (!exited || answer.is_discarded() || !answer.is_object()) {
        verdict.reason = exited ? "the verifier gave no answer (exit status " + std::to_string(exitStatus) + ")"
                                : "the verifier ended without an answer";
        return verdict;
    }
    const std::string kind = textIn(answer, "verdict");
    // The exit status must agree with the line: 0 verified, 1 parted, 2 refused.
    if (kind == "verified" && exitStatus == 0) {
        verdict.kind = Kind::verified;
    } else if (kind == "parted" && exitStatus == 1) {
        verdict.kind = Kind::parted;
    } else if (kind == "refused" && exitStatus == 2) {
        verdict.kind = Kind::refused;
    } else {
        verdict.reason = "the verifier's answer and exit status disagree";
        return verdict;
    }
    verdict.score = numberIn(answer, "score");
    verdict.updates = numberIn(answer, "updates");
    verdict.checksum = textIn(answer, "checksum");
    verdict.partedAt = numberIn(answer, "parted_at");
    verdict.reason = textIn(answer, "reason");
    return verdict;
}
