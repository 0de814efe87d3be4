// CommandOption: one registered start-up option and where its value goes.
#pragma once

#include <string>

class CmdLineCallback;

struct CommandOption {
    std::wstring name;                   // handed to the handler, e.g. "width"
    std::wstring longFlag;               // e.g. "--width"
    std::wstring shortFlag;              // e.g. "-w"; also the option's key in config.txt
    bool takesValue = false;             // whether the argument after the flag is the value
    std::wstring defaultValue;           // written to a new config.txt; never empty ("" is stored "0")
    CmdLineCallback* handler = nullptr;  // not owned
    bool kept = true;                    // kept in config.txt; false: for one run only
};
