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
