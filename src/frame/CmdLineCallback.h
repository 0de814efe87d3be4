// CmdLineCallback: the receiver of start-up option values.
//
// Components register options with CmdLineParams together with a handler; parse hands each
// option's effective value (from the command line, else config.txt) to that handler.
#pragma once

#include <string>

class CmdLineCallback {
public:
    virtual ~CmdLineCallback() = default;
    // One option's value: `name` is the option's name (e.g. "width"), `value` "" for an
    // option without value.
    virtual void handleOption(const std::wstring& name, const std::wstring& value) = 0;
};
