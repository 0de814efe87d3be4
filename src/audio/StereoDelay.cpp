// StereoDelay: the echo loop over the two delay lines.
#include "audio/StereoDelay.h"

void StereoDelay::process(float* frames, int frameCount) {
    float length = sampleRate * delayTime;
    // The write position cycles through `length` slots and the tap reads one slot past it,
    // so the cycle must stay inside the line; a zero, negative or NaN delay would let the
    // position run off the end.
    constexpr float longestCycle = static_cast<float>(lineLength - 2);
    if (!(length >= 1)) length = 1;
    if (length > longestCycle) length = longestCycle;

    for (int frame = 0; frame < frameCount; ++frame) {
        float& left = frames[2 * frame];
        float& right = frames[2 * frame + 1];
        int i = static_cast<int>(writePosition);
        lineLeft[i] = lineLeft[i] * feedback + left;
        lineRight[i] = lineRight[i] * feedback + right;
        writePosition += 1;
        if (writePosition > length) writePosition -= length;
        left = (1 - wet) * left + wet * lineLeft[i + 1];
        right = (1 - wet) * right + wet * lineRight[i + 1];
    }
}
