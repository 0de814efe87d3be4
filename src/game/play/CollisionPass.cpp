// CollisionPass: pair test in list order, both partners told, earlier one first.
#include "game/play/CollisionPass.h"

#include <algorithm>
#include <cmath>

// Centres farther out than this (pixels) are not placed in the grid; a pass that meets one
// tests every pair instead.
static constexpr float gridReach = 1.0e7f;
// Cell numbers are packed as x * cellStride + y after shifting them to be non-negative.
static constexpr std::int64_t cellStride = std::int64_t(1) << 32;
static constexpr std::int64_t cellShift = std::int64_t(1) << 30;

bool CollisionPass::touching(std::size_t i, std::size_t j) const {
    const float dx = centres[i].x - centres[j].x;
    const float dy = centres[i].y - centres[j].y;
    const float d = std::sqrt(dx * dx + dy * dy);
    return radii[i] + radii[j] > d;
}

void CollisionPass::run(const std::vector<std::weak_ptr<Collidable>>& collidables) {
    live.clear();
    centres.clear();
    radii.clear();
    ignored.clear();
    pairs.clear();
    double largestRadius = 0.0;
    bool gridUsable = true;
    for (const std::weak_ptr<Collidable>& entry : collidables) {
        std::shared_ptr<Collidable> object = entry.lock();
        if (!object) continue;
        const TwoFloats centre = *object->centre();
        const double radius = object->radius();
        const bool ignoring = object->ignoresCollisions();
        centres.push_back(centre);
        radii.push_back(radius);
        ignored.push_back(ignoring ? 1 : 0);
        live.push_back(std::move(object));
        if (ignoring) continue;
        largestRadius = std::max(largestRadius, radius);
        if (!(std::fabs(centre.x) < gridReach && std::fabs(centre.y) < gridReach) || !std::isfinite(radius)) {
            gridUsable = false;
        }
    }

    // Two objects touch only closer than twice the largest radius; the cells are a little
    // wider than that, so rounding can never put a touching pair two cells apart.
    const double cellSize = 2.0 * largestRadius * 1.01 + 1.0;
    if (gridUsable && cellSize < 1.0e6) {
        findPairsByCells(cellSize);
    } else {
        findPairsOfAll();
    }

    for (const auto& [a, b] : pairs) {
        Collidable& first = *live[a];
        Collidable& second = *live[b];
        first.collide(second.name(), second.centre());
        second.collide(first.name(), first.centre());
    }
    // Objects that were only kept alive by this pass go now.
    live.clear();
}

void CollisionPass::findPairsOfAll() {
    const std::size_t count = live.size();
    for (std::size_t a = 0; a < count; ++a) {
        if (ignored[a]) continue;
        for (std::size_t b = a + 1; b < count; ++b) {
            if (!ignored[b] && touching(a, b)) {
                pairs.emplace_back(static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b));
            }
        }
    }
}

void CollisionPass::findPairsByCells(double cellSize) {
    cells.clear();
    auto cellOf = [cellSize](float v) {
        return static_cast<std::int64_t>(std::floor(v / cellSize)) + cellShift;
    };
    for (std::size_t i = 0; i < live.size(); ++i) {
        if (ignored[i]) continue;
        const std::int64_t key = cellOf(centres[i].x) * cellStride + cellOf(centres[i].y);
        cells.emplace_back(key, static_cast<std::uint32_t>(i));
    }
    std::sort(cells.begin(), cells.end());

    // Every pair of neighbours is met once, from the one whose cell comes first in key order:
    // the rest of its own cell with the cell below (one run of keys), and the three cells of
    // the next column (another run, found by a marker that only moves forward as keys grow).
    auto meet = [this](std::uint32_t a, std::uint32_t b) {
        if (a > b) std::swap(a, b);
        if (touching(a, b)) pairs.emplace_back(a, b);
    };
    std::size_t nextColumn = 0;
    for (std::size_t s = 0; s < cells.size(); ++s) {
        const auto [key, a] = cells[s];
        for (std::size_t t = s + 1; t < cells.size() && cells[t].first <= key + 1; ++t)
            meet(a, cells[t].second);
        const std::int64_t low = key + cellStride - 1;
        const std::int64_t high = key + cellStride + 1;
        while (nextColumn < cells.size() && cells[nextColumn].first < low) ++nextColumn;
        for (std::size_t t = nextColumn; t < cells.size() && cells[t].first <= high; ++t)
            meet(a, cells[t].second);
    }
    // Told in list order, as a test of every pair in turn would tell them.
    std::sort(pairs.begin(), pairs.end());
}
