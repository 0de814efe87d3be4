// The picture generator (tools/picgen) reproduces the pictures the program carries.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "render/EmbeddedImages.h"
#include "support/FileBytes.h"
#include "support/TemporaryFolder.h"

// The generator is built into the same folder as the test programs.
static std::filesystem::path generatorPath() {
    // The link /proc/self/exe points at the running test program, so the generator is found
    // whatever the current directory is. A failure to read the link throws and so fails the test.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "picgen";
}

TEST(PictureGenerator, RunningItAgainWritesTheEmbeddedPicturesByteForByte) {
    std::filesystem::path generator = generatorPath();
    ASSERT_TRUE(std::filesystem::exists(generator)) << generator << " is built by the picgen target";

    TemporaryFolder output("tundrelix-picgen");
    // std::system hands the line to a shell; the single quotes keep a path that contains spaces
    // together as one argument.
    std::string command = "'" + generator.string() + "' '" + output.path().string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);

    int compared = 0;
    // The loop walks what the generator wrote, so an extra picture fails at the lookup below. A
    // picture it left out never turns up here and is caught by the count after the loop.
    for (const auto& entry : std::filesystem::directory_iterator(output.path())) {
        std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        const EmbeddedImage* match = nullptr;
        for (std::size_t i = 0; i < embeddedImageCount; ++i) {
            if (name == embeddedImages[i].fileName) match = &embeddedImages[i];
        }
        ASSERT_NE(match, nullptr) << "the generator wrote a picture the program does not carry";
        const std::string written = fileBytes(entry.path());
        // The length is passed explicitly because PNG data contains zero bytes, at which a plain C
        // string would end.
        const std::string carried(reinterpret_cast<const char*>(match->bytes), match->size);
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing both binary files into the
        // test log.
        EXPECT_TRUE(written == carried) << "differs from the committed file";
        ++compared;
    }
    // Every carried picture comes from the generator.
    EXPECT_EQ(static_cast<std::size_t>(compared), embeddedImageCount);
}

TEST(PictureGenerator, FailsAndWritesNothingWhenTheFontCannotBeRead) {
    std::filesystem::path generator = generatorPath();
    // This check has to come first: a shell that cannot find the program also returns a nonzero
    // status, so without it the failure expected below would be met by a generator that was never
    // built.
    ASSERT_TRUE(std::filesystem::exists(generator)) << generator << " is built by the picgen target";
    TemporaryFolder output("tundrelix-picgen");
    std::string command = "'" + generator.string() + "' --font '" + output.file("missing.otf").string() +
                          "' '" + output.path().string() + "' 2>/dev/null";
    EXPECT_NE(std::system(command.c_str()), 0);
    // Nothing is written, so a failed run never leaves a half-updated set of pictures.
    EXPECT_TRUE(std::filesystem::is_empty(output.path()));
}

TEST(PictureGenerator, RejectsBadCommandLinesWithAnErrorStatus) {
    std::filesystem::path generator = generatorPath();
    ASSERT_TRUE(std::filesystem::exists(generator)) << generator << " is built by the picgen target";
    TemporaryFolder scratch("tundrelix-picgen");
    const std::string missingFolder = scratch.file("no-such-folder").string();
    // Each `arguments` text is pasted into the shell line as it stands, so it brings its own
    // quotes, and an empty one runs the generator with no arguments. The two-folder case names a
    // folder that exists both times, which leaves the number of folders as the only thing wrong.
    const struct {
        const char* what;
        std::string arguments;
    } cases[] = {
        {"no output folder", ""},
        {"an unknown option", "--shiny '" + scratch.path().string() + "'"},
        {"two output folders", "'" + scratch.path().string() + "' '" + scratch.path().string() + "'"},
        {"--font without a file", "--font"},
        {"an output folder that does not exist", "'" + missingFolder + "'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string command = "'" + generator.string() + "' " + c.arguments + " 2>/dev/null";
        // The result is a wait status, not an exit code. It is -1 when no child process could be
        // started, and WEXITSTATUS means something only once WIFEXITED holds, hence the order of
        // the three checks.
        int status = std::system(command.c_str());
        ASSERT_NE(status, -1);
        ASSERT_TRUE(WIFEXITED(status)) << "the generator crashed";
        EXPECT_NE(WEXITSTATUS(status), 0);
    }
    // Checked once after all the cases: the scratch folder was named as output in two of them, and
    // the missing folder would have appeared inside it had the generator created it.
    EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
}
