// StereoDelay: the echo loop over the two delay lines.
#include "audio/StereoDelay.h"

void StereoDelay::process(float* frames, int frameCount) {
    float length = sampleRate * delayTime;
    // The write position cycles through `length` slots and the tap reads the slot it will
    // write next, so the cycle must stay inside the line; a zero, negative or NaN delay would
    // let the position run off the end.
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
        // The tap is the slot the next frame writes, the oldest one: written one cycle
        // earlier. Within a cycle that is the slot after i; at the wrap it is the cycle's
        // first slot, not the one past its end, which is never written and would drop one
        // sample of every echo.
        const int tap = static_cast<int>(position);
        frames[2 * frame] = (1 - mix) * inLeft + mix * lineL[tap];
        frames[2 * frame + 1] = (1 - mix) * inRight + mix * lineR[tap];
    }
    writePosition = position;
}
