// TextAlignment: how text layout places each line within the maximum width.
//
// The values are the ones the layout has always taken as integers; any other value (made with
// static_cast) shifts every line right by the whole maximum width.
#pragma once

enum class TextAlignment : int {
    Left = 0,    // lines start at the anchor
    Centre = 1,  // lines are centred in the maximum width
    Right = 2,   // lines end at the maximum width
};
