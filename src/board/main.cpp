// tundrelix-board: a scoreboard that ranks only the games it has replayed itself.
//
//   tundrelix-board serve [--listen ADDRESS] [--port N] [--data DIR | --database URI] [...]
//   tundrelix-board submit URL FILE --name NAME
//
// "serve" runs the board (BoardServer over BoardService) until SIGTERM or SIGINT, with its
// database in DIR (SQLite, board.sqlite) or on a PostgreSQL server; it prints
// "listening on ADDRESS:PORT" once it takes requests, then one line per request. "submit"
// sends a replay file and prints its rank, keeping the name's token in board.txt in the
// save folder and sending it with later games.
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

#include "board/BoardServer.h"
#include "board/BoardService.h"
#include "board/PlayerName.h"
#include "board/PostgresConnection.h"
#include "board/ScoreStore.h"
#include "board/SqliteConnection.h"
#include "board/client/BoardClient.h"
#include "board/client/BoardTokens.h"
#include "frame/CmdLineParams.h"
#include "frame/Paths.h"
#include "frame/TextEncoding.h"

namespace {

// Turns the command line into one of two jobs and an exit code. Serving reads the options, opens
// the store, checks the verifier, binds the port and only then starts the thread that waits for a
// stop signal, so each failure before that can simply return. Submitting reads the file, looks up
// the token kept for the name, sends both and keeps a token the board hands back. Exit code 0
// means done, 2 a bad call or, for a submission, an unreadable file or a board not reached, and 1
// a failed start or a refused game.
const char usage[] =
    "Usage: tundrelix-board serve [OPTION...]\n"
    "       tundrelix-board submit URL FILE --name NAME\n"
    "\n"
    "serve: a scoreboard that replays every game it is sent and ranks the score it reached.\n"
    "  --listen ADDRESS          the address to listen on (127.0.0.1)\n"
    "  --port N                  the port (8080; 0 for any free one)\n"
    "  --data DIR                keep the board in DIR/board.sqlite (the default DIR is the\n"
    "                            save folder's \"board\")\n"
    "  --database URI            keep it in PostgreSQL instead (postgresql://...)\n"
    "  --verify-workers N        games verified at once (the number of cores)\n"
    "  --verify-queue N          games that may wait for verification (4 per worker)\n"
    "  --verify-seconds N        wall time for one verification (30)\n"
    "  --max-updates N           the longest game taken, in updates (216000: an hour)\n"
    "  --submissions-per-minute N  games one address may send a minute (30; 0: no limit)\n"
    "  --threads N               requests served at once (workers and queue + 16)\n"
    "\n"
    "submit: sends FILE to the board at URL under NAME and prints its rank; the name's token\n"
    "is kept in board.txt in the save folder and sent with later games.\n";

// Zero threads here, like a verify queue of -1, means "not given"; readServeOptions replaces both
// with numbers derived from the worker count.
struct ServeOptions {
    BoardServer::Settings server;
    VerifierPool::Settings verify;
    std::string data;
    std::string database;
    double perMinute = 30;
    std::size_t threads = 0;
};

// Accepts a decimal number only when it fills the whole text: "80x" stops at the x and an empty
// text leaves end at its start, so both fail. errno is cleared first because strtol reports
// overflow only through it. `value` is overwritten even when the result is false.
bool number(const char* text, long low, long high, long& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' && value >= low && value <= high;
}

bool readServeOptions(int argc, char** argv, ServeOptions& o) {
    // hardware_concurrency may return 0 when the count is unknown; at least one worker is needed.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    o.verify.workers = static_cast<int>(cores);
    // 0 is a valid queue length, so -1 marks the option as not given. The default is worked out
    // after the loop, because --verify-workers may come later on the command line.
    o.verify.queue = -1;
    o.verify.maxUpdates = 216000;
    for (int i = 2; i < argc; ++i) {
        const std::string word = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        long n = 0;
        // Parses into n as well as checking the range, so a branch may use n only after count()
        // has returned true.
        auto count = [&](long low, long high) { return value && number(value, low, high, n); };
        // The text options leave this as it is, while the numeric ones overwrite it with the
        // outcome of count(). A number out of range falls through the chain to the last else, as
        // an unknown word does.
        bool ok = value != nullptr;
        if (word == "--listen" && value) o.server.listen = value;
        else if (word == "--port" && (ok = count(0, 65535))) o.server.port = static_cast<int>(n);
        else if (word == "--data" && value) o.data = value;
        else if (word == "--database" && value) o.database = value;
        else if (word == "--verify-workers" && (ok = count(1, 256))) o.verify.workers = static_cast<int>(n);
        else if (word == "--verify-queue" && (ok = count(0, 4096))) o.verify.queue = static_cast<int>(n);
        else if (word == "--verify-seconds" && (ok = count(1, 3600))) o.verify.seconds = static_cast<double>(n);
        else if (word == "--max-updates" && (ok = count(1, 5184000))) o.verify.maxUpdates = static_cast<std::uint32_t>(n);
        else if (word == "--submissions-per-minute" && (ok = count(0, 1000000))) o.perMinute = static_cast<double>(n);
        else if (word == "--threads" && (ok = count(1, 4096))) o.threads = static_cast<std::size_t>(n);
        else ok = false;
        if (!ok) {
            std::fprintf(stderr, "tundrelix-board: %s %s\n%s", value ? "bad option" : "option needs a value",
                         word.c_str(), usage);
            return false;
        }
        // Steps over the value; the loop's own increment then moves to the next option.
        ++i;
    }
    // The default data folder is filled in later by serve(), so a non-empty `data` here was given
    // by the user.
    if (!o.data.empty() && !o.database.empty()) {
        std::fprintf(stderr, "tundrelix-board: --data and --database exclude each other\n");
        return false;
    }
    if (o.verify.queue < 0) o.verify.queue = 4 * o.verify.workers;
    // Every submission waiting for verification holds a worker; the rest keep serving reads.
    const std::size_t submissions = static_cast<std::size_t>(o.verify.workers + o.verify.queue);
    // With 2 workers and nothing else given, the queue is 8, submissions are 10, threads become 26
    // and the server's own queue 104.
    if (o.threads == 0) o.threads = submissions + 16;
    o.server.threads = o.threads;
    o.server.queue = 4 * o.threads;
    return true;
}

// Returns a store over eight open connections, or null with `reason` set; connections already
// opened are closed by their owners on the way out. For SQLite, o.data must already name an
// existing folder.
std::unique_ptr<ScoreStore> openStore(const ServeOptions& o, std::string& reason) {
    std::vector<std::unique_ptr<SqlConnection>> connections;
    const int count = 8;  // connections: reads go on beside a write
    for (int i = 0; i < count; ++i) {
        if (!o.database.empty()) {
            auto c = std::make_unique<PostgresConnection>(o.database);
            // The message is copied out before the return, which destroys the connection holding
            // it.
            if (!c->ok()) reason = "cannot reach the database: " + c->message();
            if (!c->ok()) return nullptr;
            connections.push_back(std::move(c));
        } else {
            auto c = std::make_unique<SqliteConnection>(o.data + "/board.sqlite");
            if (!c->ok()) reason = "cannot open " + o.data + "/board.sqlite: " + c->message();
            if (!c->ok()) return nullptr;
            connections.push_back(std::move(c));
        }
    }
    auto store = std::make_unique<ScoreStore>(std::move(connections));
    if (!store->opened()) {
        reason = "cannot prepare the database: " + store->lastError();
        return nullptr;
    }
    return store;
}

int serve(int argc, char** argv) {
    ServeOptions o;
    if (!readServeOptions(argc, argv, o)) return 2;
    if (o.database.empty()) {
        if (o.data.empty()) o.data = toUtf8(saveFilePath(L"board"));
        // An existing folder is accepted first, since mkdir fails on one. mkdir makes just the
        // last folder of the path, so its parent must exist; 0700 keeps it to its owner.
        if (o.data.empty() || (!isDirectory(fromUtf8(o.data)) && ::mkdir(o.data.c_str(), 0700) != 0)) {
            std::fprintf(stderr, "tundrelix-board: cannot make the data folder %s\n", o.data.c_str());
            return 1;
        }
    }
    // The signals are taken by one thread of their own, so that a stop never lands inside a
    // worker; every thread made from here on inherits the blocked set.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Without this, writing to a connection the other side has closed could end the whole process
    // instead of returning an error.
    signal(SIGPIPE, SIG_IGN);

    std::string reason;
    auto store = openStore(o, reason);
    if (!store) {
        std::fprintf(stderr, "tundrelix-board: %s\n", reason.c_str());
        return 1;
    }
    o.verify.program = toUtf8(besideProgram(L"tundrelix-verify"));
    // SQLite runs have a data folder to hold the scratch files; with PostgreSQL there is none, so
    // the system's temporary folder is used.
    const std::string scratchBase = o.database.empty() ? o.data : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
    o.verify.scratchBase = scratchBase;
    VerifierPool verifier(o.verify);
    if (!verifier.ready(reason)) {
        std::fprintf(stderr, "tundrelix-board: %s\n", reason.c_str());
        return 1;
    }
    SubmissionLimiter limiter(o.perMinute);
    // The store, verifier and limiter are declared before the service, and the service before the
    // server, so they are destroyed in the opposite order, users first.
    BoardService service(*store, verifier, limiter);
    BoardServer server(service, o.server);
    if (!server.bind(reason)) {
        std::fprintf(stderr, "tundrelix-board: %s\n", reason.c_str());
        return 1;
    }
    // Started only after the last early return: destroying a std::thread that was not joined
    // terminates the program.
    std::thread stopper([&] {
        int signalNumber = 0;
        sigwait(&stopSignals, &signalNumber);
        server.stop();
    });
    // The port is asked of the server, because a configured port of 0 lets the system pick one.
    std::printf("listening on %s:%d (%s)\n", o.server.listen.c_str(), server.port(),
                o.database.empty() ? "sqlite" : "postgresql");
    // Output to a pipe is buffered in blocks, so a program waiting for this line would not see it
    // without the flush.
    std::fflush(stdout);
    server.run();
    // run() may return without a signal having come, leaving the stopper in sigwait; this wakes it
    // so that join() can finish. If it has already been woken, the blocked signal has no effect.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    return 0;
}

int submit(int argc, char** argv) {
    std::vector<std::string> positional;
    std::string name;
    bool named = false;
    for (int i = 2; i < argc; ++i) {
        const std::string word = argv[i];
        // A --name with nothing after it lands among the positional words, which makes their count
        // wrong and brings up the usage text. When repeated, the last name wins.
        if (word == "--name" && i + 1 < argc) {
            name = argv[++i];
            named = true;
        } else {
            positional.push_back(word);
        }
    }
    if (positional.size() != 2 || !named) {
        std::fprintf(stderr, "tundrelix-board: submit needs URL FILE --name NAME\n%s", usage);
        return 2;
    }
    const std::string& url = positional[0];
    std::ifstream in(positional[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "tundrelix-board: cannot read %s: %s\n", positional[1].c_str(), std::strerror(errno));
        return 2;
    }
    // The parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The token is kept under the name as the board keeps it: trimmed.
    std::string trimmed, reason;
    // A name that fails the check is sent as typed, and `reason` is not printed.
    if (PlayerName::check(name, trimmed, reason)) name = trimmed;
    BoardTokens tokens;
    const BoardClient::Result r = BoardClient(url).submit(bytes, name, tokens.tokenFor(url, name));
    if (!r.reached) {
        std::fprintf(stderr, "tundrelix-board: %s\n", r.error.c_str());
        return 2;
    }
    if ((r.status == 200 || r.status == 201) && r.entry) {
        // The token is kept under the name in the board's answer. If saving fails it is printed,
        // since the board gives it only once; the game itself was ranked, so the exit code stays
        // 0.
        if (!r.token.empty() && !tokens.remember(url, r.entry->name, r.token))
            std::fprintf(stderr, "tundrelix-board: the name's token could not be kept in %s: keep it yourself: %s\n",
                         toUtf8(tokens.path()).c_str(), r.token.c_str());
        std::printf("%s: rank %lld, score %lld (%s)\n", r.entry->name.c_str(), static_cast<long long>(r.entry->rank),
                    static_cast<long long>(r.entry->score), r.status == 201 ? "new" : "sent before");
        return 0;
    }
    std::fprintf(stderr, "tundrelix-board: the board refused the game (%d): %s\n", r.status, r.error.c_str());
    if (r.retryAfter > 0) std::fprintf(stderr, "tundrelix-board: try again in %d seconds\n", r.retryAfter);
    return 1;
}

}  // namespace

// Usage asked for goes to stdout with code 0; a missing or unknown command prints it to stderr
// with code 2.
int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "serve") return serve(argc, argv);
    if (command == "submit") return submit(argc, argv);
    if (command == "--version" || command == "-v") {
        std::printf("Tundrelix %s (scoreboard)\n", toUtf8(CmdLineParams::version()).c_str());
        return 0;
    }
    if (command == "--help" || command == "-help" || command == "help") {
        std::fputs(usage, stdout);
        return 0;
    }
    std::fprintf(stderr, "%s", usage);
    return 2;
}
