// STweener: easing along a cosine S-curve, slow at the start and slow at the end.
#pragma once

#include <cmath>

#include "game/shared/Tweener.h"

template <class T>
class STweener : public Tweener<T> {
public:
    using Tweener<T>::Tweener;

    void update() override {
        if (!this->advance()) return;
        constexpr float pi = 3.1415927f;
        const float e = 1.0f - (std::cos(this->progress * pi) * 0.5f + 0.5f);
        this->write(e);
    }
};
