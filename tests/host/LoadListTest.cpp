// Load list: the game's resources in registration order and the choice of sound-file loader.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "atlas/TextureAtlas.h"
#include "audio/VorbisfileLoader.h"
#include "frame/Paths.h"
#include "host/LoadList.h"
#include "render/SingleImage.h"

// Builds a fresh LoadList in each test and checks what its constructor alone has put there. The
// first test reads the lists by index, so a change in registration order fails it as surely as a
// missing entry. The second passes paths to loaderFor and uses the creator it returns to make a
// real loader.
TEST(LoadListTest, RegistersTheGamesImagesFontsAndAtlasesAndNothingElse) {
    LoadList list;

    // A wrong size must stop the test here, before the elements are read by index.
    ASSERT_EQ(list.images.size(), 2u);
    EXPECT_EQ(list.images[0]->name(), L"BackgroundTriangles1");
    EXPECT_EQ(list.images[1]->name(), L"BackgroundTriangles2");

    const std::wstring fontPath = joinPath(joinPath(exeFolder(), L"fonts"), L"LeagueGothic.otf");
    ASSERT_EQ(list.fonts.size(), 2u);
    EXPECT_EQ(list.fonts[0]->path, fontPath);
    EXPECT_EQ(list.fonts[0]->size, 64.0f);
    EXPECT_EQ(list.fonts[0]->name, L"Font0");
    // Both fonts come from the same file and differ only in size and name.
    EXPECT_EQ(list.fonts[1]->path, fontPath);
    EXPECT_EQ(list.fonts[1]->size, 32.0f);
    EXPECT_EQ(list.fonts[1]->name, L"Font1");

    // The main atlas with its 23 sprite regions, then the event atlas with its 6 banners.
    ASSERT_EQ(list.atlases.size(), 2u);
    EXPECT_EQ(list.atlases[0]->regionCount, 23);
    EXPECT_EQ(list.atlases[0]->regions[0].name, L"PickupBack");
    EXPECT_EQ(list.atlases[1]->regionCount, 6);
    EXPECT_EQ(list.atlases[1]->regions[0].name, L"Title");
    for (const auto& atlas : list.atlases) {
        EXPECT_NE(atlas->imageData, nullptr);
        EXPECT_GT(atlas->imageSize, 0);
    }
    for (const auto& image : list.images) {
        EXPECT_NE(image->imageData, nullptr);
        EXPECT_GT(image->imageSize, 0);
    }

    EXPECT_TRUE(list.imageFolders.empty());
    EXPECT_TRUE(list.shaders.empty());
    EXPECT_TRUE(list.soundFiles.empty());
    ASSERT_EQ(list.soundLoaders.size(), 1u);
    // The key is the bare extension, without its dot.
    EXPECT_NE(list.soundLoaders.count(L"ogg"), 0u);
}

TEST(LoadListTest, ChoosesTheSoundLoaderByExactExtension) {
    LoadList list;
    struct Case {
        std::wstring path;
        bool hasLoader;
    };
    // The results fit taking what follows the last dot, or the whole path when there is none:
    // "ogg" matches, while "/sounds.ogg/boom" gives "ogg/boom", which is no key.
    const std::vector<Case> cases = {
        {L"/sounds/boom.ogg", true},
        {L"boom.ogg", true},
        {L"/sounds/boom.OGG", false},
        {L"/sounds/boom.wav", false},
        {L"/sounds.ogg/boom", false},
        {L"ogg", true},
        {L"", false},
    };
    for (const Case& c : cases) {
        // Narrowing character by character is enough because these paths are plain ASCII.
        SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
        SoundFileLoader::Creator* creator = list.loaderFor(c.path);
        EXPECT_EQ(creator != nullptr, c.hasLoader);
        if (creator) {
            std::shared_ptr<SoundFileLoader> loader = creator->create(c.path);
            ASSERT_NE(loader, nullptr);
            EXPECT_NE(dynamic_cast<VorbisfileLoader*>(loader.get()), nullptr);
        }
    }
}
