// PostgresServer: initdb and postgres run as the cluster's owner, and a wait for the socket.
#include "board/PostgresServer.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"

namespace {

const std::string binaries = "/usr/lib/postgresql/15/bin/";
// The superuser that initdb creates, and the name every connection uses; with trust authentication
// no password is needed.
const char* const user = "board";
using Clock = std::chrono::steady_clock;

// A file that cannot be opened gives an empty string, so a failure message is then just its
// prefix.
std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace

PostgresServer::PostgresServer() : folder(std::make_unique<TemporaryFolder>("tundrelix-pg")) {
    cluster = (folder->path() / "cluster").string();
    socketFolder = folder->path().string();
    log = (folder->path() / "server.log").string();
    // This comes before initdb because the child drops root before it writes the cluster here.
    ChildProcess::giveToUnprivilegedUser(folder->path());
    if (!runAsOwner({binaries + "initdb", "-D", cluster, "-U", user, "--auth=trust", "-E", "UTF8", "--no-sync"}, true,
                    nullptr)) {
        why = "initdb failed: " + fileText(log);
        return;
    }
    // Durable commits as in production (fsync on), no TCP, the socket in the scratch folder.
    if (!runAsOwner({binaries + "postgres", "-D", cluster, "-k", socketFolder, "-c", "listen_addresses=", "-p",
                     "5432", "-c", "fsync=on", "-c", "synchronous_commit=on", "-c", "max_connections=60"},
                    false, &server)) {
        // Only a failed fork ends here; a failed exec shows up below as a child that has exited.
        why = "postgres did not start";
        return;
    }
    // The port only names the socket file in the folder, so servers in different folders can share
    // 5432.
    const std::string probe = "host=" + socketFolder + " port=5432 user=" + std::string(user) + " dbname=postgres";
    const auto end = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < end) {
        // While the server still starts up, PQping gives another status and the loop goes on.
        if (PQping(probe.c_str()) == PQPING_OK) {
            running = true;
            return;
        }
        int status = 0;
        if (waitpid(server, &status, WNOHANG) == server) {
            // The child is reaped and its pid may be reused, so the destructor must not signal it.
            server = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    why = "postgres does not answer: " + fileText(log);
}

PostgresServer::~PostgresServer() {
    if (server > 0) {
        kill(server, SIGINT);  // a fast shutdown: the clients' connections are ended
        const auto end = Clock::now() + std::chrono::seconds(15);
        int status = 0;
        while (waitpid(server, &status, WNOHANG) == 0) {
            if (Clock::now() > end) {
                kill(server, SIGKILL);
                waitpid(server, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
}

// With `wait`, true means exit status 0 within 120 seconds and `started` is not touched; without
// it, true means only that the fork worked, and `started` must not be null.
bool PostgresServer::runAsOwner(const std::vector<std::string>& arguments, bool wait, pid_t* started) {
    std::vector<std::string> words = arguments;
    std::vector<char*> argv;
    // The pointers lead into `words`, which must not change before execv.
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // Opened before root is dropped, and appended to, so initdb and the server share one log.
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        // A new process group: the server's own children go with it, and a terminal's
        // signals do not reach it.
        setpgid(0, 0);
        // _exit leaves the exit handlers and stdio buffers copied from the test process alone.
        if (!ChildProcess::dropRoot()) _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (pid < 0) return false;
    if (!wait) {
        *started = pid;
        return true;
    }
    int status = 0;
    const auto end = Clock::now() + std::chrono::seconds(120);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A child ended by a signal counts as failed too.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string PostgresServer::uri(const std::string& database) const {
    return "postgresql:///" + database + "?host=" + socketFolder + "&port=5432&user=" + user;
}

std::string PostgresServer::createDatabase(const std::string& name) {
    // CREATE DATABASE needs a connection to an existing database, and initdb makes "postgres".
    PGconn* c = PQconnectdb(uri("postgres").c_str());
    bool made = PQstatus(c) == CONNECTION_OK;
    if (made) {
        PGresult* r = PQexec(c, ("CREATE DATABASE " + name).c_str());
        made = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!made) why = PQerrorMessage(c);
        PQclear(r);
    } else {
        why = PQerrorMessage(c);
    }
    // Needed after a failed connection too; `why` already holds its own copy of the message.
    PQfinish(c);
    return made ? uri(name) : "";
}
