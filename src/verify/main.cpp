// tundrelix-verify: proves recorded games by playing them again, one line per file.
//
//   tundrelix-verify [--json] [--max-updates N] FILE...
//
// Each file runs through the real play state without a window, drawing, sound or clock
// (ReplayVerifier), and gets one line on standard output, in the order given:
//
//   FILE: verified: score N, updates N, checksum XXXXXXXX
//   FILE: parted from the recording at update N (score N there)
//   FILE: refused: REASON
//
// or with --json one JSON object per line with the keys "file", "verdict" ("verified",
// "parted" or "refused"), "score", "updates", "checksum" (eight hex digits, a string),
// "parted_at" and "reason"; a value that does not apply to the verdict is null. The status
// is the worst of the files: 0 when every file verified, 1 when any parted, 2 when any was
// refused or could not be read (and for a command line it cannot use).
//
// Made to be run on files from anyone: a file is read once, only when it is a regular file
// and no larger than a replay may be (a FIFO, a device or a folder is refused without
// waiting on it), and --max-updates refuses longer recordings before any update runs. It
// installs no signal handler: SIGTERM and SIGINT end it at once.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frame/CmdLineParams.h"
#include "frame/Report.h"
#include "frame/TextEncoding.h"
#include "game/replays/ReplayVerifier.h"

namespace {

const char usage[] =
    "Usage: tundrelix-verify [--json] [--max-updates N] FILE...\n"
    "Plays each recorded game again without a window and says whether it ends as recorded.\n"
    "  --json            one JSON object per file instead of a line of text\n"
    "  --max-updates N   refuse, unplayed, a recording of more than N updates\n"
    "  --help, --version\n"
    "Status: 0 every file verified, 1 one parted from its recording, 2 one was refused.\n";

struct Options {
    bool json = false;
    ReplayVerifier::Limits limits;
    std::vector<std::string> files;
};

enum ExitStatus { allVerified = 0, someParted = 1, someRefused = 2 };

// Decimal digits only, within 32 bits.
bool readCount(const char* text, std::uint32_t& value) {
    if (!text || !*text || std::strlen(text) > 10) return false;
    std::uint64_t number = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
        number = number * 10 + static_cast<std::uint64_t>(*c - '0');
    }
    if (number > 0xffffffffu) return false;
    value = static_cast<std::uint32_t>(number);
    return true;
}

// What is wrong with the command line, and the usage text, on standard error.
void refuseCommandLine(const std::string& what) {
    std::string text = usage;
    text.pop_back();  // sayAsIs ends the text with its own line feed
    Report::say("tundrelix-verify: " + what);
    Report::sayAsIs(text);
}

// False, with the reason on standard error, for a command line that names no work.
bool readOptions(int argc, char** argv, Options& options) {
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (optionsEnd || word.empty() || word[0] != '-' || word == "-") {
            options.files.push_back(word);
        } else if (word == "--") {
            optionsEnd = true;
        } else if (word == "--json") {
            options.json = true;
        } else if (word == "--max-updates") {
            if (!readCount(i + 1 < argc ? argv[i + 1] : nullptr, options.limits.maxUpdates)) {
                refuseCommandLine("--max-updates needs a count of updates");
                return false;
            }
            ++i;
        } else {
            refuseCommandLine("unknown option " + word);
            return false;
        }
    }
    if (options.files.empty()) {
        refuseCommandLine("no file named");
        return false;
    }
    return true;
}

// The whole file at `path` read once into `bytes`; false with the reason for a file that is
// missing, not a regular file, too large or unreadable. Opened without blocking, so that a
// FIFO with no writer is refused at once instead of waited on.
bool readFile(const std::string& path, std::string& bytes, std::string& reason) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        reason = errno == ENOENT ? "there is no such file" : std::string("it cannot be read: ") + std::strerror(errno);
        return false;
    }
    struct stat status {};
    bool ok = fstat(fd, &status) == 0;
    if (!ok) {
        reason = std::string("it cannot be read: ") + std::strerror(errno);
    } else if (!S_ISREG(status.st_mode)) {
        ok = false;
        reason = "it is not a regular file";
    }
    const std::size_t largest = ReplayVerifier::largestFileBytes;
    if (ok && static_cast<std::uint64_t>(status.st_size) > largest) {
        ok = false;
        reason = "it is larger than the " + std::to_string(largest >> 20) + " MiB a replay may be";
    }
    // Read to the end, and one byte more than the largest: a file that grew meanwhile is
    // refused as too large instead of read without end.
    char buffer[1 << 16];
    while (ok) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ok = false;
            reason = std::string("it cannot be read: ") + std::strerror(errno);
        } else if (got == 0) {
            break;
        } else if (bytes.size() + static_cast<std::size_t>(got) > largest) {
            ok = false;
            reason = "it is larger than the " + std::to_string(largest >> 20) + " MiB a replay may be";
        } else {
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
    }
    close(fd);
    return ok;
}

std::string hex8(std::uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

// A file name as the text line shows it: control characters and backslashes as \xHH, so
// that no name can start a line of its own or pass for another verdict.
std::string shownName(const std::string& name) {
    std::string out;
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f || c == '\\') {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// The length of the well-formed UTF-8 sequence that starts at `at` (no overlong form, no
// surrogate, nothing beyond U+10FFFF); 0 when none does.
std::size_t utf8Length(const std::string& text, std::size_t at) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xbf;  // the range of the second byte
    if (lead < 0x80) return 1;
    if (lead >= 0xc2 && lead <= 0xdf) length = 2;
    if (lead >= 0xe0 && lead <= 0xef) length = 3;
    if (lead >= 0xf0 && lead <= 0xf4) length = 4;
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
    if (length == 0 || at + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char c = static_cast<unsigned char>(text[at + k]);
        if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xbf)) return 0;
    }
    return length;
}

// A JSON string: quotes, backslashes and control characters escaped, and a byte that is not
// part of UTF-8 as U+FFFD, so that every line is valid JSON whatever the name.
std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8Length(text, at);
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (length == 0) {
            out += "\\ufffd";
            ++at;
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            char escape[7];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out.append(text, at, length);
        }
        at += length;
    }
    return out + "\"";
}

std::string textLine(const std::string& file, const ReplayVerifier::Result& r) {
    const std::string name = shownName(file);
    switch (r.verdict) {
        case ReplayVerifier::Verdict::verified:
            return name + ": verified: score " + std::to_string(r.score) + ", updates " + std::to_string(r.updates) +
                   ", checksum " + hex8(r.checksum);
        case ReplayVerifier::Verdict::parted:
            return name + ": parted from the recording at update " + std::to_string(r.partedAt) + " (score " +
                   std::to_string(r.score) + " there)";
        default:
            return name + ": refused: " + r.reason;
    }
}

std::string jsonLine(const std::string& file, const ReplayVerifier::Result& r) {
    using Verdict = ReplayVerifier::Verdict;
    const bool played = r.verdict != Verdict::refused;
    const char* verdict = r.verdict == Verdict::verified ? "verified" : played ? "parted" : "refused";
    std::string line = "{\"file\":" + jsonString(file) + ",\"verdict\":\"" + verdict + "\"";
    line += ",\"score\":" + (played ? std::to_string(r.score) : "null");
    line += ",\"updates\":" + (played ? std::to_string(r.updates) : "null");
    line += ",\"checksum\":" + (played ? "\"" + hex8(r.checksum) + "\"" : "null");
    line += ",\"parted_at\":" + (r.verdict == Verdict::parted ? std::to_string(r.partedAt) : "null");
    line += ",\"reason\":" + (played ? "null" : jsonString(r.reason));
    return line + "}";
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--") break;
        if (word == "--help" || word == "-help") {
            std::fputs(usage, stdout);
            return 0;
        }
        if (word == "--version" || word == "-v") {
            std::printf("Tundrelix %s (replay verifier)\n", toUtf8(CmdLineParams::version()).c_str());
            return 0;
        }
    }
    Options options;
    if (!readOptions(argc, argv, options)) return someRefused;
    int status = allVerified;
    for (const std::string& file : options.files) {
        std::string bytes, reason;
        ReplayVerifier::Result result;
        if (readFile(file, bytes, reason)) {
            result = ReplayVerifier::verify(bytes, options.limits);
        } else {
            result.verdict = ReplayVerifier::Verdict::refused;
            result.reason = reason;
        }
        std::string().swap(bytes);
        const std::string line = options.json ? jsonLine(file, result) : textLine(file, result);
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        if (result.verdict == ReplayVerifier::Verdict::refused) status = someRefused;
        if (result.verdict == ReplayVerifier::Verdict::parted && status == allVerified) status = someParted;
    }
    return status;
}
