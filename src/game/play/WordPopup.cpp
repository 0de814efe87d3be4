// WordPopup: showing, fading and drawing the word.
#include "game/play/WordPopup.h"

#include "render/Drawer.h"
#include "render/TextureRecord.h"

// Shows one word at a time through two tweens that hold pointers to the popup's own scale and
// alpha. Showing a word resets both values and retargets both tweens, so a word still on screen is
// cut off. Each update then moves the tweens on, and drawing reads what they left behind. Being
// active gates both updating and drawing.
const std::wstring WordPopup::gameOverWord = L"GameOver";

static const ThreeFloats white(1.0f, 1.0f, 1.0f);
// Progress per frame: 50 frames to full size, 25 frames per fade.
static constexpr float scaleStep = 0.02f;
static constexpr float alphaStep = 0.04f;

WordPopup::WordPopup() : scaleTween(&scale, scaleStep, 1.0f), alphaTween(&alpha, alphaStep, 1.0f) {
    word.reserve(16);
}

void WordPopup::show(const std::wstring& newWord) {
    word = newWord;
    scale = TwoFloats(0.0f, 0.0f);
    scaleTween.retarget(TwoFloats(1.0f, 1.0f));
    alpha = 0.0f;
    alphaTween.retarget(1.0f);
    active = true;
}

void WordPopup::update() {
    if (!active) return;
    if (!scaleTween.finished()) scaleTween.update();
    const bool staying = word == gameOverWord;
    if (!alphaTween.finished()) {
        alphaTween.update();
    } else if (alpha > 0.5f && !staying) {
        // Frame 26 only turns the fade round: 25 in, 1 to turn, 25 out and 1 to end make 52.
        alphaTween.retarget(0.0f);
    } else if (!staying) {
        active = false;
    }
}

void WordPopup::draw(Drawer& drawer) {
    if (!active) return;
    TwoFloats size(0.0f, 0.0f);
    if (const TextureRecord* record = drawer.findTexture(word))
        size = TwoFloats(record->width, record->height);
    const TwoFloats position = drawer.virtualSize() * 0.5f - size * 0.5f * scale;
    drawer.drawSprite(word, position, scale, white, alpha);
}
