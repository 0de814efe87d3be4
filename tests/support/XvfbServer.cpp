/*
 * Runs an Xvfb child process for as long as its object lives. The constructor forks, hands the
 * child the write end of a pipe and reads the display number from the other end; the destructor
 * terminates and reaps the child. ensure keeps one such object in a function-local static, so a
 * normal process exit stops it.
 */
#include "support/XvfbServer.h"

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

XvfbServer::XvfbServer(int width, int height) {
    int fds[2];
    if (pipe(fds) != 0) return;
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::string fd = std::to_string(fds[1]);
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        // A test process that crashes must not leave its server behind.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        int devNull = open("/dev/null", O_RDWR);
        if (devNull >= 0) {
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
        }
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
               "tcp", "-noreset", "+extension", "GLX", static_cast<char*>(nullptr));
        _exit(127);
    }
    // If the parent kept its write end open, a child that died early would cost the full timeout
    // instead of giving an end of file.
    close(fds[1]);
    if (child < 0) {
        close(fds[0]);
        return;
    }
    pid = child;
    // Xvfb writes the display number and a line feed once it accepts connections.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // The 20 seconds apply to each wait for a byte, not to the whole number.
    while (poll(&p, 1, 20000) > 0) {
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) return;
    displayName = ":" + number;
}

XvfbServer::~XvfbServer() {
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

std::string XvfbServer::ensure(int width, int height) {
    static std::unique_ptr<XvfbServer> shared;
    if (!shared) {
        // A failed start is kept too, so later calls return an empty name without retrying; their
        // width and height are ignored.
        shared = std::make_unique<XvfbServer>(width, height);
        if (!shared->display().empty()) setenv("DISPLAY", shared->display().c_str(), 1);
    }
    return shared->display();
}
