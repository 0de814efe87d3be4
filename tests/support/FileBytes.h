// fileBytes: the whole content of a file, byte for byte, for tests that check what a program
// or a class wrote.
#pragma once

#include <filesystem>
#include <string>

// Every byte of the file at `path`; "" when it is missing or cannot be read (a folder, say).
std::string fileBytes(const std::filesystem::path& path);
