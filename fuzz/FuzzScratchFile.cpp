// FuzzScratchFile: the per-process scratch folder and its files.
#include "FuzzScratchFile.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "frame/TextEncoding.h"

namespace {

// Owns the folder for its lifetime; path stays empty when mkdtemp fails, which folder() checks.
struct ScratchFolder {
    std::string path;
    ScratchFolder() {
        const char* base = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset. mkdtemp overwrites the X's in place, so the pattern
        // must be a writable string.
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/tundrelix-fuzz-XXXXXX";
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

const std::string& FuzzScratchFile::folder() {
    static ScratchFolder scratch;
    if (scratch.path.empty()) std::abort();  // no fuzzing without a place for the files
    return scratch.path;
}

FuzzScratchFile::FuzzScratchFile(const std::string& name) : narrowPath(folder() + "/" + name) {}

bool FuzzScratchFile::write(const std::uint8_t* data, std::size_t size) const {
    std::FILE* file = std::fopen(narrowPath.c_str(), "wb");
    if (!file) return false;
    // Empty input skips fwrite, so data may be null; "wb" has already truncated the file.
    const bool ok = size == 0 || std::fwrite(data, 1, size, file) == size;
    // fclose stands first so that it runs even after a short write; it flushes buffered bytes, so
    // its failure counts too.
    return std::fclose(file) == 0 && ok;
}

std::string FuzzScratchFile::read() const {
    std::ifstream in(narrowPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void FuzzScratchFile::remove() const {
    std::error_code ignored;
    std::filesystem::remove(narrowPath, ignored);
}

std::wstring FuzzScratchFile::widePath() const {
    return fromUtf8(narrowPath);
}
