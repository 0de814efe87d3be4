// CmdLineParams: option registration, the command line over config.txt, and the usage text.
#include "frame/CmdLineParams.h"

#include <algorithm>
#include <iostream>
#include <utility>

#include "frame/AppTitle.h"
#include "frame/Paths.h"
#include "frame/Report.h"
#include "frame/TextEncoding.h"

namespace {

// Components register their options in a table, and deliver() then settles each option's value and
// hands it to its handler: the command line comes first, then config.txt. A first config.txt is
// only prepared during delivery and written by writeNewConfig(), so saveInstead() can correct an
// entry in between. Short flags are the keys throughout, both for the values typed and for the
// file's entries. Asking for help cuts all this short, with this class acting as the handler of
// its own help option.
const wchar_t* const helpOptionName = L"help";
const wchar_t* const configFileName = L"config.txt";

// The flags lines of the usage text, one per option of the program.
const wchar_t* const flagsLines[] = {
    L"--width [val] | -w [val]:\tSet the width of the window.",
    L"--height [val] | -h [val]:\tSet the height of the window.",
    L"--window | -win:\t\tSets whether to start the game in a window rather than fullscreen.",
    L"--mute | -m:\t\tSwitches off the sound output.",
    // One line written as two literals; the brackets tell the compiler the join is meant.
    (L"--audio-api [name] | -a [name]:\t\tSets the audio API to use.  Can be SDL, DirectSound, ASIO, MME, "
     L"ALSA, JACK, OSS, CoreAudio."),
    L"--replay [file] | -r [file]:\tPlays a recorded game and quits at its end.",
    L"--board [url] | -b [url]:\tSends each new best game to the board at this address (kept in board.txt).",
    L"--name [name] | -n [name]:\tThe name your games are ranked under on the board (kept in board.txt).",
    L"--help | -help:\t\t\t\tDisplay this help.",
    L"--version | -v:\t\t\t\tPrint the version and exit.",
};

}  // namespace

CmdLineParams::CmdLineParams(std::vector<std::wstring> arguments)
    : CmdLineParams(std::move(arguments), saveFilePath(configFileName)) {}

// Registering help here puts it at the head of the table; the entry holds a pointer to this object
// as its handler.
CmdLineParams::CmdLineParams(std::vector<std::wstring> arguments, std::wstring configPath)
    : argumentList(std::move(arguments)), configFilePath(std::move(configPath)) {
    addOption(helpOptionName, L"--help", L"-help", false, L"", this);
}

// An empty default is stored as "0", which deliver() reads as off for an option without a value.
void CmdLineParams::addOption(const std::wstring& name, const std::wstring& longFlag,
                              const std::wstring& shortFlag, bool takesValue,
                              const std::wstring& defaultValue, CmdLineCallback* handler, ValueCheck check) {
    optionTable.push_back(CommandOption{name, longFlag, shortFlag, takesValue,
                                        defaultValue.empty() ? L"0" : defaultValue, handler,
                                        std::move(check)});
}

void CmdLineParams::addCommandLineOption(const std::wstring& name, const std::wstring& longFlag,
                                         const std::wstring& shortFlag, bool takesValue,
                                         CmdLineCallback* handler) {
    // The empty braces mean no value check, and the final false marks the option as not kept in
    // config.txt.
    optionTable.push_back(CommandOption{name, longFlag, shortFlag, takesValue, L"", handler, {}, false});
}

// An empty result accepts the value. A refusal either leaves `value` alone, meaning there is
// nothing usable, or replaces it with the nearest allowed one; checkedValue() tells the two apart
// by that change. With a minimum of 320, "200" becomes "320" while "abc" stays as it is.
std::string CmdLineParams::windowSizeRefusal(std::wstring& value, int minimum) {
    if (value == L"-1") return {};
    const bool digits = !value.empty() && std::all_of(value.begin(), value.end(),
                                                      [](wchar_t c) { return c >= L'0' && c <= L'9'; });
    if (!digits) return "not a whole number of pixels (or -1 for the display's size)";
    // Counted without a conversion that could overflow: beyond nine digits no window has a side.
    const std::size_t first = std::min(value.find_first_not_of(L'0'), value.size());
    // The largest nine-digit number fits a 32-bit int, so stoi cannot throw for what passes here.
    if (value.size() - first > 9) return "too large a number of pixels";
    const int number = first == value.size() ? 0 : std::stoi(value.substr(first));
    if (number >= minimum) return {};
    value = std::to_wstring(minimum);
    return "smaller than the smallest usable size, " + std::to_string(minimum) + " pixels";
}

std::string CmdLineParams::checkedValue(const CommandOption& option, std::wstring& value) {
    if (!option.check) return {};
    const std::wstring given = value;
    const std::string refusal = option.check(value);
    if (refusal.empty()) return {};
    // An unchanged value means the check found no replacement; callers make the same comparison to
    // decide whether to drop the option.
    if (value == given) return refusal + "; ignored";
    return refusal + "; " + toUtf8(value) + ", the nearest allowed, is taken";
}

// Needs no option table, so it works before anything is registered. It looks at each argument,
// including one standing where a value would be.
bool CmdLineParams::helpRequested(const std::vector<std::wstring>& arguments) {
    return std::any_of(arguments.begin(), arguments.end(), [](const std::wstring& argument) {
        return argument == L"--help" || argument == L"-help";
    });
}

bool CmdLineParams::isFlag(const std::wstring& argument) const {
    return std::any_of(optionTable.begin(), optionTable.end(), [&](const CommandOption& option) {
        return argument == option.longFlag || argument == option.shortFlag;
    });
}

void CmdLineParams::report(const std::string& line) const {
    Report::say(line);
}

// Maps each accepted option's short flag to its value, whichever spelling was typed. Refused input
// is reported and skipped, so config.txt can still supply that option.
std::map<std::wstring, std::wstring> CmdLineParams::readCommandLine() const {
    std::map<std::wstring, std::wstring> given;  // short flag -> value ("" for a flag without one)
    for (std::size_t i = 0; i < argumentList.size(); ++i) {
        const std::wstring& argument = argumentList[i];
        auto option =
            std::find_if(optionTable.begin(), optionTable.end(), [&](const CommandOption& candidate) {
                return argument == candidate.longFlag || argument == candidate.shortFlag;
            });
        if (option == optionTable.end()) {
            report("unknown option \"" + toUtf8(argument) + "\" ignored (--help lists the options)");
            // Only this word is skipped: a value typed after an unknown option is looked up next
            // as an option itself.
            continue;
        }
        if (!option->takesValue) {
            given[option->shortFlag] = L"";
            continue;
        }
        // The next argument is the value unless it is a flag itself: "-w -h 600" gives no
        // width, not the width "-h". Values such as "-1" are no flags.
        if (i + 1 >= argumentList.size() || isFlag(argumentList[i + 1])) {
            report(toUtf8(argument) + " needs a value after it; ignored");
            // The index has not moved past the following flag, so the next round still handles it.
            continue;
        }
        const std::wstring& typed = argumentList[++i];
        std::wstring value = typed;
        const std::string refusal = checkedValue(*option, value);
        if (!refusal.empty()) {
            report(toUtf8(argument) + " " + toUtf8(typed) + ": " + refusal);
            // Nothing is stored, so an earlier valid repetition stands: "-w 800 -w abc" keeps 800.
            if (value == typed) continue;
        }
        // A later repetition wins.
        given[option->shortFlag] = value;
    }
    return given;
}

void CmdLineParams::parse() {
    deliver();
    writeNewConfig();
}

// Does nothing when config.txt already existed, and the reset makes a second call do nothing
// either.
void CmdLineParams::writeNewConfig() {
    if (newConfig) newConfig->writeIfNew();
    newConfig.reset();
}

// Works only between deliver() and writeNewConfig(), while a new file is pending. It changes what
// will be saved, not what the handlers have already received; an equal entry passes without a
// report.
void CmdLineParams::saveInstead(const std::wstring& name, const std::wstring& value, const std::string& why) {
    if (!newConfig) return;
    for (const CommandOption& option : optionTable) {
        if (option.name != name || !option.kept) continue;
        std::wstring& entry = newConfig->entries()[option.shortFlag];
        if (entry == value) return;
        report(toUtf8(configFilePath) + ": " + toUtf8(option.shortFlag) + " " + toUtf8(entry) + " is not saved (" +
               why + "); " + toUtf8(value) + " is saved in its place");
        entry = value;
        return;
    }
}

void CmdLineParams::deliver() {
    configValues.clear();
    newConfig.reset();
    // Help is a request for this one run: the usage text is printed and nothing else is
    // read, delivered or written, not even a first config.txt.
    if (helpRequested(argumentList)) {
        for (const CommandOption& option : optionTable)
            if (option.name == helpOptionName && option.handler)
                option.handler->handleOption(option.name, L"");
        return;
    }
    const std::map<std::wstring, std::wstring> given = readCommandLine();

    // Held by pointer so the object can outlive this call as newConfig. Moving the pointer at the
    // end leaves the object in place, and with it the references taken here.
    auto file = std::make_unique<ConfigFile>(configFilePath);
    ConfigFile& config = *file;
    auto& entries = config.entries();
    // Each kept option starts with an empty entry, which further down counts as no setting.
    for (const CommandOption& option : optionTable)
        if (option.kept) entries[option.shortFlag] = L"";
    config.read();
    // Only options kept in config.txt on the command line leave the file's on/off settings aside.
    const bool keptGiven = std::any_of(
        optionTable.begin(), optionTable.end(),
        [&](const CommandOption& option) { return option.kept && given.count(option.shortFlag) != 0; });

    for (const CommandOption& option : optionTable) {
        if (!option.kept) {
            // One run's option: from the command line only, and nothing of it in config.txt.
            auto found = given.find(option.shortFlag);
            if (found != given.end() && option.handler)
                option.handler->handleOption(option.name, found->second);
            continue;
        }
        // Help is never taken from config.txt, and a new config.txt records it off, or
        // every later plain start would print the usage text.
        const bool isHelp = option.name == helpOptionName;
        auto found = given.find(option.shortFlag);
        if (found != given.end()) {
            if (option.handler) option.handler->handleOption(option.name, found->second);
            // An option without a value is recorded as "1", so later starts read it as on. The
            // entry reaches the disk only if there was no config.txt, because otherwise `file` is
            // dropped at the end.
            entries[option.shortFlag] = option.takesValue ? found->second : L"1";
        } else if (!config.existed()) {
            // The default is only written down for the new file; the handler is not called with
            // it.
            entries[option.shortFlag] = option.defaultValue;
        } else if (option.takesValue) {
            const std::wstring& stored = entries[option.shortFlag];
            if (stored.empty()) continue;
            // The check works on a copy, leaving the entry as read for the report and the
            // comparison below.
            std::wstring value = stored;
            const std::string refusal = checkedValue(option, value);
            if (!refusal.empty()) {
                report(toUtf8(configFilePath) + ": " + toUtf8(option.shortFlag) + " " + toUtf8(stored) + ": " +
                       refusal);
                if (value == stored) continue;
            }
            configValues.insert(option.name);
            if (option.handler) option.handler->handleOption(option.name, value);
        } else if (!keptGiven && !isHelp) {
            // With "-win" set to 1 in the file and "-w 800" typed, the window setting is not
            // applied, yet a stored height still is, because options with values take the branch
            // above.
            const std::wstring& value = entries[option.shortFlag];
            if (!value.empty() && value != L"0" && option.handler) {
                configValues.insert(option.name);
                option.handler->handleOption(option.name, L"");
            }
        }
    }
    if (!config.existed()) newConfig = std::move(file);
}

// Reached from deliver() when help is asked for. Names other than help are ignored.
void CmdLineParams::handleOption(const std::wstring& name, const std::wstring&) {
    if (name != helpOptionName) return;
    std::ostream& out = usageStream ? *usageStream : std::cout;
    std::wstring text = usageText();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(L'\n', start);
        // The +1 takes the newline along. The text must end in a newline, as usageText() makes it:
        // otherwise find() would give npos, end + 1 would wrap to 0 and the loop would start over.
        out << toUtf8(text.substr(start, end - start + 1));
        out.flush();
        start = end + 1;
    }
}

bool CmdLineParams::versionRequested(const std::vector<std::wstring>& arguments) {
    return std::any_of(arguments.begin(), arguments.end(), [](const std::wstring& argument) {
        return argument == L"--version" || argument == L"-v";
    });
}

std::wstring CmdLineParams::version() {
    // The build gives the project's version as a narrow string literal.
    return fromUtf8(TUNDRELIX_VERSION);
}

std::wstring CmdLineParams::versionText(const std::wstring& sdlVersion) {
    return appTitle + L" " + version() + L" (SDL " + sdlVersion + L")\n";
}

// The usage line is built from the registered options, such as " -w [val]" or " -m", but the flags
// part comes from the fixed flagsLines. A new option therefore needs its own line there to be
// explained.
std::wstring CmdLineParams::usageText() const {
    std::wstring usage = programName;
    for (const CommandOption& option : optionTable)
        usage += L" " + option.shortFlag + (option.takesValue ? L" [val]" : L"");
    std::wstring text = L"\n" + appTitle + L"\n\nUsage:\n" + usage + L"\n\nFlags:\n";
    for (const wchar_t* line : flagsLines) text += std::wstring(line) + L"\n";
    return text;
}
