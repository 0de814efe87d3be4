// SideBySideAtlas: a test atlas of two regions, the left and the right half of its image.
#pragma once

#include <string>

#include "atlas/AtlasRegion.h"
#include "atlas/TextureAtlas.h"

class SideBySideAtlas : public TextureAtlas {
public:
    SideBySideAtlas(const std::wstring& leftName, const std::wstring& rightName,
                    const std::wstring& atlasName)
        : table{{leftName, atlasName, 0.0f, 0.0f, 0.5f, 1.0f},
                {rightName, atlasName, 0.5f, 0.0f, 0.5f, 1.0f}} {
        regionCount = 2;
        regions = table;
    }
    SideBySideAtlas(const SideBySideAtlas&) = delete;
    SideBySideAtlas& operator=(const SideBySideAtlas&) = delete;

private:
    AtlasRegion table[2];
};
