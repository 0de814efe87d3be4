// CmdLineParams: the command line and config.txt, turned into option values.
//
// Components register options (addOption) with a handler; parse then delivers each option's
// effective value: from the command line if the flag is there, else from config.txt in the
// save folder. On a first run (no config.txt) parse writes config.txt with the values in
// effect, so that later runs without arguments behave the same. The "help" option belongs to
// CmdLineParams itself and prints the usage text. "--version" / "-v" is no option of the
// table: the program entry answers it before anything else starts (versionRequested).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "frame/CmdLineCallback.h"
#include "frame/CommandOption.h"

class CmdLineParams : public CmdLineCallback {
public:
    // `arguments` is the command line without the program name. config.txt is looked for
    // in the save folder.
    explicit CmdLineParams(std::vector<std::wstring> arguments);
    // The same, with config.txt at `configPath` (tests use a folder of their own).
    CmdLineParams(std::vector<std::wstring> arguments, std::wstring configPath);

    // Appends an option; an empty default is stored as "0".
    void addOption(const std::wstring& name, const std::wstring& longFlag, const std::wstring& shortFlag,
                   bool takesValue, const std::wstring& defaultValue, CmdLineCallback* handler);
    // Appends an option for one run only: taken from the command line alone, never from
    // config.txt, and never written to it.
    void addCommandLineOption(const std::wstring& name, const std::wstring& longFlag,
                              const std::wstring& shortFlag, bool takesValue, CmdLineCallback* handler);
    // Delivers every option's value to its handler and writes config.txt on a first run.
    void parse();
    // Prints the usage text when `name` is "help"; ignores everything else.
    void handleOption(const std::wstring& name, const std::wstring& value) override;

    // The name the program was started as (the last part of argv[0]); it begins the usage
    // line. Defaults to "tundrelix".
    void setProgramName(const std::wstring& name) { programName = name; }
    // Where the usage text goes (standard output unless a test redirects it).
    void setUsageStream(std::ostream* stream) { usageStream = stream; }

    const std::vector<std::wstring>& arguments() const { return argumentList; }
    const std::vector<CommandOption>& options() const { return optionTable; }
    // The usage text, each line ended by a line feed.
    std::wstring usageText() const;

    // Whether "--version" or "-v" is among `arguments`.
    static bool versionRequested(const std::vector<std::wstring>& arguments);
    // The program's version, "major.minor.patch" (the project's, set by the build).
    static std::wstring version();
    // "Tundrelix <version> (SDL <sdlVersion>)" and a line feed.
    static std::wstring versionText(const std::wstring& sdlVersion);

private:
    std::vector<std::wstring> argumentList;
    std::vector<CommandOption> optionTable;
    std::wstring configFilePath;
    std::wstring programName = L"tundrelix";
    std::ostream* usageStream = nullptr;
};
