// CollisionPass: the once-a-frame pair test over every collidable of the arena.
//
// Every pair (a, b) with a before b in the list is tested once; both partners are told, the
// earlier one first. Objects that ignore collisions are skipped both as a and as b. The
// scratch lists are kept between frames so a pass allocates nothing in steady play.
#pragma once

#include <memory>
#include <vector>

#include "frame/TwoFloats.h"
#include "game/Collidable.h"

class CollisionPass {
public:
    // Runs the pair test over the live entries of `collidables`, in list order.
    void run(const std::vector<std::weak_ptr<Collidable>>& collidables);

private:
    // The live objects, held for the length of the pass, and what the pass reads of them.
    // Neither the centre nor the radius nor the ignore flag of an object changes while
    // partners are told of a contact, so they are read once per pass.
    std::vector<std::shared_ptr<Collidable>> live;
    std::vector<TwoFloats> centres;
    std::vector<double> radii;
    std::vector<char> ignored;
};
