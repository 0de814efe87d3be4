// fileBytes: a file read whole through a binary stream.
#include "support/FileBytes.h"

#include <fstream>
#include <iterator>

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
