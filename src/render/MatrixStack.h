// MatrixStack: the shader drawer's modelview matrix and its saved copies.
//
// A 4 x 4 float matrix stored column-major (elements 12, 13, 14 hold the translation).
// Every multiplication post-multiplies (current = current x operand), as fixed-function GL
// does, so transforms apply to vertices in reverse order of the calls.
#pragma once

#include <array>
#include <vector>

class MatrixStack {
public:
    using Matrix = std::array<float, 16>;

    MatrixStack() { loadIdentity(); }

    void loadIdentity();
    // Makes the given matrix current (the saved copies stay).
    void load(const Matrix& m) { matrix = m; }
    // Saves a copy of the current matrix.
    void push();
    // Restores the last saved copy, or the identity when none is saved.
    void pop();
    // Forgets every saved copy (keeps the storage, so pushing later does not allocate).
    void clearSaved() { saved.clear(); }
    void translate(float x, float y, float z);
    void scale(float x, float y, float z);
    // Rotation about z built for the negated angle: rotate(-a) turns by a clockwise on a
    // y-down screen.
    void rotate(float angle);
    void multiply(const Matrix& operand);
    // The current matrix times a sprite's placement, translate(x + cx, y + cy) x rotate(-angle)
    // x translate(-cx, -cy) x scale(scaleX, scaleY, 1) with (cx, cy) = pivot x scale, worked
    // out in one small product; the stack is left as it is.
    Matrix placed(float x, float y, float angle, float pivotX, float pivotY, float scaleX,
                  float scaleY) const;

    const Matrix& current() const { return matrix; }
    const float* data() const { return matrix.data(); }
    std::size_t savedCount() const { return saved.size(); }

private:
    Matrix matrix{};
    std::vector<Matrix> saved;
};
