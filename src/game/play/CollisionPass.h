// CollisionPass: the once-a-frame pair test over every collidable of the arena.
//
// Every pair (a, b) with a before b in the list is tested once; both partners are told, the
// earlier one first, and the pairs are told in list order (by a, then by b). Objects that
// ignore collisions are skipped both as a and as b. Touching pairs are found through a grid
// of cells as wide as the largest touching distance, so that only neighbours are measured;
// the pairs found are then told in exactly the order a test of every pair would tell them.
// The scratch lists are kept between frames so a pass allocates nothing in steady play.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "frame/TwoFloats.h"
#include "game/entities/Collidable.h"

class CollisionPass {
public:
    // Runs the pair test over the live entries of `collidables`, in list order.
    void run(const std::vector<std::weak_ptr<Collidable>>& collidables);

private:
    // Whether objects i and j touch: the sum of the radii is strictly greater than the
    // single-precision distance of the centres.
    bool touching(std::size_t i, std::size_t j) const;
    // Finds the touching pairs by testing every pair (used when centres lie too far out for
    // the grid's cell numbers).
    void findPairsOfAll();
    // Finds the touching pairs through the grid of cells.
    void findPairsByCells(double cellSize);

    // The live objects, held for the length of the pass, and what the pass reads of them.
    // Neither the centre nor the radius nor the ignore flag of an object changes while
    // partners are told of a contact, so they are read once per pass.
    std::vector<std::shared_ptr<Collidable>> live;
    std::vector<TwoFloats> centres;
    std::vector<double> radii;
    std::vector<char> ignored;
    // Cell key and index of every taking-part object, sorted by key; and the touching pairs.
    std::vector<std::pair<std::int64_t, std::uint32_t>> cells;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
};
