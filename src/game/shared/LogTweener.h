// LogTweener: easing that starts steeply and flattens towards the end (about 3p / (2p + 1)).
#pragma once

#include "game/shared/Tweener.h"

template <class T>
class LogTweener : public Tweener<T> {
public:
    using Tweener<T>::Tweener;

    void update() override {
        if (!this->advance()) return;
        const float p = this->progress;
        const float e = p / (p + (p - 1.0f) * -0.33333337f);
        this->write(e);
    }
};
