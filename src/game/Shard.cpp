// Shard: construction with its random timing, flash, tint, debris motion and drawing.
#include "game/Shard.h"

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
    // The set gives each name one lasting string: inserting a name already present returns the
    // existing element, and later insertions never move it, so shards can hold plain references.
    static auto* names = new std::set<std::wstring, std::less<>>();
    const std::lock_guard<std::mutex> lock(guard);
    return *names->insert(name).first;
}

// The parameter `colour` hides the member, so `this->` is needed to make the tween drive the
// shard's own colour.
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

// The tweens are built afresh on the copy's own members, since copied ones would go on writing
// into the other shard. Spin is inherited, while the debris timing is drawn anew.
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

// With draws from 0 to 1, the velocity step lies between 0.01 and 0.05 and the alpha step between
// 0.005 and 0.02, so shards of one burst slow down and fade at different rates.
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

// Restores full opacity and rewinds the fade; velocity, rotation and colour stay as they were.
void Shard::attach(const TwoFloats& newOffset) {
    offset = newOffset;
    alpha = 1.0f;
    alphaTween.progress = 0.0f;
}

// The present colour must be saved before white overwrites it, as it is where the tween ends.
void Shard::flash() {
    const ThreeFloats own = colour;
    colour = white;
    colourTween.from = white;
    colourTween.to = own;
    colourTween.progress = -colourTween.delay;
}

// The guards keep red and green from going below zero: (1, 0.33, 0.33) becomes (0.75, 0.08, 1),
// while a channel at 0.2 stays.
void Shard::tintSelected() {
    if (colour.x > 0.25f) colour.x -= 0.25f;
    if (colour.y > 0.25f) colour.y -= 0.25f;
    colour.z = 1.0f;
}

void Shard::update() {
    if (!velocityTween.finished()) velocityTween.update();
    if (!alphaTween.finished()) alphaTween.update();
    rotation += spin;
    // Velocity counts double here, so a unit direction from explode() starts at 2 pixels per
    // frame.
    position += velocity * 2.0f;
}

// Kept apart from update() so that a flash can advance without moving or fading the shard.
void Shard::stepFlash() {
    if (!colourTween.finished()) colourTween.update();
}

void Shard::draw(Drawer& drawer, float alphaFactor) {
    // The texture's size is looked up while drawing and retried until a record with a size is
    // found; copies inherit the result.
    if (!pivotKnown) {
        const TextureRecord* record = drawer.findTexture(regionName);
        if (record && (record->width > 0.0f || record->height > 0.0f)) {
            pivot = TwoFloats(record->width * 0.5f, record->height * 0.5f);
            pivotKnown = true;
        }
    }
    drawer.drawSpriteRotated(regionName, position, rotation, pivot, unitScale, colour, alpha * alphaFactor);
}
