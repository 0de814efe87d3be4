// LastSight: the last picture of a failed wait kept, with the program's state beside it.
#include "support/LastSight.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "picgen/PngEncoder.h"
#include "support/ProgramRunner.h"

namespace {

// Letters and digits as they are, every other character a dash.
std::string fileNamePart(std::string text) {
    // isalnum is undefined for negative values, hence the cast to unsigned char. The dot in a
    // test's name becomes a dash too, so "Suite.Name" gives "Suite-Name".
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
    return text;
}

// <build>/artefacts/last-seen/<suite>.<test>-<what>.png, or "" without the build folder.
std::filesystem::path pictureFile(const std::string& what) {
    const char* binary = std::getenv("TUNDRELIX_BINARY_DIR");
    // The empty path cannot be opened in report, which then says that the picture could not be
    // kept.
    if (!binary) return {};
    std::string test = "no-test";
    if (const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info())
        test = std::string(info->test_suite_name()) + "." + info->name();
    const std::filesystem::path folder = std::filesystem::path(binary) / "artefacts" / "last-seen";
    // A folder that cannot be made is no error here; it shows when report fails to open the file
    // in it.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder / (fileNamePart(test) + "-" + fileNamePart(what) + ".png");
}

}  // namespace

// An empty or too short picture is ignored and the one before it stays, so a non-empty rgb has a
// matching width and height. A 640 x 480 picture needs at least 921600 bytes.
void LastSight::saw(const std::vector<unsigned char>& picture, int pictureWidth, int pictureHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0 ||
        picture.size() < static_cast<std::size_t>(pictureWidth) * pictureHeight * 3)
        return;
    rgb = picture;
    width = pictureWidth;
    height = pictureHeight;
}

std::string LastSight::report(ProgramRunner& runner, const std::string& what) const {
    std::string text = "waited in vain for " + what + "; ";
    const std::filesystem::path file = rgb.empty() ? std::filesystem::path() : pictureFile(what);
    if (rgb.empty()) {
        text += "no picture of the window was read";
    } else {
        const std::vector<std::uint8_t> png = PngEncoder::encode(rgb.data(), width, height, 3);
        // A stream that did not open ignores the write and tests false below, which chooses the
        // wording.
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        text += "the last picture (" + std::to_string(width) + " x " + std::to_string(height) + ") " +
                (out ? "is kept as " + file.string() : "could not be kept");
    }
    if (runner.running()) {
        text += "; the program still runs";
    } else {
        // running() has just stored the result of a program that ended, so this returns it at once
        // and does not use up its second.
        const ProgramRunner::Result result = runner.wait(1);
        text += result.exited ? "; the program ended with status " + std::to_string(result.exitStatus)
                              : "; the program ended by signal " + std::to_string(result.signal);
    }
    // This works for a program still running as well, as its standard error goes to a file that
    // can be read at any time.
    const std::string err = runner.standardErrorSoFar();
    text += err.empty() ? "; its standard error is empty" : "; its standard error:\n" + err;
    std::cerr << text << std::endl;
    return text;
}
