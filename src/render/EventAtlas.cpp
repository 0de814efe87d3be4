// EventAtlas: the built-in banner image and its region table.
//
// Every fraction is a whole pixel count divided by the image side (2048 wide, 512 high),
// exact in single precision; the pixel rectangle follows each row.
#include "render/EventAtlas.h"

#include "render/EmbeddedImages.h"

static const AtlasRegion eventAtlasRegions[] = {
    {L"Title", L"EventAtlas", 0.0f, 0.0f, 0.4150390625f, 0.451171875f},           // 0, 0, 850, 231
    {L"GameOver", L"EventAtlas", 0.41552734375f, 0.0f, 0.3583984375f, 0.46875f},  // 851, 0, 734, 240
    {L"Copy", L"EventAtlas", 0.0f, 0.470703125f, 0.2353515625f, 0.501953125f},    // 0, 241, 482, 257
    {L"Paste", L"EventAtlas", 0.23583984375f, 0.470703125f, 0.22998046875f,
     0.50390625f},                                                                       // 483, 241, 471, 258
    {L"Cut", L"EventAtlas", 0.7744140625f, 0.0f, 0.1953125f, 0.416015625f},              // 1586, 0, 400, 213
    {L"Undo", L"EventAtlas", 0.46630859375f, 0.470703125f, 0.193359375f, 0.416015625f},  // 955, 241, 396, 213
};

EventAtlas::EventAtlas() {
    imageData = eventAtlasPng;
    imageSize = static_cast<int>(eventAtlasPngSize);
    regionCount = static_cast<int>(sizeof(eventAtlasRegions) / sizeof(eventAtlasRegions[0]));
    regions = eventAtlasRegions;
}
