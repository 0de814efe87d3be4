// Report: lines on standard error, or into the newest capture while a test holds one.
#include "frame/Report.h"

#include <iostream>
#include <mutex>

#include "frame/AppTitle.h"
#include "frame/TextEncoding.h"

namespace {

// Lines may come from any thread; each is written whole.
std::mutex& reportLock() {
    static std::mutex lock;
    return lock;
}

Report::Capture* newestCapture = nullptr;  // guarded by reportLock

}  // namespace

void Report::say(const std::string& what) {
    sayAsIs(toUtf8(appTitle) + ": " + what);
}

void Report::sayAsIs(const std::string& line) {
    std::lock_guard<std::mutex> hold(reportLock());
    if (newestCapture) {
        newestCapture->caught += line + "\n";
        return;
    }
    const std::string whole = line + "\n";
    std::cerr.write(whole.data(), static_cast<std::streamsize>(whole.size()));
    std::cerr.flush();
}

bool Report::Once::say(const std::string& key, const std::string& what) {
    if (!saidKeys.insert(key).second) return false;
    Report::say(what);
    return true;
}

Report::Capture::Capture() {
    std::lock_guard<std::mutex> hold(reportLock());
    previous = newestCapture;
    newestCapture = this;
}

Report::Capture::~Capture() {
    std::lock_guard<std::mutex> hold(reportLock());
    newestCapture = previous;
}

std::string Report::Capture::take() {
    std::lock_guard<std::mutex> hold(reportLock());
    std::string lines;
    lines.swap(caught);
    return lines;
}
