// QuadBatch: the shared index list of batched quads.
#include "render/QuadBatch.h"

// Builds the index list on the first call and returns that same list by reference afterwards.
const std::vector<std::uint16_t>& QuadBatch::quadIndices() {
    static const std::vector<std::uint16_t> indices = [] {
        std::vector<std::uint16_t> list;
        list.reserve(static_cast<std::size_t>(maxQuads) * 6);
        for (int q = 0; q < maxQuads; ++q) {
            // Quad 1 yields 4 5 6 4 6 7; the last quad's highest index is 32767.
            const auto first = static_cast<std::uint16_t>(q * 4);
            for (int corner : {0, 1, 2, 0, 2, 3}) list.push_back(static_cast<std::uint16_t>(first + corner));
        }
        return list;
    }();
    return indices;
}
