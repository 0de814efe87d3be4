// BlobBurst: spawning, flight and drawing of the blobs.
#include "game/play/BlobBurst.h"

#include <cmath>

#include "frame/GameRandom.h"
#include "game/shared/VectorMath.h"
#include "render/Drawer.h"

// Simulates short-lived particles: burst appends them, update moves and ages them before erasing
// the spent ones, and draw turns the remaining life into size and opacity.
static const std::wstring blobRegion = L"Blob";
static const ThreeFloats white(1.0f, 1.0f, 1.0f);
// Half the side of the 32 x 32 "Blob" region, so a blob is drawn centred on its position.
static constexpr float blobHalfSide = 16.0f;

BlobBurst::BlobBurst(float minSpeed, float maxSpeed) : minSpeed(minSpeed), maxSpeed(maxSpeed) {
    blobs.reserve(256);
}

void BlobBurst::burst(const TwoFloats& p) {
    GameRandom& random = gameRandom();
    for (int i = 0; i < blobsPerBurst; ++i) {
        const float a = random.random() * 2.0f * 3.1415927f;
        const float speed = minSpeed + random.random() * (maxSpeed - minSpeed);
        blobs.push_back(Blob{p, TwoFloats(std::sin(a), std::cos(a)), speed, 1.0f});
    }
}

void BlobBurst::update() {
    // Life falls in proportion to distance flown, so fast and slow blobs cover about the same
    // path: with a maxSpeed of 8 the factor is 0.75 / 64, which spends a whole life in roughly 85
    // pixels.
    const float lifeLossPerSpeed = 0.75f / (maxSpeed * maxSpeed);
    for (Blob& blob : blobs) {
        blob.position += blob.direction * blob.speed;
        // Only the heading bends; speed stays constant. A direction of (1, 0) becomes (1, 0.25),
        // then about (0.97, 0.24).
        blob.direction.y += gravity;
        blob.direction = unitVector(blob.direction);
        blob.life -= blob.speed * lifeLossPerSpeed;
    }
    std::erase_if(blobs, [](const Blob& blob) { return blob.life <= 0.0f; });
}

void BlobBurst::draw(Drawer& drawer) {
    for (const Blob& blob : blobs) {
        const float s = 0.5f * blob.life;
        drawer.drawSprite(blobRegion, blob.position - TwoFloats(blobHalfSide * s, blobHalfSide * s),
                          TwoFloats(s, s), white, blob.life);
    }
}
