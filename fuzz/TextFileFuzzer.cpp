// TextFileFuzzer: any file reads as a finite list of lines of at most 16383 bytes each, and
// writing those lines back gives a file that reads as the same lines, except that a line
// which still ends in a carriage return (its file had two before the line feed) loses that
// one too: reading drops one carriage return before a line's end.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzScratchFile.h"
#include "frame/TextEncoding.h"
#include "frame/TextFile.h"

namespace {

std::vector<std::wstring> readAll(const std::wstring& path, std::size_t byteCount) {
    std::vector<std::wstring> lines;
    TextFile file(path);
    std::wstring line;
    while (!file.readLine(line)) {
        lines.push_back(line);
        // Every line takes at least its line feed, the last one perhaps only a byte.
        FUZZ_CHECK(lines.size() <= byteCount + 1);
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const FuzzScratchFile source("lines.txt");
    static const FuzzScratchFile copy("copy.txt");
    FUZZ_CHECK(source.write(data, size));
    const std::vector<std::wstring> lines = readAll(source.widePath(), size);
    for (const std::wstring& line : lines) {
        FUZZ_CHECK(line.find(L'\n') == std::wstring::npos);
        FUZZ_CHECK(toUtf8(line).size() <= TextFile::maxLineBytes);
    }

    copy.remove();
    {
        TextFile out(copy.widePath());
        for (const std::wstring& line : lines) out.writeText(line + L"\n");
        out.writeText(L"", true);
        FUZZ_CHECK(out.close());
    }
    std::vector<std::wstring> expected = lines;
    for (std::wstring& line : expected)
        if (!line.empty() && line.back() == L'\r') line.pop_back();
    FUZZ_CHECK(readAll(copy.widePath(), copy.read().size()) == expected);
    return 0;
}
