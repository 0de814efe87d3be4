// BoardServer: the board's HTTP server: each request handed to the BoardService, one line
// per request on standard output (time, address, method, path, status, milliseconds),
// time-outs on every read and write, at most 4 MiB of body, and a bounded pool of workers
// with a bounded queue (BoundedTaskQueue).
#pragma once

#include <memory>
#include <string>

#include "board/BoardService.h"

namespace httplib {
class Server;
}

class BoardServer {
public:
    struct Settings {
        std::string listen = "127.0.0.1";
        int port = 8080;  // 0: any free port
        std::size_t threads = 16;
        std::size_t queue = 64;
        int timeoutSeconds = 5;  // for each read and write, and an idle kept-alive connection
    };

    BoardServer(BoardService& service, Settings settings);
    ~BoardServer();

    // Binds the address; false with the reason when it cannot.
    bool bind(std::string& reason);
    int port() const { return boundPort; }
    // Serves until stop() (from any thread, or a signal's thread).
    void run();
    void stop();

    // One request's log line (without its line feed); control characters and bytes that are
    // not printable in the path are written as \xNN, so one request is always one line.
    static std::string logLine(const std::string& address, const std::string& method, const std::string& path,
                               int status, long milliseconds);

private:
    static constexpr int listenQueue = 1024;
    void deepenListenQueue() const;

    BoardService& service;
    Settings settings;
    std::unique_ptr<httplib::Server> server;
    int boundPort = 0;
};
