// IconPainter: the application icon, a faceted triangle of pastel shards with white seams
// on a rounded blue-grey square, drawn afresh at each size so that small icons stay crisp.
#pragma once

#include "Canvas.h"

class IconPainter {
public:
    // The icon at `size` × `size` pixels (256, 48, 32 and 16 are shipped).
    static Canvas paint(int size);
};
