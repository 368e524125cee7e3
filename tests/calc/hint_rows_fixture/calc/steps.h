// Hints as the check sees them: two that name rows of bench/rows.cpp, and
// four that fail, each in its own way.
#include "hints.h"

// Named in the comment above: BM_Case/start.
UEBERHOLEN_INLINE int kept(int x) { return x + 1; }

inline int carry(unsigned x) {
    if (UEBERHOLEN_RARELY(x == 0)) return 1;  // rare: BM_Kept
    return 0;
}

// A forced inline whose comment names no row.
UEBERHOLEN_INLINE int unnamed(int x) { return x - 1; }

// Forced inline: BM_Case/exchange, a row the benchmarks do not have.
UEBERHOLEN_INLINE int missing(int x) { return x * 2; }

// BM_Kept pays for the hint below, but a blank line parts the comment from it.

inline int parted(int x) { return __builtin_expect(x, 0); }

inline int bare(int x) {
    if (x > 2) [[unlikely]] return 0;
    return x;
}
