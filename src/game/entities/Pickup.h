// Pickup: a ring-framed icon that grants the player an editing ability when flown into.
//
// Kind 0 is the clipboard (copy and paste of the player's bullets), 1 undo (restore the
// opening arrangement), 2 select all (and delete). Only the player collects a pickup; there
// is no expiry. The ring turns every frame.
#pragma once

#include <string>

#include "frame/TwoFloats.h"
#include "game/entities/Collidable.h"
#include "game/shared/Ability.h"

class Drawer;

class Pickup : public Collidable {
public:
    static constexpr double collisionRadius = 32.0;  // pixels
    static constexpr float ringTurn = 0.01f;         // radians per frame

    // Draws the kind.
    explicit Pickup(const TwoFloats& position);

    double radius() override { return collisionRadius; }
    TwoFloats* centre() override { return &position; }
    const std::wstring& name() override { return pickupName; }
    void collide(const std::wstring& otherName, const TwoFloats* otherPosition) override;
    bool ignoresCollisions() override { return false; }

    // One frame of the ring's turn.
    void update();
    // The half-size icon in the middle, the ring around it at drawnRingAngle.
    void draw(Drawer& drawer);

    // The icon region of a kind: "PickupClipboard", "PickupUndo" or "PickupSelectAll".
    static const std::wstring& iconRegion(Ability kind);

    Ability kind;  // the ability it grants: clipboard, undo or select all
    TwoFloats position;
    bool collected = false;
    float ringAngle = 0.0f;  // radians
    // The ring's angle as drawn: the ring turns after the frame that shows it, so a drawing
    // shows the angle from before the update that ran last.
    float drawnRingAngle = 0.0f;
};
