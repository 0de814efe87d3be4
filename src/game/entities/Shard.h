// Shard: one coloured triangle of a cluster (player, enemy, mine), or a loose one as debris.
//
// A shard is a named atlas region with its own colour, offset in its owner's 64 x 64 box,
// rotation and opacity. Attached to a living owner it only follows the owner's origin and
// shows flashes; once its owner dies it flies outward, slows into a slow fall, spins and
// fades out. The tweeners point at this object's own fields, so copies are made only with
// the copy constructor, which draws fresh fade and drift timing.
#pragma once

#include <string>

#include "frame/ThreeFloats.h"
#include "frame/TwoFloats.h"
#include "game/shared/LogTweener.h"
#include "game/shared/Tweener.h"

class Drawer;

class Shard {
public:
    // Progress per frame of the white flash: 25 frames for new shards, 20 for copies.
    static constexpr float flashStep = 0.04f;
    static constexpr float copiedFlashStep = 0.05f;
    // Spin of debris in radians per frame, one way or the other.
    static constexpr float debrisSpin = 0.1f;

    // The kept copy of a region name: the same object for equal names, alive until the end of
    // the program.
    static const std::wstring& keptRegionName(const std::wstring& name);

    // Draws, in order: the spin's sign, the drift's delay and step, the fade's delay and step.
    Shard(const std::wstring& regionName, const ThreeFloats& colour, const TwoFloats& offset);
    // Copies look and motion (spin included) and draws new delays and steps for drift and fade.
    Shard(const Shard& other);
    Shard& operator=(const Shard&) = delete;

    // position = offset + origin (the owner's position less (32, 32)).
    void setOrigin(const TwoFloats& origin) { position = offset + origin; }
    void moveBy(const TwoFloats& d) { position += d; }
    // Flies off along `direction`, turning into a slow downward drift after the drift's delay.
    void explode(const TwoFloats& direction);
    // Joins a new owner at `newOffset`, fully opaque again.
    void attach(const TwoFloats& newOffset);
    // Turns white and fades back to its colour.
    void flash();
    // The blue tint a selected cluster's shards are drawn in: red and green each a quarter
    // lower where above a quarter, blue full.
    static ThreeFloats selectionTint(const ThreeFloats& colour);
    // From now on drawn in the selection tint (selecting twice tints once). The shard keeps
    // the tint as debris; copies do not inherit it.
    void tint() { tinted = true; }
    // The colour drawn: the colour itself, or for a tinted shard its tint, with a flash
    // starting from white and fading back to the tint of the colour it returns to.
    ThreeFloats drawnColour() const;
    // One frame of debris motion: drift and fade tweens, spin, and 2 x velocity pixels.
    void update();
    // One frame of a flash fading back to the shard's colour.
    void stepFlash();
    // Draws the region about its centre at opacity alpha x alphaFactor in drawnColour(). The
    // tint is applied only to what is drawn, so a flash and the tint never overwrite each
    // other. The centre is looked up once, on the first draw that finds the region.
    void draw(Drawer& drawer, float alphaFactor);

    // The one kept copy of the region name (see keptRegionName), so copying a shard copies
    // no text.
    const std::wstring& regionName;
    ThreeFloats colour;
    Tweener<ThreeFloats> colourTween;
    TwoFloats position;  // top-left corner of the sprite on screen
    TwoFloats offset;    // position relative to the owner's origin
    TwoFloats velocity;  // debris motion; pixels per frame is twice this
    LogTweener<TwoFloats> velocityTween;
    float rotation = 0.0f;  // radians
    float spin = 0.0f;      // radians added to rotation every debris frame
    float alpha = 1.0f;
    LogTweener<float> alphaTween;
    bool tinted = false;  // drawn in the selection tint

private:
    // The four timing draws shared by both constructors.
    void drawTiming();

    TwoFloats pivot{0.0f, 0.0f};  // half the region's size, once known
    bool pivotKnown = false;
};
