// The build step that compiles the repository's PNG files into the program: every file of
// src/render/images is there, byte for byte, under the name its file gives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "render/EmbeddedImages.h"

// Compares the pictures compiled into the program with the PNG files of the source tree. The first
// test walks the embedded table, reads each file back from imageFolder() and finally compares the
// two sets of names; the second checks one named array and its entry in that table.
static std::filesystem::path imageFolder() {
    // Without the variable the tests have to be run from the top of the source tree.
    const char* source = std::getenv("TUNDRELIX_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "src" / "render" / "images";
}

TEST(EmbeddedImages, EveryPictureOfTheImageFolderIsCompiledInByteForByte) {
    ASSERT_TRUE(std::filesystem::is_directory(imageFolder())) << imageFolder();
    std::set<std::string> onDisk;
    for (const auto& entry : std::filesystem::directory_iterator(imageFolder()))
        if (entry.path().extension() == ".png") onDisk.insert(entry.path().filename().string());
    std::set<std::string> embedded;
    for (std::size_t i = 0; i < embeddedImageCount; ++i) {
        const EmbeddedImage& image = embeddedImages[i];
        SCOPED_TRACE(image.fileName);
        embedded.insert(image.fileName);
        std::ifstream file(imageFolder() / image.fileName, std::ios::binary);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                         std::istreambuf_iterator<char>());
        // Must hold before the comparison below, which reads bytes.size() bytes from the embedded
        // array. A file that cannot be opened reads as empty.
        ASSERT_EQ(image.size, bytes.size());
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), image.bytes));
    }
    // Fails both for a file that was not compiled in and for an entry whose file is gone.
    EXPECT_EQ(embedded, onDisk);
}

TEST(EmbeddedImages, EachFileHasAnArrayNamedAfterIt) {
    // DefaultLine.png -> defaultLinePng / defaultLinePngSize.
    ASSERT_GT(defaultLinePngSize, 8u);
    // The eight bytes with which every PNG file begins.
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_TRUE(std::equal(signature, signature + 8, defaultLinePng));
    // The pointers are compared, so the table must refer to this very array and not to an equal
    // copy.
    bool listed = false;
    for (std::size_t i = 0; i < embeddedImageCount; ++i)
        listed = listed ||
                 (embeddedImages[i].bytes == defaultLinePng && embeddedImages[i].size == defaultLinePngSize &&
                  std::string(embeddedImages[i].fileName) == "DefaultLine.png");
    EXPECT_TRUE(listed);
}
