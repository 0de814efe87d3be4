// DenormalGuard: the floating-point control register's flush-to-zero bits.
#include "audio/DenormalGuard.h"

#if defined(__x86_64__)
#include <xmmintrin.h>

namespace {
// MXCSR: flush-to-zero (results) and denormals-are-zero (operands).
constexpr unsigned int flushToZero = 0x8000;
constexpr unsigned int denormalsAreZero = 0x0040;
}  // namespace

DenormalGuard::DenormalGuard() : savedMode(_mm_getcsr()) {
    _mm_setcsr(static_cast<unsigned int>(savedMode) | flushToZero | denormalsAreZero);
}

DenormalGuard::~DenormalGuard() {
    _mm_setcsr(static_cast<unsigned int>(savedMode));
}

#elif defined(__aarch64__)

namespace {
// FPCR: flush-to-zero, for operands and results alike.
constexpr unsigned long long flushToZero = 1ull << 24;
}  // namespace

DenormalGuard::DenormalGuard() {
    unsigned long long mode;
    __asm__ volatile("mrs %0, fpcr" : "=r"(mode));
    savedMode = mode;
    mode |= flushToZero;
    __asm__ volatile("msr fpcr, %0" : : "r"(mode));
}

DenormalGuard::~DenormalGuard() {
    __asm__ volatile("msr fpcr, %0" : : "r"(savedMode));
}

#else

DenormalGuard::DenormalGuard() = default;
DenormalGuard::~DenormalGuard() = default;

#endif
