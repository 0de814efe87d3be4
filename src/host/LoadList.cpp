// LoadList: registers the game's resources and the sound-file loaders.
#include "host/LoadList.h"

#include "audio/VorbisfileLoader.h"
#include "frame/Paths.h"
#include "render/BackgroundTriangles1.h"
#include "render/BackgroundTriangles2.h"
#include "render/EventAtlas.h"
#include "render/MainAtlas.h"

// Font file of both game fonts, in the "fonts" folder next to the program.
static const wchar_t* const gameFontFile = L"LeagueGothic.otf";
// The heading font and the smaller score font, with their pixel sizes.
static constexpr float headingFontPixels = 64.0f;
static constexpr float scoreFontPixels = 32.0f;

const std::wstring LoadList::largeFont = L"Font0";
const std::wstring LoadList::smallFont = L"Font1";

// The one process-wide creator of Ogg Vorbis loaders.
static VorbisfileLoader::Creator vorbisfileLoaderCreator;

LoadList::LoadList() {
    soundLoaders[L"ogg"] = &vorbisfileLoaderCreator;

    images.push_back(std::make_shared<BackgroundTriangles1>());
    images.push_back(std::make_shared<BackgroundTriangles2>());

    const std::wstring fontPath = joinPath(joinPath(exeFolder(), L"fonts"), gameFontFile);
    fonts.push_back(std::make_shared<FontEntry>(FontEntry{fontPath, headingFontPixels, largeFont}));
    fonts.push_back(std::make_shared<FontEntry>(FontEntry{fontPath, scoreFontPixels, smallFont}));

    atlases.push_back(std::make_shared<MainAtlas>());
    atlases.push_back(std::make_shared<EventAtlas>());
}

LoadList::~LoadList() = default;

SoundFileLoader::Creator* LoadList::loaderFor(const std::wstring& path) const {
    const auto found = soundLoaders.find(fileExtension(path));
    return found == soundLoaders.end() ? nullptr : found->second;
}
