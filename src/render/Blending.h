// Blending: the blend mode Drawer::setBlendMode selects.
//
// Normal and Additive are the drawer's own (the values the call has always taken as
// integers); any other value names a BlendMode registered under it with
// Drawer::registerBlendMode, written Blending{id}.
#pragma once

enum class Blending : int {
    Normal = 0,    // source over destination by the source's opacity
    Additive = 1,  // the source, scaled by its opacity, added to the destination
};
