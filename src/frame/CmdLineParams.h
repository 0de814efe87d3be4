// CmdLineParams: the command line and config.txt, turned into option values.
//
// Components register options (addOption) with a handler; parse then delivers each option's
// effective value: from the command line if the flag is there, else from config.txt in the
// save folder. On a first run (no config.txt) parse writes config.txt with the values in
// effect, so that later runs without arguments behave the same; the program delivers first
// and writes once it knows which values worked (deliver, saveInstead, writeNewConfig). The "help" option belongs to
// CmdLineParams itself and prints the usage text; with help asked for nothing is read or
// written. "--version" / "-v" is no option of the table: the program entry answers it before
// anything else starts (versionRequested), and help too (helpRequested).
//
// Bad input is said in one line each on standard error and left out, and the program goes
// on: an argument that is no option's flag, a valued option without a value after it (the
// end of the line, or another flag), and a value its option's check refuses, whether on the
// command line or in config.txt; a refused value is neither delivered nor saved, unless the
// check names the nearest value it takes (a window size below the smallest), which is then
// delivered and saved in its place, the line saying so.
#pragma once

#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "frame/CmdLineCallback.h"
#include "frame/CommandOption.h"
#include "frame/ConfigFile.h"

class CmdLineParams : public CmdLineCallback {
public:
    // `arguments` is the command line without the program name. config.txt is looked for
    // in the save folder.
    explicit CmdLineParams(std::vector<std::wstring> arguments);
    // The same, with config.txt at `configPath` (tests use a folder of their own).
    CmdLineParams(std::vector<std::wstring> arguments, std::wstring configPath);

    // Appends an option; an empty default is stored as "0". `check` tells why a value is
    // refused (see ValueCheck).
    void addOption(const std::wstring& name, const std::wstring& longFlag, const std::wstring& shortFlag,
                   bool takesValue, const std::wstring& defaultValue, CmdLineCallback* handler,
                   ValueCheck check = {});
    // Appends an option for one run only: taken from the command line alone, never from
    // config.txt, and never written to it.
    void addCommandLineOption(const std::wstring& name, const std::wstring& longFlag,
                              const std::wstring& shortFlag, bool takesValue, CmdLineCallback* handler);
    // Delivers every option's value to its handler and writes config.txt on a first run.
    void parse();
    // The same without the write: a first config.txt waits for writeNewConfig, so that the
    // program can put what it really got in place of values that did not work here.
    void deliver();
    // On a first run (before writeNewConfig), saves `value` for the option `name` in place of
    // the one delivered, with one line saying what was set aside and `why`; nothing when the
    // two are the same or config.txt existed.
    void saveInstead(const std::wstring& name, const std::wstring& value, const std::string& why);
    // Writes the first config.txt that deliver left pending; nothing after the first call.
    void writeNewConfig();
    // Prints the usage text when `name` is "help"; ignores everything else.
    void handleOption(const std::wstring& name, const std::wstring& value) override;

    // The name the program was started as (the last part of argv[0]); it begins the usage
    // line. Defaults to "tundrelix".
    void setProgramName(const std::wstring& name) { programName = name; }
    // Where the usage text goes (standard output unless a test redirects it).
    void setUsageStream(std::ostream* stream) { usageStream = stream; }
    // Whether the value parse delivered for the option `name` came from config.txt.
    bool fromConfigFile(const std::wstring& name) const { return configValues.count(name) != 0; }
    // The path of config.txt.
    const std::wstring& configPath() const { return configFilePath; }

    const std::vector<std::wstring>& arguments() const { return argumentList; }
    const std::vector<CommandOption>& options() const { return optionTable; }
    // The usage text, each line ended by a line feed.
    std::wstring usageText() const;

    // Whether "--version" or "-v" is among `arguments`.
    static bool versionRequested(const std::vector<std::wstring>& arguments);
    // Whether "--help" or "-help" is among `arguments`.
    static bool helpRequested(const std::vector<std::wstring>& arguments);
    // The check of a window size: -1 (the display's size) or a whole decimal number of at
    // least `minimum` pixels and at most nine digits. A smaller number is replaced by
    // `minimum`, the nearest size allowed.
    static std::string windowSizeRefusal(std::wstring& value, int minimum);
    // The program's version, "major.minor.patch" (the project's, set by the build).
    static std::wstring version();
    // "Tundrelix <version> (SDL <sdlVersion>)" and a line feed.
    static std::wstring versionText(const std::wstring& sdlVersion);

private:
    bool isFlag(const std::wstring& argument) const;
    // One line on the message stream, after the program's name.
    void report(const std::string& line) const;
    // What the option's check says of `value`, with what is done about it ("; ignored", or
    // the value taken in its place, which `value` then holds); "" when it is taken as it is.
    static std::string checkedValue(const CommandOption& option, std::wstring& value);
    // The options on the command line by short flag, with their values; what is bad is reported.
    std::map<std::wstring, std::wstring> readCommandLine() const;

    std::vector<std::wstring> argumentList;
    std::vector<CommandOption> optionTable;
    std::wstring configFilePath;
    std::wstring programName = L"tundrelix";
    std::ostream* usageStream = nullptr;
    std::set<std::wstring> configValues;  // names of the options whose value came from config.txt
    std::unique_ptr<ConfigFile> newConfig;  // a first config.txt waiting to be written
};
