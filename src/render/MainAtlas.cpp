// MainAtlas: the built-in sprite image and its region table.
//
// Every fraction is a whole pixel count divided by the image side (512 wide, 256 high),
// exact in single precision; the pixel rectangle follows each row.
#include "render/MainAtlas.h"

#include "render/EmbeddedImages.h"

// Holds the sprite image's region table and hands it, with the compiled-in PNG, to the fields an
// atlas exposes. Each row gives a region's name, the atlas name, then left, top, width and height
// as fractions of the image. Neighbouring regions keep one pixel between them: PickupBack covers
// columns 0 to 127 and PickupRing starts at 129, so 129 / 512 = 0.251953125. The constructor
// stores pointers to the static data and copies neither pixels nor rows.
static const AtlasRegion mainAtlasRegions[] = {
    {L"PickupBack", L"MainAtlas", 0.0f, 0.0f, 0.25f, 0.5f},                              // 0, 0, 128, 128
    {L"PickupRing", L"MainAtlas", 0.251953125f, 0.0f, 0.111328125f, 0.21875f},           // 129, 0, 57, 56
    {L"PickupSelectAll", L"MainAtlas", 0.365234375f, 0.0f, 0.08984375f, 0.19140625f},    // 187, 0, 46, 49
    {L"PickupUndo", L"MainAtlas", 0.45703125f, 0.0f, 0.083984375f, 0.1484375f},          // 234, 0, 43, 38
    {L"MineTri2", L"MainAtlas", 0.54296875f, 0.0f, 0.076171875f, 0.0390625f},            // 278, 0, 39, 10
    {L"PickupClipboard", L"MainAtlas", 0.62109375f, 0.0f, 0.07421875f, 0.1953125f},      // 318, 0, 38, 50
    {L"PlayerTri2", L"MainAtlas", 0.697265625f, 0.0f, 0.064453125f, 0.15625f},           // 357, 0, 33, 40
    {L"Blob", L"MainAtlas", 0.763671875f, 0.0f, 0.0625f, 0.125f},                        // 391, 0, 32, 32
    {L"EnemyTri2", L"MainAtlas", 0.828125f, 0.0f, 0.060546875f, 0.05859375f},            // 424, 0, 31, 15
    {L"MineTri3", L"MainAtlas", 0.890625f, 0.0f, 0.05859375f, 0.08984375f},              // 456, 0, 30, 23
    {L"MineTri5", L"MainAtlas", 0.0f, 0.50390625f, 0.056640625f, 0.02734375f},           // 0, 129, 29, 7
    {L"EnemyTri1", L"MainAtlas", 0.05859375f, 0.50390625f, 0.052734375f, 0.05859375f},   // 30, 129, 27, 15
    {L"PlayerTri0", L"MainAtlas", 0.11328125f, 0.50390625f, 0.05078125f, 0.109375f},     // 58, 129, 26, 28
    {L"EnemyTri0", L"MainAtlas", 0.951171875f, 0.0f, 0.044921875f, 0.10546875f},         // 487, 0, 23, 27
    {L"EnemyTri4", L"MainAtlas", 0.166015625f, 0.50390625f, 0.04296875f, 0.12890625f},   // 85, 129, 22, 33
    {L"PlayerTri1", L"MainAtlas", 0.2109375f, 0.50390625f, 0.041015625f, 0.08203125f},   // 108, 129, 21, 21
    {L"MineTri0", L"MainAtlas", 0.25390625f, 0.50390625f, 0.041015625f, 0.0390625f},     // 130, 129, 21, 10
    {L"PlayerTri3", L"MainAtlas", 0.296875f, 0.50390625f, 0.037109375f, 0.10546875f},    // 152, 129, 19, 27
    {L"MineTri1", L"MainAtlas", 0.3359375f, 0.50390625f, 0.03515625f, 0.12109375f},      // 172, 129, 18, 31
    {L"EnemyTri3", L"MainAtlas", 0.373046875f, 0.50390625f, 0.033203125f, 0.12109375f},  // 191, 129, 17, 31
    {L"EnemyBullet", L"MainAtlas", 0.408203125f, 0.50390625f, 0.03125f, 0.09375f},       // 209, 129, 16, 24
    {L"PlayerBullet", L"MainAtlas", 0.44140625f, 0.50390625f, 0.03125f, 0.09375f},       // 226, 129, 16, 24
    {L"MineTri4", L"MainAtlas", 0.474609375f, 0.50390625f, 0.017578125f, 0.08984375f},   // 243, 129, 9, 23
};

MainAtlas::MainAtlas() {
    // Still the encoded PNG bytes; nothing is decoded here, so the size below counts bytes of the
    // file, not pixels.
    imageData = mainAtlasPng;
    imageSize = static_cast<int>(mainAtlasPngSize);
    // Taken from the array itself, so the count follows the table when rows change; it gives 23
    // now. This works only while mainAtlasRegions is a true array in this scope, not a pointer.
    regionCount = static_cast<int>(sizeof(mainAtlasRegions) / sizeof(mainAtlasRegions[0]));
    // The table has static storage, so the pointer stays valid for any atlas object's lifetime.
    regions = mainAtlasRegions;
}
