// Pickup: kind draw, collection and drawing.
#include "game/entities/Pickup.h"

#include "frame/GameRandom.h"
#include "render/Drawer.h"

static const std::wstring iconRegions[] = {L"PickupClipboard", L"PickupUndo", L"PickupSelectAll"};
// A quarter of each icon's pixel size, so the half-size icon sits centred on the position.
static const TwoFloats iconOffsets[] = {{9.5f, 12.5f}, {10.75f, 9.5f}, {11.5f, 12.25f}};
static const std::wstring ringRegion = L"PickupRing";
static const ThreeFloats white(1.0f, 1.0f, 1.0f);
static constexpr float fullTurn = 6.2831855f;

Pickup::Pickup(const TwoFloats& position) : position(position) {
    // A draw of exactly 1 would give 3: that too is select all.
    const int drawn = static_cast<int>(gameRandom().random() * static_cast<float>(abilityKinds));
    kind = drawn > static_cast<int>(Ability::selectAll) ? Ability::selectAll : static_cast<Ability>(drawn);
}

const std::wstring& Pickup::iconRegion(Ability kind) {
    return iconRegions[abilityIndex(kind)];
}

void Pickup::collide(const std::wstring& otherName, const TwoFloats*) {
    if (otherName == playerName) collected = true;
}

void Pickup::draw(Drawer& drawer) {
    const std::size_t k = abilityIndex(kind);
    drawer.drawSprite(iconRegions[k], position - iconOffsets[k], TwoFloats(0.5f, 0.5f), white, 1.0f);
    drawer.drawSpriteRotated(ringRegion, position - TwoFloats(28.0f, 28.0f), drawnRingAngle,
                             TwoFloats(28.5f, 28.0f), TwoFloats(1.0f, 1.0f), white, 1.0f);
}

void Pickup::update() {
    drawnRingAngle = ringAngle;
    ringAngle += ringTurn;
    if (ringAngle > fullTurn) ringAngle -= fullTurn;
}
