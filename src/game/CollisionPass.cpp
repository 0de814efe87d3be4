// CollisionPass: pair test in list order, both partners told, earlier one first.
#include "game/CollisionPass.h"

#include <cmath>

void CollisionPass::run(const std::vector<std::weak_ptr<Collidable>>& collidables) {
    live.clear();
    centres.clear();
    radii.clear();
    ignored.clear();
    for (const std::weak_ptr<Collidable>& entry : collidables) {
        std::shared_ptr<Collidable> object = entry.lock();
        if (!object) continue;
        centres.push_back(*object->centre());
        radii.push_back(object->radius());
        ignored.push_back(object->ignoresCollisions() ? 1 : 0);
        live.push_back(std::move(object));
    }

    const std::size_t count = live.size();
    for (std::size_t a = 0; a < count; ++a) {
        if (ignored[a]) continue;
        const TwoFloats ca = centres[a];
        const double ra = radii[a];
        for (std::size_t b = a + 1; b < count; ++b) {
            if (ignored[b]) continue;
            const double reach = ra + radii[b];
            const float dx = ca.x - centres[b].x;
            const float dy = ca.y - centres[b].y;
            // A cheap reject that can never turn down a touching pair: the distance is at
            // least the larger of |dx| and |dy| (less rounding, which the margin covers).
            if (std::fabs(dx) > reach + 1.0 || std::fabs(dy) > reach + 1.0) continue;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (reach > d) {
                Collidable& first = *live[a];
                Collidable& second = *live[b];
                first.collide(second.name(), second.centre());
                second.collide(first.name(), first.centre());
            }
        }
    }
    // Objects that were only kept alive by this pass go now.
    live.clear();
}
