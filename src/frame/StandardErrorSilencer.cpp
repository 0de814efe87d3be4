// StandardErrorSilencer: descriptor 2 redirected to /dev/null and back.
#include "frame/StandardErrorSilencer.h"

#include <cstdio>
#include <iostream>

#include <fcntl.h>
#include <unistd.h>

// Swaps descriptor 2 for /dev/null and keeps a duplicate to restore, flushing the C++ and C
// streams before each swap so that buffered text reaches its own target.
StandardErrorSilencer::StandardErrorSilencer() {
    std::cerr.flush();
    std::fflush(stderr);
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere < 0) return;
    savedDescriptor = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    // If the swap fails, -1 tells the destructor to restore nothing.
    if (savedDescriptor >= 0 && dup2(nowhere, STDERR_FILENO) < 0) {
        close(savedDescriptor);
        savedDescriptor = -1;
    }
    close(nowhere);
}

StandardErrorSilencer::~StandardErrorSilencer() {
    if (savedDescriptor < 0) return;
    std::cerr.flush();
    std::fflush(stderr);
    dup2(savedDescriptor, STDERR_FILENO);
    close(savedDescriptor);
}
