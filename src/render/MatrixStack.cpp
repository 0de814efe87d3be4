// MatrixStack: post-multiplying 4 x 4 column-major matrices.
#include "render/MatrixStack.h"

#include <cmath>

void MatrixStack::loadIdentity() {
    matrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

void MatrixStack::push() {
    saved.push_back(matrix);
}

void MatrixStack::pop() {
    if (saved.empty()) {
        loadIdentity();
        return;
    }
    matrix = saved.back();
    saved.pop_back();
}

void MatrixStack::multiply(const Matrix& operand) {
    Matrix result;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += matrix[k * 4 + row] * operand[column * 4 + k];
            result[column * 4 + row] = sum;
        }
    }
    matrix = result;
}

MatrixStack::Matrix MatrixStack::placed(float x, float y, float angle, float pivotX, float pivotY,
                                        float scaleX, float scaleY) const {
    // The placement maps v to R (S v - c) + (x, y) + c, R turning by angle clockwise on a
    // y-down screen: columns (a0, a1) and (b0, b1) of R S and the translation (t0, t1).
    const float c = angle == 0.0f ? 1.0f : std::cos(angle);
    const float s = angle == 0.0f ? 0.0f : std::sin(angle);
    const float cx = pivotX * scaleX, cy = pivotY * scaleY;
    const float a0 = c * scaleX, a1 = s * scaleX, b0 = -s * scaleY, b1 = c * scaleY;
    const float t0 = x + cx - (c * cx - s * cy);
    const float t1 = y + cy - (s * cx + c * cy);
    Matrix result;
    for (int row = 0; row < 4; ++row) {
        result[row] = matrix[row] * a0 + matrix[4 + row] * a1;
        result[4 + row] = matrix[row] * b0 + matrix[4 + row] * b1;
        result[8 + row] = matrix[8 + row];
        result[12 + row] = matrix[row] * t0 + matrix[4 + row] * t1 + matrix[12 + row];
    }
    return result;
}

void MatrixStack::translate(float x, float y, float z) {
    // Only the translation column changes: column 3 += x * column 0 + y * column 1 + z * column 2.
    for (int row = 0; row < 4; ++row)
        matrix[12 + row] += matrix[row] * x + matrix[4 + row] * y + matrix[8 + row] * z;
}

void MatrixStack::scale(float x, float y, float z) {
    for (int row = 0; row < 4; ++row) {
        matrix[row] *= x;
        matrix[4 + row] *= y;
        matrix[8 + row] *= z;
    }
}

void MatrixStack::rotate(float angle) {
    float c = std::cos(-angle);
    float s = std::sin(-angle);
    // Standard rotation about z by -angle, column-major.
    multiply({c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}
