// LoadList: the sound-file loaders every program has; the game adds its resources through
// AppSettings::fillLoadList.
#include "host/LoadList.h"

#include "audio/VorbisfileLoader.h"
#include "frame/Paths.h"

// The one process-wide creator of Ogg Vorbis loaders.
static VorbisfileLoader::Creator vorbisfileLoaderCreator;

LoadList::LoadList() {
    soundLoaders[L"ogg"] = &vorbisfileLoaderCreator;
}

LoadList::~LoadList() = default;

SoundFileLoader::Creator* LoadList::loaderFor(const std::wstring& path) const {
    const auto found = soundLoaders.find(fileExtension(path));
    return found == soundLoaders.end() ? nullptr : found->second;
}
