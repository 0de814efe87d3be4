// Load list: a new list as the host makes it, and the choice of sound-file loader.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/VorbisfileLoader.h"
#include "host/LoadList.h"

// The host names nothing of the game: a list holds the sound loader only until the game's
// hook fills it.
TEST(LoadListTest, ANewListHoldsTheOggLoaderAndNoResource) {
    LoadList list;
    EXPECT_TRUE(list.atlases.empty());
    EXPECT_TRUE(list.images.empty());
    EXPECT_TRUE(list.imageFolders.empty());
    EXPECT_TRUE(list.shaders.empty());
    EXPECT_TRUE(list.fonts.empty());
    EXPECT_TRUE(list.soundFiles.empty());
    ASSERT_EQ(list.soundLoaders.size(), 1u);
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
