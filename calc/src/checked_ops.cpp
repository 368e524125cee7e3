#include "checked_ops.h"

#include <cassert>

namespace calc::detail {

void raise(FloatFault fault) { throw ArithmeticError(fault); }

Extended roundedOutsideNormalRange(Extended x) { return fromDouble(store(x)); }

Extended storedSumInOrder(const Extended* terms, std::size_t n) {
    assert(n > 1 && n <= 4);
    Extended sum = add(terms[0], terms[1]);
    for (std::size_t i = 2; i < n; ++i) sum = add(sum, terms[i]);
    return rounded(sum);
}

}  // namespace calc::detail
