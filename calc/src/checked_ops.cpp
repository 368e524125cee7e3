/*
 * Ends the header's failed inline checks by throwing; store() relies on raise never returning.
 */
#include "checked_ops.h"

namespace calc::detail {

void raise(FloatFault fault) { throw ArithmeticError(fault); }

}  // namespace calc::detail
