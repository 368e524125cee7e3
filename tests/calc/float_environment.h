// The floating-point environment a caller of the library has, as the tests
// and the fuzz target read and set it: the sticky flags and rounding mode
// of <cfenv> on every machine, and on x86 the x87 control word and MXCSR,
// which <cfenv> does not show whole.
#pragma once

#include <cfenv>

#if defined(__GLIBC__) && (defined(__i386__) || defined(__x86_64__))
#include <fpu_control.h>
#include <xmmintrin.h>
#define UEBERHOLEN_X87_CONTROL 1
#endif

namespace calc::testing {

struct FloatEnvironment {
    int flags = 0;
    int rounding = 0;
    unsigned x87 = 0;
    unsigned mxcsr = 0;

    friend bool operator==(const FloatEnvironment& a, const FloatEnvironment& b) {
        return a.flags == b.flags && a.rounding == b.rounding && a.x87 == b.x87 &&
               a.mxcsr == b.mxcsr;
    }
};

inline FloatEnvironment currentFloatEnvironment() {
    FloatEnvironment e;
    e.flags = std::fetestexcept(FE_ALL_EXCEPT);
    e.rounding = std::fegetround();
#ifdef UEBERHOLEN_X87_CONTROL
    fpu_control_t cw;
    _FPU_GETCW(cw);
    e.x87 = cw;
    // MXCSR's control bits and flags, but for the denormal-operand flag:
    // any comparison with a subnormal double sets it, and C does not count
    // it among the floating-point exceptions.
    constexpr unsigned kDenormalFlag = 0x0002;
    e.mxcsr = _mm_getcsr() & ~kDenormalFlag;
#endif
    return e;
}

#ifdef UEBERHOLEN_X87_CONTROL
// Sets the x87 unit's precision control: _FPU_SINGLE, _FPU_DOUBLE or
// _FPU_EXTENDED.
inline void setX87Precision(fpu_control_t precision) {
    fpu_control_t cw;
    _FPU_GETCW(cw);
    cw = static_cast<fpu_control_t>((cw & ~static_cast<fpu_control_t>(_FPU_EXTENDED)) | precision);
    _FPU_SETCW(cw);
}
#endif

}  // namespace calc::testing
