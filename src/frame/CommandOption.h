// CommandOption: one registered start-up option and where its value goes.
#pragma once

#include <functional>
#include <string>

class CmdLineCallback;

// Why a value of an option is refused ("" when it is taken); a refused value is neither
// delivered nor saved. A check may instead put the nearest value it takes in place of the
// refused one: that value is then delivered and saved as if it had been given.
using ValueCheck = std::function<std::string(std::wstring& value)>;

struct CommandOption {
    std::wstring name;                   // handed to the handler, e.g. "width"
    std::wstring longFlag;               // e.g. "--width"
    std::wstring shortFlag;              // e.g. "-w"; also the option's key in config.txt
    bool takesValue = false;             // whether the argument after the flag is the value
    std::wstring defaultValue;           // written to a new config.txt; never empty ("" is stored "0")
    CmdLineCallback* handler = nullptr;  // not owned
    ValueCheck check;                    // for a valued option; empty: every value is taken
    bool kept = true;                    // kept in config.txt; false: for one run only
};
