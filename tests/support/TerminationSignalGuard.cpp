// TerminationSignalGuard: every suite ends on SIGTERM, SIGINT, SIGHUP and SIGQUIT as any
// program does, whatever its tests did.
//
// A test that starts the application installs the application's handlers, which only set a
// flag for the main loop; the application must put the previous handlers back when it goes,
// or the rest of the suite (and a suite hanging at exit after a failure) would ignore the
// signal that is to end it. After every test the guard compares the handlers with those the
// suite started with: a handler left changed fails that test, and is put back. Compiled into
// every suite (tests/CMakeLists.txt); it registers itself before main runs.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <iterator>

namespace {

const int guardedSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

class TerminationSignalGuard : public ::testing::EmptyTestEventListener {
public:
    TerminationSignalGuard() {
        for (std::size_t i = 0; i < std::size(guardedSignals); ++i)
            sigaction(guardedSignals[i], nullptr, &start[i]);
    }

    void OnTestEnd(const ::testing::TestInfo&) override {
        for (std::size_t i = 0; i < std::size(guardedSignals); ++i) {
            struct sigaction now {};
            sigaction(guardedSignals[i], nullptr, &now);
            if (now.sa_handler == start[i].sa_handler) continue;
            ADD_FAILURE() << "the test left the handler of " << strsignal(guardedSignals[i])
                          << " changed: the suite would not end on it";
            sigaction(guardedSignals[i], &start[i], nullptr);
        }
    }

private:
    struct sigaction start[std::size(guardedSignals)]{};
};

const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new TerminationSignalGuard);
    return true;
}();

}  // namespace
