// runProgram: the program entry both SDL backends share, given the backend's application
// class and its thread and lock factories.
//
// SIGPIPE is ignored from the start (XDisplayWatch). "--version" or "-v" anywhere on the command line prints the version line and ends the
// program with status 0 before anything else happens: no display, no file of the save folder.
// "--help" or "-help" does the same with the usage text.
// Otherwise, in this order: registers the thread factory, then the lock factory, then the SDL_image
// decoder, as the process-wide ones; makes the application (which reads keyconfig.txt); converts the
// arguments after the program name from UTF-8; builds the command line from them, with the name the program
// was started under for the usage text; then init and run. The command line and the arguments are gone before
// the application is destroyed. The result is the application's exit status.
#pragma once

#include <iostream>
#include <string>
#include <vector>

#include "backend/common/SDLImageDecoder.h"
#include "backend/common/SDLVersion.h"
#include "backend/common/XDisplayWatch.h"
#include "frame/BackendCritSec.h"
#include "frame/BackendThread.h"
#include "frame/CmdLineParams.h"
#include "frame/TextEncoding.h"

template <class App, class ThreadCreator, class CritSecCreator>
int runProgram(int argc, char** argv) {
    // A write to a broken connection fails instead of ending the program; a lost X server is
    // then said by the display watch.
    XDisplayWatch::ignoreBrokenPipes();
    {
        std::vector<std::wstring> arguments;
        for (int i = 1; i < argc; ++i) arguments.push_back(fromNameBytes(argv[i]));
        if (CmdLineParams::versionRequested(arguments)) {
            std::cout << toUtf8(CmdLineParams::versionText(linkedSdlVersion())) << std::flush;
            return 0;
        }
        if (CmdLineParams::helpRequested(arguments)) {
            // No config.txt: the usage text is made from the options alone.
            CmdLineParams params(arguments, L"");
            if (argc > 0 && argv[0]) {
                std::wstring started = fromNameBytes(argv[0]);
                params.setProgramName(started.substr(started.rfind(L'/') + 1));
            }
            App::addOptions(params, nullptr);
            std::cout << toUtf8(params.usageText()) << std::flush;
            return 0;
        }
    }
    // The factories and the decoder live for the whole run.
    static ThreadCreator threadFactory;
    static CritSecCreator critSecFactory;
    static SDLImageDecoder imageDecoder;
    setThreadCreator(&threadFactory);
    setCritSecCreator(&critSecFactory);
    setImageDecoder(&imageDecoder);
    App application;
    int status = 0;
    {
        std::vector<std::wstring> arguments;
        for (int i = 1; i < argc; ++i) arguments.push_back(fromNameBytes(argv[i]));
        CmdLineParams params(arguments);
        if (argc > 0 && argv[0]) {
            std::wstring started = fromNameBytes(argv[0]);
            params.setProgramName(started.substr(started.rfind(L'/') + 1));
        }
        application.init(params);
        application.run();
        status = application.exitStatus();
    }
    return status;
}
