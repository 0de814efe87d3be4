// ConfigFile: config.txt, the start-up settings keyed by the options' short flags.
//
// Used only by CmdLineParams: read when the options are delivered, and written once after
// that when it did not exist. One setting per line: the key, one space, the value.
#pragma once

#include <map>
#include <string>

class ConfigFile {
public:
    explicit ConfigFile(std::wstring path);

    // Reads the file if it exists: each line's text before the first space is the key, the
    // rest the value (a line without a space gives the whole line as both). Lines with a
    // non-empty key and value set that key, whether or not an option uses it.
    void read();
    // Writes every entry with a non-empty value in key order, "key value\n". Nothing happens
    // when the file existed when it was read.
    void writeIfNew();

    bool existed() const { return fileExisted; }
    std::map<std::wstring, std::wstring>& entries() { return values; }

private:
    std::wstring filePath;
    std::map<std::wstring, std::wstring> values;
    bool fileExisted = false;
};
