// XvfbServer: a private virtual X display for tests that open windows.
//
// The first call to `XvfbServer::ensure` starts Xvfb on a free display number (Xvfb picks
// it and reports it through -displayfd), points DISPLAY at it and stops the server when the
// test process exits. Every test process gets its own server, so tests never share windows.
#pragma once

#include <string>

class XvfbServer {
public:
    // Starts the shared server of this process if it is not running; returns its display
    // name (":N") or "" when Xvfb could not be started.
    static std::string ensure(int width = 1920, int height = 1080);

    // Starts a separate server (for tests that need a display of their own size).
    XvfbServer(int width, int height);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // ":N", or "" when the server did not start.
    const std::string& display() const { return displayName; }

private:
    int pid = -1;
    std::string displayName;
};
