// The game's hooks: the resources its load-list hook registers, in registration order.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "atlas/TextureAtlas.h"
#include "frame/Paths.h"
#include "host/AppSettings.h"
#include "host/LoadList.h"
#include "render/SingleImage.h"

// Runs the settings' load-list hook on an empty list and checks each kind of resource it can hold.
// Counts are checked along with names and order, so an added, dropped or reordered registration
// fails here.
TEST(GameHooksTest, TheLoadListHookAddsTheGamesImagesFontsAndAtlasesAndNothingElse) {
    LoadList list;
    AppSettings settings;
    settings.fillLoadList(list);

    ASSERT_EQ(list.images.size(), 2u);
    EXPECT_EQ(list.images[0]->name(), L"BackgroundTriangles1");
    EXPECT_EQ(list.images[1]->name(), L"BackgroundTriangles2");

    const std::wstring fontPath = joinPath(joinPath(exeFolder(), L"fonts"), L"LeagueGothic.otf");
    // The size checks use ASSERT because the lines after them index into the list. With EXPECT the
    // test would go on and read past the end of a list that is too short.
    ASSERT_EQ(list.fonts.size(), 2u);
    EXPECT_EQ(list.fonts[0]->path, fontPath);
    // Both fonts come from the same file and differ in size and name only, so the order of
    // registration decides which size is Font0.
    EXPECT_EQ(list.fonts[0]->size, 64.0f);
    EXPECT_EQ(list.fonts[0]->name, L"Font0");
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
    // With exactly one loader registered, finding this key proves that it is the only one. The
    // lookup by count adds no entry when the key is absent.
    EXPECT_NE(list.soundLoaders.count(L"ogg"), 0u);
}
