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

    // Working copies: the block may be any memory, so the members would otherwise be read back
    // after every store into it.
    float position = writePosition;
    const float gain = feedback, mix = wet;
    float* const lineL = lineLeft;
    float* const lineR = lineRight;
    for (int frame = 0; frame < frameCount; ++frame) {
        const float inLeft = frames[2 * frame];
        const float inRight = frames[2 * frame + 1];
        const int i = static_cast<int>(position);
        lineL[i] = lineL[i] * gain + inLeft;
        lineR[i] = lineR[i] * gain + inRight;
        position += 1;
        if (position > length) position -= length;
        frames[2 * frame] = (1 - mix) * inLeft + mix * lineL[i + 1];
        frames[2 * frame + 1] = (1 - mix) * inRight + mix * lineR[i + 1];
    }
    writePosition = position;
}
