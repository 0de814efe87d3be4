// Shard: construction with its random timing, flash, tint, debris motion and drawing.
#include "game/entities/Shard.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <set>

#include "frame/GameRandom.h"
#include "render/Drawer.h"
#include "render/TextureRecord.h"

// Where debris drifts to once the explosion has slowed: a slow fall.
static const TwoFloats driftVelocity(0.0f, 1.0f);
static const ThreeFloats white(1.0f, 1.0f, 1.0f);
static const TwoFloats unitScale(1.0f, 1.0f);

const std::wstring& Shard::keptRegionName(const std::wstring& name) {
    // The names are few and fixed (the clusters' triangles); they are kept for the whole run,
    // as shards held by long-lived objects may still refer to them while the program ends.
    static std::mutex guard;
    static auto* names = new std::set<std::wstring, std::less<>>();
    const std::lock_guard<std::mutex> lock(guard);
    return *names->insert(name).first;
}

Shard::Shard(const std::wstring& regionName, const ThreeFloats& colour, const TwoFloats& offset)
    : regionName(keptRegionName(regionName)),
      colour(colour),
      colourTween(&this->colour, flashStep, 1.0f),
      position(0.0f, 0.0f),
      offset(offset),
      velocity(0.0f, 0.0f),
      velocityTween(&velocity, 0.0f, 0.0f),
      alphaTween(&alpha, 0.0f, 0.0f) {
    velocityTween.to = driftVelocity;
    alphaTween.to = 0.0f;
    spin = gameRandom().random() > 0.5f ? -debrisSpin : debrisSpin;
    drawTiming();
}

Shard::Shard(const Shard& other)
    : regionName(other.regionName),
      colour(other.colour),
      colourTween(&colour, copiedFlashStep, 1.0f),
      position(other.position),
      offset(other.offset),
      velocity(other.velocity),
      velocityTween(&velocity, 0.0f, 0.0f),
      rotation(other.rotation),
      spin(other.spin),
      alpha(other.alpha),
      alphaTween(&alpha, 0.0f, 0.0f),
      pivot(other.pivot),
      pivotKnown(other.pivotKnown) {
    velocityTween.to = driftVelocity;
    alphaTween.to = 0.0f;
    drawTiming();
}

void Shard::drawTiming() {
    GameRandom& random = gameRandom();
    velocityTween.delay = random.random();
    velocityTween.step = random.random() * 0.04f + 0.01f;
    alphaTween.delay = random.random() * 0.5f;
    alphaTween.step = random.random() * 0.015f + 0.005f;
}

void Shard::explode(const TwoFloats& direction) {
    velocity = direction;
    velocityTween.retarget(driftVelocity);
}

void Shard::attach(const TwoFloats& newOffset) {
    offset = newOffset;
    alpha = 1.0f;
    alphaTween.progress = 0.0f;
}

void Shard::flash() {
    const ThreeFloats own = colour;
    colour = white;
    colourTween.from = white;
    colourTween.to = own;
    colourTween.progress = -colourTween.delay;
}

ThreeFloats Shard::selectionTint(const ThreeFloats& colour) {
    ThreeFloats tinted = colour;
    if (tinted.x > 0.25f) tinted.x -= 0.25f;
    if (tinted.y > 0.25f) tinted.y -= 0.25f;
    tinted.z = 1.0f;
    return tinted;
}

ThreeFloats Shard::drawnColour() const {
    if (!tinted) return colour;
    if (colourTween.finished()) return selectionTint(colour);
    // The flash is linear from its start colour (white) to the colour it returns to; the
    // tint goes to that end only, so the flash starts white and ends in the tint. While the
    // flash waits out its delay the colour is still its start colour.
    const float e = std::max(colourTween.progress, 0.0f);
    return colourTween.from * (1.0f - e) + selectionTint(colourTween.to) * e;
}

void Shard::update() {
    if (!velocityTween.finished()) velocityTween.update();
    if (!alphaTween.finished()) alphaTween.update();
    rotation += spin;
    position += velocity * 2.0f;
}

void Shard::stepFlash() {
    if (!colourTween.finished()) colourTween.update();
}

void Shard::draw(Drawer& drawer, float alphaFactor) {
    if (!pivotKnown) {
        const TextureRecord* record = drawer.findTexture(regionName);
        if (record && (record->width > 0.0f || record->height > 0.0f)) {
            pivot = TwoFloats(record->width * 0.5f, record->height * 0.5f);
            pivotKnown = true;
        }
    }
    drawer.drawSpriteRotated(regionName, position, rotation, pivot, unitScale, drawnColour(),
                             alpha * alphaFactor);
}
