// WordPopup: the big word in the middle of the screen ("Copy", "Cut", "Paste", "Undo",
// "GameOver").
//
// A word grows from nothing to full size over 50 frames; an edit word fades in over 25
// frames, fades out over the next 25 and is gone at frame 52. "GameOver" fades in and stays.
#pragma once

#include <string>

#include "frame/TwoFloats.h"
#include "game/shared/STweener.h"
#include "game/shared/Tweener.h"

class Drawer;

class WordPopup {
public:
    static const std::wstring gameOverWord;

    WordPopup();
    WordPopup(const WordPopup&) = delete;
    WordPopup& operator=(const WordPopup&) = delete;

    // Starts the word (an event-atlas region name) from scale 0 and alpha 0, replacing any
    // word that is showing.
    void show(const std::wstring& newWord);
    // One frame of the growth and the fades; an edit word ends once faded out.
    void update();
    // Draws the word centred on the screen while active.
    void draw(Drawer& drawer);

    std::wstring word;
    TwoFloats scale{0.0f, 0.0f};
    Tweener<TwoFloats> scaleTween;
    float alpha = 0.0f;
    STweener<float> alphaTween;
    bool active = false;
};
