// LoadList: every texture, font, shader program and sound file the game creates.
//
// The application owns one; its constructor registers the sound-file loaders, and the game's
// hook AppSettings::fillLoadList adds the game's own resources. The loading screen works
// through it one item per frame, phase by phase in the order of the fields below (atlases,
// images, image folders, shaders, fonts, sound files). The game lists no image folders,
// shaders or sound files, but the loading screen handles them all.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/SoundFileLoader.h"

class SingleImage;
class TextureAtlas;

class LoadList {
public:
    // One shader program to compile and register under `name`.
    struct ShaderEntry {
        std::wstring name;
        std::wstring vertexSource;
        std::wstring fragmentSource;
    };

    // One font file to load at a pixel size and register under `name`.
    struct FontEntry {
        std::wstring path;
        float size = 0.0f;  // pixels
        std::wstring name;
    };

    // Registers the Ogg Vorbis loader for "ogg"; every resource list starts empty.
    LoadList();
    ~LoadList();

    std::vector<std::shared_ptr<TextureAtlas>> atlases;              // loaded in phase 0
    std::vector<std::shared_ptr<SingleImage>> images;                // phase 1
    std::vector<std::wstring> imageFolders;                          // phase 2: every entry is an image file
    std::vector<std::shared_ptr<ShaderEntry>> shaders;               // phase 3
    std::vector<std::shared_ptr<FontEntry>> fonts;                   // phase 4
    std::vector<std::wstring> soundFiles;                            // phase 5
    std::map<std::wstring, SoundFileLoader::Creator*> soundLoaders;  // by file extension; not owned

    // The loader creator registered for the file's extension (compared exactly), or null.
    SoundFileLoader::Creator* loaderFor(const std::wstring& path) const;
};
