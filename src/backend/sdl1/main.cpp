// Entry point of tundrelix-sdl1: registers the SDL 1.2 thread and lock factories, makes the
// application, hands it the command line and runs it.
#include <string>
#include <vector>

#include "backend/sdl1/SDL1_2Application.h"
#include "backend/sdl1/SDL1_2CriticalSection.h"
#include "backend/sdl1/SDL1_2Thread.h"
#include "frame/CmdLineParams.h"
#include "frame/TextEncoding.h"

namespace {
SDL1_2Thread::SDL1_2Creator threadFactory;
SDL1_2CriticalSection::SDL1_2Creator critSecFactory;
}  // namespace

int main(int argc, char** argv) {
    setThreadCreator(&threadFactory);
    setCritSecCreator(&critSecFactory);
    int status = 0;
    {
        SDL1_2Application application;
        std::vector<std::wstring> arguments;
        for (int i = 1; i < argc; ++i) arguments.push_back(fromUtf8(argv[i]));
        CmdLineParams params(arguments);
        if (argc > 0 && argv[0]) {
            std::wstring started = fromUtf8(argv[0]);
            params.setProgramName(started.substr(started.rfind(L'/') + 1));
        }
        application.init(params);
        application.run();
        status = application.exitStatus();
    }
    return status;
}
