// Hints to the compiler where its own estimates cost time, with no effect on
// any result; other compilers ignore them.
//
// House rule: every use of a hint, and every layout chosen for speed, names
// beside it the row of bench/pipeline_bench.cpp (scripts/bench.sh,
// bench/count_instructions.sh) that shows it pays; one that no row shows is
// taken out. For the two hints below, tests/calc/check_hint_rows.py holds
// every use to it.
#pragma once

// A carry into the next binade is rare. As a branch it is predicted and
// costs nothing; without one (clang turns such small branches into
// selects) it adds a compare and a variable shift to the chain of every
// rounding step.
#if defined(__GNUC__) || defined(__clang__)
#define UEBERHOLEN_RARELY(condition) __builtin_expect(static_cast<bool>(condition), 0)
#else
#define UEBERHOLEN_RARELY(condition) (condition)
#endif

// Inlined whatever the compiler's estimate of the size: for the steps of a
// calculation called once or twice each, where a call would pass the
// operands through memory.
#if defined(__GNUC__) || defined(__clang__)
#define UEBERHOLEN_INLINE inline __attribute__((always_inline))
#else
#define UEBERHOLEN_INLINE inline
#endif
