// BoardProcess: tundrelix-board started as a service is, for the board's end-to-end tests:
// "serve" on a free loopback port (it picks one and says which), its standard output read
// as it comes (the port, then one line per request), stopped with SIGTERM or killed with
// SIGKILL, and every wait bounded.
#pragma once

#include <sys/types.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

class BoardProcess {
public:
    BoardProcess() = default;
    // Kills a board still running.
    ~BoardProcess();
    BoardProcess(const BoardProcess&) = delete;
    BoardProcess& operator=(const BoardProcess&) = delete;

    // $TUNDRELIX_BINARY_DIR/bin/<name>.
    static std::string program(const std::string& name);

    // Starts "tundrelix-board serve --listen 127.0.0.1 --port 0" with `arguments` and waits
    // up to 30 s for it to listen; false (with what it printed in output()) when it did not.
    bool start(const std::vector<std::string>& arguments);
    int port() const { return listeningPort; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(listeningPort); }
    // What the board printed on standard output so far.
    std::string output();
    // Waits up to `seconds` for `text` to show in the output.
    bool waitForOutput(const std::string& text, double seconds);

    // Sends the signal and waits up to 20 s for the board to end; its exit status, or -1 for
    // a board ended by a signal or not in time (then killed).
    int stop(int signalNumber);
    pid_t pid() const { return child; }

private:
    void readOutput(int fd);

    pid_t child = -1;
    int listeningPort = 0;
    std::thread reader;
    std::mutex mutex;
    std::string text;
};
