#include "checked_ops.h"


namespace calc {
namespace {

const char* messageOf(FloatFault fault) {
    switch (fault) {
    case FloatFault::DivisionByZero:
        return "Gleitkommadivision durch Null";
    case FloatFault::Overflow:
        return "Gleitkommaüberlauf";
    case FloatFault::InvalidOperation:
        return "Ungültige Gleitkommaoperation";
    }
    return "Ungültige Gleitkommaoperation";
}

}  // namespace

ArithmeticError::ArithmeticError(FloatFault fault)
    : std::runtime_error(messageOf(fault)), fault_(fault) {}

void raise(FloatFault fault) {
    throw ArithmeticError(fault);
}

#if defined(__i386__) || defined(__x86_64__)

// The x87 unit does the extended arithmetic and SSE the binary64
// comparisons. Saving and loading the whole environment (fnstenv/fldenv) is
// microcoded and costs more than a whole calculation, so the guard reads the
// two control words and the x87 status word, writes only what differs from
// the wanted modes, and puts back only what the calculation changed.
namespace {

// x87 control word: all exceptions masked (0x3f), 64-bit significand
// (precision control 0x300), round to nearest (rounding control 0).
constexpr unsigned short kX87Masks = 0x3f;
constexpr unsigned short kX87PrecisionExtended = 0x300;
constexpr unsigned short kX87Rounding = 0xc00;
constexpr unsigned short kX87Flags = 0x3f;
// MXCSR: all exceptions masked (0x1f80), round to nearest (rounding 0x6000
// clear), subnormals neither flushed (0x8000) nor read as zero (0x40).
constexpr unsigned int kSseMasks = 0x1f80;
constexpr unsigned int kSseRounding = 0x6000;
constexpr unsigned int kSseFlushToZero = 0x8000;
constexpr unsigned int kSseDenormalsAreZero = 0x40;

unsigned short wantedX87(unsigned short control) {
    return static_cast<unsigned short>(
        (control & ~kX87Rounding) | kX87Masks | kX87PrecisionExtended);
}

unsigned int wantedSse(unsigned int control) {
    return (control & ~(kSseRounding | kSseFlushToZero | kSseDenormalsAreZero)) | kSseMasks;
}

}  // namespace

FloatEnvironmentGuard::FloatEnvironmentGuard() noexcept {
    __asm__ volatile("fnstcw %0" : "=m"(x87Control_));
    __asm__ volatile("fnstsw %0" : "=m"(x87Status_));
    __asm__ volatile("stmxcsr %0" : "=m"(sseControl_));
    unsigned short x87 = wantedX87(x87Control_);
    if (x87 != x87Control_) {
        // A pending unmasked exception would fire on the next x87
        // instruction; the caller's flags come back on exit.
        if (x87Status_ & kX87Flags) __asm__ volatile("fnclex");
        __asm__ volatile("fldcw %0" : : "m"(x87));
    }
    unsigned int sse = wantedSse(sseControl_);
    if (sse != sseControl_) __asm__ volatile("ldmxcsr %0" : : "m"(sse));
}

FloatEnvironmentGuard::~FloatEnvironmentGuard() {
    unsigned short status;
    __asm__ volatile("fnstsw %0" : "=m"(status));
    if ((status & kX87Flags) != (x87Status_ & kX87Flags)) {
        if (x87Status_ & kX87Flags) {
            // Rare: the caller left flags set. Only the environment image
            // can set x87 flags, so restore them through it.
            struct {
                unsigned short control, unused1, status, unused2;
                unsigned int rest[5];
            } env;
            __asm__ volatile("fnstenv %0" : "=m"(env));
            env.status = static_cast<unsigned short>((env.status & ~kX87Flags & ~0x80) |
                                                     (x87Status_ & (kX87Flags | 0x80)));
            __asm__ volatile("fldenv %0" : : "m"(env));
        } else {
            __asm__ volatile("fnclex");
        }
    }
    unsigned short control;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    if (control != x87Control_) __asm__ volatile("fldcw %0" : : "m"(x87Control_));
    unsigned int sse;
    __asm__ volatile("stmxcsr %0" : "=m"(sse));
    if (sse != sseControl_) __asm__ volatile("ldmxcsr %0" : : "m"(sseControl_));
}

#else

FloatEnvironmentGuard::FloatEnvironmentGuard() noexcept {
    std::feholdexcept(&saved_);
    std::fesetround(FE_TONEAREST);
}

FloatEnvironmentGuard::~FloatEnvironmentGuard() {
    std::fesetenv(&saved_);
}

#endif

}  // namespace calc
