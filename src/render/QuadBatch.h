// QuadBatch: the quads a drawer collects between two draw calls.
//
// Consecutive sprites, sprite parts, tiles, colour quads, lines and text glyphs that share a
// texture (and blend mode, program and viewport, which the drawer guards by flushing when
// they change) become quads of one vertex list: positions already transformed on the CPU,
// texture coordinates, and colour with opacity per vertex. The drawer draws the whole list
// with one indexed call (two triangles per quad, indices from quadIndices) and clears it.
// The list's storage is reserved once for maxQuads quads, so collecting never allocates.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

// A 2-D affine map: (x, y) -> (a x + c y + tx, b x + d y + ty), the x-y part of a
// column-major 4 x 4 modelview matrix.
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine2D fromColumnMajor(const std::array<float, 16>& m) {
        return {m[0], m[1], m[4], m[5], m[12], m[13]};
    }
    float x(float px, float py) const { return a * px + c * py + tx; }
    float y(float px, float py) const { return b * px + d * py + ty; }
};

class QuadBatch {
public:
    // Quads one draw call takes at most; four vertices each keep every index in 16 bits.
    static constexpr int maxQuads = 8192;

    struct Vertex {
        float x, y;        // game units, transformed
        float u, v;        // texture coordinates
        float r, g, b, a;  // colour and opacity
    };

    QuadBatch() { vertices.reserve(static_cast<std::size_t>(maxQuads) * 4); }

    bool empty() const { return vertices.empty(); }
    bool full() const { return vertices.size() >= static_cast<std::size_t>(maxQuads) * 4; }
    int quadCount() const { return static_cast<int>(vertices.size() / 4); }
    // The GL texture every collected quad samples.
    std::uint32_t texture() const { return quadTexture; }
    void setTexture(std::uint32_t texture) { quadTexture = texture; }
    const Vertex* data() const { return vertices.data(); }
    std::size_t bytes() const { return vertices.size() * sizeof(Vertex); }
    void clear() { vertices.clear(); }

    // Adds a quad with corners (x[k], y[k]) in local units mapped through `m`, texture
    // coordinates (u[k], v[k]) and colours rgba[k]; corners go round the quad in order.
    void add(const Affine2D& m, const float x[4], const float y[4], const float u[4], const float v[4],
             const float* const rgba[4]) {
        for (int k = 0; k < 4; ++k)
            vertices.push_back({m.x(x[k], y[k]), m.y(x[k], y[k]), u[k], v[k], rgba[k][0], rgba[k][1],
                                rgba[k][2], rgba[k][3]});
    }
    // An axis-aligned local rectangle (x0, y0) to (x1, y1) with the texture window (u0, v0) to
    // (u1, v1), the top edge in one colour and the bottom edge in another.
    void addRect(const Affine2D& m, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                 float v1, const float top[4], const float bottom[4]) {
        const float x[4] = {x0, x1, x1, x0}, y[4] = {y0, y0, y1, y1};
        const float u[4] = {u0, u1, u1, u0}, v[4] = {v0, v0, v1, v1};
        const float* const rgba[4] = {top, top, bottom, bottom};
        add(m, x, y, u, v, rgba);
    }

    // Six indices per quad (corners 0 1 2 and 0 2 3) for maxQuads quads.
    static const std::vector<std::uint16_t>& quadIndices();

private:
    std::vector<Vertex> vertices;
    std::uint32_t quadTexture = 0;
};
