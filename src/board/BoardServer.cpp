// BoardServer: the HTTP server's settings, its routes into the service and its log.
#include "board/BoardServer.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>

#include "board/BoundedTaskQueue.h"

namespace {

using Clock = std::chrono::steady_clock;
// When the request the worker serves began (set before routing), for its log line.
thread_local Clock::time_point requestStart;
thread_local bool requestStarted = false;

void writeLine(const std::string& line) {
    // One write per line: lines from many workers never mix.
    std::string text = line + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(1, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

BoardServer::BoardServer(BoardService& service, Settings settings)
    : service(service), settings(std::move(settings)), server(std::make_unique<httplib::Server>()) {}

BoardServer::~BoardServer() = default;

std::string BoardServer::logLine(const std::string& address, const std::string& method, const std::string& path,
                                 int status, long milliseconds) {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &parts);
    auto clean = [](const std::string& text) {
        std::string out;
        for (unsigned char c : text) {
            if (c <= 0x20 || c >= 0x7f || c == '\\') {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\x%02x", c);
                out += escape;
            } else {
                out += static_cast<char>(c);
            }
        }
        return out.empty() ? std::string("-") : out;
    };
    return std::string(when) + " " + clean(address) + " " + clean(method) + " " + clean(path) + " " +
           std::to_string(status) + " " + std::to_string(milliseconds) + "ms";
}

bool BoardServer::bind(std::string& reason) {
    httplib::Server& s = *server;
    const std::size_t threads = settings.threads, queue = settings.queue;
    s.new_task_queue = [threads, queue] { return new BoundedTaskQueue(threads, queue); };
    s.set_read_timeout(settings.timeoutSeconds, 0);
    s.set_write_timeout(settings.timeoutSeconds, 0);
    s.set_keep_alive_timeout(settings.timeoutSeconds);
    s.set_keep_alive_max_count(100);
    s.set_payload_max_length(BoardService::maxReplayBytes);
    s.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        requestStart = Clock::now();
        requestStarted = true;
        return httplib::Server::HandlerResponse::Unhandled;
    });
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        BoardService::Request request;
        request.method = req.method;
        request.path = req.path;
        const std::size_t question = req.target.find('?');
        if (question != std::string::npos) request.query = req.target.substr(question + 1);
        for (const auto& [key, value] : req.headers) request.headers.emplace_back(key, value);
        request.body = req.body;
        request.address = req.remote_addr;
        const BoardService::Response answer = service.handle(request);
        res.status = answer.status;
        for (const auto& [key, value] : answer.headers) res.set_header(key, value);
        res.set_content(answer.body, answer.contentType);
    };
    s.Get(".*", handler);
    s.Post(".*", handler);
    s.Put(".*", handler);
    s.Delete(".*", handler);
    s.Patch(".*", handler);
    s.Options(".*", handler);
    // What the HTTP layer refuses by itself (a body over the limit, a request it cannot
    // read) is answered in JSON like the rest.
    s.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request& req, httplib::Response& res) {
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        // The HTTP library takes at most 8 KiB of a form; a replay is no form.
        const bool form = req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0;
        const std::string error = res.status != 413 ? "the request could not be read"
                                  : form ? "send the replay file as Content-Type: application/octet-stream"
                                         : "a replay file may hold at most 4 MiB";
        res.set_content("{\"error\":\"" + error + "\"}\n", "application/json");
        return httplib::Server::HandlerResponse::Handled;
    }));
    s.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        const long ms = requestStarted
                            ? static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - requestStart).count())
                            : 0;
        requestStarted = false;
        writeLine(logLine(req.remote_addr, req.method, req.path, res.status, ms));
    });
    if (settings.port == 0) {
        boundPort = s.bind_to_any_port(settings.listen.c_str());
    } else {
        boundPort = s.bind_to_port(settings.listen.c_str(), settings.port) ? settings.port : -1;
    }
    if (boundPort <= 0) {
        reason = "cannot listen on " + settings.listen + " port " + std::to_string(settings.port);
        return false;
    }
    deepenListenQueue();
    return true;
}

void BoardServer::deepenListenQueue() const {
    // The HTTP library listens with a queue of 5 connections, and a burst of clients beyond
    // that waits out the system's SYN retries (seconds each). Listening again on the same
    // socket with a deeper queue is allowed; the socket is found by its port.
    for (int fd = 3; fd < 1024; ++fd) {
        int listening = 0;
        socklen_t size = sizeof listening;
        if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || !listening) continue;
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) continue;
        const int port = address.ss_family == AF_INET    ? ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port)
                         : address.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port)
                                                         : -1;
        if (port == boundPort) ::listen(fd, listenQueue);
    }
}

void BoardServer::run() { server->listen_after_bind(); }

void BoardServer::stop() { server->stop(); }
