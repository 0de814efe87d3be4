// Tweener: per-frame linear easing of a value that someone else owns.
//
// A tweener points at its target (usually a sibling member of its owner) and moves it from
// `from` to `to` by `step` of progress per update. A negative progress is a waiting period:
// the target is left alone until progress reaches 0. Owners call `update` only while the
// tween is not `finished`, and drive it from their own per-frame code.
#pragma once

template <class T>
class Tweener {
public:
    // Starts with from = to = the target's current value and no delay. Progress 1 means idle
    // until retargeted; 0 means the (empty) tween is about to run.
    Tweener(T* target, float step, float progress = 1.0f)
        : target(target), from(*target), to(*target), progress(progress), step(step), delay(0.0f) {}

    // Copies another tweener's curve position and timing but drives a different target; owners
    // use it in their copy constructors so a copy never writes into the original's value.
    Tweener(T* target, const Tweener& other)
        : target(target),
          from(other.from),
          to(other.to),
          progress(other.progress),
          step(other.step),
          delay(other.delay) {}

    // A plain copy would keep pointing at the source's value, so copies must name their target.
    Tweener(const Tweener&) = delete;
    Tweener& operator=(const Tweener&) = delete;

    virtual ~Tweener() = default;

    // Advances progress by one step (clamped to 1) and, unless still waiting, writes the target.
    virtual void update() {
        if (advance()) write(progress);
    }

    // Restarts from the target's current value towards a new end, after `delay` of progress.
    void retarget(const T& newTo) {
        from = *target;
        to = newTo;
        progress = -delay;
    }

    bool finished() const { return progress >= 1.0f; }

    T* target;
    T from;
    T to;
    float progress;  // negative while waiting out a delay
    float step;      // progress per update: the tween lasts 1 / step updates
    float delay;     // waiting time in units of progress, applied by retarget

protected:
    // Steps progress; true when the target is to be written this update.
    bool advance() {
        progress += step;
        if (progress > 1.0f) progress = 1.0f;
        return progress >= 0.0f;
    }

    // Writes the target at eased factor e, componentwise.
    void write(float e) { *target = from * (1.0f - e) + to * e; }
};
