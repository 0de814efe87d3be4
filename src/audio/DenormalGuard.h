// DenormalGuard: flushes denormal floats to zero on this thread for as long as it lives.
//
// The echo lines decay by a factor per cycle, and at the smallest floats that product rounds
// back to a value just as small instead of reaching zero: after a minute of silence nearly
// every slot holds a denormal, which many processors compute far more slowly. With
// flush-to-zero and denormals-are-zero set, such values become 0 instead. The caller's mode
// is put back when the guard goes, so the audio library's thread keeps its own settings
// outside the sounder. Where the processor has no such mode the guard does nothing.
#pragma once

class DenormalGuard {
public:
    DenormalGuard();
    ~DenormalGuard();
    DenormalGuard(const DenormalGuard&) = delete;
    DenormalGuard& operator=(const DenormalGuard&) = delete;

private:
    unsigned long long savedMode = 0;  // the control register as the caller had it
};
