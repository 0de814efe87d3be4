// EvasivePilot: the direction whose next 20 updates keep clearest of everything that hits.
#include "support/EvasivePilot.h"

#include <algorithm>
#include <cmath>

#include "game/play/GamePlayState.h"
#include "game/shared/VectorMath.h"

TwoFloats EvasivePilot::pointer(const GamePlayState& game) {
    const TwoFloats p = game.arena.player()->position;
    float bestPenalty = 1e30f;
    TwoFloats best = p;
    // Candidates 0 to 15 lie 22.5 degrees apart, starting towards +y; 16 is standing still.
    for (int c = 0; c <= 16; ++c) {
        const float a = static_cast<float>(c) * 6.2831855f / 16.0f;
        const TwoFloats mouse = c == 16 ? p : p + TwoFloats(std::sin(a), std::cos(a)) * 250.0f;
        float penalty = 0.0f;
        // Penalties grow with the inverse square: clearance 10 costs 0.01, 150 or more nothing.
        // The floor of 0.5 caps an overlap at 4.
        auto near = [&](float clearance) {
            if (clearance < 150.0f) penalty += 1.0f / (std::max(clearance, 0.5f) * std::max(clearance, 0.5f));
        };
        TwoFloats at = p;
        for (int k = 1; k <= 20; ++k) {
            // Each update covers a tenth of the remaining way, about 220 of the 250 units after
            // 20.
            at += (mouse - at) * 0.1f;
            near(at.x - 24.0f);
            near(1256.0f - at.x);
            near(at.y - 24.0f);
            near(696.0f - at.y);
            // Enemy headings are not predicted; the margin widens instead, from 50.4 to 96 units.
            for (const auto& e : game.arena.enemies()) near(distanceBetween(at, e->position) - 48.0f - 2.4f * k);
            for (const auto& m : game.arena.mines()) near(distanceBetween(at, m->position) - 44.0f);
            for (const auto& b : game.arena.enemyBullets())
                near(distanceBetween(at, b->position + b->direction * (12.0f * k)) - 44.0f);
        }
        // Kept tiny so that danger outweighs it: 500 units away costs 0.001.
        if (!game.arena.pickups().empty()) penalty += 2e-6f * distanceBetween(at, game.arena.pickups().front()->position);
        if (penalty < bestPenalty) {
            bestPenalty = penalty;
            best = mouse;
        }
    }
    return best;
}
