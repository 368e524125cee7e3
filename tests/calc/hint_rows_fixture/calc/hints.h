// Defines the hints, and is not checked.
#define UEBERHOLEN_RARELY(condition) __builtin_expect(static_cast<bool>(condition), 0)
#define UEBERHOLEN_INLINE inline __attribute__((always_inline))
