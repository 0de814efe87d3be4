// VerifierPool: proves submitted replays by running the replay verifier (tundrelix-verify,
// beside the board's own program) on them, each in a child process of its own: the game
// keeps process-wide state (its random generator, its pools), and a hostile file must not
// reach the board's memory or outlast its time.
//
// A submission's bytes go to a file of the board's own in its scratch folder (never a name
// the sender chose), the verifier runs on it with an argument vector (no shell) and a bound
// on the updates it may play, and is killed when it runs past its time. At most `workers`
// verifiers run at once and at most `queue` submissions wait for one; beyond that verify()
// answers at once that the pool is full, so that the caller can say "try again later"
// instead of piling up work.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

class VerifierPool {
public:
    struct Settings {
        std::string program;        // the verifier's path
        std::string scratchBase;  // a folder of this process's own is made in it for the files
        int workers = 2;
        int queue = 8;
        std::uint32_t maxUpdates = 60u * 60u * 60u;  // an hour of play
        double seconds = 30.0;                       // wall time for one verification
    };
    enum class Kind { verified, parted, refused, failed };
    struct Verdict {
        Kind kind = Kind::failed;
        std::int64_t score = 0;
        std::int64_t updates = 0;
        std::string checksum;
        std::int64_t partedAt = 0;
        std::string reason;  // refused: the verifier's; failed: what went wrong here
    };

    explicit VerifierPool(Settings settings);
    // Removes the scratch folder.
    ~VerifierPool();
    VerifierPool(const VerifierPool&) = delete;
    VerifierPool& operator=(const VerifierPool&) = delete;
    // Whether the verifier program is there and the scratch folder could be made.
    bool ready(std::string& reason) const;

    // Verifies one file's bytes, waiting for a free worker; nothing when the queue is full.
    std::optional<Verdict> verify(const std::string& bytes);

    // Reads the verifier's one line of JSON and its exit status into a verdict; public for
    // the tests of what a verifier may answer.
    static Verdict readAnswer(const std::string& output, bool exited, int exitStatus);

private:
    Verdict runVerifier(const std::string& bytes);
    Verdict runOn(const std::string& file);
    // Reads the child's output until it ends or the time is up; false when it was up.
    bool collect(int fd, pid_t child, std::string& output);

    Settings settings;
    std::string scratchFolder;  // "" when it could not be made
    std::mutex mutex;
    std::condition_variable freed;
    int running = 0;
    int waiting = 0;
    std::uint64_t counter = 0;
};
